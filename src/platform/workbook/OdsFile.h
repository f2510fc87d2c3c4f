#pragma once

#include "platform/workbook/WorkbookTable.h"

// OpenDocument spreadsheets (LibreOffice's own format). The list is the last
// table of the spreadsheet; cells show what the XLSX reader shows for the same
// values (numbers in the general form, dates as yyyy-mm-dd).
WorkbookTable readOdsFile(const QString &path);
// Rewrites only the rows of the list's table when the table came from an ODS
// package, otherwise writes a new spreadsheet of one table.
void writeOdsFile(const WorkbookTable &table, const QString &path);

// Reads a package held in memory; `path` only names it in messages.
WorkbookTable parseOds(const QByteArray &bytes, const QString &path);
