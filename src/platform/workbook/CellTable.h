#pragma once

#include "platform/base/LargeBuffer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a cell held in its file. The table keeps the text that the cell shows;
// the kind only lets a workbook writer store numbers and dates as such again.
enum class CellKind : std::uint8_t {
    Text,
    Number,
    Date,
    Time,
    DateTime,
    Duration,
    Boolean,
};

// A grid of text cells kept compact: all cell texts in one UTF-8 buffer, and
// per cell only its begin and end inside its row (16 bits each while every
// row is shorter than 64 KiB, as in most lists), per row 8 bytes. A list's
// table is then not much larger than its file. Rows may have different
// numbers of cells. Bytes are stored as read; invalid UTF-8 becomes U+FFFD when
// a cell is turned into a QString. A reader may also fill the buffer itself
// and point cells into it (the CSV reader parses the file in place).
class CellTable
{
public:
    // Hard bounds so that damaged input fails instead of eating the memory.
    static constexpr std::size_t MaxCellBytes = 32u * 1024 * 1024;
    static constexpr std::size_t MaxCellsPerRow = 65536;
    static constexpr std::size_t MaxRows = 50'000'000;

    // Offsets of a cell's bytes relative to its row's text start.
    struct Span {
        std::uint32_t begin;
        std::uint32_t end;
    };

    void reserveText(std::size_t bytes) { m_text.reserve(bytes); }
    // Room for this many cells and rows in all, for readers that can tell.
    void reserve(std::size_t cells, std::size_t rows);
    // The text buffer, for readers that fill it and then add rows of spans.
    // Plain bytes rather than a string: growing it before a read costs no
    // pass that zeroes what the read overwrites.
    LargeVector<char> &text() { return m_text; }
    // Adds a whole row whose cells lie in text() from textStart on. No row may
    // be open (no appendCell since the last endRow).
    void appendRow(std::uint64_t textStart, const Span *cells, std::size_t count);
    // Adds the rows of another table whose rows point into this table's text
    // (its own text is not used). No row may be open.
    void appendRows(const CellTable &other);

    // Appends a cell to the row being built. Throws std::length_error when a
    // bound above is passed; readers turn that into an error naming the file.
    void appendCell(std::string_view utf8, CellKind kind = CellKind::Text);
    void appendCell(const QString &text, CellKind kind = CellKind::Text);
    // Drops empty cells at the end of the row being built.
    void dropTrailingEmptyCells();
    // Closes the row being built (an empty row is allowed).
    void endRow();
    // Drops rows without cells at the end of the table.
    void dropTrailingEmptyRows();
    // Drops the rows whose entry in keep is false (rows past its end stay),
    // in place: the cell texts stay where they are, so no second table is
    // needed to write a list without some of its rows. No row may be open.
    void keepRows(const std::vector<bool> &keep);

    std::size_t rowCount() const { return m_rows.size(); }
    std::size_t cellCount(std::size_t row) const;
    // The largest number of cells in any row.
    std::size_t width() const { return m_width; }

    // Empty view for a cell the row does not have (or a row past the end).
    std::string_view cellUtf8(std::size_t row, std::size_t col) const;
    QString cellText(std::size_t row, std::size_t col) const;
    CellKind cellKind(std::size_t row, std::size_t col) const;
    bool hasOnlyText() const { return m_kinds.empty(); }

    // Cells 0 .. width-1 of a row, missing ones empty.
    QStringList rowValues(std::size_t row) const;

private:
    // The low 32 bits of where a row's text and first cell are; the high
    // bits are counted by the rows at which they grow (m_textHigh,
    // m_cellHigh), which only a table of over 4 GB of text or 4 G cells has.
    // Rows are added in the order of their text.
    struct Row {
        std::uint32_t textStart;
        std::uint32_t firstCell;
    };
    struct NarrowSpan {
        std::uint16_t begin;
        std::uint16_t end;
    };

    std::uint64_t rowTextStart(std::size_t row) const;
    std::uint64_t rowFirstCell(std::size_t row) const;
    void pushRow(std::uint64_t textStart, std::uint64_t firstCell);
    std::size_t cellTotal() const { return m_wide ? m_wideCells.size() : m_narrowCells.size(); }
    Span span(std::uint64_t cell) const;
    void pushSpans(const Span *spans, std::size_t count);
    // Spans of 32 bits from now on, for a row of 64 KiB or more.
    void widen();
    std::size_t openRowCells() const { return cellTotal() - m_openFirstCell; }

    LargeVector<char> m_text;
    LargeVector<NarrowSpan> m_narrowCells; // while !m_wide
    LargeVector<Span> m_wideCells;         // once m_wide
    bool m_wide = false;
    LargeVector<CellKind> m_kinds;        // empty while every cell is text
    LargeVector<Row> m_rows;
    std::vector<std::size_t> m_textHigh;
    std::vector<std::size_t> m_cellHigh;
    std::uint64_t m_openTextStart = 0;
    std::uint64_t m_openFirstCell = 0;
    std::size_t m_width = 0;
};
