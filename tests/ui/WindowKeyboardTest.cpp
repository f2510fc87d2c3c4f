// Every window from the keyboard and for screen readers: each control has a
// name, accelerators are unique within their window, and Alt with a letter
// never types that letter into a field.

#include "ui/uAbt.h"
#include "ui/uChkUpdate.h"
#include "ui/uEmailAddrValidate.h"
#include "ui/uHelp.h"
#include "ui/uJobCheck.h"
#include "ui/uMain.h"
#include "ui/uPreview.h"
#include "ui/uSMTPTest.h"
#include "ui/uSend.h"
#include "ui/uSetup.h"
#include "ui/uTestMessage.h"

#include "AllWindows.h"
#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Controls a user reaches with Tab; the inner parts of a compound control
// count as the control.
QList<QWidget *> focusableControls(QWidget &window)
{
    QList<QWidget *> out;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        QWidget *parent = control->parentWidget();
        // An editable combo box or a spin box holds a line edit as its direct child. Listing that
        // child too would test the same control twice and ask for a name on a part the user never
        // meets separately.
        if (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent))
            continue;
        // isVisible() is false until the window itself is shown, so callers pass a window that is
        // already up. Disabled controls stay in the list; a caller that sends keys has to filter
        // them out. StrongFocus contains the TabFocus bit and passes, ClickFocus does not.
        if (control->isVisible() && (control->focusPolicy() & Qt::TabFocus))
            out << control;
    }
    return out;
}

// The accelerator letter of a caption ("&OK" gives 'o'), or none.
QChar mnemonicOf(const QString &text)
{
    // The bound stops one short of the end, so a trailing ampersand, which has no letter after it,
    // and an empty caption both give the null QChar.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        // A doubled ampersand shows as a plain one, so both are skipped: "A && &B" passes over the
        // pair and gives 'b'.
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // Lower case lets "&Open" and "T&o" count as the same key, and lets callers compare with
        // 'a' to 'z' and subtract 'a'.
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// Maps each letter to all visible captions that claim it, so a list with more than one entry is a
// clash.
QMap<QChar, QStringList> mnemonics(QWidget &window)
{
    QMap<QChar, QStringList> found;
    const auto note = [&found](const QString &text) {
        const QChar m = mnemonicOf(text);
        if (!m.isNull())
            found[m] << text;
    };
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->isVisible())
            note(b->text());
    // A label's letter works only through its buddy, the widget that gets the focus; without one
    // an ampersand in the text reserves nothing.
    for (QLabel *l : window.findChildren<QLabel *>())
        if (l->isVisible() && l->buddy() && l->textFormat() != Qt::RichText)
            note(l->text());
    for (QGroupBox *g : window.findChildren<QGroupBox *>())
        if (g->isVisible())
            note(g->title());
    // Only the titles in the menu bar compete with the window's letters. Entries inside a menu
    // count once that menu is open, so they are not collected.
    for (QMenuBar *bar : window.findChildren<QMenuBar *>())
        for (QAction *menu : bar->actions())
            if (menu->isVisible())
                note(menu->text());
    return found;
}

// Any other kind of widget gives an empty string, which would compare equal before and after;
// callers must pass a line edit or a plain text edit.
QString textOf(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        return memo->toPlainText();
    return QString();
}

} // namespace

TEST(WindowKeyboard, EveryControlHasANameForScreenReaders)
{
    for (const WindowCase &c : kWindows) {
        Shown s(c);
        for (QWidget *control : focusableControls(*s.w)) {
            // Qt keeps the returned interface in its own cache, so it must not be deleted here.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(face, nullptr);
            // Trimmed, so a name of blanks counts as missing. EXPECT lets the loop go on and
            // report every nameless control in one run.
            EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty())
                << c.name << ": " << control->metaObject()->className() << " "
                << control->objectName().toStdString();
        }
    }
}

TEST(WindowKeyboard, AcceleratorsAreUniqueAndAltNeverTypesIntoAField)
{
    for (const WindowCase &c : kWindows) {
        Shown s(c);
        // Collected once, before any key is sent, and used twice: for the clashes and for the
        // letters the loop below must leave out.
        const QMap<QChar, QStringList> taken = mnemonics(*s.w);
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << c.name << ": " << it.value().join(u',').toStdString();
        int fields = 0;
        for (QWidget *control : focusableControls(*s.w)) {
            auto *edit = qobject_cast<QLineEdit *>(control);
            auto *memo = qobject_cast<QPlainTextEdit *>(control);
            // A read-only or disabled field could not take a typed letter in the first place, so
            // testing it would prove nothing.
            if (!control->isEnabled() || (!edit && !memo) || (edit && edit->isReadOnly())
                || (memo && memo->isReadOnly()))
                continue;
            // Counted so that the check after the loop can tell a real pass from one where no
            // field was tried.
            ++fields;
            control->setFocus(Qt::TabFocusReason);
            const QString before = textOf(control);
            for (char letter = 'a'; letter <= 'z'; ++letter) {
                // A letter in use could press a button, open a menu or move the focus, and the
                // remaining letters would then meet a changed or closed window.
                if (taken.contains(QChar::fromLatin1(letter)))
                    continue; // acts instead: pressing it is tested where it matters
                // The Qt key codes for A to Z are consecutive: 'c' - 'a' is 2, and Key_A + 2 is
                // Key_C. Shift is tried as well, as it yields a different character.
                QTest::keyClick(control, Qt::Key(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
                QTest::keyClick(control, Qt::Key(Qt::Key_A + (letter - 'a')), Qt::AltModifier | Qt::ShiftModifier);
            }
            EXPECT_EQ(textOf(control), before) << c.name << ": " << control->objectName().toStdString();
        }
        // These windows are known to have text fields. With fewer than three tried, the
        // comparisons above would have passed almost for free.
        if (QByteArray(c.name).startsWith("setup") || QByteArray(c.name) == "connection test")
            EXPECT_GE(fields, 3) << c.name;
    }
}

TEST(WindowKeyboard, SetupAcceleratorsReachTheirFieldsAndButtons)
{
    // The index must stay that of a Setup case in kWindows, because the static_cast below does not
    // check the type.
    Shown s(kWindows[1]);
    auto &dlg = static_cast<TfmSetup &>(*s.w);
    auto *name = child<QLineEdit>(dlg, "edtSvrName");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dlg, "edtSvrPort"));
    // The exact value shows that Alt+P only moved the focus: a typed "p" would stand in the text.
    EXPECT_EQ(name->text(), QStringLiteral("127.0.0.1"));
    // Sent to whichever field now has the focus, so the letter has to work from there as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !dlg.isVisible(); }, 5000)) << "an accelerator clicks after a moment";
    // Read only after the window has closed. A dialog's result starts as Rejected, so Accepted
    // shows that OK was pressed.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(WindowKeyboard, AfterTheConnectionTestEnterPressesOkInSetup)
{
    Shown s(kWindows[1]);
    auto &dlg = static_cast<TfmSetup &>(*s.w);
    int testsOpened = 0;
    // Closes every connection test window as soon as it is up.
    QTimer closer;
    // The cast gives null while no modal window, or a different one, is active, and the tick does
    // nothing. The timer runs until the test ends, so a second test window opened by Enter below
    // is also counted and closed instead of blocking the run.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *test = qobject_cast<TfmSMTPTest *>(QApplication::activeModalWidget())) {
            ++testsOpened;
            test->reject();
        }
    });
    closer.start(20);
    auto *testButton = child<QPushButton>(dlg, "btTest");
    testButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(testButton, Qt::Key_Space);
    EXPECT_EQ(testsOpened, 1);
    // An assertion, since the rest sends keys to Setup and needs it open.
    ASSERT_TRUE(dlg.isVisible());
    // Back in Setup, where the focus was left.
    QApplication::setActiveWindow(&dlg);
    // focusWidget() is null while no window of the program is active, so the activation has to be
    // complete first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // A focused auto-default button takes Enter for itself. With the focus still on btTest, Enter
    // would open the test again, which the count reveals.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(testsOpened, 1) << "Enter ran the test again";
    // No wait is needed here, unlike after Alt with a letter: Enter clicks the button at once.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

// Every button of the main window and every caption of its fields carries an
// underlined letter, and Alt with a caption's letter moves to its field.
TEST(WindowKeyboard, TheMainWindowsButtonsAndCaptionsHaveAccelerators)
{
    Shown s(kWindows[0]);
    for (QPushButton *b : s.w->findChildren<QPushButton *>())
        if (b->isVisible())
            EXPECT_FALSE(mnemonicOf(b->text()).isNull()) << b->text().toStdString();
    const char *fields[] = {"deSelectMailingList", "cmbSelectColumn", "deSelectEmailTemplate", "deTextMacrosFolder",
                            "edtEmailMsgSubject", "jflEmailAtt"};
    for (const char *name : fields) {
        SCOPED_TRACE(name);
        QWidget *field = child<QWidget>(*s.w, name);
        QLabel *caption = nullptr;
        // The buddy may be an inner part of a compound field, so a label pointing to a descendant
        // of the field counts as its caption too.
        for (QLabel *l : s.w->findChildren<QLabel *>())
            if (l->buddy() && (l->buddy() == field || field->isAncestorOf(l->buddy())))
                caption = l;
        ASSERT_NE(caption, nullptr);
        const QChar letter = mnemonicOf(caption->text());
        ASSERT_FALSE(letter.isNull()) << caption->text().toStdString();
        // The focus must start somewhere else, or an accelerator that does nothing would pass. The
        // subject serves as the start, except for the subject itself, which starts from the column
        // box.
        child<QWidget>(*s.w, "edtEmailMsgSubject")->setFocus();
        if (field->objectName() == QLatin1String("edtEmailMsgSubject"))
            child<QWidget>(*s.w, "cmbSelectColumn")->setFocus();
        // Needs a letter from a to z: 'e' gives 4, and so Key_E. A digit or an accented letter
        // would give the wrong key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter.unicode() - 'a')), Qt::AltModifier);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == field || field->isAncestorOf(focus)) << caption->text().toStdString();
    }
    // The filter's group box ticks with its letter.
    auto *filter = child<QGroupBox>(*s.w, "ckgbFilterData");
    EXPECT_FALSE(mnemonicOf(filter->title()).isNull());
}

// Setup's "Sign in with" has its letter and comes after the password in the
// Tab order, and the OAuth 2.0 fields follow it before the sender's name.
TEST(WindowKeyboard, SetupsSignInChoiceFollowsThePasswordInTheTabOrder)
{
    // This case must show the OAuth fields, because the walk along the focus chain passes over
    // hidden and disabled widgets.
    Shown s(kWindows[2]);
    auto &dlg = *s.w;
    auto *login = child<QComboBox>(dlg, "cmbSvrLogin");
    QLabel *caption = nullptr;
    for (QLabel *l : dlg.findChildren<QLabel *>())
        if (l->buddy() == login)
            caption = l;
    ASSERT_NE(caption, nullptr);
    const QChar letter = mnemonicOf(caption->text());
    ASSERT_FALSE(letter.isNull());
    child<QLineEdit>(dlg, "edtSvrName")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter.unicode() - 'a')), Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), login);

    QStringList order;
    QWidget *w = child<QLineEdit>(dlg, "edtSvrPassword");
    for (int i = 0; i < 3; ++i) {
        // The focus chain is a ring of all the window's widgets, labels and containers included,
        // so the loop steps on until it meets one where Tab would stop. Stepping before testing
        // keeps the starting field out of the list.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled());
        order << w->objectName();
    }
    EXPECT_EQ(order.mid(0, 3), (QStringList{"cmbSvrLogin", "cmbOAuthProvider", "edtOAuthClientId"}));
}

TEST(WindowKeyboard, EscapeClosesTheManual)
{
    // The manual must stay the last entry of kWindows.
    Shown s(kWindows[std::size(kWindows) - 1]);
    // Ownership is given up here, or the window would be deleted a second time when s goes.
    auto *manual = s.w.release(); // it deletes itself on closing
    // Turns null when the window is deleted, so the wait below can ask about it without touching
    // freed memory.
    QPointer<QWidget> alive(manual);
    // With no focus widget the key goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : manual, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }, 5000));
}
