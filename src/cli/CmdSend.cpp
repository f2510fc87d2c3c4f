#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/JobArgs.h"
#include "cli/ServerArgs.h"
#include "cli/Json.h"
#include "core/SendTask.h"
#include "core/SmtpTest.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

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
    if (m.value.holds<TEmailSendingMSGDATA>()) {
        const TEmailSendingMSGDATA d = m.value.record<TEmailSendingMSGDATA>();
        line += ", \"total\": " + QByteArray::number(d.TotalEmailAddresses);
        line += ", \"sent\": " + QByteArray::number(d.TotalSent);
        line += ", \"errors\": " + QByteArray::number(d.TotalErrors);
        line += ", \"error\": " + jsonString(terminalText(d.ErrorLogSL.join(u'\n')));
        if (m.id == MSG_SEND_COMPLETE) {
            line += ", \"skipped\": " + QByteArray::number(d.TotalSkipped);
            line += ", \"unconfirmed\": " + QByteArray::number(d.TotalUnconfirmed);
        }
    }
    line += '}';
    printJsonLine(line);
}

// The send window's rate limit: after N e-mails reported sent within the
// interval, pause the task for the rest of the interval. The task waits for
// the word after each e-mail, so it is given on every one.
class Throttle
{
public:
    explicit Throttle(const TSvrThrottling &limit) : m_limit(limit)
    {
        m_timer.setInterval(1000);
        m_timer.setTimerType(Qt::PreciseTimer); // a pause cut short lets one e-mail too many through
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void onSent()
    {
        ++m_sentInWindow;
        if (!m_limit.SvrThrottleSending_Enabled)
            return;
        const QDateTime now = QDateTime::currentDateTime();
        if (m_sentInWindow == 1)
            m_first = now;
        m_last = now;
        if (m_sentInWindow < m_limit.SvrThrottleSending_EmailLimit) {
            ResumeSendEmailTask();
            return;
        }
        const qint64 elapsed = m_first.secsTo(m_last);
        if (elapsed > m_limit.SvrThrottleSending_IntervalSecs) {
            m_sentInWindow = 0;
            ResumeSendEmailTask();
            return;
        }
        PauseSendEmailTask();
        m_pausedSecs = static_cast<int>(m_limit.SvrThrottleSending_IntervalSecs - elapsed);
        m_timer.start();
    }

    void stop() { m_timer.stop(); }

private:
    void tick()
    {
        if (--m_pausedSecs > 0)
            return;
        m_timer.stop();
        m_sentInWindow = 0;
        ResumeSendEmailTask();
    }

    TSvrThrottling m_limit;
    int m_sentInWindow = 0;
    int m_pausedSecs = 0;
    QDateTime m_first;
    QDateTime m_last;
    QTimer m_timer;
};

// "N/MINUTES"; minutes may be a fraction so that short intervals can be tried.
TSvrThrottling parseThrottle(const QString &text)
{
    TSvrThrottling t;
    const QStringList parts = text.split(u'/');
    bool okN = false;
    bool okM = false;
    const int n = parts.size() == 2 ? parts[0].toInt(&okN) : 0;
    const double minutes = parts.size() == 2 ? parts[1].toDouble(&okM) : 0;
    // Written so that a NaN fails too.
    if (!okN || !okM || n < 1 || !(minutes > 0 && minutes <= 24 * 60))
        throw UsageError(QStringLiteral("The throttle is given as N/MINUTES, N at least 1 and MINUTES above 0, at most "
                                        "1440, for example 20/10: \"%1\".")
                             .arg(text));
    t.SvrThrottleSending_Enabled = true;
    t.SvrThrottleSending_EmailLimit = n;
    t.SvrThrottleSending_IntervalSecs = std::max(1, static_cast<int>(minutes * 60 + 0.5));
    return t;
}

} // namespace

int cmdSend(const QStringList &args)
{
    const Args a(args,
                 jobOptionNames() + serverOptionNames()
                     << QStringLiteral("throttle") << QStringLiteral("journal") << QStringLiteral("retries")
                     << QStringLiteral("retry-delay") << QStringLiteral("test-to") << QStringLiteral("row"),
                 serverFlagNames() << QStringLiteral("resume") << QStringLiteral("resend-unconfirmed"));
    if (!a.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a.positional().first()));

    TEmailSvr svr = serverFromArgs(a);
    if (a.has(QStringLiteral("throttle")))
        svr.SvrThrottling = parseThrottle(a.value(QStringLiteral("throttle")));
    svr.SvrRetry_Tries = a.intValue(QStringLiteral("retries"), svr.SvrRetry_Tries);
    if (svr.SvrRetry_Tries < 1)
        throw UsageError(QStringLiteral("--retries counts the tries of a contact, at least 1: \"%1\".")
                             .arg(a.value(QStringLiteral("retries"))));
    svr.SvrRetry_FirstDelayMs =
        secondsArg(a, QStringLiteral("retry-delay"), svr.SvrRetry_FirstDelayMs / 1000.0, true);

    TEmailerSetup job = jobFromArgs(a);
    job.SvrUserName = svr.SvrUserName;
    job.SvrSenderName = svr.SvrSenderName;
    job.SvrReplyToEmailAddr = svr.SvrReplyToEmailAddr;
    job.SvrRetry_Tries = svr.SvrRetry_Tries;
    job.SvrRetry_FirstDelayMs = svr.SvrRetry_FirstDelayMs;
    if (a.has(QStringLiteral("journal")))
        job.JournalFile = QFileInfo(a.value(QStringLiteral("journal"))).absoluteFilePath();
    job.JournalResume = a.has(QStringLiteral("resume"));
    job.JournalResendUnconfirmed = a.has(QStringLiteral("resend-unconfirmed"));
    if ((job.JournalResume || job.JournalResendUnconfirmed) && job.JournalFile.isEmpty())
        throw UsageError(QStringLiteral("--resume needs --journal FILE."));
    job.AwaitSendRateVerdict = svr.SvrThrottling.SvrThrottleSending_Enabled;

    if (a.has(QStringLiteral("test-to"))) {
        // Only that contact's message, to the test address, as the live
        // preview's test message does.
        const int row = a.intValue(QStringLiteral("row"), 1);
        if (row < 1)
            throw UsageError(QStringLiteral("Rows are counted from 1."));
        bool success = false;
        SendJobTestMessage(svr, job, row - 1, a.value(QStringLiteral("test-to")), [&success](const QString &line) {
            success = success || line == QLatin1String("Success!");
            printLogLine(line);
        });
        return success ? 0 : 2;
    }

    TaskEventMonitor monitor;
    Throttle throttle(svr.SvrThrottling);
    QEventLoop loop;
    int status = 1;
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &task, const TaskMessage &m) {
        printMessage(m);
        if (m.id == MSG_SEND_SENT) {
            throttle.onSent();
        } else if (m.id == MSG_SEND_COMPLETE || m.id == MSG_SEND_STALLED) {
            status = m.id == MSG_SEND_COMPLETE ? 0 : 2;
            throttle.stop();
            task.stop();
        }
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, &loop, &QEventLoop::quit);
    const TaskControl task = StartSendEmailTask(monitor, svr, job);
    loop.exec();
    if (status == 1)
        throw TarvoloError(task.fatalError().isEmpty() ? QStringLiteral("The send task ended unexpectedly.")
                                                       : task.fatalError());
    return status;
}
