/*
 * Tests the send window in two ways: some tests run a real job against a local SMTP server, others
 * hand task messages straight to OmniEventMonitor1TaskMessage, and both then read the labels, bar,
 * log and timer. In a job the task reports each stage as a message, the monitor passes it to the
 * window, and the window sets its status word, counters and log from it and decides on throttling.
 * The fixture replaces the window's clock with its member now, so log stamps are fixed and time
 * moves only when a test moves it. Clock and countdown tick are static settings of the window
 * class, so they are put back after each test.
 */
#include "core/SendTask.h"
#include "support/Checks.h"
#include "support/SendJob.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"
#include "ui/UiUtil.h"
#include "ui/uSend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>

namespace {

// Day, month, minute and second are below ten, so zero padding shows, and the hour shows the
// 24-hour form. As day and month differ, a stamp in month-first order would not match.
const QDateTime kT0(QDate(2026, 3, 1), QTime(14, 5, 9));
// A log line of the window's own at kT0, in the British locale the tests use.
QString stamped(const QString &text) { return QStringLiteral("01/03/2026 14:05:09") + text; }

// A whole job on a loaded machine.
constexpr int kJobMs = 30000;

// What a test sees of the window, by the controls' names.
struct View {
    explicit View(TfmSend &w)
        : contacts(w.findChild<QLabel *>(QStringLiteral("lblTotalContacts"))),
          sent(w.findChild<QLabel *>(QStringLiteral("lblTotalEmailsSent"))),
          errors(w.findChild<QLabel *>(QStringLiteral("lblTotalErrors"))),
          status(w.findChild<QLabel *>(QStringLiteral("lblSendStatus"))),
          bar(w.findChild<QProgressBar *>(QStringLiteral("pbSendProgress"))),
          pnlMsg(w.findChild<QWidget *>(QStringLiteral("pnlMsg"))),
          throttleMsg(w.findChild<QLabel *>(QStringLiteral("lblEmailThrottleMsg"))),
          log(w.findChild<QPlainTextEdit *>(QStringLiteral("mmoStatusLog"))),
          monitor(w.findChild<TaskEventMonitor *>(QStringLiteral("OmniEventMonitor1"))),
          timer(w.findChild<QTimer *>(QStringLiteral("tmrEmailSendingResume")))
    {
        // Reports a control that was renamed or lost here, and not later at some unrelated line.
        // gtest's ASSERT macros cannot be used in a constructor, hence EXPECT. The pointers belong
        // to the window, so a View is of use only while its window lives.
        for (QObject *o : std::initializer_list<QObject *>{contacts, sent, errors, status, bar, pnlMsg, throttleMsg,
                                                           log, monitor, timer})
            EXPECT_NE(o, nullptr);
    }
    // An empty log gives one empty string here, so a count of lines means something only once the
    // log has text.
    QStringList logLines() const { return log->toPlainText().split(u'\n'); }

    QLabel *contacts, *sent, *errors, *status;
    QProgressBar *bar;
    QWidget *pnlMsg;
    QLabel *throttleMsg;
    QPlainTextEdit *log;
    TaskEventMonitor *monitor;
    QTimer *timer;
};

class SendWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes what the window formats by locale: dates with the day first, and commas between
        // thousands.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The window calls this whenever it needs the time, so assigning to now takes effect at
        // the next call.
        TfmSend::setClock([this] { return now; });
    }
    void TearDown() override
    {
        // The clock function refers to this fixture and would outlive it in the static setting, so
        // it must go before the fixture does. An empty function brings back real time, as
        // TheThrottleHoldsAcrossAStopAndASendToTheRest relies on.
        TfmSend::setClock({});
        TfmSend::setCountdownTickMs(1000);
    }

    // At most limit e-mails within secs seconds, for a server on the loopback address.
    static TEmailSvr throttled(quint16 port, int limit, int secs)
    {
        TEmailSvr svr = localServer(port);
        svr.SvrThrottling.SvrThrottleSending_Enabled = true;
        svr.SvrThrottling.SvrThrottleSending_EmailLimit = limit;
        svr.SvrThrottling.SvrThrottleSending_IntervalSecs = secs;
        return svr;
    }

    // A server that takes its time over each message, so that the window
    // sees each SENT before the task has finished the next row or two.
    static SmtpTestServer::Options slowServer()
    {
        SmtpTestServer::Options o;
        o.extraArgs = QStringList{QStringLiteral("--delay-data-ms"), QStringLiteral("100")};
        return o;
    }

    QDateTime now = kT0;
};

// For messages that carry a record. The tests build a TaskMessage with an empty value themselves
// where the window must cope without one.
TaskMessage msg(quint16 id, const TEmailSendingMSGDATA &data)
{
    return TaskMessage{id, TaskValue::fromRecord(data)};
}

} // namespace

TEST_F(SendWindowTest, AJobShowsItsCountersBarStatusAndLog)
{
    SmtpTestServer::Options o;
    o.reject = QStringList{QStringLiteral("p4@example.com")};
    SmtpTestServer smtp(o);
    // Five contacts that end in three ways: three are sent, one has an address that is not valid,
    // and one is refused by the server.
    TfmSend w(nullptr, localServer(smtp.port()), csvJob(contactRows(3) + "P-,not an address\nP4,p4@example.com\n"));
    View v(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Send email to list"));
    EXPECT_EQ(v.status->text(), QStringLiteral("INITIALIZING"));
    EXPECT_TRUE(v.pnlMsg->isHidden());
    bool ended = false;
    // Connected before show(), so the end of the task cannot be missed.
    QObject::connect(v.monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });

    w.show();
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE"); }, kJobMs));
    EXPECT_EQ(v.contacts->text(), QStringLiteral("5"));
    EXPECT_EQ(v.sent->text(), QStringLiteral("3"));
    EXPECT_EQ(v.errors->text(), QStringLiteral("2"));
    // Failed contacts count as handled: 3 sent and 2 failed make 5 of 5, so the bar is full
    // although not every e-mail went out.
    EXPECT_EQ(v.bar->value(), 100);
    const QStringList log = v.logLines();
    ASSERT_EQ(log.size(), 5) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], stamped(QStringLiteral(" Initializing..")));
    EXPECT_EQ(log[1], stamped(QStringLiteral(" Sending emails..")));
    // Each failed contact: its row, its address and why.
    EXPECT_EQ(log[2], stamped(QStringLiteral(" Row 4, not an address: The e-mail address is not valid.")));
    EXPECT_TRUE(log[3].startsWith(
        stamped(QStringLiteral(" Row 5, p4@example.com: Error: An error occured when sending email. RCPT TO refused: 550"))))
        << log[3].toStdString();
    // Not a success when contacts failed.
    EXPECT_EQ(log[4], stamped(QStringLiteral(" Processing completed with errors: 2 of 5 contacts failed; the log lists them.")));
    EXPECT_EQ(smtp.receivedMessages().size(), 3);
    // Without a journal there is no report to link to.
    EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("lblReport"))->isHidden());

    // A finished job closes without a cancel line, and the task ends.
    w.close();
    // Closing after the end must not be taken for a cancel, which would add a sixth line and
    // change the status word.
    EXPECT_EQ(v.logLines().size(), 5);
    EXPECT_EQ(v.status->text(), QStringLiteral("COMPLETE"));
    EXPECT_TRUE(waitUntil([&] { return ended; }, kJobMs));
}

TEST_F(SendWindowTest, AJobWithAJournalLinksToItsReportOnceItHasEnded)
{
    SmtpTestServer smtp;
    TEmailerSetup job = csvJob(contactRows(2));
    const QString dir = makeTempSubdir();
    job.JournalFile = dir + QStringLiteral("/journal.csv");
    QStringList opened;
    // The two hooks stand in for the desktop's open command and the save dialog, so no outside
    // program starts and no dialog blocks the test.
    UiHooks::setShellOpenHook([&](const QString &target) {
        opened << target;
        return true;
    });
    UiHooks::setSaveFileHook([&](QWidget *, const QString &, const QString &filter, const QString &, const QString &) {
        EXPECT_TRUE(filter.contains(QStringLiteral("*.csv")));
        return dir + QStringLiteral("/copy.csv");
    });
    TfmSend w(nullptr, localServer(smtp.port()), job);
    View v(w);
    auto *links = w.findChild<QLabel *>(QStringLiteral("lblReport"));
    ASSERT_NE(links, nullptr);
    w.show();
    EXPECT_TRUE(links->isHidden());
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE"); }, kJobMs));
    EXPECT_EQ(v.logLines().constLast(), stamped(QStringLiteral(" Processing completed successfully.")));
    EXPECT_TRUE(links->isVisible());
    // Emitted by the test in place of a click. The word passed is the link's target, by which the
    // window tells opening from saving.
    emit links->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(opened, QStringList{job.JournalFile});
    emit links->linkActivated(QStringLiteral("save"));
    // The saved copy must match the journal byte for byte.
    EXPECT_EQ(readFile(dir + QStringLiteral("/copy.csv")), readFile(job.JournalFile));
    EXPECT_EQ(readFile(job.JournalFile).count("sent"), 2);
    // The hooks last beyond this test and refer to its local variables, so both are emptied here.
    UiHooks::setShellOpenHook({});
    UiHooks::setSaveFileHook({});
}

TEST_F(SendWindowTest, AConnectionOpenedAgainIsLogged)
{
    SmtpTestServer::Options o;
    // Makes the server close the connection on the way through the four contacts, so the job has
    // to open another one.
    o.dropAfter = 2;
    SmtpTestServer smtp(o);
    TEmailerSetup job = csvJob(contactRows(4));
    job.SvrRetry_FirstDelayMs = 100; // a contact cut off by the close is tried again soon
    TfmSend w(nullptr, localServer(smtp.port()), job);
    View v(w);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE"); }, kJobMs));
    const QStringList log = v.logLines();
    // There is no time stamp on this line: text that comes with a task message goes into the log
    // as it is, and only lines the window writes itself are stamped.
    EXPECT_TRUE(log.contains(QStringLiteral("The server had closed the connection. Connected again.."))) << log.join(u'\n').toStdString();
    // All four sent with no error means that the contact hit by the close was tried again and not
    // counted as failed.
    EXPECT_EQ(v.sent->text(), QStringLiteral("4"));
    EXPECT_EQ(v.errors->text(), QStringLiteral("0"));
    EXPECT_EQ(smtp.receivedMessages().size(), 4);
}

TEST_F(SendWindowTest, AnUnreachableServerStallsWithTheConnectionLog)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // The port is free again before the window uses it, so the connection is refused at once and
    // no timeout has to pass.
    probe.close();
    TfmSend w(nullptr, localServer(port), csvJob(contactRows(2)));
    View v(w);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("STALLED"); }, kJobMs));
    const QStringList log = v.logLines();
    // No " Sending emails.." line is among the three, since the job ends before it has reported
    // its total.
    ASSERT_EQ(log.size(), 3) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], stamped(QStringLiteral(" Initializing..")));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Error: Failed to establish connection. "))) << log[1].toStdString();
    EXPECT_EQ(log[2], stamped(QStringLiteral(" Fatal error occured. Processing terminated.")));
    EXPECT_EQ(v.contacts->text(), QStringLiteral("2")) << "the job's total, though the task never counted";
}

TEST_F(SendWindowTest, EachMessageSetsItsStatusWordAndLogLine)
{
    // Driven with messages alone, without a task; the throttle is off.
    TfmSend w(nullptr, localServer(1), TEmailerSetup());
    // The window is not shown, so no job starts and the messages below are the only input.
    View v(w);
    TEmailSendingMSGDATA d;
    d.TotalEmailAddresses = 3;
    d.TotalSent = 1;
    d.TotalErrors = 0;
    struct Step {
        TaskMessage message;
        QString status;
        QString logLine; // empty: no line
    };
    TEmailSendingMSGDATA done = d;
    done.TotalSent = 3;
    TEmailSendingMSGDATA withText = d;
    // One entry with a line break inside, which must come out as two log lines; the step below
    // therefore expects "second" as the last one.
    withText.ErrorLogSL = QStringList{QStringLiteral("first\nsecond")};
    // The steps share one window, so each status has to replace the word before it. The total
    // arrives while INITIALIZING is still shown and leaves it. The unknown id 1234 follows an
    // ERROR and must show ERROR without logging anything.
    const std::vector<Step> steps{
        {TaskMessage{MSG_SEND_INITIALIZING, {}}, QStringLiteral("INITIALIZING"), stamped(QStringLiteral(" Initializing.."))},
        {msg(MSG_SEND_TOTAL, d), QStringLiteral("INITIALIZING"), stamped(QStringLiteral(" Sending emails.."))},
        {msg(MSG_SEND_PREPARING, d), QStringLiteral("PREPARING"), {}},
        {msg(MSG_SEND_SENDING, d), QStringLiteral("SENDING"), {}},
        {msg(MSG_SEND_SENT, d), QStringLiteral("SENT"), {}},
        {TaskMessage{MSG_SEND_THROTTLED, {}}, QStringLiteral("THROTTLE"),
         stamped(QStringLiteral(" Email sending has been throttled (Exceeded configured sending limit for the email server)."))},
        {msg(MSG_SEND_ERROR, withText), QStringLiteral("ERROR"), QStringLiteral("second")},
        {TaskMessage{1234, {}}, QStringLiteral("ERROR"), {}},
        {TaskMessage{MSG_SEND_STALLED, {}}, QStringLiteral("STALLED"),
         stamped(QStringLiteral(" Fatal error occured. Processing terminated."))},
        {msg(MSG_SEND_COMPLETE, done), QStringLiteral("COMPLETE"), stamped(QStringLiteral(" Processing completed successfully."))},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message.id);
        // blockCount counts paragraphs, so wrapped lines do not disturb it. An empty log already
        // has one block, so the very first line does not raise the count; a step that logs is
        // therefore checked by its last line, and the count serves the silent steps.
        const int linesBefore = v.log->blockCount();
        // Called directly with an empty TaskControl, past the monitor, so each message has been
        // handled when the call returns.
        w.OmniEventMonitor1TaskMessage(TaskControl(), s.message);
        EXPECT_EQ(v.status->text(), s.status);
        // 1 of 3 is 33 percent, cut.
        if (s.message.id == MSG_SEND_SENT)
            EXPECT_EQ(v.bar->value(), 33);
        if (s.logLine.isEmpty()) {
            EXPECT_EQ(v.log->blockCount(), linesBefore);
        } else {
            EXPECT_EQ(v.logLines().constLast(), s.logLine);
        }
    }
    EXPECT_EQ(v.contacts->text(), QStringLiteral("3"));
    // A resumed job says what it passes over.
    TEmailSendingMSGDATA resumed = d;
    // With contacts skipped, the total message logs how many are passed over in place of " Sending
    // emails..".
    resumed.TotalSkipped = 2;
    w.OmniEventMonitor1TaskMessage(TaskControl(), msg(MSG_SEND_TOTAL, resumed));
    EXPECT_EQ(v.logLines().constLast(),
              stamped(QStringLiteral(" 2 contacts were sent the e-mail by an earlier run and are passed over.")));
    // The ERROR message's text, one log line per line; the stalled message
    // without a record added only its own line.
    const QStringList log = v.logLines();
    EXPECT_EQ(log.mid(3, 3), (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                          stamped(QStringLiteral(" Fatal error occured. Processing terminated."))}));
    // COMPLETE shows its counters too.
    EXPECT_EQ(v.bar->value(), 100);
    // One is one; large counts carry the locale's separators.
    resumed.TotalSkipped = 1;
    resumed.TotalEmailAddresses = 1234567;
    w.OmniEventMonitor1TaskMessage(TaskControl(), msg(MSG_SEND_TOTAL, resumed));
    EXPECT_EQ(v.logLines().constLast(),
              stamped(QStringLiteral(" 1 contact was sent the e-mail by an earlier run and is passed over.")));
    EXPECT_EQ(v.contacts->text(), QStringLiteral("1,234,567"));
    resumed.TotalSent = 1000000;
    resumed.TotalErrors = 2500;
    w.OmniEventMonitor1TaskMessage(TaskControl(), msg(MSG_SEND_SENT, resumed));
    EXPECT_EQ(v.sent->text(), QStringLiteral("1,000,000"));
    EXPECT_EQ(v.errors->text(), QStringLiteral("2,500"));
}

// The task waits for the window's word after each e-mail, so it pauses right
// after the limit's last e-mail and starts no row until the countdown has
// resumed it.
TEST_F(SendWindowTest, TheThrottlePausesTheTaskCountsDownAndResumes)
{
    SmtpTestServer smtp(slowServer());
    // A tick of 10 ms and a clock moved by a second at each tick let a pause of 20 seconds pass in
    // about a fifth of a second.
    TfmSend::setCountdownTickMs(10);
    // Two e-mails per twenty seconds, all sent "at once" by the fixed clock.
    TfmSend w(nullptr, throttled(smtp.port(), 2, 20), csvJob(contactRows(8)));
    View v(w);
    const QString tmpl = QStringLiteral("Email Throtting ACTIVE! %1 minutes until email sending will resume.");
    int sent = 0;
    int throttledMsgs = 0;
    int rowsStartedWhilePaused = 0;
    bool pausedByTask = false;
    // The checks in here count on the window having handled the message first. Qt calls slots in
    // the order they were connected, and the window's own connection is older than this one.
    QObject::connect(v.monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        if (m.id == MSG_SEND_SENT) {
            ++sent;
            // The window's side follows from the messages alone.
            if (sent < 2)
                EXPECT_TRUE(v.pnlMsg->isHidden()) << "sent " << sent;
            // Both e-mails carry the same time, so the second fills the limit of 2 and the whole
            // interval of 20 seconds is still to run.
            if (sent == 2) {
                EXPECT_TRUE(v.pnlMsg->isVisible());
                EXPECT_TRUE(v.timer->isActive());
                EXPECT_EQ(v.throttleMsg->text(), tmpl.arg(QStringLiteral("00:00:20")));
            }
        }
        if (m.id == MSG_SEND_THROTTLED) {
            ++throttledMsgs;
            // With two e-mails per interval, the task may stop only after an even number of them.
            EXPECT_EQ(sent % 2, 0) << "paused after " << sent << " e-mails";
            EXPECT_EQ(v.status->text(), QStringLiteral("THROTTLE"));
            // Read from the timer and not simply set to true: if the countdown is already over
            // when this message is handled, there is no pause in which rows could start wrongly.
            pausedByTask = v.timer->isActive();
        }
        if (m.id == MSG_SEND_PREPARING && pausedByTask)
            ++rowsStartedWhilePaused;
    });
    QStringList countdown;
    QObject::connect(v.timer, &QTimer::timeout, [&] {
        // On the tick that ends the countdown the panel is already hidden, so that tick marks the
        // resume and adds no text.
        if (v.pnlMsg->isVisible())
            countdown << v.throttleMsg->text();
        else
            pausedByTask = false; // resumed
        // Keeps the clock in step with the countdown. After 20 ticks the e-mails before the pause
        // are 20 seconds old, and the limit is free for the next two.
        now = now.addSecs(1); // each tick stands for a second
    });
    w.show();
    // The eighth e-mail fills the limit once more, so a countdown can still be running when
    // COMPLETE arrives. Waiting for the timer too lets the panel be checked as hidden below.
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE") && !v.timer->isActive(); }, kJobMs));

    EXPECT_GE(throttledMsgs, 1);
    EXPECT_EQ(rowsStartedWhilePaused, 0);
    ASSERT_FALSE(countdown.isEmpty());
    // The first tick takes one second off the 20 shown when the pause began.
    EXPECT_EQ(countdown.first(), tmpl.arg(QStringLiteral("00:00:19")));
    // Allows 01 to 19: 20 is shown before the first tick, and at zero the panel is hidden instead.
    const QRegularExpression shape(QStringLiteral(
        "^Email Throtting ACTIVE! 00:00:(0[1-9]|1[0-9]) minutes until email sending will resume\\.$"));
    for (const QString &text : countdown)
        EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(v.pnlMsg->isHidden());
    EXPECT_EQ(v.sent->text(), QStringLiteral("8"));
    EXPECT_EQ(smtp.receivedMessages().size(), 8);
}

TEST_F(SendWindowTest, AGapLongerThanTheIntervalLetsNoMoreThanNThrough)
{
    SmtpTestServer smtp;
    TfmSend::setCountdownTickMs(5);
    // Two per minute, the second e-mail 90 seconds after the first: no pause;
    // the third would be the second within a minute of the second: a pause
    // of the whole minute.
    TfmSend w(nullptr, throttled(smtp.port(), 2, 60), csvJob(contactRows(5)));
    View v(w);
    QList<bool> pausedAfterSent;
    QString textAtPause;
    // Notes after each e-mail whether the window has begun a pause. The entry for e-mail n is at
    // index n - 1.
    QObject::connect(v.monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        if (m.id != MSG_SEND_SENT)
            return;
        pausedAfterSent << v.pnlMsg->isVisible();
        // Moved while the first SENT is handled, so the second e-mail is counted at 90 seconds.
        // The first is then older than the interval of 60, which leaves one e-mail in it and no
        // pause. The third, also at 90 seconds, is the second within the minute and starts a pause
        // of the full 60.
        if (pausedAfterSent.size() == 1)
            now = now.addSecs(90);
        if (pausedAfterSent.size() == 3)
            textAtPause = v.throttleMsg->text();
    });
    w.show();
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE") && !v.timer->isActive(); }, kJobMs));
    ASSERT_EQ(pausedAfterSent.size(), 5);
    // Just the first three entries are compared. Unlike in the test above, the clock does not move
    // with the ticks here, so the later ones are no plain example of the rule.
    EXPECT_EQ(pausedAfterSent.mid(0, 3), (QList<bool>{false, false, true}));
    EXPECT_EQ(textAtPause, QStringLiteral("Email Throtting ACTIVE! 00:01:00 minutes until email sending will resume."));
    EXPECT_EQ(smtp.receivedMessages().size(), 5);
}

TEST_F(SendWindowTest, ClosingDuringAPauseStopsTheTask)
{
    SmtpTestServer smtp(slowServer());
    // One e-mail per ten minutes, with the real one-second tick.
    TfmSend w(nullptr, throttled(smtp.port(), 1, 600), csvJob(contactRows(10)));
    View v(w);
    bool ended = false;
    QObject::connect(v.monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
    w.show();
    // With a limit of 1 the first e-mail already starts the pause, and 600 seconds are shown as
    // 00:10:00.
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("THROTTLE"); }, kJobMs));
    EXPECT_TRUE(v.pnlMsg->isVisible());
    EXPECT_EQ(v.throttleMsg->text(),
              QStringLiteral("Email Throtting ACTIVE! 00:10:00 minutes until email sending will resume."));

    w.close();
    EXPECT_EQ(v.status->text(), QStringLiteral("CANCELLING"));
    EXPECT_EQ(v.logLines().constLast(), stamped(QStringLiteral(" Cancel signal received. Process terminating..")));
    EXPECT_FALSE(v.timer->isActive());
    // The pause has ten minutes to run and this wait lasts ten seconds, so the task can end in
    // time only if the cancel wakes it.
    ASSERT_TRUE(waitUntil([&] { return ended; }, 10000)) << "the task did not leave its pause";
    // Nothing was sent after the pause; late messages changed nothing.
    EXPECT_EQ(smtp.receivedMessages().size(), v.sent->text().toInt());
    // Fewer than the ten contacts: the close really cut the job short.
    EXPECT_LT(smtp.receivedMessages().size(), 10);
    EXPECT_EQ(v.status->text(), QStringLiteral("CANCELLING"));
}

TEST_F(SendWindowTest, ClosingBeforeAnyRowStopsTheJob)
{
    SmtpTestServer smtp;
    TfmSend w(nullptr, localServer(smtp.port()), csvJob(contactRows(3)));
    View v(w);
    bool ended = false;
    QObject::connect(v.monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
    w.show();
    // Comes right after show() with no wait between, so the job is cancelled before it has sent
    // anything.
    w.close();
    EXPECT_EQ(v.status->text(), QStringLiteral("CANCELLING"));
    EXPECT_EQ(v.logLines().constLast(), stamped(QStringLiteral(" Cancel signal received. Process terminating..")));
    ASSERT_TRUE(waitUntil([&] { return ended; }, kJobMs));
    EXPECT_EQ(smtp.receivedMessages().size(), 0);
}

// Closing the window stops the job; sending the rest in a new window counts
// what the journal shows as sent, so the messages on either side of the stop
// keep to the limit together.
TEST_F(SendWindowTest, TheThrottleHoldsAcrossAStopAndASendToTheRest)
{
    // Back to real time, because the test compares the arrival times the server recorded.
    TfmSend::setClock({});
    SmtpTestServer smtp(slowServer());
    const TEmailSvr svr = throttled(smtp.port(), 2, 3);
    TEmailerSetup job = csvJob(contactRows(6));
    job.JournalFile = makeTempSubdir() + QStringLiteral("/journal.csv");
    {
        TfmSend w(nullptr, svr, job);
        View v(w);
        bool ended = false;
        QObject::connect(v.monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
        w.show();
        // Two e-mails fill an interval, so the third opens a new one and leaves it half used. The
        // second window can keep to the limit only if it takes these earlier e-mails into account.
        ASSERT_TRUE(waitUntil([&] { return v.sent->text() == QLatin1String("3"); }, kJobMs));
        w.close();
        ASSERT_TRUE(waitUntil([&] { return ended; }, kJobMs));
    }
    // Read after the task has ended, so the number is final. It may be above three, since the task
    // can be at a further row when the close reaches it.
    const qsizetype before = smtp.receivedMessages().size();
    ASSERT_LT(before, 6);
    // The same journal file again, now read for the contacts it shows as sent, so the second
    // window sends only the rest.
    job.JournalResume = true;
    TfmSend w(nullptr, svr, job);
    View v(w);
    w.show();
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE"); }, kJobMs));
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 6);
    // Two per three seconds means that an e-mail and the one two places before it are at least 3
    // seconds apart. If the first window sent three, i = 3 compares its second e-mail with the
    // first of the new window, which is the pair across the stop.
    for (qsizetype i = 2; i < mail.size(); ++i)
        EXPECT_GE(mail[i].arrival - mail[i - 2].arrival, 3.0)
            << "messages " << i - 2 << " to " << i << " (the first window sent " << before << ")";
}

// A server that takes the connection and never says a word keeps the job
// at its start while the test speaks for the task.
struct SilentServer {
    QTcpServer listener;
    SilentServer() { EXPECT_TRUE(listener.listen(QHostAddress::LocalHost)); }
};

// The log follows its newest line unless the user has scrolled up to read;
// at the end the last line is in view whatever the user did.
TEST_F(SendWindowTest, TheLogFollowsNewLinesUnlessScrolledUp)
{
    SilentServer silent;
    TfmSend w(nullptr, localServer(silent.listener.serverPort()), csvJob(contactRows(2)));
    View v(w);
    w.show();
    QScrollBar *bar = v.log->verticalScrollBar();
    TEmailSendingMSGDATA d;
    d.TotalEmailAddresses = 500;
    // Each SENT message carries one text and so adds one log line, numbered by the block count to
    // tell it from the others. processEvents lets the layout and any scrolling finish before the
    // bar is read.
    const auto addLines = [&](int n) {
        for (int i = 0; i < n; ++i) {
            d.ErrorLogSL = QStringList{QStringLiteral("a note long enough to wrap in the narrow log of the window, "
                                                      "number %1")
                                           .arg(v.log->blockCount())};
            w.OmniEventMonitor1TaskMessage(TaskControl(), msg(MSG_SEND_SENT, d));
        }
        QApplication::processEvents();
    };
    // cursorRect gives viewport coordinates, so it can be held against the viewport's own
    // rectangle. The cursor stands at the very end of the text, so for a wrapped line its last
    // part must be in view.
    const auto lastLineInView = [&] {
        QTextCursor end(v.log->document());
        end.movePosition(QTextCursor::End);
        const QRect at = v.log->cursorRect(end);
        return v.log->viewport()->rect().contains(at);
    };
    addLines(60);
    // The log must be longer than its view, or the scrolling checks below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(lastLineInView());

    bar->setValue(bar->maximum() / 3); // the user reads further up
    const int reading = bar->value();
    addLines(10);
    // The maximum has grown with the ten new lines, but the position must stay where the user left
    // it.
    EXPECT_EQ(bar->value(), reading) << "the log jumped away from what the user reads";

    bar->setValue(bar->maximum()); // back at the end, it follows again
    addLines(10);
    EXPECT_TRUE(lastLineInView());

    // At the very top, where new lines would not be followed; the end of the job has to bring the
    // last line into view all the same.
    bar->setValue(0);
    TEmailSendingMSGDATA done = d;
    done.TotalSent = 500;
    w.OmniEventMonitor1TaskMessage(TaskControl(), msg(MSG_SEND_COMPLETE, done));
    QApplication::processEvents();
    EXPECT_TRUE(lastLineInView()) << "the end of the job is out of view";
}

// While sending, Esc does nothing and there is no Close button; once the job
// has ended Close appears, takes the focus, and Esc closes the window.
TEST_F(SendWindowTest, CloseAndEscapeCloseTheWindowOnlyOnceTheJobHasEnded)
{
    // A job that stalled has ended as much as one that completed, so both messages must make the
    // window closable.
    for (const quint16 end : {MSG_SEND_COMPLETE, MSG_SEND_STALLED}) {
        SCOPED_TRACE(end);
        SilentServer silent;
        TfmSend w(nullptr, localServer(silent.listener.serverPort()), csvJob(contactRows(2)));
        View v(w);
        w.show();
        // focusWidget() gives a widget only while one of the program's windows is active, so the
        // window is activated and waited for before focus is checked.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto *close = w.findChild<QPushButton *>(QStringLiteral("btClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_FALSE(close->isVisible());
        // QDialog closes on Esc by default, so the window has to hold the key back while a job
        // runs.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Esc stopped a send";
        EXPECT_NE(v.status->text(), QStringLiteral("CANCELLING"));

        TEmailSendingMSGDATA d;
        d.TotalEmailAddresses = 2;
        d.TotalSent = 2;
        // Sent in place of the task, which is still waiting for the silent server's greeting.
        w.OmniEventMonitor1TaskMessage(TaskControl(), msg(end, d));
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), close);
        // Sent to the Close button, which holds the focus, as a real key press would be; from
        // there it must reach the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        // Esc gives Rejected in a plain QDialog; here it has to end like the Close button, with
        // Accepted.
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
}

// Without a program for CSV files, the window says where the report is and
// offers to copy its path or show its folder.
TEST_F(SendWindowTest, AReportNothingOpensIsShownWithItsPath)
{
    TEmailerSetup job;
    // The folder name holds characters that mean something in HTML. If the label did not escape
    // them, <b> would be read as a tag and vanish from the path shown.
    const QString dir = makeTempSubdir() + QStringLiteral("/a <b> & c");
    QDir().mkpath(dir);
    job.JournalFile = dir + QStringLiteral("/journal.csv");
    // No task runs in this test, so the journal is written by hand.
    writeFile(job.JournalFile, "row,address,result\n");
    QStringList opened;
    UiHooks::setShellOpenHook([&](const QString &target) {
        opened << target;
        // Opening the report fails as if no program were set up for CSV files, while opening its
        // folder works.
        return target.endsWith(QStringLiteral(".csv")) ? false : true;
    });
    TfmSend w(nullptr, localServer(1), job);
    TEmailSendingMSGDATA d;
    // Given before the window is shown, so it opens as a finished job and starts none.
    w.OmniEventMonitor1TaskMessage(TaskControl(), msg(MSG_SEND_COMPLETE, d));
    auto *links = w.findChild<QLabel *>(QStringLiteral("lblReport"));
    auto *where = w.findChild<QLabel *>(QStringLiteral("lblReportWhere"));
    ASSERT_NE(where, nullptr);
    w.show();
    EXPECT_FALSE(where->isVisible());
    emit links->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(opened, QStringList{job.JournalFile});
    ASSERT_TRUE(where->isVisible());
    // Renders the label's HTML as the user sees it, so the path can be compared as plain text,
    // whatever markup surrounds it.
    QTextDocument shown;
    shown.setHtml(where->text());
    EXPECT_TRUE(shown.toPlainText().contains(QDir::toNativeSeparators(job.JournalFile))) << shown.toPlainText().toStdString();
    EXPECT_TRUE(shown.toPlainText().contains(QStringLiteral("Copy path")));
    emit where->linkActivated(QStringLiteral("copy"));
    // The path goes to the clipboard in the system's own notation, the same as shown in the label.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(job.JournalFile));
    emit where->linkActivated(QStringLiteral("folder"));
    // The folder goes through the same open hook as the report, as the absolute path without the
    // file name.
    EXPECT_EQ(opened.constLast(), QFileInfo(job.JournalFile).absolutePath());
    // The hook refers to the local list above, so it is removed before the list goes away.
    UiHooks::setShellOpenHook({});
}

// In folder mode the window counts files written, says so in its texts, and
// holds no file back for the server's send-rate limit.
TEST_F(SendWindowTest, AFolderJobWritesEveryFileWithoutThrottling)
{
    TEmailerSetup job = csvJob(contactRows(6));
    job.DeliverMode = TDeliverMode::Folder;
    job.DeliverFolder = makeTempSubdir(QStringLiteral("out"));
    // One e-mail an hour, were they sent; the port has no server.
    TfmSend w(nullptr, throttled(1, 1, 3600), job);
    View v(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Write messages to a folder"));
    // This caption is looked up by its text among all labels of the window, not by an object name.
    QStringList labels;
    for (QLabel *l : w.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Total files written:")));
    w.show();
    ASSERT_TRUE(waitUntil([&] { return v.status->text() == QLatin1String("COMPLETE"); }, kJobMs));
    EXPECT_EQ(v.sent->text(), QStringLiteral("6"));
    EXPECT_EQ(v.errors->text(), QStringLiteral("0"));
    // With one e-mail an hour, sending would have paused after the first contact. A hidden panel
    // and an idle timer after six files show that the limit was not applied.
    EXPECT_TRUE(v.pnlMsg->isHidden());
    EXPECT_FALSE(v.timer->isActive());
    EXPECT_EQ(QDir(job.DeliverFolder).entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 6);
    const QStringList log = v.logLines();
    ASSERT_GE(log.size(), 2);
    // Stands where a sending job logs " Sending emails..", and names the target folder.
    EXPECT_EQ(log[1], stamped(QStringLiteral(" Writing messages to %1..").arg(job.DeliverFolder)));
    EXPECT_EQ(log.last(), stamped(QStringLiteral(" Processing completed successfully.")));
    w.close();
}
