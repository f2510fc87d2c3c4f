/*
 * Runs the address check window over generated list files and compares its log, counters, progress
 * bar, link and the files on disk. A run starts with a click on Start and works in the background,
 * sending messages that the window receives while the test waits. The invalid rows it finds can
 * then be moved to a new file through the link, whose save dialog is answered by the fixture. That
 * removal relies on row indices from the last run, so several tests check when those indices are
 * kept and when they are dropped.
 */
#include "lists/ListTable.h"
#include "support/Checks.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"
#include "ui/uEmailAddrValidate.h"

#include "UiHookGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A whole run on a loaded machine.
constexpr int kRunMs = 30000;

// Finds the window's widgets by object name and gives the tests short handles to them. The
// pointers belong to the window, so a View may be used only while its window exists.
struct View {
    explicit View(TfmEmailAddrValidate &w)
        : log(w.findChild<QPlainTextEdit *>(QStringLiteral("mmoLog"))),
          start(w.findChild<QPushButton *>(QStringLiteral("btStart"))),
          cancel(w.findChild<QPushButton *>(QStringLiteral("btCancel"))),
          contacts(w.findChild<QLabel *>(QStringLiteral("lblTotalContacts"))),
          validated(w.findChild<QLabel *>(QStringLiteral("lblTotalValidated"))),
          valid(w.findChild<QLabel *>(QStringLiteral("lblTotalValid"))),
          invalid(w.findChild<QLabel *>(QStringLiteral("TotalInvalid"))),
          bar(w.findChild<QProgressBar *>(QStringLiteral("pbProgress"))),
          link(w.findChild<QLabel *>(QStringLiteral("lblRmvInvalidContacts"))),
          timer(w.findChild<QTimer *>(QStringLiteral("JvTimer1")))
    {
        // Checked once here, so that a renamed child is reported at the lookup. A constructor
        // cannot use the ASSERT macros, as they return from the function.
        for (QObject *o : std::initializer_list<QObject *>{log, start, cancel, contacts, validated, valid, invalid, bar,
                                                           link, timer})
            EXPECT_NE(o, nullptr);
    }
    // In the order contacts, validated, valid, invalid. The last one carries its percentage, as in
    // "3 (30%)".
    QStringList totals() const { return {contacts->text(), validated->text(), valid->text(), invalid->text()}; }
    QStringList logLines() const { return log->toPlainText().split(u'\n'); }

    QPlainTextEdit *log;
    QPushButton *start, *cancel;
    QLabel *contacts, *validated, *valid, *invalid;
    QProgressBar *bar;
    QLabel *link;
    QTimer *timer;
};

// Rows whose 1-based numbers are listed get a broken address.
QByteArray contacts(int n, const std::vector<int> &badRowNumbers)
{
    QByteArray csv;
    for (int i = 1; i <= n; ++i) {
        const bool bad = std::find(badRowNumbers.begin(), badRowNumbers.end(), i) != badRowNumbers.end();
        csv += "Name " + QByteArray::number(i) + "," + (bad ? "broken " : "p") + QByteArray::number(i) +
               (bad ? "" : "@example.com") + "\r\n";
    }
    return csv;
}

// Loads the file again from disk, so the result shows what was really written, in row order.
QStringList firstCells(const QString &path)
{
    const TListTable t = LoadListTable(path);
    QStringList out;
    for (int r = 0; r < GetRowCount(t); ++r)
        out << GetCellText(t, r, 0);
    return out;
}

// Holds the recorded messages and the scripted answer of the save dialog. The guard member is
// built before SetUp runs, so the save hook set there replaces the guard's cancelling one, and the
// guard's destructor removes it again.
class ValidateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counters are compared as text such as "200,000", so the thousands separator must not
        // depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UiHooks::setSaveFileHook([this](QWidget *, const QString &title, const QString &filter, const QString &suffix,
                                         const QString &startDir) {
            dialogs << (QStringList{title, filter, suffix, startDir});
            // Called after the request is recorded and before the answer is given, which is the
            // moment a user would have the dialog open.
            if (whileSaveDialogOpen)
                whileSaveDialogOpen();
            // An empty path counts as a cancelled dialog, and that is the state each test starts
            // in.
            return savePath;
        });
    }

    // Starts a run with a click and waits for its end, checking that Start is locked and the timer
    // active just while it runs. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    static void runToEnd(TfmEmailAddrValidate &w, View &v)
    {
        QTest::mouseClick(v.start, Qt::LeftButton);
        EXPECT_TRUE(w.isRunning());
        EXPECT_FALSE(v.start->isEnabled());
        EXPECT_TRUE(v.timer->isActive());
        ASSERT_TRUE(waitUntil([&] { return !w.isRunning(); }, kRunMs));
        EXPECT_TRUE(v.start->isEnabled());
        EXPECT_FALSE(v.timer->isActive());
    }

    UiHookGuard hooks;
    // An alias into the guard, so it has to be declared after hooks.
    QStringList &errors = hooks.errors;
    QString savePath;
    QList<QStringList> dialogs;
    std::function<void()> whileSaveDialogOpen;
};

} // namespace

// Follows one list through a run, a cancelled removal, a real removal and a second run.
TEST_F(ValidateWindowTest, ARunListsTheInvalidRowsAndTheRemovalMovesThem)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/members.csv");
    writeFile(list, contacts(10, {2, 5, 9}));
    // The column is given from 0, while the log names it from 1, as "column 2".
    TfmEmailAddrValidate w(nullptr, list, 1);
    View v(w);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Valid email address check"));
    EXPECT_TRUE(v.link->isHidden());

    runToEnd(w, v);
    EXPECT_EQ(v.logLines(),
              (QStringList{QStringLiteral("Checking for valid email addresses in list data file %1, column 2..").arg(list),
                           QStringLiteral("Invalid email address found at row 2"),
                           QStringLiteral("Invalid email address found at row 5"),
                           QStringLiteral("Invalid email address found at row 9"), QStringLiteral("Processing complete.")}));
    // 3 broken rows out of 10 leave 7 valid and make 30%.
    EXPECT_EQ(v.totals(), (QStringList{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("7"),
                                       QStringLiteral("3 (30%)")}));
    EXPECT_EQ(v.bar->value(), 100);
    EXPECT_TRUE(v.link->isVisible());
    // The log counts rows from 1 and invalidRows from 0: rows 2, 5 and 9 are indices 1, 4 and 8.
    EXPECT_EQ(w.invalidRows(), (TListRows{1, 4, 8}));

    // Cancelling the save dialog changes nothing.
    QTest::mouseClick(v.link, Qt::LeftButton);
    ASSERT_EQ(dialogs.size(), 1);
    // The dialog starts in the folder of the list file.
    EXPECT_EQ(dialogs[0], (QStringList{QStringLiteral("Select new file to save removed contacts"),
                                       QStringLiteral("Comma-separated values files (*.csv)|*.csv"),
                                       QStringLiteral("csv"), dir}));
    EXPECT_TRUE(v.link->isVisible());
    EXPECT_EQ(firstCells(list).size(), 10);

    savePath = dir + QStringLiteral("/removed.csv");
    // The same link works a second time because the cancelled dialog left the rows in place.
    QTest::mouseClick(v.link, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(firstCells(savePath), (QStringList{QStringLiteral("Name 2"), QStringLiteral("Name 5"), QStringLiteral("Name 9")}));
    EXPECT_EQ(firstCells(list), (QStringList{QStringLiteral("Name 1"), QStringLiteral("Name 3"), QStringLiteral("Name 4"),
                                             QStringLiteral("Name 6"), QStringLiteral("Name 7"), QStringLiteral("Name 8"),
                                             QStringLiteral("Name 10")}));
    // The same indices are never applied to the rewritten list again.
    EXPECT_TRUE(v.link->isHidden());
    EXPECT_TRUE(w.invalidRows().empty());
    // The counters still describe the finished run. They change to 7 only with the next one.
    EXPECT_EQ(v.totals()[0], QStringLiteral("10"));

    // A second run checks the cleaned list.
    runToEnd(w, v);
    EXPECT_EQ(v.totals(), (QStringList{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("0 (0%)")}));
    EXPECT_TRUE(v.link->isHidden());

    // With no run active, Cancel closes the window. During a run it only ends the run.
    QTest::mouseClick(v.cancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// Tries two targets that must be refused: a .txt file, and the list itself. Since nothing has been
// moved, the rows and the link stay, and the user can choose another file.
TEST_F(ValidateWindowTest, AFailedRemovalIsShownAndKeepsTheRowsAndTheLink)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/members.csv");
    writeFile(list, contacts(4, {4}));
    // The bytes are kept for comparison, so even a rewrite with the same contacts but other line
    // ends would be noticed.
    const QByteArray before = readFile(list);
    TfmEmailAddrValidate w(nullptr, list, 1);
    View v(w);
    w.show();
    runToEnd(w, v);
    ASSERT_EQ(w.invalidRows(), (TListRows{3}));

    for (const QString &target : {dir + QStringLiteral("/removed.txt"), list}) {
        SCOPED_TRACE(target.toStdString());
        // The guard adds to this list on every box, so it is emptied to count one error for each
        // target.
        errors.clear();
        savePath = target;
        QTest::mouseClick(v.link, Qt::LeftButton);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(v.link->isVisible());
        EXPECT_EQ(w.invalidRows(), (TListRows{3}));
        EXPECT_EQ(readFile(list), before);
    }
    // The refusal comes without leaving an empty target file behind.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/removed.txt")));
}

// Row numbers of a run name other contacts once the list has been edited:
// a title row added on top would move a valid contact out of the list.
TEST_F(ValidateWindowTest, AListEditedSinceTheRunIsLeftAsItIs)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/members.csv");
    const QString removed = dir + QStringLiteral("/removed.csv");
    // A usable target is set from the start, so the missing file later proves a refusal and not a
    // cancelled dialog.
    savePath = removed;
    writeFile(list, contacts(5, {3}));
    TfmEmailAddrValidate w(nullptr, list, 1);
    View v(w);
    w.show();

    // Before the edit, index 2 is "Name 3", the broken one. With the title row on top, index 2 is
    // "Name 2", a valid contact.
    const QByteArray edited = "Name,Email\r\n" + contacts(5, {3});
    // Here a row is added at the end, so index 2 is still the broken contact. The removal is
    // refused all the same.
    const QByteArray editedAgain = contacts(6, {3});
    struct Case {
        const char *when;
        std::function<void()> edit;       // before the click on the link
        std::function<void()> whileAsked; // while the save dialog is open
        // 0 when the change is noticed before the user is asked for a file, 1 when it happens
        // while the dialog is open.
        int dialogsShown;
        QByteArray listAfter;
    };
    // The order matters for the files: the second case starts its run on the list that the first
    // one left behind.
    const Case cases[] = {
        {"before the removal", [&] { writeFile(list, edited); }, {}, 0, edited},
        {"while the new file is chosen", {}, [&] { writeFile(list, editedAgain); }, 1, editedAgain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        // Each case needs its own run, since the refusal in the case before has dropped the rows
        // and hidden the link.
        runToEnd(w, v);
        ASSERT_FALSE(w.invalidRows().empty());
        ASSERT_TRUE(v.link->isVisible());
        if (c.edit)
            c.edit();
        // An empty function here also clears the action of the case before.
        whileSaveDialogOpen = c.whileAsked;
        dialogs.clear();
        errors.clear();
        QTest::mouseClick(v.link, Qt::LeftButton);
        EXPECT_EQ(dialogs.size(), c.dialogsShown);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QStringLiteral("The list data file \"%1\" has changed since it was checked. Check it "
                                            "again before removing contacts.")
                                 .arg(list));
        EXPECT_EQ(readFile(list), c.listAfter);
        EXPECT_FALSE(QFile::exists(removed));
        // Unlike a refused target, a changed list makes the indices worthless, so they go together
        // with the link.
        EXPECT_TRUE(v.link->isHidden());
        EXPECT_TRUE(w.invalidRows().empty());
    }

    // Checked again, the edited list's own rows are removed.
    whileSaveDialogOpen = {};
    runToEnd(w, v);
    // The list now has the six rows of the second case, with only row 3 broken, so index 2 is
    // right again.
    EXPECT_EQ(w.invalidRows(), (TListRows{2}));
    QTest::mouseClick(v.link, Qt::LeftButton);
    EXPECT_EQ(firstCells(removed), (QStringList{QStringLiteral("Name 3")}));
    // Six rows less the one moved.
    EXPECT_EQ(firstCells(list).size(), 5);
}

// A run that finds nothing to check must still end, free the Start button and show zeros, whether
// the file is empty, unreadable or missing.
TEST_F(ValidateWindowTest, EmptyAndUnreadableListsEndCleanlyWithZeroTotals)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/empty.csv"), "");
    writeFile(dir + QStringLiteral("/broken.xlsx"), "this is no workbook");
    // The percentage is "0 (0%)" although there are no rows to divide by.
    const QStringList zeros{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0 (0%)")};
    struct Case {
        QString file;
        QString secondLine; // after the start line
    };
    // missing.csv is the one file that is not written above. For the two files that cannot be
    // read, the second line is the error and takes the place of the closing line.
    for (const Case &c : {Case{QStringLiteral("empty.csv"), QStringLiteral("Processing complete.")},
                          Case{QStringLiteral("broken.xlsx"), QStringLiteral("broken.xlsx")},
                          Case{QStringLiteral("missing.csv"), QStringLiteral("missing.csv")}}) {
        SCOPED_TRACE(c.file.toStdString());
        TfmEmailAddrValidate w(nullptr, dir + u'/' + c.file, 0);
        View v(w);
        w.show();
        runToEnd(w, v);
        const QStringList log = v.logLines();
        // Checked before the lines are indexed below, and the whole log is printed if the count
        // differs.
        ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("Checking for valid email addresses in list data file ")));
        // The reader's error names the file.
        EXPECT_TRUE(log[1].contains(c.secondLine)) << log[1].toStdString();
        EXPECT_EQ(v.totals(), zeros);
        EXPECT_EQ(v.bar->value(), 0);
        EXPECT_TRUE(v.link->isHidden());
    }
}

// Presses Cancel from inside a task message, at a known row, and compares the window right after
// the click with its state some time later.
TEST_F(ValidateWindowTest, CancelTakesEffectAtOnce)
{
    // More rows than the task's queue holds: when Cancel is pressed, many
    // rows the run has tested are still waiting to be shown.
    const QString list = makeTempSubdir() + QStringLiteral("/big.csv");
    // The one broken row comes early, so it has been found well before the run is cancelled.
    writeFile(list, contacts(200000, {3}));
    TfmEmailAddrValidate w(nullptr, list, 1);
    View v(w);
    w.show();
    auto *monitor = w.findChild<TaskEventMonitor *>(QStringLiteral("oem1"));
    ASSERT_NE(monitor, nullptr);
    constexpr int kCancelAt = 1000;
    bool cancelled = false;
    QStringList logAtCancel;
    QStringList totalsAtCancel;
    bool runningAfterCancel = true;
    QObject::connect(monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        // The type is asked first, because the record may be read only from a message that holds
        // one. TotalValidated then picks the message for row 1,000.
        if (cancelled || !m.value.holds<TEmailAddrValidationMSGDATA>()
            || m.value.record<TEmailAddrValidationMSGDATA>().TotalValidated != kCancelAt)
            return;
        // Set before the click, so a message arriving during it cannot press Cancel again. It also
        // stays set for the second run below, which is therefore left to finish.
        cancelled = true;
        QTest::mouseClick(v.cancel, Qt::LeftButton);
        // These copies are taken before control goes back to the event loop, so they show what
        // Cancel itself has done.
        runningAfterCancel = w.isRunning();
        logAtCancel = v.logLines();
        totalsAtCancel = v.totals();
    });
    // Clicked directly and not through runToEnd, because this run is meant to be cut short.
    QTest::mouseClick(v.start, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cancelled; }, kRunMs));
    EXPECT_FALSE(runningAfterCancel) << "the window is done when Cancel returns";
    EXPECT_TRUE(w.isVisible()) << "Cancel during a run closes nothing";
    EXPECT_TRUE(v.start->isEnabled());
    EXPECT_EQ(logAtCancel.constLast(), QStringLiteral("Processing complete."));
    // The total is the full list, but only 1,000 rows count as validated: 999 valid and 1 invalid,
    // which is 0.1% and shows as 0%.
    EXPECT_EQ(totalsAtCancel, (QStringList{QStringLiteral("200,000"), QStringLiteral("1,000"), QStringLiteral("999"),
                                           QStringLiteral("1 (0%)")}));
    // The rows found up to the cancel can be removed like those of a full run.
    EXPECT_TRUE(v.link->isVisible());
    EXPECT_EQ(w.invalidRows(), (TListRows{2}));

    // Nothing the run still had queued reaches the window afterwards.
    QTest::qWait(300);
    // The wait above lets the event loop run, so late messages would have had time to change the
    // log or the counters.
    EXPECT_EQ(v.logLines(), logAtCancel);
    EXPECT_EQ(v.totals(), totalsAtCancel);
    EXPECT_EQ(w.invalidRows(), (TListRows{2}));

    // A new run starts afresh and runs to its end.
    runToEnd(w, v);
    EXPECT_EQ(v.totals()[1], QStringLiteral("200,000"));
    EXPECT_EQ(w.invalidRows(), (TListRows{2}));
}

// Checks the percentage function by itself, then feeds the window one message by hand, with no run
// started.
TEST_F(ValidateWindowTest, CountersShowThousandsAndTruncatedPercentages)
{
    // In floating point 29 / 100 * 100 comes out slightly below 29, and cutting off the fraction
    // gives 28. Rounding the result would change this number.
    EXPECT_EQ(TfmEmailAddrValidate::percentOf(29, 100), 28);
    // 1234 of 5000 is 24.68%, cut to 24.
    EXPECT_EQ(TfmEmailAddrValidate::percentOf(1234, 5000), 24);
    // A total of zero gives 0 and is not divided by.
    EXPECT_EQ(TfmEmailAddrValidate::percentOf(5, 0), 0);
    EXPECT_EQ(TfmEmailAddrValidate::percentOf(7, 7), 100);

    TfmEmailAddrValidate w(nullptr, QStringLiteral("unused.csv"), 0);
    View v(w);
    // The timer may fire before anything has been read.
    w.JvTimer1Timer();
    EXPECT_EQ(v.totals(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0 (0%)")}));

    TEmailAddrValidationMSGDATA d;
    d.TotalEmailAddresses = 12000;
    d.TotalValidated = 5000;
    d.TotalValid = 3766;
    d.TotalErrors = 1234;
    // The record has to arrive before the timer call, which is followed by the check of the
    // labels.
    w.oem1TaskMessage(TaskControl(), TaskMessage{MSG_VALIDATE_VALID, TaskValue::fromRecord(d)});
    w.JvTimer1Timer();
    EXPECT_EQ(v.totals(), (QStringList{QStringLiteral("12,000"), QStringLiteral("5,000"), QStringLiteral("3,766"),
                                       QStringLiteral("1,234 (24%)")}));
    // 5,000 of 12,000 is 41.67%, cut to 41. The bar follows the validated rows, not the valid
    // ones.
    EXPECT_EQ(v.bar->value(), 41);
}

// Closes the window as soon as the run reports its start, then destroys it.
TEST_F(ValidateWindowTest, ClosingTheWindowDuringARunEndsTheRun)
{
    const QString list = makeTempSubdir() + QStringLiteral("/big.csv");
    writeFile(list, contacts(200000, {}));
    // Held by pointer so that the test can destroy the window at a chosen point, after the last
    // look at its widgets.
    auto w = std::make_unique<TfmEmailAddrValidate>(nullptr, list, 1);
    View v(*w);
    w->show();
    auto *monitor = w->findChild<TaskEventMonitor *>(QStringLiteral("oem1"));
    ASSERT_NE(monitor, nullptr);
    // Closing from within the start message makes sure that a run is under way, with nearly the
    // whole list still ahead.
    QObject::connect(monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        if (m.id == MSG_VALIDATE_START)
            w->close();
    });
    QTest::mouseClick(v.start, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w->isRunning(); }, kRunMs));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(v.logLines().constLast(), QStringLiteral("Processing complete."));
    // The label's text has separators, so it is read back through the same default locale. A count
    // below the full list shows that the run was cut short.
    EXPECT_LT(QLocale().toInt(v.validated->text()), 200000);
    // The View's pointers are invalid from here on.
    w.reset(); // must not hang
}
