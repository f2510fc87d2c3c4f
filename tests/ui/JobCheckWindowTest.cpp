/*
 * Checks the window that examines a mailing job for problems before it is sent. The tests write a
 * small list and template to disk, let the window check them and read its tree, summary and saved
 * report, or answer it through a timer while ConfirmJobBeforeSend waits. The check takes time, so
 * each test that reads a window first waits for its outcome.
 */
#include "ui/uJobCheck.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A job with one blocking problem (a column the list does not have) and one
// that does not block (an invalid address in row 2), or none.
TEmailerSetup makeJob(bool withProblems)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"),
              withProblems ? "Ann,ann@example.com\nBob,bob at example\n" : "Ann,ann@example.com\n");
    // The rows have two columns, so COL_5 has nothing to stand for and blocks the job. "bob at
    // example" lacks the "@" and only makes its row invalid.
    writeFile(dir + QStringLiteral("/t.html"),
              withProblems ? "<p>Dear [%COL_1%] [%COL_5%]</p>" : "<p>Dear [%COL_1%]</p>");
    TEmailerSetup job;
    job.ListDataFile = dir + QStringLiteral("/l.csv");
    // Columns are counted from 0, so 1 is the second one, which holds the addresses.
    job.ListDataFile_EmailColIndex = 1;
    job.EmailTemplateFile = dir + QStringLiteral("/t.html");
    job.EmailSubject = QStringLiteral("Hello");
    return job;
}

// Clicks the named button of the modal check window once it can be clicked.
void clickWhenReady(const char *name)
{
    // The call under test does not return while its window is open, so the click has to come from
    // a timer started beforehand. The timer lives on the heap because it outlasts this function,
    // and it removes itself once it has clicked.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *button = modal ? modal->findChild<QPushButton *>(QString::fromLatin1(name)) : nullptr;
        if (button && button->isEnabled()) {
            timer->deleteLater();
            // Stopped before the click, so that it cannot fire again while the click is being
            // handled.
            timer->stop();
            button->click();
        }
    });
    timer->start();
}

} // namespace

TEST(TfmJobCheck, ShowsBlockingKindsFirstAndSavesTheReport)
{
    UiHookGuard hooks;
    const QString saved = testTempDir() + QStringLiteral("/report.csv");
    // Answers in place of the user who would choose a file name.
    UiHooks::setSaveFileHook([&](QWidget *, const QString &, const QString &, const QString &, const QString &) {
        return saved;
    });
    TfmJobCheck w(nullptr, makeJob(true), TfmJobCheck::Mode::Review);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return w.Report().has_value(); }, 30000));
    auto *tree = child<QTreeWidget>(w, "tvProblems");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_TRUE(tree->topLevelItem(0)->text(0).startsWith(QStringLiteral("Macro of a column the list does not have")));
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold()) << "blocking kinds stand out";
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Invalid address (1)"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    // Column 1 of an entry holds its row in the list, counted from 1: Bob stands in row 2.
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(1), QStringLiteral("2"));
    EXPECT_TRUE(child<QLabel>(w, "lblSummary")->text().contains(QStringLiteral("must be mended")));
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btSendAnyway")), nullptr);

    child<QPushButton>(w, "btSave")->click();
    EXPECT_EQ(readFile(saved), JobCheckReportCsv(*w.Report()));
    EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join(u'\n').toStdString();
}

TEST(TfmJobCheck, BeforeASendOnlyBlockingProblemsAsk)
{
    UiHookGuard hooks;
    bool sawWindow = false;
    QTimer spy;
    spy.setInterval(10);
    // Looks for a modal window every 10 milliseconds while the call below runs. The flag stays set
    // once one was seen.
    QObject::connect(&spy, &QTimer::timeout, [&] { sawWindow = sawWindow || QApplication::activeModalWidget(); });
    spy.start();
    EXPECT_TRUE(ConfirmJobBeforeSend(nullptr, makeJob(false)));
    EXPECT_FALSE(sawWindow) << "a clean job goes on without a window";

    clickWhenReady("btSendAnyway");
    EXPECT_TRUE(ConfirmJobBeforeSend(nullptr, makeJob(true)));
    clickWhenReady("btClose");
    EXPECT_FALSE(ConfirmJobBeforeSend(nullptr, makeJob(true)));
}

TEST(TfmJobCheck, AListThatCannotBeReadIsSaid)
{
    UiHookGuard hooks;
    TEmailerSetup job = makeJob(false);
    // Makes the name end in "l.csv.missing.csv", a file that was never written.
    job.ListDataFile += QStringLiteral(".missing.csv");
    TfmJobCheck w(nullptr, job, TfmJobCheck::Mode::Review);
    w.show();
    auto *summary = child<QLabel>(w, "lblSummary");
    ASSERT_TRUE(waitUntil([&] { return summary->text().startsWith(QStringLiteral("The job could not be checked")); },
                          30000))
        << summary->text().toStdString();
    EXPECT_TRUE(summary->text().contains(QStringLiteral(".missing.csv")));
}
