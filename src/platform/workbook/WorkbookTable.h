#pragma once

#include "platform/workbook/CellTable.h"
#include "platform/workbook/CsvDialect.h"

#include <QString>

#include <memory>

// What a workbook writer needs to rewrite a workbook that a table was read
// from, so that everything but the list's sheet survives. Defined by the
// workbook readers; null for CSV files and for tables built in memory.
class WorkbookOrigin;

struct WorkbookTable {
    CellTable cells;
    std::shared_ptr<const WorkbookOrigin> origin;
    // How a CSV list was written, and how a CSV file written from this table
    // is written; UTF-8 with commas for workbooks and new tables.
    CsvDialect csv;
};

// Kinds of list file, decided by the extension compared exactly (".CSV" is
// not a CSV file).
enum class ListFileKind { Unknown, Csv, Xls, Xlsx, Ods };
ListFileKind listFileKind(const QString &path);
// The extensions of the known kinds as a text: ".csv, .xls, .xlsx and .ods" (with
// the conjunction "and").
QString listFileExtensionsText(const QString &conjunction);

// Reads a list file of any kind; an unknown kind gives an empty table.
// Throws TarvoloError naming the file on any failure.
WorkbookTable readListFile(const QString &path);

// Writes the table in the kind the path names, atomically. An unknown kind is
// an error naming the file, and nothing is written.
void writeListFile(const WorkbookTable &table, const QString &path);
