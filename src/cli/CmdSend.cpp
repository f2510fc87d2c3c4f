/*
 * Runs a send from the command line. cmdSend turns the options into a server record and a job,
 * refuses combinations that contradict each other, and then either sends one test message or
 * starts the send task and waits in an event loop. Each task message goes first to printMessage,
 * which writes the known ones as JSON lines, and then to Throttle, which may pause or resume the
 * task. A complete or stalled message stops the task, and the task's end leaves the loop. The
 * status is 0 for a completed run and 2 for a stalled one or a failed test.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/JobArgs.h"
#include "cli/ServerArgs.h"
#include "cli/Json.h"
#include "core/FolderDelivery.h"
#include "core/JobJournal.h"
#include "core/SendRateLimit.h"
#include "core/SendTask.h"
#include "core/SmtpTest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Gives the text of the "msg" field. An id not listed here yields a null pointer, which makes
// printMessage skip the message.
const char *messageName(quint16 id)
{
    switch (id) {
    case MSG_SEND_INITIALIZING:
        return "INITIALIZING";
    case MSG_SEND_TOTAL:
        return "TOTAL";
    case MSG_SEND_PREPARING:
        return "PREPARING";
    case MSG_SEND_SENDING:
        return "SENDING";
    case MSG_SEND_ERROR:
        return "ERROR";
    case MSG_SEND_SENT:
        return "SENT";
    case MSG_SEND_STALLED:
        return "STALLED";
    case MSG_SEND_THROTTLED:
        return "THROTTLED";
    case MSG_SEND_COMPLETE:
        return "COMPLETE";
    default:
        return nullptr;
    }
}

void printMessage(const TaskMessage &m)
{
    const char *name = messageName(m.id);
    if (!name)
        return;
    QByteArray line = QByteArray("{\"msg\": \"") + name + '"';
    // A message without this record is still printed, with its name alone.
    if (m.value.holds<TEmailSendingMSGDATA>()) {
        const TEmailSendingMSGDATA d = m.value.record<TEmailSendingMSGDATA>();
        line += ", \"total\": " + QByteArray::number(d.TotalEmailAddresses);
        line += ", \"sent\": " + QByteArray::number(d.TotalSent);
        line += ", \"errors\": " + QByteArray::number(d.TotalErrors);
        // The log lines are joined into one string, so several errors still fit in a single JSON
        // line.
        line += ", \"error\": " + jsonString(terminalText(d.ErrorLogSL.join(u'\n')));
        // These three totals are printed only with the final message; a reader must not expect
        // them earlier.
        if (m.id == MSG_SEND_COMPLETE) {
            line += ", \"skipped\": " + QByteArray::number(d.TotalSkipped);
            line += ", \"unconfirmed\": " + QByteArray::number(d.TotalUnconfirmed);
            line += ", \"copies_not_stored\": " + QByteArray::number(d.TotalCopiesNotStored);
        }
    }
    line += '}';
    printJsonLine(line);
}

// The send window's rate limit, on the same rule: the task waits for the
// word after the list is read and after each message that may have gone out;
// a pause lasts until the next message keeps within the limit, counting the
// messages the journal shows from earlier runs.
class Throttle
{
public:
    Throttle(const TSvrThrottling &limit, const TEmailerSetup &job) : m_limit(limit)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer); // a pause cut short lets one e-mail too many through
        // The wait is worked out anew when the timer fires, not taken as over, so a pause that
        // proves too short simply leads to another one.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { decide(m_limit.waitMs(QDateTime::currentDateTime())); });
        // Done on construction, so the earlier runs are already counted when the task starts and
        // its first message asks for a verdict.
        m_limit.noteJournals(job, QDateTime::currentDateTime());
    }

    void onMessage(const TaskMessage &m)
    {
        if (!m.value.holds<TEmailSendingMSGDATA>())
            return;
        const TSendRateLimit::Verdict v =
            m_limit.onTaskMessage(m.id, m.value.record<TEmailSendingMSGDATA>(), QDateTime::currentDateTime());
        // Not every message with counters calls for an answer; without this test, progress
        // messages would resume the task or restart the timer.
        if (!v.due)
            return;
        // A shorter wait is not announced as a pause. The task is waiting for the verdict anyway,
        // and decide() still holds that back until the time is up.
        if (v.waitMs >= TSendRateLimit::kShortestPauseMs)
            PauseSendEmailTask();
        decide(v.waitMs);
    }

    // Called when the run is over; a timer still pending could otherwise resume a task that has
    // been told to stop.
    void stop() { m_timer.stop(); }

private:
    // Both a fresh verdict and an expired timer end up here. QTimer is given an int of
    // milliseconds, so a wait beyond INT_MAX, about 24.8 days, is cut to that and the rest is
    // found when the timer fires.
    void decide(qint64 waitMs)
    {
        if (waitMs > 0)
            m_timer.start(static_cast<int>(std::min<qint64>(waitMs, INT_MAX)));
        else
            ResumeSendEmailTask();
    }

    TSendRateLimit m_limit;
    QTimer m_timer;
};

// A journal that already holds records belongs to an earlier run: going on
// without saying how would mail its contacts twice.
void checkJournalUse(const TEmailerSetup &job, bool sendAgain)
{
    // Nothing to ask when there is no journal, when the user has already chosen between resuming
    // and sending again, or when the file does not exist yet.
    if (job.JournalFile.isEmpty() || job.JournalResume || sendAgain || !QFileInfo(job.JournalFile).isFile())
        return;
    try {
        // A journal that exists but holds no records counts as unused.
        if (ReadJournal(job.JournalFile).isEmpty())
            return;
    } catch (const TarvoloError &) {
        return; // not a journal: the send says so when it opens it
    }
    throw TarvoloError(QCoreApplication::translate(
                           "Cli", "The journal %1 already holds records of an earlier run. Give --resume to send "
                                  "only to the contacts it does not record as sent, or --send-again to send to "
                                  "every contact again.")
                           .arg(QDir::toNativeSeparators(job.JournalFile)));
}

// "N/MINUTES"; minutes may be a fraction so that short intervals can be tried.
TSvrThrottling parseThrottle(const QString &text)
{
    TSvrThrottling t;
    const QStringList parts = text.split(u'/');
    bool okN = false;
    bool okM = false;
    // With any number of parts other than two, both ok flags stay false, so "20" and "20/10/5"
    // fail the same check as a bad number.
    const int n = parts.size() == 2 ? parts[0].toInt(&okN) : 0;
    const double minutes = parts.size() == 2 ? parts[1].toDouble(&okM) : 0;
    // Written so that a NaN fails too.
    if (!okN || !okM || n < 1 || !(minutes > 0 && minutes <= 24 * 60))
        throw UsageError(QStringLiteral("The throttle is given as N/MINUTES, N at least 1 and MINUTES above 0, at most "
                                        "1440, for example 20/10: \"%1\".")
                             .arg(text));
    t.SvrThrottleSending_Enabled = true;
    t.SvrThrottleSending_EmailLimit = n;
    // Rounded to whole seconds and never below 1: "20/10" gives 600, "20/0.01" is 0.6 s and gives
    // 1, and "20/0.001" would round to 0 but is raised to 1.
    t.SvrThrottleSending_IntervalSecs = std::max(1, static_cast<int>(minutes * 60 + 0.5));
    return t;
}

TDeliverMode deliverModeFromArgs(const Args &a)
{
    const QString name = a.value(QStringLiteral("deliver"), QStringLiteral("send"));
    const std::optional<TDeliverMode> mode = DeliverModeFromName(name);
    if (!mode)
        throw UsageError(QStringLiteral("--deliver is send, folder or drafts: \"%1\".").arg(name));
    // Options that mean something only in folder mode are refused elsewhere, so that they are not
    // silently ignored.
    if (*mode != TDeliverMode::Folder) {
        for (const QString &option : {QStringLiteral("out-folder"), QStringLiteral("overwrite")})
            if (a.has(option))
                throw UsageError(QStringLiteral("--%1 goes with --deliver folder.").arg(option));
    }
    return *mode;
}

// Folder mode connects to no server: only the sender is taken from the
// server options.
TEmailSvr senderFromArgs(const Args &a)
{
    if (a.has(QStringLiteral("test-to")))
        throw UsageError(QStringLiteral("--test-to sends through the server: it does not go with --deliver folder."));
    TEmailSvr svr;
    // --from wins over --user, as it does for the sender address in cmdSend; the other fields keep
    // their defaults.
    svr.SvrUserName = a.value(QStringLiteral("from"), a.value(QStringLiteral("user")));
    if (svr.SvrUserName.isEmpty())
        throw UsageError(QStringLiteral("--deliver folder needs the sender's address: give --from or --user."));
    svr.SvrSenderName = a.value(QStringLiteral("sender-name"));
    return svr;
}

} // namespace

int cmdSend(const QStringList &args)
{
    const Args a(args,
                 jobOptionNames() + serverOptionNames() + imapOptionNames()
                     << QStringLiteral("throttle") << QStringLiteral("journal") << QStringLiteral("retries")
                     << QStringLiteral("retry-delay") << QStringLiteral("test-to") << QStringLiteral("row")
                     << QStringLiteral("deliver") << QStringLiteral("out-folder") << QStringLiteral("from"),
                 serverFlagNames() + imapFlagNames() << QStringLiteral("resume") << QStringLiteral("resend-unconfirmed")
                                   << QStringLiteral("send-again") << QStringLiteral("overwrite"));
    if (!a.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a.positional().first()));

    // Settled before anything else is read, because the mode decides which of the server options
    // are needed.
    const TDeliverMode mode = deliverModeFromArgs(a);
    const bool sends = DeliverModeSends(mode);
    // Drafts go to the IMAP account only: no SMTP server, no throttle.
    const bool drafts = mode == TDeliverMode::Drafts;
    TEmailSvr svr = sends ? serverFromArgs(a) : drafts ? serverFromArgs(a, false) : senderFromArgs(a);
    // Has to come before the drafts check below, which looks at the server name this call puts
    // into the record.
    imapFromArgs(a, svr);
    if (drafts) {
        if (svr.SvrImap.Server.isEmpty())
            throw UsageError(QStringLiteral("--deliver drafts needs --imap-server HOST."));
        for (const QString &option : {QStringLiteral("throttle"), QStringLiteral("test-to"),
                                      QStringLiteral("keep-sent-copy")}) {
            if (a.has(option))
                throw UsageError(QStringLiteral("--%1 does not go with --deliver drafts.").arg(option));
        }
    }
    if (sends && a.has(QStringLiteral("throttle")))
        svr.SvrThrottling = parseThrottle(a.value(QStringLiteral("throttle")));
    // The record's own value is the fallback, so without the option the default tries stay in
    // force.
    svr.SvrRetry_Tries = a.intValue(QStringLiteral("retries"), svr.SvrRetry_Tries);
    if (svr.SvrRetry_Tries < 1)
        throw UsageError(QStringLiteral("--retries counts the tries of a contact, at least 1: \"%1\".")
                             .arg(a.value(QStringLiteral("retries"))));
    // The fallback is passed in seconds and the result stored in milliseconds. Dividing by 1000.0
    // keeps the fraction: 1500 ms goes in as 1.5, where integer division would give 1.
    svr.SvrRetry_FirstDelayMs =
        secondsArg(a, QStringLiteral("retry-delay"), svr.SvrRetry_FirstDelayMs / 1000.0, true);

    // The server record must be complete by now: the sender, the retry settings and the rate limit
    // are copied from it into the job, so that both agree.
    TEmailerSetup job = jobFromArgs(a);
    // The sender's address is the user name unless --from gives another.
    job.SvrUserName = a.value(QStringLiteral("from"), svr.SvrUserName);
    job.SvrSenderName = svr.SvrSenderName;
    // --reply-to is the job's own Reply-To (jobFromArgs), merged per contact.
    job.SvrRetry_Tries = svr.SvrRetry_Tries;
    job.SvrRetry_FirstDelayMs = svr.SvrRetry_FirstDelayMs;
    // Made absolute against the current directory, so the path no longer depends on it later.
    if (a.has(QStringLiteral("journal")))
        job.JournalFile = QFileInfo(a.value(QStringLiteral("journal"))).absoluteFilePath();
    job.JournalResume = a.has(QStringLiteral("resume"));
    job.JournalResendUnconfirmed = a.has(QStringLiteral("resend-unconfirmed"));
    const bool sendAgain = a.has(QStringLiteral("send-again"));
    // Both resume options work on what a journal has recorded, so either one without a journal is
    // refused.
    if ((job.JournalResume || job.JournalResendUnconfirmed) && job.JournalFile.isEmpty())
        throw UsageError(QStringLiteral("--resume needs --journal FILE."));
    if (sendAgain && job.JournalFile.isEmpty())
        throw UsageError(QStringLiteral("--send-again needs --journal FILE."));
    if (sendAgain && job.JournalResume)
        throw UsageError(QStringLiteral("--resume and --send-again exclude each other: give one."));
    // Set only with a throttle enabled: the task then holds back until Throttle resumes it.
    job.AwaitSendRateVerdict = svr.SvrThrottling.SvrThrottleSending_Enabled;
    job.DeliverMode = mode;
    if (mode == TDeliverMode::Folder) {
        // Required in this mode alone; deliverModeFromArgs has already refused it for the others.
        job.DeliverFolder = QFileInfo(a.required(QStringLiteral("out-folder"))).absoluteFilePath();
        job.DeliverOverwrite = a.has(QStringLiteral("overwrite"));
    }
    job.SendRateLimit = svr.SvrThrottling;

    // This branch returns before the journal check, the Throttle and the event loop, none of which
    // a single test message uses.
    if (a.has(QStringLiteral("test-to"))) {
        // Only that contact's message, to the test address, as the live
        // preview's test message does.
        const int row = a.intValue(QStringLiteral("row"), 1);
        if (row < 1)
            throw UsageError(QStringLiteral("Rows are counted from 1."));
        bool success = false;
        // The outcome is known only from the log text: one line that is exactly "Success!" sets
        // the flag, and later lines cannot clear it. If that wording changes, a test that worked
        // would return 2.
        SendJobTestMessage(svr, job, row - 1, a.value(QStringLiteral("test-to")), [&success](const QString &line) {
            success = success || line == QLatin1String("Success!");
            printLogLine(line);
        });
        return success ? 0 : 2;
    }

    // This check and the next one throw before the task is started, so a refusal leaves the
    // journal and the folder as they were.
    checkJournalUse(job, sendAgain);
    if (mode == TDeliverMode::Folder && !job.DeliverOverwrite) {
        const QStringList existing = ExistingMessageFiles(job);
        if (!existing.isEmpty())
            throw TarvoloError(ExistingMessageFilesText(existing, job.DeliverFolder) +
                               QStringLiteral(" Give --overwrite to replace them; nothing was written."));
    }
    TaskEventMonitor monitor;
    Throttle throttle(svr.SvrThrottling, job);
    QEventLoop loop;
    // 1 means that no final message has come yet. If it is still 1 after the loop, the task ended
    // by itself, and its fatal error is thrown when there is one.
    int status = 1;
    // Connected before the task starts, so its first messages are not lost. The locals captured by
    // reference are all declared earlier and live until the loop has ended.
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &task, const TaskMessage &m) {
        printMessage(m);
        throttle.onMessage(m);
        if (m.id == MSG_SEND_COMPLETE || m.id == MSG_SEND_STALLED) {
            status = m.id == MSG_SEND_COMPLETE ? 0 : 2;
            throttle.stop();
            // This only tells the task to stop. The loop runs on until taskTerminated arrives, so
            // cmdSend does not return while the task is still winding down.
            task.stop();
        }
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, &loop, &QEventLoop::quit);
    const TaskControl task = StartSendEmailTask(monitor, svr, job);
    loop.exec();
    if (status == 1)
        throw TarvoloError(task.fatalError().isEmpty()
                               ? QCoreApplication::translate("Cli", "The send task ended unexpectedly.")
                               : task.fatalError());
    return status;
}
