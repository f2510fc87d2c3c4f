// The main window from the keyboard alone: Tab reaches every control in the
// order they are seen, links act on Enter and Space, a typed list path fills
// the column list, and a screen reader has a name for every control.

#include "ui/uMain.h"
#include "ui/uMainControls.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// The object name of a control, or of the path edit or panel it belongs to.
QString nameOf(QWidget *w)
{
    // focusWidget() may be null when no control has the focus; the placeholder then shows up in
    // the list of names.
    if (!w)
        return QStringLiteral("(none)");
    // Inside a path edit the children carry names such as "edit" and "btnBrowse", which repeat
    // from one path edit to the next. The parent's name in front tells them apart, as in
    // "deSelectMailingList.edit".
    QString name = w->objectName();
    if (auto *path = qobject_cast<TPathEdit *>(w->parentWidget()))
        name = path->objectName() + u'.' + name;
    return name;
}

// Returns steps + 1 names, since the starting control is recorded before the first Tab. Each key
// goes to whatever holds the focus at that moment, so the chain follows the window's own order.
QStringList tabChain(TfmMain &w, QWidget *first, int steps)
{
    first->setFocus(Qt::TabFocusReason);
    QStringList names{nameOf(QApplication::focusWidget())};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << nameOf(QApplication::focusWidget());
    }
    Q_UNUSED(w);
    return names;
}

// The hook guard is declared before the window, so it is constructed first and destroyed last and
// spans the window's whole life.
struct Window {
    UiHookGuard hooks;
    TfmMain w;
    Window()
    {
        // A list gives the filter builder its columns, so its controls are live.
        const QString list = makeTempSubdir() + QStringLiteral("/l.csv");
        // One row with two fields gives two columns, the count the later tests start from.
        writeFile(list, "Ann,ann@example.org\n");
        w.show();
        w.OpenListFile(list);
        QApplication::setActiveWindow(&w);
        // QApplication::focusWidget() follows the active window, so the focus tests need this
        // wait. It is an EXPECT because a fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

} // namespace

TEST(TfmMainKeyboard, TabFollowsTheWindowFromTopToBottomThenTheButtons)
{
    Window win;
    auto *list = child<TPathEdit>(win.w, "deSelectMailingList");
    // With the filter ticked its controls join the chain where they are seen.
    child<QGroupBox>(win.w, "ckgbFilterData")->setChecked(true);
    // 27 steps give 28 names: 27 different controls and then the first one again, which proves
    // that the chain closes into a ring.
    const QStringList chain = tabChain(win.w, list->edit(), 27);
    const QStringList expected{
        "deSelectMailingList.edit",   "deSelectMailingList.btnBrowse",   "cmbSelectColumn",
        "btnValidateEmailAddr",       "deSelectEmailTemplate.edit",      "deSelectEmailTemplate.btnBrowse",
        "deTextMacrosFolder.edit",    "deTextMacrosFolder.btnBrowse",    "edtEmailMsgSubject",
        "edtEmailCc",                 "edtEmailBcc",                     "edtEmailReplyTo",
        "lblAttAdd",                  "lblAttAddMacros",                 "lblAttRemoveSelected",
        "lblAttRemoveAll",
        "jflEmailAtt",                "ckgbFilterData",                  "cmbField",
        "cmbOperator",                "txtCriteriaA",                    "btTemplatePreview",
        "btLivePreview",              "btCheckJob",                      "btSendEmail",
        "cmbDeliverMode",             "btExit",                          "deSelectMailingList.edit",
    };
    // Joined into one string each, so that a failure prints both chains whole.
    EXPECT_EQ(chain.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST(TfmMainKeyboard, AttachmentLinksActOnEnterAndSpace)
{
    Window win;
    int dialogs = 0;
    // The hook stands in for the file dialog. One call hands back two paths, so one dialog and two
    // list entries mean that Enter acted exactly once.
    UiHooks::setOpenFilesHook([&](QWidget *, const QString &, const QString &, bool) {
        ++dialogs;
        return QStringList{QStringLiteral("/a/1"), QStringLiteral("/a/2")};
    });
    auto *list = child<TFileList>(win.w, "jflEmailAtt");
    auto *add = child<TLinkLabel>(win.w, "lblAttAdd");
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(list->count(), 2);
    auto *removeAll = child<TLinkLabel>(win.w, "lblAttRemoveAll");
    removeAll->setFocus(Qt::TabFocusReason);
    QTest::keyClick(removeAll, Qt::Key_Space);
    EXPECT_EQ(list->count(), 0);
}

TEST(TfmMainKeyboard, ATypedListPathFillsTheColumnsWhenTheFieldIsLeft)
{
    Window win;
    const QString path = makeTempSubdir() + QStringLiteral("/typed.csv");
    writeFile(path, "Ann,Smith,ann@example.org\nBob,Jones,bob@example.org\n");
    QLineEdit *edit = child<TPathEdit>(win.w, "deSelectMailingList")->edit();
    edit->setFocus(Qt::TabFocusReason);
    edit->clear();
    QTest::keyClicks(edit, path);
    auto *columns = child<QComboBox>(win.w, "cmbSelectColumn");
    // The two columns still come from the list opened by Window; the typed file has three.
    EXPECT_EQ(columns->count(), 2) << "nothing happens while typing";
    // Tab takes the focus out of the field, and only that loads typed.csv. Its first row has the
    // address in the third field, hence index 2.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(columns->count(), 3);
    EXPECT_EQ(columns->currentIndex(), 2) << "the address column is guessed";
    // Leaving the field again without a change keeps the user's choice.
    columns->setCurrentIndex(0);
    // Reading the list again would guess index 2 once more, so the 0 that stays shows that an
    // unchanged path is not reloaded.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(columns->currentIndex(), 0);
    EXPECT_TRUE(win.hooks.errors.isEmpty());
}

TEST(TfmMainKeyboard, EveryControlHasANameForScreenReaders)
{
    Window win;
    child<QGroupBox>(win.w, "ckgbFilterData")->setChecked(true);
    int checked = 0;
    for (QWidget *control : win.w.findChildren<QWidget *>()) {
        // Only what the user can reach with Tab counts; hidden controls and those without tab
        // focus are passed over.
        if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << nameOf(control).toStdString();
        ++checked;
    }
    // A lower bound, so that the loop cannot pass by having skipped nearly everything.
    EXPECT_GE(checked, 20);
}

// A path that is no list file, typed and left, is refused with the reason and
// takes the columns of the list before out of the column box.
TEST(TfmMainKeyboard, LeavingTheFieldWithWhatIsNotAListSaysWhyAndEmptiesTheColumns)
{
    Window win;
    const QString dir = makeTempSubdir();
    const QString good = dir + QStringLiteral("/good.csv");
    writeFile(good, "Ann,ann@example.org\n");
    const QString text = dir + QStringLiteral("/contacts.txt");
    writeFile(text, "Ann,ann@example.org\n");
    const QString kinds = QStringLiteral("Tarvolo reads lists from .csv, .xls, .xlsx and .ods files.");
    // gone.docx does not exist either, yet the reason expected is the file kind: the ending is
    // judged before the existence.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {text, kinds},
        {dir, QStringLiteral("is a folder")},
        {dir + QStringLiteral("/gone.docx"), kinds},
        {dir + QStringLiteral("/gone.csv"), QStringLiteral("does not exist")},
    };
    QLineEdit *edit = child<TPathEdit>(win.w, "deSelectMailingList")->edit();
    auto *columns = child<QComboBox>(win.w, "cmbSelectColumn");
    // The text goes in key by key and Tab then leaves the field, which is the moment the path is
    // judged.
    const auto typeAndLeave = [&](const QString &path) {
        edit->setFocus(Qt::TabFocusReason);
        edit->clear();
        QTest::keyClicks(edit, path);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case starts again from a good list with two columns, so the zero afterwards comes
        // from the refused path and not from the case before.
        typeAndLeave(good);
        ASSERT_EQ(columns->count(), 2);
        win.hooks.notes.clear();
        typeAndLeave(c.path);
        ASSERT_EQ(win.hooks.notes.size(), 1);
        EXPECT_TRUE(win.hooks.notes[0].contains(c.reason)) << win.hooks.notes[0].toStdString();
        EXPECT_EQ(columns->count(), 0);
        EXPECT_EQ(edit->text(), c.path) << "the path stays to be corrected";
    }
    EXPECT_TRUE(win.hooks.errors.isEmpty());
}
