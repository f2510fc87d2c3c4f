#pragma once

#include "platform/workbook/WorkbookTable.h"

// Excel 2007+ workbooks. The list is the last worksheet in workbook order.
WorkbookTable readXlsxFile(const QString &path);
// Rewrites only the list's sheet when the table came from an XLSX workbook,
// otherwise writes a new workbook of one sheet.
void writeXlsxFile(const WorkbookTable &table, const QString &path);
