/*
 * Tests the filter builder TSearchEditPanel by picking and typing in its child controls and
 * reading back the condition text it writes, one line for each row. Several tests pass that text
 * on to ParseListFilter, so the writer and the reader of the format are held to each other.
 * Builder gives each test, and each case of the table test, a fresh panel in a window of its own.
 * The tests call SetItems before they touch a row, because the first items create it.
 */
#include "ui/uSearchEditPanel.h"

#include "lists/ListFilter.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The digit after COL_ is what ParseListFilter returns as FCol: a condition on COL_2 parses to
// column 2.
const QStringList kColumns{QStringLiteral("COL_1"), QStringLiteral("COL_2"), QStringLiteral("COL_3")};

// Five operators, with contains not among them. FirstItemsMakeOneRowAndLaterItemsRefillIt checks
// that the operator box lists just these, in its own order.
TSearchOps mainWindowOps()
{
    TSearchOps ops;
    ops.Equals = ops.StartsWith = ops.Between = ops.GreaterThan = ops.LessThan = true;
    return ops;
}

TSearchOps allOps()
{
    TSearchOps ops = mainWindowOps();
    ops.Contains = true;
    return ops;
}

// The builder as the main window sets it up, inside a window of its own.
struct Builder {
    QWidget host;
    // Owned by host, its Qt parent, so it is deleted with the window.
    TSearchEditPanel *sep;

    explicit Builder(int maxPanels = 1, const TSearchOps &ops = mainWindowOps())
    {
        host.resize(700, 120);
        sep = new TSearchEditPanel(&host);
        sep->setObjectName(QStringLiteral("sepDatasetFilter"));
        sep->resize(700, 40);
        // Set before a test calls SetItems, which makes the first row only if the maximum leaves
        // room for one.
        sep->SetMaxEditPanels(maxPanels);
        sep->SetSearchOps(ops);
        host.show();
    }

    // Asks the panel again at each call, so the result still holds after rows were added or Reset
    // has removed some.
    TEditPanel *row(int i = 0) const { return sep->EditPanel(i); }
};

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Picks an entry as a user does: opens nothing, walks with the arrow keys.
void pick(QComboBox *box, const QString &entry)
{
    const int target = box->findText(entry);
    // A failed ASSERT leaves pick only, not the test that called it, which then goes on with the
    // box unchanged.
    ASSERT_GE(target, 0) << entry.toStdString();
    box->setFocus();
    // A field box starts at index -1, with nothing chosen. To reach COL_2 at index 1, this press
    // goes to 0 and the loop below presses once more. Each entry passed on the way becomes the
    // current one for a moment, with the signals that brings.
    if (box->currentIndex() < 0)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(box->currentText(), entry);
}

void type(QLineEdit *edit, const QString &text)
{
    // Keys are inserted at the cursor, so earlier text is removed first.
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(SearchEditPanel, WithoutRoomForARowItStaysEmpty)
{
    Builder b(0);
    EXPECT_EQ(b.sep->Caption(), QStringLiteral("No datasource assigned"));
    b.sep->SetItems(kColumns);
    // Asking for a row directly is refused as well when the maximum is 0.
    b.sep->AddEditPanel(pcNONE);
    EXPECT_EQ(b.sep->EditPanels(), 0);
    EXPECT_EQ(b.sep->Caption(), QStringLiteral("No datasource assigned"));
    // The old entry shows that the list is emptied even when there is no row to report.
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(b.sep->GetSelection(&lines), 0);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(SearchEditPanel, FirstItemsMakeOneRowAndLaterItemsRefillIt)
{
    Builder b;
    b.sep->SetItems(kColumns.mid(0, 2));
    ASSERT_EQ(b.sep->EditPanels(), 1);
    // 34 is the height of one row; two rows give 68 in
    // RowsAddJoinsUpToTheMaximumAndResetLeavesOne.
    EXPECT_EQ(b.sep->PanelHeight(), 34);
    EXPECT_EQ(b.sep->Caption(), QString());
    TEditPanel *row = b.row();
    EXPECT_EQ(row->PanelCondition(), pcNONE);
    EXPECT_EQ(itemsOf(row->cmbField), kColumns.mid(0, 2));
    // No column is preselected. ValueWithoutAChosenColumnFailsToParse shows what follows if the
    // user leaves it so.
    EXPECT_EQ(row->cmbField->currentIndex(), -1);
    EXPECT_EQ(itemsOf(row->cmbOperator),
              (QStringList{QStringLiteral("equals"), QStringLiteral("starts with"), QStringLiteral("between"),
                           QStringLiteral("greater than"), QStringLiteral("less than")}));
    EXPECT_EQ(row->cmbOperator->currentText(), QStringLiteral("equals"));
    EXPECT_FALSE(row->txtCriteriaB->isEnabled());
    EXPECT_FALSE(row->lblAnd->isEnabled());
    EXPECT_EQ(row->lblAnd->text(), QStringLiteral("and"));

    pick(row->cmbField, QStringLiteral("COL_2"));
    b.sep->SetItems(kColumns);
    EXPECT_EQ(b.sep->EditPanels(), 1);
    // The row object is kept and only its field box is filled again. The choice of COL_2 is
    // dropped even though COL_2 is among the new items too.
    EXPECT_EQ(b.row(), row);
    EXPECT_EQ(itemsOf(row->cmbField), kColumns);
    EXPECT_EQ(row->cmbField->currentIndex(), -1);
}

TEST(SearchEditPanel, RowChildrenAreLaidOutAcrossItsWidth)
{
    Builder b;
    b.sep->SetItems(kColumns);
    TEditPanel *row = b.row();
    EXPECT_EQ(row->width(), b.sep->width());
    // Starts with the width the panel already has, then narrows it, so the layout is checked again
    // after each resize.
    for (int width : {b.sep->width(), 500, 380}) {
        b.sep->resize(width, b.sep->height());
        EXPECT_EQ(row->width(), width);
        // The operator box never cuts "greater than"; the three value boxes
        // share the rest, 4 pixels apart, up to the row's right edge.
        EXPECT_GE(row->cmbOperator->width(), row->cmbOperator->sizeHint().width()) << width;
        const int w = row->cmbField->width();
        EXPECT_EQ(row->txtCriteriaA->width(), w);
        EXPECT_EQ(row->txtCriteriaB->width(), w);
        EXPECT_EQ(row->cmbOperator->x(), row->cmbField->x() + w + 4);
        // QRect::right() is x + width - 1, so 1 is added to get the edge before the gap of 4.
        EXPECT_EQ(row->txtCriteriaA->x(), row->cmbOperator->geometry().right() + 1 + 4);
        EXPECT_EQ(row->lblAnd->x(), row->txtCriteriaA->x() + w + 4);
        EXPECT_GE(row->lblAnd->width(), row->lblAnd->sizeHint().width());
        EXPECT_EQ(row->txtCriteriaB->x(), row->lblAnd->geometry().right() + 1 + 4);
        EXPECT_LE(row->txtCriteriaB->geometry().right(), width - 1) << width;
        // Three equal boxes can leave a pixel or two over, so the last one may stop short of the
        // edge. At a width of 500 its right side may lie anywhere from 496 to 499.
        EXPECT_GE(row->txtCriteriaB->geometry().right(), width - 4) << width;
    }
}

TEST(SearchEditPanel, BetweenEnablesTheUpperValueAndKeepsItsText)
{
    Builder b;
    b.sep->SetItems(kColumns);
    TEditPanel *row = b.row();
    // Both colours come from the application's palette, so the test does not depend on a certain
    // theme. The upper box takes the button colour as its background while it is disabled.
    const QColor off = QApplication::palette().color(QPalette::Active, QPalette::Button);
    const QColor on = QApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(row->txtCriteriaB->palette().color(QPalette::Base), off);

    pick(row->cmbOperator, QStringLiteral("between"));
    EXPECT_TRUE(row->txtCriteriaB->isEnabled());
    EXPECT_TRUE(row->lblAnd->isEnabled());
    EXPECT_EQ(row->txtCriteriaB->palette().color(QPalette::Base), on);
    type(row->txtCriteriaB, QStringLiteral("20"));

    pick(row->cmbOperator, QStringLiteral("less than"));
    EXPECT_FALSE(row->txtCriteriaB->isEnabled());
    EXPECT_FALSE(row->lblAnd->isEnabled());
    EXPECT_EQ(row->txtCriteriaB->palette().color(QPalette::Base), off);
    // The text stays in the disabled box, so going back to between would bring it back. The table
    // test below shows that other operators leave it out of the condition.
    EXPECT_EQ(row->txtCriteriaB->text(), QStringLiteral("20"));
}

// What the user types, the line the builder writes, and what the filter
// reads back from it.
TEST(SearchEditPanel, EveryOperatorAndValueFormParsesBackAsTyped)
{
    // condition is the exact text the builder must write; col, v1 and v2 are what the parser must
    // return for it. Column 0 stands for no filter at all.
    const struct {
        const char *field;
        const char *op;
        const char *a;
        const char *b;
        const char *condition;
        int col;
        const char *v1;
        const char *v2;
    } cases[] = {
        {"COL_3", "equals", "London", "", " {COL_3} {equals} {London} \r\n", 3, "London", ""},
        {"COL_2", "starts with", "Sm", "", " {COL_2} {starts with} {Sm} \r\n", 2, "Sm", ""},
        {"COL_1", "contains", "on", "", " {COL_1} {contains} {on} \r\n", 1, "on", ""},
        {"COL_1", "between", "1", "5", " {COL_1} {between} {1} and {5}\r\n", 1, "1", "5"},
        {"COL_2", "greater than", "9", "", " {COL_2} {greater than} {9} \r\n", 2, "9", ""},
        {"COL_3", "less than", "m", "", " {COL_3} {less than} {m} \r\n", 3, "m", ""},
        // Values go in as typed, blanks included.
        {"COL_1", "equals", " London ", "", " {COL_1} {equals} { London } \r\n", 1, " London ", ""},
        {"COL_2", "between", " a", "c ", " {COL_2} {between} { a} and {c }\r\n", 2, " a", "c "},
        // An upper value typed while another operator was shown is not used.
        {"COL_1", "equals", "x", "y", " {COL_1} {equals} {x} \r\n", 1, "x", ""},
        // An empty upper value gives no group of its own.
        {"COL_2", "between", "10", "", " {COL_2} {between} {10} and {}\r\n", 2, "10", ""},
        // A right brace ends the value for the filter.
        {"COL_1", "equals", "a}b", "", " {COL_1} {equals} {a}b} \r\n", 1, "a", ""},
        // A blank value leaves the clause empty, whatever else is chosen.
        {"COL_2", "between", "   ", "5", "\r\n", 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " [" + c.a + "] [" + c.b + "]");
        Builder b(1, allOps());
        b.sep->SetItems(kColumns);
        TEditPanel *row = b.row();
        pick(row->cmbField, QString::fromUtf8(c.field));
        // The upper box takes keys only while between is chosen, so between is picked first and
        // the operator of the case afterwards. This is also how the case with the values x and y
        // gets an upper value left over from another operator.
        pick(row->cmbOperator, QStringLiteral("between"));
        type(row->txtCriteriaB, QString::fromUtf8(c.b));
        pick(row->cmbOperator, QString::fromUtf8(c.op));
        type(row->txtCriteriaA, QString::fromUtf8(c.a));

        const QString condition = b.sep->GetConditionText();
        EXPECT_EQ(condition, QString::fromUtf8(c.condition));
        const TListFilter f = ParseListFilter(condition);
        EXPECT_EQ(f.FCol, c.col);
        // For the blank value the condition is a bare line end, and the operator must come back
        // empty along with the column.
        EXPECT_EQ(f.FOperator, c.col ? QString::fromUtf8(c.op) : QString());
        EXPECT_EQ(f.FValue1, QString::fromUtf8(c.v1));
        EXPECT_EQ(f.FValue2, QString::fromUtf8(c.v2));
    }
}

TEST(SearchEditPanel, ValueWithoutAChosenColumnFailsToParse)
{
    Builder b;
    b.sep->SetItems(kColumns);
    type(b.row()->txtCriteriaA, QStringLiteral("x"));
    const QString condition = b.sep->GetConditionText();
    // A value is enough to make the clause, so the row without a column is written with an empty
    // first group and not left out.
    EXPECT_EQ(condition, QStringLiteral(" {} {equals} {x} \r\n"));
    try {
        ParseListFilter(condition);
        ADD_FAILURE() << "accepted";
    } catch (const TarvoloError &e) {
        // The quoted text starts right after the first left brace and runs to the brace that
        // closes equals. The empty group is thus reported as a bad column number and not taken as
        // no filter.
        EXPECT_EQ(e.message(), QStringLiteral("'} {equals' is not a valid integer value for Integer type"));
    }
}

TEST(SearchEditPanel, RowsAddJoinsUpToTheMaximumAndResetLeavesOne)
{
    Builder b(3, allOps());
    b.sep->SetItems(kColumns);
    b.sep->AddEditPanel(pcOR);
    ASSERT_EQ(b.sep->EditPanels(), 2);
    EXPECT_EQ(b.sep->PanelHeight(), 68);
    EXPECT_EQ(b.row(1)->lblPnlCondition->text(), QStringLiteral("OR"));
    EXPECT_EQ(b.row(1)->y(), 34);
    EXPECT_GE(b.sep->height(), 68);
    b.sep->AddEditPanel(pcANDNOT);
    // Refused: SetItems made the first row, OR and AND NOT made two more, and the maximum is 3.
    // The last row therefore keeps AND NOT.
    b.sep->AddEditPanel(pcAND);
    ASSERT_EQ(b.sep->EditPanels(), 3);
    EXPECT_EQ(b.row(2)->lblPnlCondition->text(), QStringLiteral("AND NOT"));

    pick(b.row(0)->cmbField, QStringLiteral("COL_1"));
    type(b.row(0)->txtCriteriaA, QStringLiteral("x"));
    pick(b.row(1)->cmbField, QStringLiteral("COL_2"));
    type(b.row(1)->txtCriteriaA, QStringLiteral("y"));
    QStringList lines{QStringLiteral("old")};
    // The result counts rows, not usable clauses. The third row has no value, so its line holds
    // its join word and nothing else.
    EXPECT_EQ(b.sep->GetSelection(&lines), 3);
    EXPECT_EQ(lines, (QStringList{QStringLiteral(" {COL_1} {equals} {x} "),
                                  QStringLiteral("#OR# {COL_2} {equals} {y} "), QStringLiteral("#ANDNOT#")}));
    // Only the first clause counts for the filter.
    const TListFilter f = ParseListFilter(b.sep->GetConditionText());
    EXPECT_EQ(f.FCol, 1);
    EXPECT_EQ(f.FValue1, QStringLiteral("x"));
    // Without a list to fill the result is -1, which differs from the 0 of a panel without rows.
    EXPECT_EQ(b.sep->GetSelection(nullptr), -1);

    // A number that names no join word falls back to pcNONE.
    b.row(0)->SetPanelCondition(static_cast<TPanelCondition>(7));
    EXPECT_EQ(b.row(0)->PanelCondition(), pcNONE);

    // Gives Reset an operator, an enabled upper box and two values to undo.
    pick(b.row(0)->cmbOperator, QStringLiteral("between"));
    type(b.row(0)->txtCriteriaB, QStringLiteral("z"));
    b.sep->Reset();
    ASSERT_EQ(b.sep->EditPanels(), 1);
    EXPECT_EQ(b.sep->PanelHeight(), 34);
    // The column is still shown after the reset, while the operator goes back to equals and both
    // values are cleared.
    EXPECT_EQ(b.row()->cmbField->currentText(), QStringLiteral("COL_1"));
    EXPECT_EQ(b.row()->cmbOperator->currentText(), QStringLiteral("equals"));
    EXPECT_FALSE(b.row()->txtCriteriaB->isEnabled());
    EXPECT_TRUE(b.row()->txtCriteriaA->text().isEmpty());
    EXPECT_TRUE(b.row()->txtCriteriaB->text().isEmpty());
    // The last row cannot be removed.
    b.sep->RemoveEditPanel();
    EXPECT_EQ(b.sep->EditPanels(), 1);
}

TEST(SearchEditPanel, OnChangeReportsTheUsersFieldChoice)
{
    Builder b;
    QList<QObject *> senders;
    // Set before the first SetItems, so a call made while the boxes are filled or refilled would
    // be noticed; both must stay silent.
    b.sep->SetOnChange([&](QObject *sender) { senders.append(sender); });
    b.sep->SetItems(kColumns);
    b.sep->SetItems(kColumns);
    EXPECT_TRUE(senders.isEmpty());
    pick(b.row()->cmbField, QStringLiteral("COL_2"));
    // pick passes COL_1 on its way to COL_2, so more than one call may come. The test asks for at
    // least one and looks at the last.
    ASSERT_FALSE(senders.isEmpty());
    EXPECT_EQ(senders.last(), b.row()->cmbField);
    // Taken after the field choice, so that a single further call caused by the operator box would
    // show.
    const qsizetype before = senders.size();
    pick(b.row()->cmbOperator, QStringLiteral("between"));
    EXPECT_EQ(senders.size(), before);
}
