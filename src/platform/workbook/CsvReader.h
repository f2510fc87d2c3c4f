#pragma once

#include "platform/workbook/CellTable.h"
#include "platform/workbook/CsvDialect.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// CSV parser: double-quote quoting, blanks around fields trimmed outside
// quotes, CR, LF or CR LF end a row outside quotes, empty cells at the end of
// a row and empty rows at the end of the input dropped, a leading UTF-8
// byte-order mark skipped. Every cell is text. The separator is the comma,
// unless the first row that holds more than blanks has no comma outside
// quotes but semicolons or tabs: then the one of those found more often (the
// tab on a tie) separates the cells. Blanks are spaces and tabs, only spaces
// when tabs separate.
//
// The input is collected in the table's own text buffer and parsed in place:
// a cell is a span of the input, and only quoted cells with doubled quotes or
// text after the closing quote are rewritten (always shorter, so in place).
// Input may arrive in pieces of any size; a cell cut by a piece end is
// scanned again when the next piece arrives.
class CsvParser
{
public:
    explicit CsvParser(CellTable &out) : m_out(out), m_buf(out.text()) {}

    // The separator found; a comma until the first row is complete.
    char separator() const { return m_sep; }
    // What ended the first row that a line break ended; CR LF while none has.
    CsvLineEnd lineEnd() const { return m_crPending ? CsvLineEnd::Cr : m_lineEnd; }

    // Throws std::length_error when a bound of CellTable is passed.
    void feed(const char *data, std::size_t size);
    void finish();

    // For readers that append to the buffer themselves: parses what has been
    // added since the last call.
    LargeVector<char> &buffer() { return m_buf; }
    void parseAvailable() { parse(false); }

    // Parses everything in the buffer and finishes, like finish(), on two
    // threads: the part from the first row break at or after `from` is parsed
    // by a second thread as if a row began there. That holds unless the break
    // lies inside a quoted cell; then the second thread's work is dropped and
    // the rest is parsed here. The result is the same either way.
    void finishInTwo(std::size_t from, std::size_t piece = SIZE_MAX);
    // The same with the buffer sized for the whole input but not yet filled:
    // read(to, count, offset) fills it, called in pieces from both threads,
    // each piece parsed before the next is read, so a bound passed early in
    // either part stops the reading. Returns false when a read came back
    // short (the file is shorter than it was).
    using ReadAt = std::function<std::size_t(char *to, std::size_t count, std::size_t offset)>;
    bool finishInTwo(std::size_t from, const ReadAt &read, std::size_t piece);

    // Rows seen so far, for error messages.
    std::size_t rowsSeen() const { return m_rowsSeen; }

private:
    // A parser for the part of `buffer` from `start` on, which writes nothing
    // into the buffer: the quoted cells it would rewrite are listed instead.
    CsvParser(CellTable &out, LargeVector<char> &buffer, std::size_t start, char separator);

    struct Rewrite {
        std::size_t open, close, afterQuote, delimiter;
    };

    void parse(bool eof) { parseTo(eof, m_buf.size()); }
    // Parses the bytes before `end`; more may follow unless eof.
    void parseTo(bool eof, std::size_t end);
    // Returns false when the cell runs past the data and more may come.
    bool parseQuoted(std::size_t p, bool eof);
    // Looks over the first row for its separator; false while the row goes
    // on past the data and more may come.
    bool findSeparator(bool eof);
    // Handles the delimiter at position d (or the end of the data).
    void afterCell(std::size_t d);
    void addCell(std::size_t begin, std::size_t end);
    void endRow();
    // Learns the line end from the first row break d.
    void noteBreak(char d);

    CellTable &m_out;
    LargeVector<char> &m_buf;
    std::size_t m_pos = 0;        // where parsing goes on: a row or a cell start
    std::size_t m_end = 0;        // the end of the bytes being parsed
    bool m_atRowStart = true;
    bool m_skipLf = false;        // the last row ended with CR: an LF right after belongs to it
    bool m_lineEndKnown = false;
    bool m_crPending = false;     // the first break was CR: the next byte tells CR from CR LF
    CsvLineEnd m_lineEnd = CsvLineEnd::CrLf;
    bool m_bomChecked = false;
    char m_sep = ',';
    bool m_sepKnown = false;
    // Where the look over the first row goes on, and what it has seen.
    std::size_t m_sepScan = 0;
    bool m_sepScanQuoted = false;
    bool m_sepScanFieldStart = true;
    std::size_t m_semicolons = 0;
    std::size_t m_tabs = 0;
    bool m_finished = false;
    std::size_t m_rowStart = 0;
    std::vector<CellTable::Span> m_row; // cells of the row being parsed
    // Empty rows are held back until a row with cells follows them, since
    // trailing ones are dropped anyway; a file of line breaks costs nothing.
    std::size_t m_pendingEmptyRows = 0;
    std::size_t m_rowsSeen = 0;
    bool m_deferRewrites = false;
    std::vector<Rewrite> m_rewrites;
};

// Reads a CSV file: UTF-16 with its byte-order mark in either byte order,
// UTF-8 (with or without its mark), and any other file, one that is not valid
// UTF-8, as Windows-1252, whole. Tells what it found in dialect when given:
// the encoding, whether the file starts with a mark, the separator and the
// line end of the first row.
// Throws TarvoloError naming the file when it cannot be opened or read, or
// when the input passes a bound.
CellTable readCsvFile(const QString &path, CsvDialect *dialect = nullptr);

// Parses bytes held in memory (tests and fuzzing).
CellTable parseCsv(const char *data, std::size_t size);
