#include "platform/workbook/CellTable.h"

#include <stdexcept>

void CellTable::reserve(std::size_t cells, std::size_t rows)
{
    m_cells.reserve(cells);
    m_rows.reserve(rows);
}

void CellTable::appendCell(std::string_view utf8, CellKind kind)
{
    if (utf8.size() > MaxCellBytes)
        throw std::length_error("a cell is longer than 32 MB");
    if (openRowCells() >= MaxCellsPerRow)
        throw std::length_error("a row has more than 65536 cells");
    const std::uint64_t begin = m_text.size() - m_openTextStart;
    const std::uint64_t end = begin + utf8.size();
    if (end > UINT32_MAX)
        throw std::length_error("a row is longer than 4 GB");
    appendPlain(m_text, utf8.data(), utf8.size());
    m_cells.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    if (!m_kinds.empty()) {
        m_kinds.push_back(kind);
    } else if (kind != CellKind::Text) {
        // Kinds are kept from the first cell that is not text on (which may
        // be the table's first cell).
        m_kinds.reserve(m_cells.capacity());
        m_kinds.resize(m_cells.size() - 1, CellKind::Text);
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
    m_rows.push_back({textStart, m_cells.size()});
    appendPlain(m_cells, cells, count);
    if (!m_kinds.empty())
        m_kinds.resize(m_cells.size(), CellKind::Text);
    if (count > m_width)
        m_width = count;
    m_openTextStart = m_text.size();
    m_openFirstCell = m_cells.size();
}

void CellTable::appendRows(const CellTable &other)
{
    if (m_rows.size() + other.m_rows.size() > MaxRows)
        throw std::length_error("the list has more than 50,000,000 rows");
    const std::uint64_t cellBase = m_cells.size();
    const std::size_t firstNew = m_rows.size();
    // Exactly what is needed: these are the largest blocks of a list read.
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    m_cells.reserve(m_cells.size() + other.m_cells.size());
    appendPlain(m_rows, other.m_rows.data(), other.m_rows.size());
    for (std::size_t r = firstNew; r < m_rows.size(); ++r)
        m_rows[r].firstCell += cellBase;
    appendPlain(m_cells, other.m_cells.data(), other.m_cells.size());
    if (!m_kinds.empty() || !other.m_kinds.empty()) {
        m_kinds.resize(cellBase, CellKind::Text);
        if (other.m_kinds.empty())
            m_kinds.resize(m_cells.size(), CellKind::Text);
        else
            appendPlain(m_kinds, other.m_kinds.data(), other.m_kinds.size());
    }
    if (other.m_width > m_width)
        m_width = other.m_width;
    m_openTextStart = m_text.size();
    m_openFirstCell = m_cells.size();
}

void CellTable::dropTrailingEmptyCells()
{
    while (openRowCells() > 0 && m_cells.back().begin == m_cells.back().end) {
        m_cells.pop_back();
        if (!m_kinds.empty())
            m_kinds.pop_back();
    }
}

void CellTable::endRow()
{
    if (m_rows.size() >= MaxRows)
        throw std::length_error("the list has more than 50,000,000 rows");
    m_rows.push_back({m_openTextStart, m_openFirstCell});
    if (openRowCells() > m_width)
        m_width = openRowCells();
    m_openTextStart = m_text.size();
    m_openFirstCell = m_cells.size();
}

void CellTable::dropTrailingEmptyRows()
{
    while (!m_rows.empty() && cellCount(m_rows.size() - 1) == 0)
        m_rows.pop_back();
    m_width = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (cellCount(r) > m_width)
            m_width = cellCount(r);
}

std::size_t CellTable::cellCount(std::size_t row) const
{
    if (row >= m_rows.size())
        return 0;
    const std::uint64_t next = row + 1 < m_rows.size() ? m_rows[row + 1].firstCell : m_openFirstCell;
    return static_cast<std::size_t>(next - m_rows[row].firstCell);
}

std::string_view CellTable::cellUtf8(std::size_t row, std::size_t col) const
{
    if (col >= cellCount(row))
        return {};
    const Row &r = m_rows[row];
    const Span s = m_cells[r.firstCell + col];
    return std::string_view(m_text.data() + r.textStart + s.begin, s.end - s.begin);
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
    return m_kinds[m_rows[row].firstCell + col];
}

QStringList CellTable::rowValues(std::size_t row) const
{
    QStringList values;
    values.reserve(static_cast<qsizetype>(m_width));
    for (std::size_t c = 0; c < m_width; ++c)
        values.append(cellText(row, c));
    return values;
}
