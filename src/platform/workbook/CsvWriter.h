#pragma once

#include "platform/workbook/CellTable.h"

#include <QByteArray>
#include <QString>

// One row as CSV: line breaks inside a value become one blank, quotes are
// doubled, a value holding a quote or a comma is quoted, empty cells at the
// end are left out, and the row ends with CR LF.
void appendCsvRow(QByteArray &out, const CellTable &table, std::size_t row);

// Writes the table as UTF-8 with a byte-order mark, atomically. Throws
// TarvoloError naming the file.
void writeCsvFile(const CellTable &table, const QString &path);
