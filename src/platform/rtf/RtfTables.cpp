/*
 * Gathers table rows and cells as their words arrive and hands finished tables to m_html. The
 * words of a row definition fill m_rowDef and m_cellDef, while the paragraphs of the open cell
 * wait in m_cellParas; endCell moves them to m_rowCells, closeRow adds the row to m_rows, and
 * flushTable writes the rows out. These members hold the table at the current depth, and the
 * tables around it wait in m_outerTables.
 */
#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"

#include <algorithm>

namespace rtf {

// Rows, cells and their definitions.
bool Converter::tableWord(const ControlWord &w)
{
    const Kw kw = w.kw;
    const int param = w.param;
    ParaFormat &pf = m_st.pf;
    switch (w.kw) {
    case Kw::InTbl: pf.inTable = true; return true;
    case Kw::Itap:
        pf.nestLevel = std::clamp(param, 0, 64);
        if (param > 0)
            pf.inTable = true;
        return true;
    // Within one table a definition stays in force until the next \trowd, so a row without its own
    // takes that of the row before.
    case Kw::Trowd:
        m_rowDef = RowDef();
        m_cellDef = CellDef();
        m_inCellBorder = false;
        return true;
    case Kw::Cell:
    case Kw::NestCell:
        // \cell ends a cell of the outermost table, \nestcell one of a table
        // inside a cell (\itap 2 and deeper).
        if (m_st.dest == Dest::Body) {
            flushPending();
            // A \nestcell read at level 0 or 1 still belongs to an inner table, so it is raised to
            // level 2.
            pf.nestLevel = kw == Kw::Cell ? 1 : std::clamp(pf.nestLevel, 2, kMaxTableDepth);
            enterTableDepth(pf.nestLevel);
            endCell();
        }
        return true;
    case Kw::Row:
    case Kw::NestRow:
        if (m_st.dest == Dest::Body) {
            flushPending();
            pf.nestLevel = kw == Kw::Row ? 1 : std::clamp(pf.nestLevel, 2, kMaxTableDepth);
            enterTableDepth(pf.nestLevel);
            endRow();
        }
        return true;
    case Kw::Cellx:
        // Properties come before the \cellx that ends them. A cell over the limit is dropped, but
        // its properties are still cleared so that they do not pass to the next one.
        if (static_cast<int>(m_rowDef.cells.size()) < kMaxCellsPerRow) {
            m_cellDef.right = std::clamp(param, -31680, 31680 * 4);
            m_rowDef.cells.push_back(m_cellDef);
        }
        m_cellDef = CellDef();
        m_inCellBorder = false;
        return true;
    case Kw::Trleft: m_rowDef.left = std::clamp(param, -31680, 31680); return true;
    case Kw::Trgaph: m_rowDef.gap = std::clamp(param, 0, 31680); return true;
    case Kw::Trqc: m_rowDef.align = 1; return true;
    case Kw::Trqr: m_rowDef.align = 2; return true;
    case Kw::Clmgf: m_cellDef.mergeFirst = true; return true;
    case Kw::Clmrg: m_cellDef.merged = true; return true;
    case Kw::Clvmgf: m_cellDef.vMergeFirst = true; return true;
    case Kw::Clvmrg: m_cellDef.vMerged = true; return true;
    case Kw::Clvertalc: m_cellDef.vAlign = 1; return true;
    case Kw::Clvertalb: m_cellDef.vAlign = 2; return true;
    case Kw::Clcbpat: m_cellDef.shading = std::max(param, 0); return true;
    case Kw::ClbrdrT: m_borderSide = Side::Top; m_inCellBorder = true; return true;
    case Kw::ClbrdrL: m_borderSide = Side::Left; m_inCellBorder = true; return true;
    case Kw::ClbrdrB: m_borderSide = Side::Bottom; m_inCellBorder = true; return true;
    case Kw::ClbrdrR: m_borderSide = Side::Right; m_inCellBorder = true; return true;
    case Kw::BrdrNone:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].on = false;
        return true;
    case Kw::BrdrStyle:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].on = true;
        return true;
    case Kw::BrdrW:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].width = std::clamp(param, 0, 1440);
        return true;
    case Kw::BrdrCf:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].color = std::max(param, 0);
        return true;
    default:
        return false;
    }
}

void Converter::endCell()
{
    endParagraph(true);
    // An empty cell is stored too, which keeps the cells in step with their \cellx definitions.
    if (static_cast<int>(m_rowCells.size()) < kMaxCellsPerRow)
        m_rowCells.push_back(std::move(m_cellParas));
    m_cellParas.clear();
}

// Tables inside a cell are read as tables of their own: going deeper keeps
// the outer tables as they stand; coming back out writes the inner table into
// the outer table's open cell.
void Converter::enterTableDepth(int depth)
{
    depth = std::clamp(depth, 1, kMaxTableDepth);
    // The current depth is the number of outer tables plus one. Going from 3 to 1 runs the second
    // loop twice: the innermost table goes into a cell at depth 2, and that table into one at
    // depth 1.
    while (static_cast<int>(m_outerTables.size()) + 1 < depth) {
        m_outerTables.push_back(
            {std::move(m_cellParas), std::move(m_rowCells), std::move(m_rows), m_rowDef, m_cellDef});
        m_cellParas.clear();
        m_rowCells.clear();
        m_rows.clear();
        m_rowDef = RowDef();
        m_cellDef = CellDef();
    }
    while (static_cast<int>(m_outerTables.size()) + 1 > depth) {
        // The inner table must be closed and turned into HTML before the outer one's members
        // overwrite it.
        closeRow();
        Paragraph inner;
        inner.pf.inTable = true;
        if (!m_rows.empty())
            inner.table = m_html.table(m_rows);
        TableLevel &outer = m_outerTables.back();
        m_cellParas = std::move(outer.cellParas);
        m_rowCells = std::move(outer.rowCells);
        m_rows = std::move(outer.rows);
        m_rowDef = outer.rowDef;
        m_cellDef = outer.cellDef;
        m_outerTables.pop_back();
        if (!inner.table.isEmpty())
            m_cellParas.push_back(std::move(inner));
    }
}

// Text left after the last \cell is not lost: its paragraph is ended here, and closeRow makes a
// last cell of what is open.
void Converter::endRow()
{
    flushPending();
    if (!m_para.empty())
        endParagraph(true);
    closeRow();
}

// The open cell joins its row, and the row its table.
void Converter::closeRow()
{
    if (!m_cellParas.empty()) {
        m_rowCells.push_back(std::move(m_cellParas));
        m_cellParas.clear();
    }
    // A row without cells is not recorded, so flushTable may find nothing to write.
    if (!m_rowCells.empty()) {
        m_rows.push_back({m_rowDef, std::move(m_rowCells)});
        m_rowCells.clear();
    }
}

void Converter::flushTable()
{
    if (m_rows.empty())
        return;
    // A paragraph held back comes before the table in the text and so must be written first.
    flushHeldParagraph();
    const QString html = m_html.table(m_rows);
    m_rows.clear();
    appendHtml(html);
}

} // namespace rtf
