#pragma once

#include "platform/workbook/WorkbookTable.h"

#include <QString>
#include <QStringList>

#include <optional>

// A list data file read into memory: rows of text cells, no header row (row 0
// is a contact). Read anew for every use; never cached.
using TListTable = WorkbookTable;

// Why the path cannot be a list data file, or "" when it names an existing
// regular file with a list extension (compared exactly: ".CSV" is none). A
// text file, a document or a folder is no empty list.
QString ListDataFileProblem(const QString &path);
// Throws TarvoloError with that reason.
void CheckListDataFile(const QString &path);

// Reads a CSV, XLS, XLSX or ODS list by its exact extension, after
// CheckListDataFile. Errors name the file.
TListTable LoadListTable(const QString &path);
// Writes in the kind the path's extension names, replacing the file atomically.
void SaveListTable(const TListTable &table, const QString &path);

// The cell text, or "" for a cell the row does not have, a negative index or a
// row past the end.
QString GetCellText(const TListTable &table, int rowIndex, int colIndex);
// Cells 0 .. width-1 of the row, missing ones as "".
QStringList GetRowValues(const TListTable &table, int rowIndex);
int GetRowCount(const TListTable &table);

// "COL_1", "COL_2", ... per cell of row 0, or with namesFromFirstRow the cell
// texts of row 0. An empty file gives no names.
void GetListColumnNames(const QString &path, bool namesFromFirstRow, QStringList &names);
// The first column of row 0 whose cell in the first contact row (row 0, or 1
// with firstRowIsHeader) passes IsValidEmailAddr, untrimmed.
bool FindEmailAddrColumn(const QString &path, bool firstRowIsHeader, int &colIndex);

// Both of the above from one reading of the file: the column names and the
// guessed address column (-1 when none).
struct TListColumns {
    QStringList names;
    int emailColIndex = -1;
    // How a CSV list is written; nothing for workbooks.
    std::optional<CsvDialect> csvDialect;
};
TListColumns ReadListColumns(const QString &path, bool namesFromFirstRow = false, bool firstRowIsHeader = false);

// "COL_" + (colIndex + 1).
QString ListColumnName(int colIndex);
