#pragma once

#include "platform/workbook/CellTable.h"
#include "platform/workbook/CsvDialect.h"

#include <QByteArray>
#include <QString>

// One row as CSV in UTF-8: line breaks inside a value become one blank,
// quotes are doubled, a value holding a quote or the separator is quoted,
// empty cells at the end are left out, and the row ends with lineEnd. With
// another separator than the comma, a value holding a comma, semicolon or tab
// is quoted too, so that the first row reads back with the same separator.
void appendCsvRow(QByteArray &out, const CellTable &table, std::size_t row, char separator = ',',
                  CsvLineEnd lineEnd = CsvLineEnd::CrLf);

// Writes the table in the dialect (the encoding's byte-order mark when the
// dialect has one), atomically. Throws TarvoloError naming the file.
void writeCsvFile(const CellTable &table, const QString &path, const CsvDialect &dialect = {});
