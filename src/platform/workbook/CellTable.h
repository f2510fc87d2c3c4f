#pragma once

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
// per cell only the end offset inside its row. Rows may have different numbers
// of cells. Bytes are stored as read; invalid UTF-8 becomes U+FFFD when a cell
// is turned into a QString.
class CellTable
{
public:
    // Hard bounds so that damaged input fails instead of eating the memory.
    static constexpr std::size_t MaxCellBytes = 32u * 1024 * 1024;
    static constexpr std::size_t MaxCellsPerRow = 65536;
    static constexpr std::size_t MaxRows = 50'000'000;

    void reserveText(std::size_t bytes) { m_text.reserve(bytes); }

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
    struct Row {
        std::uint64_t textStart;
        std::uint64_t firstCell;
    };

    std::size_t openRowCells() const { return m_cellEnd.size() - m_openFirstCell; }

    std::string m_text;
    std::vector<std::uint32_t> m_cellEnd; // relative to the row's text start
    std::vector<CellKind> m_kinds;        // empty while every cell is text
    std::vector<Row> m_rows;
    std::uint64_t m_openTextStart = 0;
    std::uint64_t m_openFirstCell = 0;
    std::size_t m_width = 0;
};
