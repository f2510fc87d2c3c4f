#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// One filter clause: the cell at column index FCol - 1 tested by FOperator
// against FValue1 (and FValue2 for "between").
struct TListFilter {
    std::int32_t FCol = 0;
    QString FOperator;
    QString FValue1;
    QString FValue2;
};

// Reads the condition text the filter builder writes, for example
// " {COL_3} {equals} {London} \r\n". Only the first four braced groups count:
// column, operator, value, upper value. Throws TarvoloError when the column is
// not an integer.
TListFilter ParseListFilter(const QString &condition);

// Writes the rows of the list whose trimmed cell meets the filter to
// filteredPath, in the kind its extension names; keeps the rows' order and
// cells. A filter that keeps nothing writes a file without rows.
void ApplyListFilter(const QString &listPath, const QString &filteredPath, const TListFilter &filter);

// How many contacts a job sends to: the rows of the list that the filter
// condition keeps (every row when the condition is empty).
int CountFilteredRows(const QString &listPath, const QString &condition);

// Temporary folder + list file name without its extension + "_filtered" +
// the list's extension.
QString GetFilteredListPath(const QString &listPath);

// Whether a cell text, already trimmed, meets the filter.
bool ListFilterMatches(const TListFilter &filter, const QString &trimmedCell);

// An integer as the filter reads one: leading blanks, an optional sign, then
// decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X";
// nothing after the digits; within 32 signed bits.
std::optional<std::int32_t> ReadFilterInteger(QStringView text);
