/*
 * Picks the reader or writer for a list file by the extension of its name and hands the work to
 * it. listFileKind is the one place that decides the kind, and both readListFile and writeListFile
 * switch on its answer. They treat a name without a known extension differently: reading gives
 * back an empty table, while writing throws before any file is touched.
 */
#include "platform/workbook/WorkbookTable.h"

#include "platform/base/Error.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"
#include "platform/workbook/OdsFile.h"
#include "platform/workbook/XlsFile.h"
#include "platform/workbook/XlsxFile.h"

#include <QDir>
#include <QStringList>

namespace {

// Every list file kind this program reads and writes, in the order they are named to users.
constexpr struct {
    const char *extension;
    ListFileKind kind;
} kListFileKinds[] = {
    {".csv", ListFileKind::Csv},
    {".xls", ListFileKind::Xls},
    {".xlsx", ListFileKind::Xlsx},
    {".ods", ListFileKind::Ods},
};

} // namespace

ListFileKind listFileKind(const QString &path)
{
    // Only the name counts, not a dot inside a folder name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // Without a slash both searches give -1, so mid(0) keeps the whole path as the name.
    const QString name = path.mid(slash + 1);
    // The order of the entries does not matter here: "a.xlsx" does not end with ".xls", so no
    // extension can hide another.
    for (const auto &k : kListFileKinds)
        if (name.endsWith(QLatin1String(k.extension)))
            return k.kind;
    return ListFileKind::Unknown;
}

QString listFileExtensionsText(const QString &conjunction)
{
    QStringList all;
    for (const auto &k : kListFileKinds)
        all << QString::fromLatin1(k.extension);
    // Taken off before the join so that the conjunction stands in front of it; a single known kind
    // would be returned alone.
    const QString last = all.takeLast();
    return all.isEmpty() ? last : all.join(QStringLiteral(", ")) + u' ' + conjunction + u' ' + last;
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
    case ListFileKind::Ods:
        return readOdsFile(path);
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
    case ListFileKind::Ods:
        writeOdsFile(table, path);
        return;
    case ListFileKind::Unknown:
        break;
    }
    throw TarvoloError(QStringLiteral("Cannot write the list file \"%1\": its extension names no known "
                                      "list file kind (%2).")
                           .arg(QDir::toNativeSeparators(path), listFileExtensionsText(QStringLiteral("or"))));
}
