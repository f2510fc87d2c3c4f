#pragma once

#include "platform/rtf/RtfFormat.h"

#include <array>
#include <vector>

// Tables as they are read: cell and row definitions and the paragraphs of each cell.
namespace rtf {

enum class Side { Top, Left, Bottom, Right };

struct Border {
    bool on = false;
    int width = 0; // twips
    int color = 0;
};

struct CellDef {
    int right = 0; // \cellx, twips
    bool mergeFirst = false, merged = false;
    bool vMergeFirst = false, vMerged = false;
    int vAlign = 0;
    int shading = 0;
    std::array<Border, 4> borders{};
};

struct RowDef {
    int left = 0;
    int gap = 108;
    int align = 0;
    std::vector<CellDef> cells;
};

struct Row {
    RowDef def;
    std::vector<std::vector<Paragraph>> cells;
};

// A table being read: its rows, the cells of the open row, the paragraphs of
// the open cell and the definitions read for them.
struct TableLevel {
    std::vector<Paragraph> cellParas;
    std::vector<std::vector<Paragraph>> rowCells;
    std::vector<Row> rows;
    RowDef rowDef;
    CellDef cellDef;
};

} // namespace rtf
