#include "platform/workbook/WorkbookTable.h"

#include "platform/base/Error.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"
#include "platform/workbook/XlsFile.h"
#include "platform/workbook/XlsxFile.h"

#include <QDir>

ListFileKind listFileKind(const QString &path)
{
    // Only the name counts, not a dot inside a folder name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    if (name.endsWith(QLatin1String(".csv")))
        return ListFileKind::Csv;
    if (name.endsWith(QLatin1String(".xlsx")))
        return ListFileKind::Xlsx;
    if (name.endsWith(QLatin1String(".xls")))
        return ListFileKind::Xls;
    return ListFileKind::Unknown;
}

WorkbookTable readListFile(const QString &path)
{
    switch (listFileKind(path)) {
    case ListFileKind::Csv: {
        WorkbookTable table;
        table.cells = readCsvFile(path, &table.csv);
        return table;
    }
    case ListFileKind::Xlsx:
        return readXlsxFile(path);
    case ListFileKind::Xls:
        return readXlsFile(path);
    case ListFileKind::Unknown:
        break;
    }
    return {};
}

void writeListFile(const WorkbookTable &table, const QString &path)
{
    switch (listFileKind(path)) {
    case ListFileKind::Csv:
        writeCsvFile(table.cells, path, table.csv);
        return;
    case ListFileKind::Xlsx:
        writeXlsxFile(table, path);
        return;
    case ListFileKind::Xls:
        writeXlsFile(table, path);
        return;
    case ListFileKind::Unknown:
        break;
    }
    throw TarvoloError(QStringLiteral("Cannot write the list file \"%1\": its extension names no known "
                                      "list file kind (.csv, .xls or .xlsx).")
                           .arg(QDir::toNativeSeparators(path)));
}
