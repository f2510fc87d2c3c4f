/*
 * Checks how readListFile and writeListFile treat files on disk, in both the .xlsx and the .xls
 * form. Paths that are not regular files must fail with an error holding the path. Workbooks
 * counting days from 1904 go through a read, a rewrite and a second read, and then openpyxl or
 * xlrd reads the result, so that a mistake shared by our reader and writer would still show.
 */
#include "platform/base/Error.h"
#include "platform/workbook/WorkbookTable.h"
#include "WorkbookTestUtil.h"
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
    // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test
    // rather than fail it.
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

// Dates before 1904 are negative serials in the 1904 system: they read as
// dates, and a rewrite stores the same serials (as the peers read them).
TEST(WorkbookFile, DatesBefore1904InThe1904System)
{
    const Rows expected{{"1903-12-31", "1903-12-30 18:00:00", "1850-07-14", "2024-03-01"}};
    for (const char *name : {"dates-1904.xlsx", "dates-1904.xls"}) {
        const QString path = makeTempSubdir() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(fixture(QLatin1String(name)), path));
        // The copy takes over the fixture's permissions, and a read-only fixture would leave a
        // copy that the rewrite below might not be able to replace.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const WorkbookTable table = readListFile(path);
        EXPECT_EQ(rowsOf(table.cells), expected) << name;
        EXPECT_EQ(table.cells.cellKind(0, 0), CellKind::Date) << name;
        EXPECT_EQ(table.cells.cellKind(0, 1), CellKind::DateTime) << name;

        writeListFile(table, path);
        EXPECT_EQ(rowsOf(readListFile(path).cells), expected) << name;
        // The list sits on the last sheet, hence the index -1 and nsheets - 1. xlrd returns raw
        // serials: -1.25 is a day and a quarter before 1904-01-01 00:00, so 1903-12-30 18:00,
        // while openpyxl turns them into dates itself.
        const ProcessResult r = runPython(
            QStringLiteral("import sys\n"
                           "p = sys.argv[1]\n"
                           "if p.endswith('.xlsx'):\n"
                           "    import openpyxl\n"
                           "    wb = openpyxl.load_workbook(p)\n"
                           "    print(wb.epoch.year, [c.value.isoformat() for c in wb.worksheets[-1][1]])\n"
                           "else:\n"
                           "    import xlrd\n"
                           "    b = xlrd.open_workbook(p)\n"
                           "    print(1904 if b.datemode else 1900, b.sheet_by_index(b.nsheets - 1).row_values(0))\n"),
            {path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), QByteArray(QLatin1String(name).endsWith(QLatin1String(".xlsx"))
                                                  ? "1904 ['1903-12-31T00:00:00', '1903-12-30T18:00:00', "
                                                    "'1850-07-14T00:00:00', '2024-03-01T00:00:00']"
                                                  : "1904 [-1.0, -1.25, -19528.0, 43890.0]"))
            << name;
    }
}
