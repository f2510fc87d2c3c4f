#include "platform/workbook/XlsxFile.h"

#include "platform/base/Error.h"

#include <QDir>

// Replaced by the XLSX reader and writer.
WorkbookTable readXlsxFile(const QString &path)
{
    throw TarvoloError(QStringLiteral("Cannot read \"%1\": XLSX lists are not supported yet.")
                           .arg(QDir::toNativeSeparators(path)));
}

void writeXlsxFile(const WorkbookTable &, const QString &path)
{
    throw TarvoloError(QStringLiteral("Cannot write \"%1\": XLSX lists are not supported yet.")
                           .arg(QDir::toNativeSeparators(path)));
}
