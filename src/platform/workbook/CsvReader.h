#pragma once

#include "platform/workbook/CellTable.h"

#include <QString>

#include <cstddef>
#include <string>

// Streaming CSV parser: comma separator, double-quote quoting, blanks around
// unquoted fields trimmed, CR, LF or CR LF end a row outside quotes, empty
// cells at the end of a row and empty rows at the end of the input dropped.
// Every cell is text. Feed the input in pieces of any size, then finish().
class CsvParser
{
public:
    explicit CsvParser(CellTable &out) : m_out(out) {}

    // Throws std::length_error when a bound of CellTable is passed.
    void feed(const char *data, std::size_t size);
    void finish();

    // Rows seen so far, for error messages.
    std::size_t rowsSeen() const { return m_rowsSeen; }

private:
    enum class State {
        FieldStart,    // before a field, leading blanks skipped
        Unquoted,      // inside a field that did not begin with a quote
        Quoted,        // inside quotes
        QuoteInQuoted, // a quote inside quotes: doubled, or the closing one
        AfterQuoted,   // after the closing quote, up to the separator
    };

    void feedBody(const char *data, std::size_t size);
    void appendToField(const char *data, std::size_t size);
    void emitUnquoted(std::string_view tail);
    void emitQuoted();
    void emitCell(std::string_view value);
    void endRow();

    CellTable &m_out;
    State m_state = State::FieldStart;
    std::string m_field;          // a field that spans pieces, or a quoted one
    std::size_t m_quotedLen = 0;  // length of the quoted part of m_field
    bool m_skipLf = false;        // the row ended with CR; an LF right after belongs to it
    bool m_atStart = true;        // a byte-order mark may follow
    std::size_t m_bomMatched = 0; // bytes of the mark seen so far
    std::size_t m_rowCells = 0;   // cells of the current row already in the table
    // Empty cells and rows are held back until something follows them, since
    // trailing ones are dropped anyway. This also keeps a file of nothing but
    // separators from costing memory.
    std::size_t m_pendingEmptyCells = 0;
    std::size_t m_pendingEmptyRows = 0;
    std::size_t m_rowsSeen = 0;
};

// Reads a CSV file (UTF-8, a leading byte-order mark skipped). Throws
// TarvoloError naming the file when it cannot be opened or read, or when the
// input passes a bound.
CellTable readCsvFile(const QString &path);

// Parses bytes held in memory (tests and fuzzing).
CellTable parseCsv(const char *data, std::size_t size);
