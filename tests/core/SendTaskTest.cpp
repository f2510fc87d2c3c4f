/*
 * Runs mailing jobs against a local SMTP test server and compares what the job posted to its
 * monitor, what mail the server took and, where the setup names one, what the CSV journal
 * recorded. A typical test builds a setup with job() or journalJob(), passes it to runJob(), which
 * returns the posted messages once the task has terminated, and checks ids and counters against
 * literal values. Python scripts read the journal and the raw mail back, independently of the
 * program's own code. Pause and resume name no task, and jobs share one temp directory, so jobs
 * run one after another except where two at once are the subject.
 */
#include "core/SendTask.h"
#include "platform/tasks/TaskPool.h"
#include "support/SendJob.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"
#include "util/TempDirectory.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// One posted message, copied so that it can be examined after the task is gone. When hasRecord is
// false, data is merely default-constructed and its counters mean nothing, which is why
// expectCounters checks the flag first.
struct Got {
    quint16 id = 0;
    bool hasRecord = false;
    TEmailSendingMSGDATA data;
};

Got gotOf(const TaskMessage &m)
{
    Got g;
    g.id = m.id;
    // The type is tested before the value is taken, since some messages, INITIALIZING for one,
    // carry no record.
    g.hasRecord = m.value.holds<TEmailSendingMSGDATA>();
    if (g.hasRecord)
        g.data = m.value.record<TEmailSendingMSGDATA>();
    return g;
}

// What the window would see of one job, in order, up to the task's end.
// onMessage may post commands, as the window does.
std::vector<Got> runJob(const TEmailSvr &svr, const TEmailerSetup &job,
                        const std::function<void(const Got &, const TaskControl &)> &onMessage = {},
                        const std::function<void()> &afterStart = {})
{
    // The handlers capture got and ended by reference, so both must stay alive while the job runs;
    // the wait for ended further down sees to that.
    TaskEventMonitor monitor;
    std::vector<Got> got;
    bool ended = false;
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &task, const TaskMessage &m) {
        const Got g = gotOf(m);
        // Recorded before onMessage runs, so the sequence includes the very message on which a
        // callback decides to stop the job.
        got.push_back(g);
        if (onMessage)
            onMessage(g, task);
        // The window stops the task when the job is over, as on closing.
        if (m.id == MSG_SEND_COMPLETE || m.id == MSG_SEND_STALLED)
            task.stop();
    });
    // The wait ends on termination and not on the last expected message, so a surplus message
    // posted after COMPLETE and before the end would show up in the sequence too.
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
    // Both signals are connected before the task starts, so its first message cannot be missed.
    // afterStart then runs on this thread before the wait begins, which gives commands posted
    // there the earliest possible moment.
    const TaskControl task = StartSendEmailTask(monitor, svr, job);
    if (afterStart)
        afterStart();
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. After a
    // timeout the test is marked as failed and the caller still receives the messages seen so far.
    EXPECT_TRUE(waitUntil([&] { return ended; }, 60000)) << "the send task did not end";
    EXPECT_TRUE(task.fatalError().isEmpty()) << task.fatalError().toStdString();
    return got;
}

// Reduces the messages to their ids, so that one comparison with a literal vector checks their
// kind, order and number together.
std::vector<quint16> ids(const std::vector<Got> &got)
{
    std::vector<quint16> out;
    for (const Got &g : got)
        out.push_back(g.id);
    return out;
}

// Short names let an expected sequence fit on a line or two. Their type is that of Got::id, so
// they go into the compared vectors without a conversion.
constexpr quint16 INIT = MSG_SEND_INITIALIZING, TOTAL = MSG_SEND_TOTAL, PREP = MSG_SEND_PREPARING,
                  SENDING = MSG_SEND_SENDING, SENT = MSG_SEND_SENT, ERROR = MSG_SEND_ERROR,
                  STALLED = MSG_SEND_STALLED, THROTTLED = MSG_SEND_THROTTLED, COMPLETE = MSG_SEND_COMPLETE;

// Must match the log text to the letter, trailing space included, because tests append the
// specific reason directly to it, as in kSendError followed by "RCPT TO refused: 550".
const QString kSendError = QStringLiteral("Error: An error occured when sending email. ");

// Holds no state between tests; it only gives the test bodies a job() that adds a sender name to
// what csvJob() returns. Tests that need a journal use journalJob() instead.
class SendTaskTest : public ::testing::Test
{
protected:
    // The list's job, sent under a sender name.
    static TEmailerSetup job(const QByteArray &csv)
    {
        TEmailerSetup j = csvJob(csv);
        j.SvrSenderName = QStringLiteral("Sender");
        return j;
    }
};

// The numbers are total, sent and errors, in that order. A failed ASSERT_TRUE leaves this helper
// but not the calling test: the three comparisons are skipped, the test counts as failed and
// continues with its next line.
void expectCounters(const Got &g, int total, int sent, int errors)
{
    ASSERT_TRUE(g.hasRecord);
    EXPECT_EQ(g.data.TotalEmailAddresses, total);
    EXPECT_EQ(g.data.TotalSent, sent);
    EXPECT_EQ(g.data.TotalErrors, errors);
}

} // namespace

// Row 1 fails before SENDING because "Email" is no address, row 3 gets as far as SENDING and is
// refused by the server, rows 2 and 4 are sent. The title row counts as a contact like the others,
// so the job ends with total 4, sent 2 and errors 2.
TEST_F(SendTaskTest, EveryKindOfRowInOrder)
{
    SmtpTestServer::Options o;
    // The list writes this address with a space in front, this entry without one; the expected 550
    // needs the two to match all the same.
    o.reject = {QStringLiteral("bert@example.com")};
    SmtpTestServer smtp(o);
    // A title row, a contact, a refused recipient, a contact.
    const std::vector<Got> got = runJob(localServer(smtp.port()), job("Name,Email\n"
                                                                      "Anna,anna@example.com\n"
                                                                      "Bert, bert@example.com\n"
                                                                      "Carl,carl@example.com\n"));
    // Read by row after INIT and TOTAL: the title takes indices 2 to 3, Anna 4 to 6, Bert 7 to 9
    // and Carl 10 to 12, with COMPLETE at 13. The checks below rely on these positions.
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, PREP, ERROR, PREP, SENDING, SENT, PREP, SENDING, ERROR,
                                              PREP, SENDING, SENT, COMPLETE}));
    // Fatal, because fixed indices up to 13 follow and a shorter vector would be read past its
    // end.
    ASSERT_EQ(got.size(), 14u);
    EXPECT_FALSE(got[0].hasRecord);
    expectCounters(got[1], 4, 0, 0);
    expectCounters(got[3], 4, 0, 1);
    EXPECT_TRUE(got[3].data.ErrorLogSL.isEmpty()); // an invalid address has no error text
    expectCounters(got[6], 4, 1, 1);
    expectCounters(got[8], 4, 1, 1); // SENDING carries the counters before the send
    expectCounters(got[9], 4, 1, 2);
    ASSERT_EQ(got[9].data.ErrorLogSL.size(), 1);
    EXPECT_TRUE(got[9].data.ErrorLogSL[0].startsWith(kSendError + QStringLiteral("RCPT TO refused: 550")))
        << got[9].data.ErrorLogSL[0].toStdString();
    expectCounters(got[12], 4, 2, 2);
    expectCounters(got[13], 4, 2, 2);
    // Bert's error text went out with the message at index 9 and is not repeated here: the final
    // record brings the counters but does not collect earlier log lines.
    EXPECT_TRUE(got[13].data.ErrorLogSL.isEmpty());

    // The same connection served the rows after the refused one.
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 2);
    EXPECT_EQ(mail[0].rcptTos, QStringList{QStringLiteral("anna@example.com")});
    EXPECT_EQ(mail[1].rcptTos, QStringList{QStringLiteral("carl@example.com")});
    EXPECT_EQ(mail[0].mailFrom, QStringLiteral("sender@example.com"));
    EXPECT_TRUE(mail[0].data.contains("Subject: Hello Anna")) << mail[0].data.toStdString();
    EXPECT_TRUE(mail[1].data.contains("Dear Carl,")) << mail[1].data.toStdString();
}

// A failed connection ends the job before it counts any contacts, hence STALLED straight after
// INIT with no TOTAL between them. The whole connection log arrives as a single entry of the
// STALLED record.
TEST_F(SendTaskTest, AnUnreachableServerStallsTheJobWithTheConnectionLog)
{
    // Listening without naming a port lets the system pick a free one, which avoids a fixed number
    // that some other process might be using.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before close(), since a QTcpServer that is not listening reports port 0.
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there now
    const std::vector<Got> got = runJob(localServer(port), job(contactRows(2)));
    ASSERT_EQ(ids(got), (std::vector<quint16>{INIT, STALLED}));
    ASSERT_TRUE(got[1].hasRecord);
    ASSERT_EQ(got[1].data.ErrorLogSL.size(), 1);
    EXPECT_TRUE(got[1].data.ErrorLogSL[0].startsWith(QStringLiteral("Error: Failed to establish connection. ")))
        << got[1].data.ErrorLogSL[0].toStdString();
}

// Neither command is lost or cancels the other: the pause still shows as one THROTTLED between
// TOTAL and the first PREP, and the resume queued behind it lets both rows go out without further
// help.
TEST_F(SendTaskTest, PauseAndResumeBeforeTheRowLoopAreTakenAtTheFirstRow)
{
    SmtpTestServer smtp;
    const std::vector<Got> got = runJob(localServer(smtp.port()), job(contactRows(2)), {}, [] {
        PauseSendEmailTask();
        ResumeSendEmailTask();
    });
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, THROTTLED, PREP, SENDING, SENT, PREP, SENDING, SENT,
                                              COMPLETE}));
    EXPECT_EQ(smtp.receivedMessages().size(), 2);
}

// Nobody resumes this job, so the stop is its only way out of the pause. The callback gives it
// once THROTTLED proves that the pause has begun. A stopped job still reports COMPLETE, here with
// 3, 0, 0 because no row was prepared.
TEST_F(SendTaskTest, StopDuringAPauseEndsTheJob)
{
    SmtpTestServer smtp;
    const std::vector<Got> got = runJob(
        localServer(smtp.port()), job(contactRows(3)),
        [](const Got &g, const TaskControl &task) {
            if (g.id == THROTTLED)
                StopSendEmailTask(task);
        },
        [] { PauseSendEmailTask(); });
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, THROTTLED, COMPLETE}));
    expectCounters(got.back(), 3, 0, 0);
    EXPECT_EQ(smtp.receivedMessages().size(), 0);
}

// Schedules the task on a pool of its own, without a monitor, because the test needs a message
// queue that nobody empties. The full queue holds the job at a known point, after the first mail
// and before its SENT report.
TEST_F(SendTaskTest, StopDuringASendFinishesThatMessageFirst)
{
    SmtpTestServer smtp;
    const TEmailSvr svr = localServer(smtp.port());
    TaskPool pool(QStringLiteral("Mailer threadpool"), [svr]() { return CreateEmailSvrThreadData(svr); });
    TaskControl task = TaskControl::create(std::make_unique<TSendEmailTask>());
    // Room for INITIALIZING, TOTAL, PREPARING and SENDING: the task has sent
    // the first message and waits to report it when the stop arrives.
    task.setParameter(QStringLiteral("AEmailerSetup"), TaskValue::fromRecord(job(contactRows(4)))).setQueueSize(4);
    pool.schedule(task);
    waitForThread([&] { return task.isWaitingToSend(); }, 30000);
    // Exactly four pending messages confirm that the blocked one is the fifth, SENT; with fewer,
    // the task would be held up at some other place and the sequence below would prove nothing.
    ASSERT_EQ(task.pendingMessages(), 4u);
    StopSendEmailTask(task);
    // No message has been read yet, so the stop alone must release the task from its full queue.
    // Without that this wait would run into its 30 seconds.
    ASSERT_TRUE(task.waitFor(30000));
    std::vector<Got> got;
    TaskMessage m;
    while (task.tryReceive(m))
        got.push_back(gotOf(m));
    // Six messages come out of a queue with room for four: SENT and COMPLETE are still delivered
    // after the stop. The missing second PREP shows that the remaining three rows were not begun.
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, PREP, SENDING, SENT, COMPLETE}));
    expectCounters(got.back(), 4, 1, 0);
    EXPECT_EQ(smtp.receivedMessages().size(), 1);
}

// A job without contacts is a finished job and no failure: COMPLETE follows TOTAL at once, with
// all counters at 0, whether the list was empty from the start or became so through the filter.
TEST_F(SendTaskTest, ListsWithoutRows)
{
    SmtpTestServer smtp;
    // An empty list, and a filter that keeps nothing.
    TEmailerSetup empty = job("");
    TEmailerSetup none = job(contactRows(3));
    // The contacts of contactRows(3) are named P1 to P3, so no first column equals Nobody.
    none.ListDataFilterCondition = QStringLiteral(" {COL_1} {equals} {Nobody} \r\n");
    for (const TEmailerSetup &j : {empty, none}) {
        const std::vector<Got> got = runJob(localServer(smtp.port()), j);
        ASSERT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, COMPLETE}));
        expectCounters(got[1], 0, 0, 0);
        expectCounters(got[2], 0, 0, 0);
    }
    // The filtered list is expected as a file of its own even when no row was kept.
    EXPECT_TRUE(QFileInfo::exists(GetTempDirectory() + QStringLiteral("members_filtered.csv")));
    EXPECT_EQ(smtp.receivedMessages().size(), 0);
}

// Both ends of the range belong to it: of P1 to P5, P2 and P3 are kept. The total is then 2 and
// not 5, as contacts are counted after filtering.
TEST_F(SendTaskTest, AFilterSendsOnlyTheKeptRows)
{
    SmtpTestServer smtp;
    TEmailerSetup j = job(contactRows(5));
    j.ListDataFilterCondition = QStringLiteral(" {COL_1} {between} {P2} and {P3}\r\n");
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    expectCounters(got.back(), 2, 2, 0);
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 2);
    EXPECT_EQ(mail[0].rcptTos, QStringList{QStringLiteral("p2@example.com")});
    EXPECT_EQ(mail[1].rcptTos, QStringList{QStringLiteral("p3@example.com")});
}

// Each case is sound but for one fault that shows before the contacts are counted, so each gives
// INIT and STALLED and exactly one log entry. Only a characteristic part of that entry is
// compared, since paths and wording around it vary.
TEST_F(SendTaskTest, FailuresBeforeTheRowsStallWithTheirText)
{
    SmtpTestServer smtp;
    TEmailerSetup badFilter = job(contactRows(2));
    // The column braces are empty where a column number is expected. The resulting text quotes the
    // piece that was read in its place, '} {equals', which is what the case looks for.
    badFilter.ListDataFilterCondition = QStringLiteral(" {} {equals} {x} \r\n");
    TEmailerSetup missingTemplate = job(contactRows(2));
    missingTemplate.EmailTemplateFile += QStringLiteral(".gone.html");
    TEmailerSetup missingList = job(contactRows(2));
    missingList.ListDataFile += QStringLiteral(".gone.csv");
    // What is not a list file never completes as a list of 0 contacts, filtered or not.
    const QString kinds = QStringLiteral("Tarvolo reads lists from .csv, .xls, .xlsx and .ods files.");
    TEmailerSetup textList = job(contactRows(2));
    textList.ListDataFile.replace(QStringLiteral(".csv"), QStringLiteral(".txt"));
    // The rows under the .txt name are the same as in a good list, so it is the extension and not
    // the content that rules the file out.
    writeFile(textList.ListDataFile, contactRows(2));
    TEmailerSetup filteredText = textList;
    filteredText.ListDataFilterCondition = QStringLiteral(" {COL_1} {equals} {P1} \r\n");
    TEmailerSetup folder = job(contactRows(2));
    folder.ListDataFile = QFileInfo(folder.ListDataFile).absolutePath();
    TEmailerSetup missingDocument = job(contactRows(2));
    // This path lacks both an existing file and a list extension. Expecting the text about file
    // kinds, where the missing .csv is reported by its name, fixes the order: the extension is
    // judged first.
    missingDocument.ListDataFile += QStringLiteral(".gone.docx");
    const struct {
        TEmailerSetup job;
        QString text;
    } cases[] = {
        {badFilter, QStringLiteral("'} {equals' is not a valid integer value for Integer type")},
        {missingTemplate, QStringLiteral(".gone.html")},
        {missingList, QStringLiteral(".gone.csv")},
        {textList, kinds},
        {filteredText, kinds},
        {folder, QStringLiteral("is a folder")},
        {missingDocument, kinds},
    };
    // All seven cases share one server; it plays no part in the failures but lets the connection
    // succeed, so that a stall cannot come from there.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::vector<Got> got = runJob(localServer(smtp.port()), c.job);
        ASSERT_EQ(ids(got), (std::vector<quint16>{INIT, STALLED}));
        ASSERT_TRUE(got[1].hasRecord);
        ASSERT_EQ(got[1].data.ErrorLogSL.size(), 1);
        EXPECT_TRUE(got[1].data.ErrorLogSL[0].contains(c.text)) << got[1].data.ErrorLogSL[0].toStdString();
    }
}

// A body that cannot be written is a fault of the job and not of one contact, so the job stalls at
// the first PREP and does not go on to the second row as it would after a refusal.
TEST_F(SendTaskTest, AMessageThatCannotBeBuiltStallsTheJob)
{
    SmtpTestServer smtp;
    // The merged body cannot be written where it belongs.
    const QString emailHtml = GetTempDirectory() + QStringLiteral("email.html");
    // The name is about to be taken by a folder, which makes writing the file fail. A file left by
    // an earlier job has to go first, because mkpath() cannot create a folder where a file exists.
    QFile::remove(emailHtml);
    ASSERT_TRUE(QDir().mkpath(emailHtml));
    // The next jobs of this process write it again.
    struct Restore {
        // The clean-up sits in a destructor because each failing ASSERT_ below returns from the
        // test, and the folder must disappear on that path too.
        QString path;
        ~Restore() { QDir(path).removeRecursively(); }
    } restore{emailHtml};
    const std::vector<Got> got = runJob(localServer(smtp.port()), job(contactRows(2)));
    ASSERT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, PREP, STALLED}));
    ASSERT_TRUE(got[3].hasRecord);
    ASSERT_EQ(got[3].data.ErrorLogSL.size(), 1);
    EXPECT_TRUE(got[3].data.ErrorLogSL[0].contains(QStringLiteral("email.html")))
        << got[3].data.ErrorLogSL[0].toStdString();
    EXPECT_EQ(smtp.receivedMessages().size(), 0);
}

// Pause and resume name no task and go to the job started last, while StopSendEmailTask() names
// its own. With two jobs alive, the resume therefore runs past the first one, which stays paused
// until it is stopped by its handle.
TEST_F(SendTaskTest, ASecondJobGetsItsOwnPoolAndTheCommands)
{
    SmtpTestServer smtp;
    // What one window sees of its job. Each has its own monitor, so the messages of the two jobs
    // cannot mix. The handlers keep a pointer to the struct, which is valid because a and b live
    // until the test returns.
    struct Seen {
        TaskEventMonitor monitor;
        std::vector<quint16> ids;
        bool ended = false;
    } a, b;
    for (Seen *s : {&a, &b}) {
        QObject::connect(&s->monitor, &TaskEventMonitor::taskMessage,
                         [s](const TaskControl &, const TaskMessage &m) { s->ids.push_back(m.id); });
        QObject::connect(&s->monitor, &TaskEventMonitor::taskTerminated, [s](const TaskControl &) { s->ended = true; });
    }
    const TaskControl first = StartSendEmailTask(a.monitor, localServer(smtp.port()), job(contactRows(3)));
    PauseSendEmailTask();
    // The first job must be seen in its pause before the second starts; only then does the later
    // unchanged a.ids show that the resume passed it by.
    ASSERT_TRUE(waitUntil([&] { return !a.ids.empty() && a.ids.back() == THROTTLED; }, 30000));

    TEmailerSetup second = job("B,b@example.com\n");
    const TaskControl task = StartSendEmailTask(b.monitor, localServer(smtp.port()), second);
    ResumeSendEmailTask(); // reaches the new task only
    ASSERT_TRUE(waitUntil([&] { return !b.ids.empty() && b.ids.back() == COMPLETE; }, 30000));
    // The handlers here only record, so the stop that runJob() gives on COMPLETE has to be given
    // by hand; the wait for b.ended below depends on it.
    task.stop();
    EXPECT_EQ(b.ids, (std::vector<quint16>{INIT, TOTAL, PREP, SENDING, SENT, COMPLETE}));

    // The first job is still paused until its own window stops it.
    EXPECT_EQ(a.ids, (std::vector<quint16>{INIT, TOTAL, THROTTLED}));
    StopSendEmailTask(first);
    ASSERT_TRUE(waitUntil([&] { return a.ended && b.ended; }, 30000));
    EXPECT_EQ(a.ids, (std::vector<quint16>{INIT, TOTAL, THROTTLED, COMPLETE}));
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    // The only mail is the second job's: the first went from its pause straight to COMPLETE and
    // sent none of its three rows.
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0].rcptTos, QStringList{QStringLiteral("b@example.com")});
}

// ---- the journal, retries and reconnecting ----

namespace {

// The first five of a journal record's six fields, as text. The sixth, the time, is left out
// because it differs from run to run.
struct JournalRow {
    QString row, address, outcome, detail, messageId;
};

// The journal's records, read back by Python's csv module: what a
// spreadsheet would make of the file.
std::vector<JournalRow> journalRows(const QString &path)
{
    // newline='' hands the line ends to the csv reader untouched, as that module requires for
    // fields with line breaks. The result travels back as JSON, in which commas, quotes and breaks
    // inside a field need no further care.
    const ProcessResult r = runPython(QStringLiteral("import csv,sys,json\n"
                                                     "rows = list(csv.reader(open(sys.argv[1], newline='', "
                                                     "encoding='utf-8')))\n"
                                                     "print(json.dumps(rows))\n"),
                                      {path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // If the script failed, its output does not parse, the array is empty and so is the result.
    // The callers' own comparisons then fail as well, without reading a missing element.
    const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
    std::vector<JournalRow> out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonArray f = rows[i].toArray();
        // The heading is checked here and not returned, so rows[0] in the tests is the first
        // contact's record. The width together with the first and last column name reveals a
        // column that was added or dropped.
        if (i == 0) {
            EXPECT_EQ(f.size(), 6);
            EXPECT_EQ(f[0].toString() + u',' + f[5].toString(), QStringLiteral("row,time"));
            continue;
        }
        EXPECT_EQ(f.size(), 6);
        out.push_back({f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString()});
    }
    return out;
}

// Retries a tenth of a second apart, so a test need not wait a minute.
TEmailerSetup journalJob(const QByteArray &csv, int tries = 3)
{
    TEmailerSetup j = csvJob(csv);
    // The job keeps further files under the journal's name plus .pending and .job, so the journal
    // is placed in a temporary folder and tests find those files by appending the suffix.
    j.JournalFile = makeTempSubdir() + QStringLiteral("/journal.csv");
    // The first attempt is counted: 1 means no retry at all, the default of 3 leaves two.
    j.SvrRetry_Tries = tries;
    j.SvrRetry_FirstDelayMs = 100;
    return j;
}

} // namespace

// Uses the title, sent, refused, sent pattern and checks that every contact leaves a record, the
// title row included, whose "address" is the word Email. Invalid and refused are two outcomes in
// the journal but both count as errors, which gives 4, 2, 2.
TEST_F(SendTaskTest, TheJournalHoldsOneRecordPerContactWithItsOutcome)
{
    SmtpTestServer::Options o;
    o.reject = {QStringLiteral("bert@example.com")};
    SmtpTestServer smtp(o);
    const TEmailerSetup j = journalJob("Name,Email\n"
                                       "Anna,anna@example.com\n"
                                       "Bert,bert@example.com\n"
                                       "Carl,carl@example.com\n");
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    expectCounters(got.back(), 4, 2, 2);
    // Each message says whose it is.
    EXPECT_EQ(got[2].data.RowNo, 1);
    // Index 9 is Bert's ERROR, since this pattern of rows posts the same sequence as in
    // EveryKindOfRowInOrder.
    EXPECT_EQ(got[9].data.RowNo, 3);
    EXPECT_EQ(got[9].data.EmailAddr, QStringLiteral("bert@example.com"));

    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 4u);
    const QStringList expected{QStringLiteral("1,Email,invalid"), QStringLiteral("2,anna@example.com,sent"),
                               QStringLiteral("3,bert@example.com,refused"), QStringLiteral("4,carl@example.com,sent")};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].row + u',' + rows[i].address + u',' + rows[i].outcome, expected[int(i)]);
    // The detail is the server's own answer: for a refused contact the reply to RCPT TO, for a
    // sent one the 250 that accepted the message.
    EXPECT_TRUE(rows[2].detail.startsWith(QStringLiteral("RCPT TO refused: 550"))) << rows[2].detail.toStdString();
    EXPECT_TRUE(rows[1].detail.startsWith(QStringLiteral("250 "))) << rows[1].detail.toStdString();
    // The Message-IDs are those of the mail the server took.
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 2);
    // Checked on its own so that a journal without ids is reported as such, before the id is used
    // to build the header line searched for below.
    EXPECT_FALSE(rows[1].messageId.isEmpty());
    EXPECT_TRUE(mail[0].data.contains("Message-ID: <" + rows[1].messageId.toUtf8() + '>'));
    // The server's second message belongs to the journal's fourth record, because records 0 and 2
    // are the contacts that got no mail.
    EXPECT_TRUE(mail[1].data.contains("Message-ID: <" + rows[3].messageId.toUtf8() + '>'));
}

// p1 is refused with 451 at indices 2 to 4, then p2 takes 5 to 7, p3 takes 8 to 10, and p1 comes
// round again at 11 to 13 and is sent. Waiting for its retry does not hold up the other two.
TEST_F(SendTaskTest, ATemporaryRefusalIsTriedAgainLaterWhileTheOthersGoOn)
{
    SmtpTestServer::Options o;
    o.tempfailOnce = {QStringLiteral("p1@example.com")};
    SmtpTestServer smtp(o);
    const TEmailerSetup j = journalJob(contactRows(3));
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, PREP, SENDING, ERROR, PREP, SENDING, SENT, PREP, SENDING,
                                              SENT, PREP, SENDING, SENT, COMPLETE}));
    ASSERT_EQ(got.size(), 15u);
    // The first try is no error of the job's; only the last try counts.
    expectCounters(got[4], 3, 0, 0);
    EXPECT_TRUE(got[4].data.ErrorLogSL.join(u' ').contains(QStringLiteral("451"))) << got[4].data.ErrorLogSL.join(u' ').toStdString();
    EXPECT_EQ(got[11].data.RowNo, 1);
    expectCounters(got.back(), 3, 3, 0);
    QStringList order;
    for (const SmtpTestServer::Message &m : smtp.receivedMessages())
        order << m.rcptTos;
    EXPECT_EQ(order, (QStringList{QStringLiteral("p2@example.com"), QStringLiteral("p3@example.com"),
                                  QStringLiteral("p1@example.com")}));
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 3u);
    // A contact is recorded when it is settled, not when it is first tried. Row 1 therefore comes
    // last, and its failed first try leaves no record of its own, which keeps the count at 3.
    EXPECT_EQ(rows[2].row + u',' + rows[2].outcome, QStringLiteral("1,sent"));
}

// With tries set to 1 the 451 cannot be followed by another attempt, so it counts as an error at
// once: total 2, sent 1, errors 1. The outcome is "failed", as opposed to "refused" for a
// permanent 550.
TEST_F(SendTaskTest, TheLastTryOfATemporaryRefusalIsFinal)
{
    SmtpTestServer::Options o;
    o.tempfailOnce = {QStringLiteral("p1@example.com")};
    SmtpTestServer smtp(o);
    const TEmailerSetup j = journalJob(contactRows(2), 1);
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    expectCounters(got.back(), 2, 1, 1);
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].outcome, QStringLiteral("failed"));
    EXPECT_TRUE(rows[0].detail.contains(QStringLiteral("451")));
}

// Once the final dot has gone out, a lost connection leaves it open whether the server took the
// message. Such a contact counts among the errors and once more in TotalUnconfirmed, so the two
// must not be added up: 3 contacts are 2 sent and 1 error, and that error is the unconfirmed one.
TEST_F(SendTaskTest, AMessageLostAfterItsFinalDotIsUnconfirmed)
{
    SmtpTestServer::Options o;
    o.vanishAfterDot = {QStringLiteral("p2@example.com")};
    SmtpTestServer smtp(o);
    const TEmailerSetup j = journalJob(contactRows(3));
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    ASSERT_TRUE(got.back().hasRecord);
    expectCounters(got.back(), 3, 2, 1);
    EXPECT_EQ(got.back().data.TotalUnconfirmed, 1);
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].address + u',' + rows[1].outcome, QStringLiteral("p2@example.com,unconfirmed"));
    EXPECT_EQ(rows[2].outcome, QStringLiteral("sent"));
    // Having a record of its own, the lost message must no longer be noted in the .pending file,
    // which is blank at the end of the job.
    EXPECT_TRUE(readFile(j.JournalFile + QStringLiteral(".pending")).trimmed().isEmpty());
}

namespace {

// The recipients of the messages the server took, in order.
QStringList receivedRecipients(const SmtpTestServer &smtp)
{
    QStringList to;
    for (const SmtpTestServer::Message &m : smtp.receivedMessages())
        to << m.rcptTos;
    return to;
}

// The addresses of contactRows(n) in list order, numbered from 1; n = 0 gives an empty list.
QStringList contactAddresses(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("p%1@example.com").arg(i);
    return out;
}

} // namespace

// At three messages a connection, 20 contacts need seven connections. Running into a closed
// connection must neither count as an error nor cost a contact its mail, hence the 20, 20, 0 at
// the end.
TEST_F(SendTaskTest, AServerThatClosesAfterAFewMessagesGetsEveryContactOnce)
{
    // As many providers do: no 421, the connection just ends after three messages.
    SmtpTestServer::Options o;
    o.dropAfter = 3;
    SmtpTestServer smtp(o);
    const TEmailerSetup j = journalJob(contactRows(20));
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    ASSERT_EQ(got.back().id, COMPLETE);
    expectCounters(got.back(), 20, 20, 0);
    QStringList to = receivedRecipients(smtp);
    // A row that meets the closed connection may go out after later ones, so the order is not
    // fixed. Comparing sorted lists still catches a contact that was left out or mailed twice.
    std::sort(to.begin(), to.end());
    QStringList expected = contactAddresses(20);
    // Sorting is by text, p1, p10, p11 and so on before p2, so the expected list has to go through
    // the same sort.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(to, expected);
    const QString log = [&] {
        QStringList all;
        for (const Got &g : got)
            all << g.data.ErrorLogSL;
        return all.join(u'\n');
    }();
    EXPECT_TRUE(log.contains(QStringLiteral("The server had closed the connection. Connected again.."))) << log.toStdString();
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 20u);
    for (const JournalRow &r : rows)
        EXPECT_EQ(r.outcome, QStringLiteral("sent")) << r.address.toStdString() << ": " << r.detail.toStdString();
}

// Each connection is cut at DATA, so no message can get through, yet connecting itself works each
// time. The job therefore runs to COMPLETE with three errors and does not stall.
TEST_F(SendTaskTest, AServerThatDropsEveryMessageFailsEachRowOnceItsTriesAreSpent)
{
    SmtpTestServer::Options o;
    o.dropAt = QStringLiteral("DATA");
    SmtpTestServer smtp(o);
    const TEmailerSetup j = journalJob(contactRows(3), 2);
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    ASSERT_EQ(got.back().id, COMPLETE);
    expectCounters(got.back(), 3, 0, 3);
    // Two tries per row, each on a connection of its own.
    int prepared = 0, firstTries = 0;
    for (const Got &g : got) {
        // Adds 1 for each PREP: 3 rows with 2 tries each make the 6 expected below.
        prepared += g.id == PREP;
        if (g.id == ERROR) {
            const QString text = g.data.ErrorLogSL.join(u'\n');
            EXPECT_TRUE(text.contains(kSendError + QStringLiteral("The connection to 127.0.0.1 was lost")))
                << text.toStdString();
            // A failure that will be tried again announces it with the try's number. Three such
            // texts, one per row, mean that each row's second failure did not announce a further
            // try as the first.
            firstTries += text.contains(QStringLiteral("(try 1 of 2;"));
        }
    }
    EXPECT_EQ(prepared, 6);
    EXPECT_EQ(firstTries, 3);
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 3u);
    for (const JournalRow &r : rows)
        EXPECT_EQ(r.outcome, QStringLiteral("failed"));
    EXPECT_TRUE(smtp.receivedMessages().isEmpty());
}

// A message too large to go in one write, so that the server can cut it off
// while its body still arrives.
TEST_F(SendTaskTest, AConnectionLostBeforeTheFinalDotFailsTheContactAndItsRetrySendsIt)
{
    const QString attachment = makeTempSubdir() + QStringLiteral("/big.bin");
    QByteArray big(8 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    writeFile(attachment, big);
    // The same loss once without and once with a retry left. The server drops p1 a single time, so
    // with 1 try p1 has failed for good, while with 2 it is sent after p2.
    for (const int tries : {1, 2}) {
        SCOPED_TRACE(tries);
        SmtpTestServer::Options o;
        o.dropMidBodyOnce = {QStringLiteral("p1@example.com")};
        SmtpTestServer smtp(o);
        TEmailerSetup j = journalJob(contactRows(2), tries);
        j.EmailAttachments = {attachment};
        const std::vector<Got> got = runJob(localServer(smtp.port()), j);
        ASSERT_EQ(got.back().id, COMPLETE);
        // A server that has not seen the final dot has not accepted the message. The contact is
        // therefore failed and not unconfirmed, and trying again cannot produce a second copy.
        EXPECT_EQ(got.back().data.TotalUnconfirmed, 0);
        const std::vector<JournalRow> rows = journalRows(j.JournalFile);
        ASSERT_EQ(rows.size(), 2u);
        // With a retry p1 is settled after p2 and its record moves to second place, so it is
        // looked up by address.
        const JournalRow &p1 = rows[0].address == QStringLiteral("p1@example.com") ? rows[0] : rows[1];
        if (tries == 1) {
            expectCounters(got.back(), 2, 1, 1);
            EXPECT_EQ(p1.outcome, QStringLiteral("failed"));
            EXPECT_TRUE(p1.detail.contains(QStringLiteral("lost while sending the message"))) << p1.detail.toStdString();
            EXPECT_EQ(receivedRecipients(smtp), QStringList{QStringLiteral("p2@example.com")});
        } else {
            expectCounters(got.back(), 2, 2, 0);
            EXPECT_EQ(p1.outcome, QStringLiteral("sent"));
            EXPECT_EQ(receivedRecipients(smtp), (QStringList{QStringLiteral("p2@example.com"), QStringLiteral("p1@example.com")}));
            for (const SmtpTestServer::Message &m : smtp.receivedMessages())
                EXPECT_GT(m.data.size(), big.size()); // whole, with the attachment
        }
    }
}

TEST_F(SendTaskTest, AMessageLargerThanTheServersSizeFailsAndTheOthersGo)
{
    SmtpTestServer::Options o;
    o.announceSize = 6000; // named, not enforced: only the client can keep to it
    SmtpTestServer smtp(o);
    // The 8000 characters stand in p2's name column, and the name is merged into the message. That
    // lifts this one message above 6000 bytes while those for P1 and P3 stay below.
    const TEmailerSetup j =
        journalJob("P1,p1@example.com\n" + QByteArray(8000, 'x') + ",p2@example.com\nP3,p3@example.com\n");
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    ASSERT_EQ(got.back().id, COMPLETE);
    expectCounters(got.back(), 3, 2, 1);
    EXPECT_EQ(receivedRecipients(smtp), (QStringList{QStringLiteral("p1@example.com"), QStringLiteral("p3@example.com")}));
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].address + u',' + rows[1].outcome, QStringLiteral("p2@example.com,failed"));
    EXPECT_TRUE(rows[1].detail.contains(QStringLiteral("larger than the server's limit of 6000 bytes")))
        << rows[1].detail.toStdString();
    // The reason must reach the window's log as well as the journal. Which of the messages carries
    // it is left open, so all ERROR messages are searched.
    bool logged = false;
    for (const Got &g : got)
        logged = logged || (g.id == ERROR && g.data.ErrorLogSL.join(u' ').contains(QStringLiteral("limit of 6000 bytes")));
    EXPECT_TRUE(logged);
}

// The journal is opened before the contacts are counted, so a failure there gives STALLED with no
// TOTAL, and no mail goes out that could not be recorded.
TEST_F(SendTaskTest, AJournalThatCannotBeWrittenStopsTheJobBeforeTheFirstMail)
{
    SmtpTestServer smtp;
    TEmailerSetup j = journalJob(contactRows(2));
    writeFile(j.JournalFile, "x"); // the journal's folder would be a file
    j.JournalFile += QStringLiteral("/journal.csv");
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    ASSERT_EQ(ids(got), (std::vector<quint16>{INIT, STALLED}));
    ASSERT_TRUE(got[1].hasRecord);
    EXPECT_TRUE(got[1].data.ErrorLogSL.join(u' ').contains(QStringLiteral("journal.csv")));
    EXPECT_EQ(smtp.receivedMessages().size(), 0);
}

TEST_F(SendTaskTest, AServerThatNeverGreetsAgainStallsTheJobWithinTheGreetingWait)
{
    SmtpTestServer::Options o;
    o.dropAfter = 1;
    // After the first drop the server stays silent towards new connections, so they can end only
    // through the client's own wait for a greeting, set to half a second below.
    o.muteAfterDrop = true;
    SmtpTestServer smtp(o);
    TEmailSvr svr = localServer(smtp.port());
    svr.SvrGreetingTimeoutMs = 500;
    TEmailerSetup j = journalJob(contactRows(20), 2);
    QElapsedTimer timer;
    timer.start();
    const std::vector<Got> got = runJob(svr, j);
    // Two tries of half a second and a tenth between, not five minutes per row.
    EXPECT_LT(timer.elapsed(), 20000);
    // The row that finds the connection closed fails as before, unless the
    // close was seen before it began; the next one cannot connect.
    const std::vector<quint16> noticedLate{INIT, TOTAL, PREP, SENDING, SENT, PREP, SENDING, ERROR, PREP, STALLED};
    const std::vector<quint16> noticedEarly{INIT, TOTAL, PREP, SENDING, SENT, PREP, STALLED};
    EXPECT_TRUE(ids(got) == noticedLate || ids(got) == noticedEarly);
    ASSERT_TRUE(got.back().hasRecord);
    const QString log = got.back().data.ErrorLogSL.join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("waiting for the greeting"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Trying to connect again"))) << log.toStdString();
    EXPECT_EQ(smtp.receivedMessages().size(), 1);
    // One record for the mail that went out and one for each counted error. Contacts left
    // undecided by the stall have no record, so the journal does not claim an outcome for them.
    EXPECT_EQ(journalRows(j.JournalFile).size(), std::size_t(1 + got.back().data.TotalErrors));
}

TEST_F(SendTaskTest, StopEndsAWaitToConnectAgainAtOnce)
{
    SmtpTestServer::Options o;
    o.dropAfter = 1;
    o.muteAfterDrop = true;
    SmtpTestServer smtp(o);
    TEmailSvr svr = localServer(smtp.port());
    svr.SvrGreetingTimeoutMs = 300;
    TEmailerSetup j = journalJob(contactRows(3));
    // Ten minutes, far beyond the 60 seconds that runJob() allows. The job can end in time only if
    // the stop breaks off this wait.
    j.SvrRetry_FirstDelayMs = 600000;
    QElapsedTimer sinceStop;
    const std::vector<Got> got = runJob(svr, j, [&](const Got &g, const TaskControl &task) {
        // Row 2 is the first to be prepared after the server closed the connection. The timer is
        // invalid until started and so doubles as a flag that lets the stop be given only once.
        if (g.id == PREP && g.data.RowNo >= 2 && !sinceStop.isValid()) {
            // Long enough for the greeting wait to end and the ten minutes to begin.
            QThread::msleep(1500);
            // Started just before the stop is given, so the time compared below covers all that
            // the job needs to end.
            sinceStop.start();
            StopSendEmailTask(task);
        }
    });
    EXPECT_LT(sinceStop.elapsed(), 10000);
    ASSERT_FALSE(got.empty());
    // A stop is a regular end and gives COMPLETE, even while no connection exists; running out of
    // tries, as in the test before, gives STALLED.
    EXPECT_EQ(got.back().id, COMPLETE);
    EXPECT_EQ(got.back().data.TotalSent, 1);
    EXPECT_LE(got.back().data.TotalErrors, 1); // the row that found the connection closed, if any
    EXPECT_EQ(smtp.receivedMessages().size(), 1);
}

// What counts as not processed is total minus sent, errors and skipped: 5 - 2 - 1 - 0 leaves 2,
// and 1,000,000 - 2,500 leaves 997,500. Skipped contacts do not spoil a success, as 3 - 1 - 2
// leaves nothing, and neither does an empty list.
TEST(SendTaskText, TheLastLineIsASuccessOnlyWhenEveryContactWasSent)
{
    const struct {
        // unconfirmed is a part of errors and is not subtracted again: 4 contacts with 2 sent and
        // 2 errors leave none over, although 1 is unconfirmed. The plural follows the total and
        // not the count before it, as in "1 of 5 contacts" and "1 of 1 contact".
        int total, sent, errors, skipped, unconfirmed;
        // Decides where the reader is sent for the failed contacts: "the report lists them" when
        // true, "the log lists them" when false.
        bool report;
        QString text;
    } cases[] = {
        {3, 3, 0, 0, 0, true, QStringLiteral(" Processing completed successfully.")},
        {3, 1, 0, 2, 0, true, QStringLiteral(" Processing completed successfully.")},
        {0, 0, 0, 0, 0, false, QStringLiteral(" Processing completed successfully.")},
        {3, 0, 3, 0, 0, false, QStringLiteral(" Processing completed with errors: 3 of 3 contacts failed; the log lists them.")},
        {4, 2, 2, 0, 1, true,
         QStringLiteral(" Processing completed with errors: 2 of 4 contacts failed (1 may have been sent); the report lists "
                        "them.")},
        {5, 2, 0, 0, 0, true, QStringLiteral(" Processing stopped: 3 of 5 contacts were not processed.")},
        {5, 2, 1, 0, 0, true,
         QStringLiteral(" Processing stopped: 2 of 5 contacts were not processed, and 1 of 5 contacts failed; the report "
                        "lists them.")},
        // One contact is one, and large counts carry the locale's separators.
        {1, 0, 1, 0, 0, false, QStringLiteral(" Processing completed with errors: 1 of 1 contact failed; the log lists them.")},
        {1, 0, 0, 0, 0, false, QStringLiteral(" Processing stopped: 1 of 1 contact was not processed.")},
        {1000000, 0, 2500, 0, 1200, true,
         QStringLiteral(" Processing stopped: 997,500 of 1,000,000 contacts were not processed, and 2,500 of 1,000,000 "
                        "contacts failed (1,200 may have been sent); the report lists them.")},
    };
    // The expected texts have commas as thousands separators, which holds only under a fixed
    // locale. The default applies to the whole process, so it is set back after the loop.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto &c : cases) {
        TEmailSendingMSGDATA d;
        d.TotalEmailAddresses = c.total;
        d.TotalSent = c.sent;
        d.TotalErrors = c.errors;
        d.TotalSkipped = c.skipped;
        d.TotalUnconfirmed = c.unconfirmed;
        // EXPECT lets the loop go on after a mismatch; a fatal assertion would return before the
        // locale is restored.
        EXPECT_EQ(CompletionLogText(d, c.report), c.text);
    }
    QLocale::setDefault(QLocale::system());
}

// Three runs over one journal. The first passes over rows 1 and 2 and mails row 3, the second is
// told to resend unconfirmed contacts and mails row 2, and the third finds a list without its
// address column and stalls. The server is shared, so its message count goes 1, 2, 2.
TEST_F(SendTaskTest, AResumedJobPassesOverWhatTheJournalSettled)
{
    SmtpTestServer smtp;
    TEmailerSetup j = journalJob(contactRows(3));
    j.JournalResume = true;
    j.JournalFingerprint = QStringLiteral("f1");
    writeFile(j.JournalFile, "row,address,outcome,detail,message_id,time\r\n"
                             "1,P1@Example.com,sent,250 ok,1@x,2026-03-01T10:00:00+01:00\r\n"
                             "2,p2@example.com,unconfirmed,lost,2@x,2026-03-01T10:00:01+01:00\r\n");
    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    // Only row 3 is prepared. The two settled rows post nothing of their own; their numbers are
    // already in the record that comes with TOTAL.
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, PREP, SENDING, SENT, COMPLETE}));
    ASSERT_TRUE(got[1].hasRecord);
    EXPECT_EQ(got[1].data.TotalSkipped, 1);
    EXPECT_EQ(got[1].data.TotalUnconfirmed, 1);
    // The unconfirmed contact still counts as an error of this run, the skipped one as neither
    // sent nor error: 1 sent, 1 error and 1 skipped make up the 3.
    expectCounters(got.back(), 3, 1, 1);
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0].rcptTos, QStringList{QStringLiteral("p3@example.com")});
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    // The journal is continued and not rewritten: the two old records stay in front, and the
    // resumed run appends one for each contact, starting at index 2.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].row + u',' + rows[2].outcome, QStringLiteral("1,skipped"));
    EXPECT_EQ(rows[3].row + u',' + rows[3].outcome, QStringLiteral("2,unconfirmed"));
    EXPECT_EQ(rows[4].row + u',' + rows[4].outcome, QStringLiteral("3,sent"));
    // Still undecided: the next send of the job offers to resume it.
    const QJsonObject info = QJsonDocument::fromJson(readFile(j.JournalFile + QStringLiteral(".job"))).object();
    EXPECT_EQ(info.value(QStringLiteral("fingerprint")).toString(), QStringLiteral("f1"));
    EXPECT_EQ(info.value(QStringLiteral("total")).toInt(), 3);
    // Not finished, although the run reached COMPLETE, because the unconfirmed contact is still
    // open.
    EXPECT_FALSE(info.value(QStringLiteral("finished")).toBool());

    // Sent again to the unconfirmed contact when asked: now every contact is decided.
    j.JournalResendUnconfirmed = true;
    // TotalSent counts the mail of this run alone: 1 for row 2, while rows 1 and 3 were sent
    // earlier and are passed over.
    expectCounters(runJob(localServer(smtp.port()), j).back(), 3, 1, 0);
    EXPECT_EQ(smtp.receivedMessages().size(), 2);
    EXPECT_TRUE(QJsonDocument::fromJson(readFile(j.JournalFile + QStringLiteral(".job")))
                    .object()
                    .value(QStringLiteral("finished"))
                    .toBool());

    // A list that lost its address column is not taken for a list of new contacts.
    writeFile(j.ListDataFile, "P1\nP2\nP3\n");
    const std::vector<Got> lost = runJob(localServer(smtp.port()), j);
    // The missing column is noticed before any row is looked at, so a list without addresses does
    // not turn into three invalid contacts in the journal.
    ASSERT_EQ(ids(lost), (std::vector<quint16>{INIT, STALLED}));
    EXPECT_TRUE(lost[1].data.ErrorLogSL.join(u' ').contains(QStringLiteral("column COL_2")));
    EXPECT_EQ(smtp.receivedMessages().size(), 2);
}

namespace {

// Each message the server took, read back by Python's email parser: its
// envelope recipients, its Cc and Bcc fields, and the name and bytes (hex) of
// each attachment in order.
QJsonArray parsedMessages(const SmtpTestServer &smtp)
{
    const QString dir = makeTempSubdir(QStringLiteral("mail"));
    // Arguments come in pairs, a path and then the recipients joined by spaces. The script takes
    // them apart with the slices [1::2] and [2::2], so the two must be added together and in this
    // order.
    QStringList args;
    int n = 0;
    for (const SmtpTestServer::Message &m : smtp.receivedMessages()) {
        const QString path = dir + QStringLiteral("/%1.eml").arg(++n);
        writeFile(path, m.data);
        args << path << m.rcptTos.join(u' ');
    }
    // iter_attachments() passes over the body and yields the rest in the order of the message.
    // File contents are returned as hex because JSON cannot hold raw bytes, and Bcc as a flag that
    // tells whether the header exists at all.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, json, email, email.policy\n"
        "out = []\n"
        "for path, rcpt in zip(sys.argv[1::2], sys.argv[2::2]):\n"
        "    m = email.message_from_bytes(open(path, 'rb').read(), policy=email.policy.default)\n"
        "    out.append({'rcpt': rcpt.split(), 'to': str(m['To']), 'cc': str(m['Cc'] or ''),\n"
        "                'bcc': 'Bcc' in m, 'replyTo': str(m['Reply-To'] or ''),\n"
        "                'files': [[p.get_filename(), p.get_payload(decode=True).hex()] for p in m.iter_attachments()]})\n"
        "print(json.dumps(out))\n"), args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

} // namespace

TEST_F(SendTaskTest, EachContactGetsItsOwnAttachmentAndOneWithoutItsFileFails)
{
    SmtpTestServer smtp;
    QByteArray csv;
    for (int i = 1; i <= 20; ++i)
        csv += "P" + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com,inv" + QByteArray::number(i)
            + ".pdf\n";
    TEmailerSetup j = journalJob(csv);
    const QString dir = QFileInfo(j.ListDataFile).absolutePath();
    QDir(dir).mkdir(QStringLiteral("invoices"));
    // Rows 5 and 12 get no file. Row 12 gets a folder of that name further down, so the two
    // failures differ, and 20 contacts end as 18 sent and 2 errors.
    for (int i = 1; i <= 20; ++i)
        if (i != 5 && i != 12)
            writeFile(dir + QStringLiteral("/invoices/inv%1.pdf").arg(i), "%PDF-1.4 invoice " + QByteArray::number(i));
    // A folder where the file should be is no attachment either.
    QDir(dir).mkdir(QStringLiteral("invoices/inv12.pdf"));
    const QString terms = dir + QStringLiteral("/terms.txt");
    writeFile(terms, "the same for all");
    // Relative to the list's folder; the job attachment keeps its place after it.
    j.EmailAttachments = {QStringLiteral("invoices/[%COL_3%]"), terms};

    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    ASSERT_EQ(got.back().id, COMPLETE);
    expectCounters(got.back(), 20, 18, 2);

    const QJsonArray mail = parsedMessages(smtp);
    ASSERT_EQ(mail.size(), 18);
    for (const QJsonValue &v : mail) {
        const QJsonObject m = v.toObject();
        const QString to = m[QStringLiteral("to")].toString();
        const QString n = to.mid(1, to.indexOf(u'@') - 1);
        const QJsonArray files = m[QStringLiteral("files")].toArray();
        ASSERT_EQ(files.size(), 2) << to.toStdString();
        EXPECT_EQ(files[0].toArray()[0].toString(), QStringLiteral("inv%1.pdf").arg(n));
        EXPECT_EQ(QByteArray::fromHex(files[0].toArray()[1].toString().toLatin1()), "%PDF-1.4 invoice " + n.toLatin1());
        EXPECT_EQ(files[1].toArray()[0].toString(), QStringLiteral("terms.txt"));
    }
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 20u);
    for (const int i : {5, 12}) {
        // Row i sits at index i - 1 because a missing attachment settles the contact at once. Were
        // it tried again like a temporary refusal, its record would come after those of later
        // rows.
        const JournalRow &row = rows[std::size_t(i - 1)];
        EXPECT_EQ(row.outcome, QStringLiteral("failed"));
        EXPECT_TRUE(row.detail.contains(QStringLiteral("inv%1.pdf").arg(i))) << row.detail.toStdString();
    }
    EXPECT_TRUE(rows[4].detail.contains(QStringLiteral("does not exist"))) << rows[4].detail.toStdString();
    EXPECT_TRUE(rows[11].detail.contains(QStringLiteral("not a regular file"))) << rows[11].detail.toStdString();
}

// P1 has a usable copy address, P2 none, P3 a malformed one and P4 one that the server refuses.
// Only P3 gets no mail: a bad Cc makes the contact invalid before sending, while a refused copy
// does not keep the contact's own mail back, hence 4, 3, 1.
TEST_F(SendTaskTest, CcBccAndReplyToAreMergedPerContact)
{
    SmtpTestServer::Options o;
    o.reject = {QStringLiteral("gone@example.com")};
    SmtpTestServer smtp(o);
    TEmailerSetup j = journalJob("P1,p1@example.com,boss1@example.com,\n"
                                 "P2,p2@example.com,,\n"
                                 "P3,p3@example.com,not an address,\n"
                                 "P4,p4@example.com,gone@example.com,x@example.com\n");
    j.EmailCc = QStringLiteral("[%COL_3%]");
    // Merged per contact before it is taken as a list: P4's row gives two hidden recipients, while
    // an empty column leaves just the fixed one.
    j.EmailBcc = QStringLiteral("audit@example.com; [%COL_4%]");
    j.EmailReplyTo = QStringLiteral("[%COL_3%]");
    // Steps in where the merged Reply-To is empty, which here happens for P2 alone.
    j.SvrReplyToEmailAddr = QStringLiteral("office@example.com");

    const std::vector<Got> got = runJob(localServer(smtp.port()), j);
    expectCounters(got.back(), 4, 3, 1);
    const QJsonArray mail = parsedMessages(smtp);
    ASSERT_EQ(mail.size(), 3);
    struct Expected {
        QString rcpt, cc, replyTo;
    };
    // One entry per mail and not per row: P3 has none, so index 2 belongs to P4. The recipients
    // are compared as a string, which also fixes their order as contact, Cc, Bcc.
    const Expected expected[] = {
        {QStringLiteral("p1@example.com boss1@example.com audit@example.com"), QStringLiteral("boss1@example.com"),
         QStringLiteral("boss1@example.com")},
        // Empty after merging: no Cc, and Setup's Reply-To.
        {QStringLiteral("p2@example.com audit@example.com"), QString(), QStringLiteral("office@example.com")},
        // The server refused the copy; the contact still got it.
        {QStringLiteral("p4@example.com audit@example.com x@example.com"), QStringLiteral("gone@example.com"),
         QStringLiteral("gone@example.com")},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject m = mail[i].toObject();
        QStringList rcpt;
        for (const QJsonValue &r : m[QStringLiteral("rcpt")].toArray())
            rcpt << r.toString();
        EXPECT_EQ(rcpt.join(u' '), expected[i].rcpt);
        EXPECT_EQ(m[QStringLiteral("cc")].toString(), expected[i].cc);
        EXPECT_EQ(m[QStringLiteral("replyTo")].toString(), expected[i].replyTo);
        // Hidden recipients appear in the envelope compared above, and a Bcc header would give
        // them away to the others.
        EXPECT_FALSE(m[QStringLiteral("bcc")].toBool());
    }
    const std::vector<JournalRow> rows = journalRows(j.JournalFile);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].outcome, QStringLiteral("invalid"));
    EXPECT_TRUE(rows[2].detail.contains(QStringLiteral("Cc \"not an address\""))) << rows[2].detail.toStdString();
    EXPECT_EQ(rows[3].outcome, QStringLiteral("sent"));
    // The outcome is sent, so this detail is the only place in the record that tells of the
    // refused copy.
    EXPECT_TRUE(rows[3].detail.contains(QStringLiteral("gone@example.com: 550"))) << rows[3].detail.toStdString();
}

namespace {

// "row,address,outcome" for each contact the journal settled, by row.
QStringList outcomesByRow(const QString &journal)
{
    QStringList out;
    for (const JournalRow &r : journalRows(journal))
        out << r.row + u',' + r.address + u',' + r.outcome;
    // A retried contact is recorded after later rows, so the records are put back in list order.
    // The row number is compared as a number, since as text 10 would come before 2.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return a.section(u',', 0, 0).toInt() < b.section(u',', 0, 0).toInt();
    });
    return out;
}

} // namespace

TEST_F(SendTaskTest, EnvelopesSentAheadGiveTheOutcomesOfOneMessageAtATime)
{
    // The third contact is refused, the fifth refused for now, and the
    // connection is lost after the seventh's final dot: the same for a
    // server that offers PIPELINING as for one that does not, and the same
    // mail arrives, in far fewer round trips.
    const QStringList expected{
        QStringLiteral("1,p1@example.com,sent"), QStringLiteral("2,p2@example.com,sent"),
        QStringLiteral("3,p3@example.com,refused"), QStringLiteral("4,p4@example.com,sent"),
        QStringLiteral("5,p5@example.com,sent"), QStringLiteral("6,p6@example.com,sent"),
        QStringLiteral("7,p7@example.com,unconfirmed"), QStringLiteral("8,p8@example.com,sent"),
        QStringLiteral("9,p9@example.com,sent")};
    // Index 0 is the run with PIPELINING, index 1 the one without; each is filled from the proxy
    // at the end of its pass.
    int turns[2] = {};
    for (const bool pipelining : {true, false}) {
        SCOPED_TRACE(pipelining ? "PIPELINING" : "one command at a time");
        SmtpTestServer::Options o;
        o.noPipelining = !pipelining;
        o.reject = {QStringLiteral("p3@example.com")};
        o.tempfailOnce = {QStringLiteral("p5@example.com")};
        o.vanishAfterDot = {QStringLiteral("p7@example.com")};
        SmtpTestServer smtp(o);
        // The job talks to the server through this proxy, which counts the changes of turn that
        // the two passes are compared by.
        TcpProxy proxy(smtp.port());
        const TEmailerSetup j = journalJob(contactRows(9));
        const std::vector<Got> got = runJob(localServer(proxy.port()), j);
        ASSERT_EQ(got.back().id, COMPLETE);
        // The two errors are p3, refused for good, and p7, unconfirmed. The temporary refusal of
        // p5 does not count, as its retry was sent, and p8 and p9 go out although the connection
        // was lost before them.
        expectCounters(got.back(), 9, 7, 2);
        EXPECT_EQ(got.back().data.TotalUnconfirmed, 1);
        EXPECT_EQ(outcomesByRow(j.JournalFile), expected);
        QStringList to = receivedRecipients(smtp);
        std::sort(to.begin(), to.end());
        EXPECT_EQ(to, (QStringList{QStringLiteral("p1@example.com"), QStringLiteral("p2@example.com"),
                                   QStringLiteral("p4@example.com"), QStringLiteral("p5@example.com"),
                                   QStringLiteral("p6@example.com"), QStringLiteral("p8@example.com"),
                                   QStringLiteral("p9@example.com")}));
        EXPECT_TRUE(readFile(j.JournalFile + QStringLiteral(".pending")).trimmed().isEmpty());
        turns[pipelining ? 0 : 1] = proxy.stop();
    }
    // One command at a time waits four times a message; ahead, about once.
    EXPECT_GT(turns[0], 0);
    // Half is a loose bound for an expected ratio of about one to four; it leaves room for the
    // greeting, the new connection and the retry, which cost turns in both passes.
    EXPECT_LT(turns[0] * 2, turns[1]) << turns[0] << " against " << turns[1];
}

TEST_F(SendTaskTest, StopWhileAnEnvelopeIsAheadSendsNoBody)
{
    // The first message's 250 comes late, so the stop arrives while the
    // second's envelope is on its way behind the first's final dot.
    SmtpTestServer::Options o;
    o.extraArgs = {QStringLiteral("--delay-data-ms"), QStringLiteral("1500")};
    SmtpTestServer smtp(o);
    TcpProxy proxy(smtp.port());
    const TEmailerSetup j = journalJob(contactRows(3));
    bool stopped = false;
    const std::vector<Got> got = runJob(localServer(proxy.port()), j, [&](const Got &g, const TaskControl &task) {
        if (g.id != SENDING || stopped)
            return;
        // Set before the wait below, so that another SENDING handled in the meantime would return
        // at once.
        stopped = true;
        // The stop is held back until the second recipient has passed the proxy, which makes
        // certain that an envelope is already ahead when it arrives.
        EXPECT_TRUE(waitUntil([&] { return proxy.clientBytes().contains("RCPT TO:<p2@example.com>"); }, 10000));
        StopSendEmailTask(task);
    });
    // The second contact leaves no trace in the messages, not even a PREP, although part of its
    // envelope had been sent.
    EXPECT_EQ(ids(got), (std::vector<quint16>{INIT, TOTAL, PREP, SENDING, SENT, COMPLETE}));
    EXPECT_EQ(receivedRecipients(smtp), QStringList{QStringLiteral("p1@example.com")});
    // Nothing went after the second's DATA: no line of its body.
    const QByteArray sent = proxy.clientBytes();
    const qsizetype data = sent.lastIndexOf("DATA\r\n");
    // Makes sure that the DATA found is the second message's: it must come after p2's RCPT TO. If
    // the client had sent neither, both positions would be -1 and the check would fail too.
    ASSERT_GT(data, sent.indexOf("RCPT TO:<p2@example.com>"));
    // The 6 is the length of "DATA" with its line end. Nothing may follow, not even a final dot,
    // which would have the server accept an empty message.
    EXPECT_EQ(sent.mid(data + 6), QByteArray());
    const QStringList outcomes = outcomesByRow(j.JournalFile);
    // p2 and p3 have no record and so remain undecided in the journal, as contacts that were not
    // tried.
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("1,p1@example.com,sent")});
    EXPECT_TRUE(readFile(j.JournalFile + QStringLiteral(".pending")).trimmed().isEmpty());
}
