/*
 * Stores a grid as one run of text bytes, one run of cell spans and one entry per row. appendCell
 * extends an open row, which starts at m_openTextStart and m_openFirstCell, and endRow records it;
 * appendRow and appendRows add finished rows at once. Reading goes from the row entry to the span
 * to the bytes. Spans start at 16 bits and switch to 32 bits for the whole table when one no
 * longer fits.
 */
#include "platform/workbook/CellTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::uint64_t kNarrowMax = 0xFFFF;

// How many entries of marks (ascending row indices) are at or before row.
std::uint64_t highWord(const std::vector<std::size_t> &marks, std::size_t row)
{
    // With marks {5, 9}, rows 0 to 4 give 0, rows 5 to 8 give 1 and rows from 9 on give 2.
    if (marks.empty() || row < marks.front())
        return 0;
    return static_cast<std::uint64_t>(std::upper_bound(marks.begin(), marks.end(), row) - marks.begin());
}

// Notes that from row on the high word of an ascending value is value >> 32.
void markHighWord(std::vector<std::size_t> &marks, std::size_t row, std::uint64_t value)
{
    // A jump over several multiples of 2^32 adds the same row repeatedly: a first value of 2 << 32
    // at row 7 gives {7, 7}, which highWord counts as 2.
    while (marks.size() < (value >> 32))
        marks.push_back(row);
}

} // namespace

void CellTable::reserve(std::size_t cells, std::size_t rows)
{
    if (m_wide)
        m_wideCells.reserve(cells);
    else
        m_narrowCells.reserve(cells);
    m_rows.reserve(rows);
}

std::uint64_t CellTable::rowTextStart(std::size_t row) const
{
    return highWord(m_textHigh, row) << 32 | m_rows[row].textStart;
}

std::uint64_t CellTable::rowFirstCell(std::size_t row) const
{
    return highWord(m_cellHigh, row) << 32 | m_rows[row].firstCell;
}

void CellTable::pushRow(std::uint64_t textStart, std::uint64_t firstCell)
{
    const std::size_t row = m_rows.size();
    markHighWord(m_textHigh, row, textStart);
    markHighWord(m_cellHigh, row, firstCell);
    m_rows.push_back({static_cast<std::uint32_t>(textStart), static_cast<std::uint32_t>(firstCell)});
}

CellTable::Span CellTable::span(std::uint64_t cell) const
{
    if (m_wide)
        return m_wideCells[cell];
    const NarrowSpan s = m_narrowCells[cell];
    return {s.begin, s.end};
}

void CellTable::widen()
{
    if (m_wide)
        return;
    // Carries over the room asked for in reserve(), with space for at least one more cell.
    m_wideCells.reserve(std::max(m_narrowCells.capacity(), m_narrowCells.size() + 1));
    for (const NarrowSpan s : m_narrowCells)
        m_wideCells.push_back({s.begin, s.end});
    LargeVector<NarrowSpan>().swap(m_narrowCells);
    m_wide = true;
}

void CellTable::pushSpans(const Span *spans, std::size_t count)
{
    if (!m_wide) {
        // An end of 65535 still fits, 65536 does not. Testing the end is enough because a cell
        // begins at or before it; widening happens before any span of this batch is stored.
        for (std::size_t i = 0; i < count && !m_wide; ++i)
            if (spans[i].end > kNarrowMax)
                widen();
    }
    if (m_wide) {
        appendPlain(m_wideCells, spans, count);
        return;
    }
    const std::size_t old = m_narrowCells.size();
    m_narrowCells.resize(old + count);
    for (std::size_t i = 0; i < count; ++i)
        m_narrowCells[old + i] = {static_cast<std::uint16_t>(spans[i].begin), static_cast<std::uint16_t>(spans[i].end)};
}

void CellTable::appendCell(std::string_view utf8, CellKind kind)
{
    // The bounds are tested before anything changes, so a cell that breaks one leaves the table as
    // it was.
    if (utf8.size() > MaxCellBytes)
        throw std::length_error("a cell is longer than 32 MB");
    if (openRowCells() >= MaxCellsPerRow)
        throw std::length_error("a row has more than 65536 cells");
    // Offsets count from the open row's text start: with 10 bytes already in the row, a 4-byte
    // cell gets the span 10 to 14.
    const std::uint64_t begin = m_text.size() - m_openTextStart;
    const std::uint64_t end = begin + utf8.size();
    if (end > UINT32_MAX)
        throw std::length_error("a row is longer than 4 GB");
    appendPlain(m_text, utf8.data(), utf8.size());
    const Span s{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
    pushSpans(&s, 1);
    if (!m_kinds.empty()) {
        m_kinds.push_back(kind);
    } else if (kind != CellKind::Text) {
        // Kinds are kept from the first cell that is not text on (which may
        // be the table's first cell).
        m_kinds.reserve(m_wide ? m_wideCells.capacity() : m_narrowCells.capacity());
        // The new span is already stored, so cellTotal() - 1 cells came before it. Filling them in
        // as Text keeps m_kinds either empty or as long as the span store.
        m_kinds.resize(cellTotal() - 1, CellKind::Text);
        m_kinds.push_back(kind);
    }
}

void CellTable::appendCell(const QString &text, CellKind kind)
{
    const QByteArray utf8 = text.toUtf8();
    appendCell(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), kind);
}

void CellTable::appendRow(std::uint64_t textStart, const Span *cells, std::size_t count)
{
    if (m_rows.size() >= MaxRows)
        throw std::length_error("the list has more than 50,000,000 rows");
    // Has to come before pushSpans, while cellTotal() is still the index of this row's first cell.
    pushRow(textStart, cellTotal());
    pushSpans(cells, count);
    if (!m_kinds.empty())
        m_kinds.resize(cellTotal(), CellKind::Text);
    if (count > m_width)
        m_width = count;
    m_openTextStart = m_text.size();
    m_openFirstCell = cellTotal();
}

void CellTable::appendRows(const CellTable &other)
{
    if (m_rows.size() + other.m_rows.size() > MaxRows)
        throw std::length_error("the list has more than 50,000,000 rows");
    const std::uint64_t cellBase = cellTotal();
    const std::size_t otherCells = other.cellTotal();
    // Wide spans may not fit 16 bits, so this table widens before taking them; narrow ones can go
    // into either store.
    if (other.m_wide)
        widen();
    // Exactly what is needed: these are the largest blocks of a list read.
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    // Text starts already refer to this table's text and stay as they are. Cell indices move up:
    // with 100 cells here, the other table's cell 7 becomes 107.
    for (std::size_t r = 0; r < other.m_rows.size(); ++r)
        pushRow(other.rowTextStart(r), cellBase + other.rowFirstCell(r));
    if (m_wide) {
        m_wideCells.reserve(cellBase + otherCells);
        if (other.m_wide) {
            appendPlain(m_wideCells, other.m_wideCells.data(), otherCells);
        } else {
            for (const NarrowSpan s : other.m_narrowCells)
                m_wideCells.push_back({s.begin, s.end});
        }
    } else {
        m_narrowCells.reserve(cellBase + otherCells);
        appendPlain(m_narrowCells, other.m_narrowCells.data(), otherCells);
    }
    if (!m_kinds.empty() || !other.m_kinds.empty()) {
        // Fills in Text for this table's own cells if it kept no kinds; otherwise the length
        // already matches.
        m_kinds.resize(cellBase, CellKind::Text);
        if (other.m_kinds.empty())
            m_kinds.resize(cellTotal(), CellKind::Text);
        else
            appendPlain(m_kinds, other.m_kinds.data(), other.m_kinds.size());
    }
    if (other.m_width > m_width)
        m_width = other.m_width;
    m_openTextStart = m_text.size();
    m_openFirstCell = cellTotal();
}

void CellTable::dropTrailingEmptyCells()
{
    while (openRowCells() > 0) {
        const Span last = span(cellTotal() - 1);
        // An empty cell has no bytes in m_text, so removing its span and kind is enough, whatever
        // the kind was.
        if (last.begin != last.end)
            break;
        if (m_wide)
            m_wideCells.pop_back();
        else
            m_narrowCells.pop_back();
        if (!m_kinds.empty())
            m_kinds.pop_back();
    }
}

void CellTable::endRow()
{
    if (m_rows.size() >= MaxRows)
        throw std::length_error("the list has more than 50,000,000 rows");
    pushRow(m_openTextStart, m_openFirstCell);
    // The width is taken before m_openFirstCell moves on, since openRowCells() counts from it.
    if (openRowCells() > m_width)
        m_width = openRowCells();
    m_openTextStart = m_text.size();
    m_openFirstCell = cellTotal();
}

void CellTable::dropTrailingEmptyRows()
{
    while (!m_rows.empty() && cellCount(m_rows.size() - 1) == 0)
        m_rows.pop_back();
    // Marks of dropped rows must go too. If row 10 set a mark and the rows from 8 on are dropped,
    // a new row 8 past 4 GB would find that mark, add none and read its high word as 0.
    while (!m_textHigh.empty() && m_textHigh.back() >= m_rows.size())
        m_textHigh.pop_back();
    while (!m_cellHigh.empty() && m_cellHigh.back() >= m_rows.size())
        m_cellHigh.pop_back();
    m_width = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (cellCount(r) > m_width)
            m_width = cellCount(r);
}

void CellTable::keepRows(const std::vector<bool> &keep)
{
    // Rows and spans move towards the front; what a row reads (its own and
    // the next row's entries) is never overwritten before it is read.
    std::vector<std::size_t> textHigh, cellHigh;
    std::size_t to = 0;
    std::uint64_t cellTo = 0;
    std::size_t width = 0;
    const std::size_t rows = m_rows.size();
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t count = cellCount(r);
        if (r < keep.size() && !keep[r])
            continue;
        const std::uint64_t textStart = rowTextStart(r);
        const std::uint64_t first = rowFirstCell(r);
        // The new marks are built apart because rowTextStart and rowFirstCell still need the old
        // ones for the rows ahead.
        markHighWord(textHigh, to, textStart);
        markHighWord(cellHigh, to, cellTo);
        m_rows[to++] = {static_cast<std::uint32_t>(textStart), static_cast<std::uint32_t>(cellTo)};
        // With rows of 3, 2 and 4 cells and the middle one dropped, the last row's four spans move
        // from index 5 to 3. Source and target overlap, hence memmove. The spans need no change,
        // being relative to the row's text start.
        if (first != cellTo) {
            if (m_wide)
                std::memmove(m_wideCells.data() + cellTo, m_wideCells.data() + first, count * sizeof(Span));
            else
                std::memmove(m_narrowCells.data() + cellTo, m_narrowCells.data() + first, count * sizeof(NarrowSpan));
            if (!m_kinds.empty())
                std::memmove(m_kinds.data() + cellTo, m_kinds.data() + first, count * sizeof(CellKind));
        }
        cellTo += count;
        width = std::max(width, count);
    }
    m_rows.resize(to);
    if (m_wide)
        m_wideCells.resize(cellTo);
    else
        m_narrowCells.resize(cellTo);
    if (!m_kinds.empty())
        m_kinds.resize(cellTo);
    m_textHigh = std::move(textHigh);
    m_cellHigh = std::move(cellHigh);
    m_width = width;
    m_openTextStart = m_text.size();
    // cellCount measures the last row up to this index, so it has to follow the moved cells.
    m_openFirstCell = cellTo;
}

std::size_t CellTable::cellCount(std::size_t row) const
{
    if (row >= m_rows.size())
        return 0;
    // The last row ends where the open row begins, so cells not yet closed by endRow are not
    // counted. An empty row shares its first cell index with its successor and gives 0.
    const std::uint64_t next = row + 1 < m_rows.size() ? rowFirstCell(row + 1) : m_openFirstCell;
    return static_cast<std::size_t>(next - rowFirstCell(row));
}

std::string_view CellTable::cellUtf8(std::size_t row, std::size_t col) const
{
    // cellCount is 0 past the last row, so this one test covers both indices. The view returned
    // below points into m_text and is good only until that buffer changes.
    if (col >= cellCount(row))
        return {};
    const Span s = span(rowFirstCell(row) + col);
    return std::string_view(m_text.data() + rowTextStart(row) + s.begin, s.end - s.begin);
}

QString CellTable::cellText(std::size_t row, std::size_t col) const
{
    const std::string_view v = cellUtf8(row, col);
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

CellKind CellTable::cellKind(std::size_t row, std::size_t col) const
{
    if (m_kinds.empty() || col >= cellCount(row))
        return CellKind::Text;
    return m_kinds[rowFirstCell(row) + col];
}

QStringList CellTable::rowValues(std::size_t row) const
{
    QStringList values;
    // A shorter row is filled up to the table's width: at width 4, a row of 2 cells gives its 2
    // texts and 2 empty strings.
    values.reserve(static_cast<qsizetype>(m_width));
    for (std::size_t c = 0; c < m_width; ++c)
        values.append(cellText(row, c));
    return values;
}
