// The compact cell table: spans widen when a row passes 64 KiB, and rows can
// be dropped in place; every cell reads back as it was added either way.

#include "platform/workbook/CellTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A row's cells, one of them a number when numbered.
void add(CellTable &t, const std::vector<std::string> &row, bool numbered)
{
    for (std::size_t c = 0; c < row.size(); ++c)
        t.appendCell(row[c], numbered && c == 0 ? CellKind::Number : CellKind::Text);
    t.endRow();
}

void expectRows(const CellTable &t, const Rows &want, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(t.rowCount(), want.size());
    std::size_t width = 0;
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(t.cellCount(r), want[r].size()) << r;
        for (std::size_t c = 0; c < want[r].size(); ++c)
            EXPECT_EQ(t.cellUtf8(r, c), want[r][c]) << r << "," << c;
        width = std::max(width, want[r].size());
    }
    EXPECT_EQ(t.width(), width);
}

} // namespace

TEST(CellTable, LongRowsWidenTheSpansAndRowsDropInPlace)
{
    const std::string longCell(70000, 'x');
    const Rows rows{{"a", "b", "c"}, {}, {"d", longCell, "e"}, {"f"}, {"g", "h", "i", "j"}, {longCell, "k"}};
    struct Case {
        const char *what;
        std::size_t longFrom; // rows from here on are added as they are, before it without the long cells
        bool numbered;
    };
    for (const Case &c : {Case{"short only", 6, false}, Case{"widened on row 3", 0, false},
                          Case{"widened, with kinds", 0, true}}) {
        Rows want;
        CellTable t;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::string> row = rows[r];
            if (r < 6 && c.longFrom == 6)
                for (std::string &cell : row)
                    cell = cell.size() > 100 ? std::string("long") : cell;
            add(t, row, c.numbered);
            want.push_back(row);
        }
        expectRows(t, want, c.what);
        if (c.numbered) {
            EXPECT_EQ(t.cellKind(2, 0), CellKind::Number);
            EXPECT_EQ(t.cellKind(2, 1), CellKind::Text);
        }

        // Rows 0, 2 and 5 dropped; what stays reads as before, kinds included.
        t.keepRows({false, true, false, true, true, false});
        const Rows kept{want[1], want[3], want[4]};
        expectRows(t, kept, c.what);
        EXPECT_EQ(t.cellKind(2, 0), c.numbered ? CellKind::Number : CellKind::Text);
        // The table goes on growing after the rows it kept.
        add(t, {"z", longCell}, false);
        const Rows more{want[1], want[3], want[4], {"z", longCell}};
        expectRows(t, more, c.what);
    }
}

TEST(CellTable, RowsOfAnotherTableAppendAcrossSpanWidths)
{
    const std::string longCell(70000, 'y');
    for (const bool headLong : {false, true}) {
        for (const bool tailLong : {false, true}) {
            CellTable head;
            // The tail's rows point into the head's text, as the second
            // thread of a CSV read leaves them.
            const std::string tailText = std::string("t1,") + (tailLong ? longCell : "t2");
            add(head, {"h1", headLong ? longCell : "h2"}, false);
            const std::uint64_t tailStart = head.text().size();
            appendPlain(head.text(), tailText.data(), tailText.size());
            CellTable tail;
            const CellTable::Span spans[] = {{0, 2}, {3, static_cast<std::uint32_t>(tailText.size())}};
            tail.appendRow(tailStart, spans, 2);
            head.appendRows(tail);
            expectRows(head, {{"h1", headLong ? longCell : "h2"}, {"t1", tailLong ? longCell : "t2"}},
                       headLong ? (tailLong ? "both long" : "head long") : (tailLong ? "tail long" : "both short"));
        }
    }
}
