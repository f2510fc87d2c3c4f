/*
 * Checks the helpers that the windows share: enabling a panel's controls, opening a target in the
 * shell, message boxes and file dialogs. Shell and message calls are caught by a UiHookGuard and
 * compared as recorded text. The file dialog tests install no guard, so real dialogs open. Since
 * such a call blocks until its dialog closes, each of these tests queues a zero timer first, which
 * runs inside the dialog's own event loop and closes it.
 */
#include "ui/UiUtil.h"

#include "UiHookGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Disables and enables a panel that holds nested controls, and compares the edits' background
// before, during and after.
TEST(SetControlsEnabled, ReachesEveryControlOfAPanelAndColoursItsEdits)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *check = new QCheckBox(&panel);
    auto *inner = new QWidget(&panel);
    auto *innerEdit = new QLineEdit(inner);
    auto *spin = new QSpinBox(&panel);
    // The expected colour is read before anything is disabled, and from the Active group, which an
    // enabled widget that is not shown reports as its current one.
    const QColor window = QApplication::palette(edit).color(QPalette::Active, QPalette::Base);
    const QColor silver(192, 192, 192);

    SetControlsEnabled(&panel, false);
    // Each control is disabled itself, not only through its parent.
    for (QWidget *w : std::initializer_list<QWidget *>{&panel, edit, check, inner, innerEdit, spin})
        EXPECT_TRUE(w->testAttribute(Qt::WA_Disabled)) << w->metaObject()->className();
    EXPECT_EQ(edit->palette().color(QPalette::Base), silver);
    EXPECT_EQ(innerEdit->palette().color(QPalette::Base), silver);
    // A spin box is one control: its own edit keeps its colour.
    EXPECT_NE(spin->findChild<QLineEdit *>()->palette().color(QPalette::Base), silver);

    SetControlsEnabled(&panel, true);
    for (QWidget *w : std::initializer_list<QWidget *>{&panel, edit, check, inner, innerEdit, spin})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    // Enabling has to take the silver away again, not just make the edit usable.
    EXPECT_EQ(edit->palette().color(QPalette::Base), window);
    EXPECT_EQ(innerEdit->palette().color(QPalette::Base), window);

    SetControlsEnabled(nullptr, false); // nothing to do, and no crash
}

// Each helper must fill its own list: the target lands in opened, the error box in messages. The
// caller passes no title, so the one before the colon comes from ShowErrorMessage.
TEST(ShellOpen, HandsTheTargetToTheShell)
{
    UiHookGuard hooks;
    ShellOpen(QStringLiteral("https://www.example.com/page.html"));
    ShowErrorMessage(nullptr, QStringLiteral("Something failed."));
    EXPECT_EQ(hooks.opened, QStringList{"https://www.example.com/page.html"});
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: Something failed."});
}

TEST(ShowMessage, PlainNoticesAndErrorsReachTheHookByKind)
{
    UiHookGuard hooks;
    ShowMessage(nullptr, QStringLiteral("Nothing to do."));
    ShowErrorMessage(nullptr, QStringLiteral("It failed."));
    EXPECT_EQ(hooks.notes, QStringList{"Nothing to do."});
    EXPECT_EQ(hooks.errors, QStringList{"It failed."});
    // This list takes both kinds in the order of the calls, while notes and errors split them.
    EXPECT_EQ(hooks.messages,
              (QStringList{"Tarvolo - Home Edition: Nothing to do.", "Tarvolo - Home Edition: It failed."}));
}

// The real dialogs, closed by the test as soon as they are up.
TEST(FileDialogs, TakeTheFilterPairsAsQtNameFilters)
{
    // The timer callback copies the dialog's settings into these locals, because the dialog is
    // gone once the call returns. The mode starts as AnyFile, so the ExistingFiles expected at the
    // end must come from a dialog.
    QStringList filters;
    QString name, suffix;
    bool save = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    const auto closeNext = [&] {
        // Has to be queued before the dialog call, which does not return while the dialog is up.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            name = dialog->objectName();
            suffix = dialog->defaultSuffix();
            save = dialog->acceptMode() == QFileDialog::AcceptSave;
            mode = dialog->fileMode();
            // Rejecting ends the modal loop, and the helper then returns an empty result.
            dialog->reject();
        });
    };

    closeNext();
    EXPECT_TRUE(AskSaveFile(nullptr, QStringLiteral("Save as"), QStringLiteral("CSV files (*.csv)|*.csv"),
                            QStringLiteral("csv"), QStringLiteral("SaveDialog1"))
                    .isEmpty());
    // The text before the bar is kept whole and the pattern after it is added in brackets, so a
    // label that already shows its pattern has it twice.
    EXPECT_EQ(filters, QStringList{"CSV files (*.csv) (*.csv)"});
    EXPECT_EQ(name, QStringLiteral("SaveDialog1"));
    EXPECT_EQ(suffix, QStringLiteral("csv"));
    EXPECT_TRUE(save);

    closeNext();
    EXPECT_TRUE(AskOpenFiles(nullptr, testTempDir(), QStringLiteral("Pages|*.htm;*.html|All files (*.*)|*.*"), true)
                    .isEmpty());
    // Semicolons between patterns become spaces: "Pages|*.htm;*.html" turns into "Pages (*.htm
    // *.html)".
    EXPECT_EQ(filters, (QStringList{"Pages (*.htm *.html)", "All files (*.*) (*.*)"}));
    EXPECT_FALSE(save);
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
}

// A full path typed into the file name box of the chooser is taken as it is,
// from another folder too, and whatever the file's name looks like.
TEST(FileDialogs, AFullPathTypedIntoTheChooserIsTaken)
{
    // The dialog starts in one folder and the file lies in another, so a bare file name would not
    // find it.
    const QString start = makeTempSubdir();
    const QString elsewhere = makeTempSubdir();
    for (const char *name : {"notes with space.pdf", "README"}) {
        for (const bool multi : {true, false}) {
            SCOPED_TRACE(std::string(name) + (multi ? " (several)" : " (one)"));
            const QString file = elsewhere + u'/' + QLatin1String(name);
            writeFile(file, "x");
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                // This is the object name inside Qt's own widget dialog.
                auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!box) {
                    // Reject comes before FAIL, which returns from the callback at once and would
                    // leave the dialog open and the test waiting.
                    dialog->reject();
                    FAIL() << "no file name box";
                }
                box->setFocus();
                box->clear();
                QTest::keyClicks(box, file); // as a user types it, the dialog completing it
                QTest::keyClick(box, Qt::Key_Return);
                // A dialog still open after Return did not accept the path. Closing it lets the
                // comparison below fail instead of blocking the run.
                if (dialog->isVisible()) // not taken: leave
                    dialog->reject();
            });
            EXPECT_EQ(AskOpenFiles(nullptr, start, QStringLiteral("All files (*.*)|*.*"), multi), QStringList{file});
        }
    }
}
