#pragma once

#include "platform/workbook/WorkbookTable.h"

// Excel 2007+ workbooks. The list is the last worksheet in workbook order.
WorkbookTable readXlsxFile(const QString &path);
// Rewrites only the list's sheet when the table came from an XLSX workbook,
// otherwise writes a new workbook of one sheet.
void writeXlsxFile(const WorkbookTable &table, const QString &path);

// Reads a package held in memory; `path` only names it in messages.
WorkbookTable parseXlsx(const QByteArray &bytes, const QString &path);
