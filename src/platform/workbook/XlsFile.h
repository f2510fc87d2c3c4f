#pragma once

#include "platform/workbook/WorkbookTable.h"

#include <string_view>

// Excel 97-2003 (BIFF8) workbooks. The list is the last worksheet.
WorkbookTable readXlsFile(const QString &path);
void writeXlsFile(const WorkbookTable &table, const QString &path);

// Reads a workbook held in memory; `path` only names it in messages.
WorkbookTable parseXls(std::string_view bytes, const QString &path);
