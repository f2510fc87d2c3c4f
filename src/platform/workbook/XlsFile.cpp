#include "platform/workbook/XlsFile.h"

#include "platform/base/Error.h"

#include <QDir>

// Replaced by the XLS reader and writer.
WorkbookTable readXlsFile(const QString &path)
{
    throw TarvoloError(QStringLiteral("Cannot read \"%1\": XLS lists are not supported yet.")
                           .arg(QDir::toNativeSeparators(path)));
}

void writeXlsFile(const WorkbookTable &, const QString &path)
{
    throw TarvoloError(QStringLiteral("Cannot write \"%1\": XLS lists are not supported yet.")
                           .arg(QDir::toNativeSeparators(path)));
}
