#include "platform/base/Error.h"
#include "platform/workbook/WorkbookTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

// A pipe, a folder or a missing file named like a workbook ends in an error
// naming it, never in a read that blocks.
TEST(WorkbookFile, NonRegularFilesAreRefused)
{
    const QString dir = makeTempSubdir();
    const QString pipe = dir + QStringLiteral("/pipe.xlsx");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString pipeXls = dir + QStringLiteral("/pipe.xls");
    ASSERT_EQ(mkfifo(pipeXls.toLocal8Bit().constData(), 0600), 0);
    const QString folder = dir + QStringLiteral("/folder.xlsx");
    QDir().mkpath(folder);
    for (const QString &path : {pipe, pipeXls, folder, dir + QStringLiteral("/missing.xls")}) {
        try {
            readListFile(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const TarvoloError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}
