#include "core/SendRateLimit.h"

#include "core/JobJournal.h"
#include "core/SendTask.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kT0(QDate(2026, 3, 1), QTime(10, 0, 0, 500));

TSvrThrottling limitOf(int n, int secs)
{
    return TSvrThrottling{true, n, secs};
}

TEmailSendingMSGDATA unconfirmedSoFar(int n)
{
    TEmailSendingMSGDATA d;
    d.TotalUnconfirmed = n;
    return d;
}

} // namespace

// No N+1 messages within the interval: the next one waits for the N-th
// latest to be a whole interval old, however the sends were spread.
TEST(SendRateLimit, TheNextMessageWaitsUntilTheNthLatestIsAnIntervalOld)
{
    const struct {
        const char *what;
        int n;
        int secs;
        QList<int> sentAtSecs;
        qint64 waitMsAt100;
    } rows[] = {
        {"fewer than N", 3, 60, {99, 100}, 0},
        {"N in the interval", 2, 60, {70, 90}, 30000},
        {"N, the older one out of the interval", 2, 60, {30, 95}, 0},
        {"a window that was over does not open a fresh one", 2, 60, {0, 100, 100}, 60000},
        {"the order of noting does not matter", 2, 60, {95, 10, 90}, 50000},
    };
    for (const auto &row : rows) {
        TSendRateLimit limit(limitOf(row.n, row.secs));
        for (int s : row.sentAtSecs)
            limit.noteSent(kT0.addSecs(s));
        EXPECT_EQ(limit.waitMs(kT0.addSecs(100)), row.waitMsAt100) << row.what;
    }
    TSendRateLimit off(TSvrThrottling{false, 1, 600});
    off.noteSent(kT0);
    EXPECT_EQ(off.waitMs(kT0), 0);
}

// The task waits for the word after the list is read, after each message
// sent and after each one that may have gone out; the earlier run's sends
// count from the start.
TEST(SendRateLimit, TaskMessagesThatAwaitAVerdictGetTheWait)
{
    TSendRateLimit limit(limitOf(2, 60));
    limit.noteEarlierSends({kT0.addSecs(-50), kT0.addSecs(-10)});
    TEmailSendingMSGDATA total = unconfirmedSoFar(1);
    total.TotalEmailAddresses = 4;
    total.TotalSkipped = 3;
    total.TotalErrors = 1; // the unconfirmed one
    TSendRateLimit::Verdict v = limit.onTaskMessage(MSG_SEND_TOTAL, total, kT0);
    EXPECT_TRUE(v.due);
    EXPECT_EQ(v.waitMs, 0) << "nobody left to send to";
    total.TotalEmailAddresses = 5;
    v = limit.onTaskMessage(MSG_SEND_TOTAL, total, kT0);
    EXPECT_TRUE(v.due);
    EXPECT_EQ(v.waitMs, 10000) << "the earlier run's two sends fill the minute";

    v = limit.onTaskMessage(MSG_SEND_SENT, unconfirmedSoFar(1), kT0.addSecs(10));
    EXPECT_TRUE(v.due);
    EXPECT_EQ(v.waitMs, 40000);
    // An error that left nothing unconfirmed sent nothing, and the task
    // does not wait after it.
    v = limit.onTaskMessage(MSG_SEND_ERROR, unconfirmedSoFar(1), kT0.addSecs(60));
    EXPECT_FALSE(v.due);
    v = limit.onTaskMessage(MSG_SEND_ERROR, unconfirmedSoFar(2), kT0.addSecs(61));
    EXPECT_TRUE(v.due);
    EXPECT_EQ(v.waitMs, 9000);
    EXPECT_FALSE(limit.onTaskMessage(MSG_SEND_PREPARING, unconfirmedSoFar(2), kT0.addSecs(62)).due);

    TSendRateLimit off;
    EXPECT_FALSE(off.onTaskMessage(MSG_SEND_SENT, unconfirmedSoFar(0), kT0).due);
}

// Sent messages count by their records' times, at the end of the written
// second; one that may have gone out counts when the journal next heard
// from a run, or now, since a run that died with it in flight may have
// handed it over at any moment before.
TEST(SendRateLimit, AJournalsSendTimesCountSentAndUnconfirmedMessages)
{
    const QDateTime t(QDate(2026, 3, 1), QTime(10, 0, 0));
    const QDateTime now = t.addSecs(3600);
    const auto rec = [&](int row, JournalOutcome o, int secs) {
        return JournalRecord{row, QStringLiteral("p%1@x.org").arg(row), o, QString(), QString(), t.addSecs(secs)};
    };
    const QList<JournalRecord> records{rec(1, JournalOutcome::Sent, 0),        rec(2, JournalOutcome::Refused, 1),
                                       rec(3, JournalOutcome::Unconfirmed, 2), rec(4, JournalOutcome::Invalid, 9),
                                       rec(5, JournalOutcome::Skipped, 10),    rec(6, JournalOutcome::Unconfirmed, 11)};
    EXPECT_EQ(JournalSendTimes(records, now),
              (QList<QDateTime>{t.addMSecs(999), t.addSecs(9).addMSecs(999), now}));
}

// A stopped run's journal and the other runs of the same job beside it
// count; other jobs and runs untouched within the interval do not.
TEST(SendRateLimit, TheJobsJournalsGiveTheEarlierSends)
{
    const QString folder = makeTempSubdir();
    const QDateTime now = JournalNow();
    const QString stamp = now.addSecs(-5).toString(Qt::ISODate);
    const QByteArray header = "row,address,outcome,detail,message_id,time\r\n";
    const auto journal = [&](const QString &name, const QString &fingerprint, int sent) {
        const QString path = folder + u'/' + name;
        QByteArray text = header;
        for (int i = 1; i <= sent; ++i)
            text += QStringLiteral("%1,p%1@x.org,sent,250 ok,%1@x,%2\r\n").arg(i).arg(stamp).toUtf8();
        writeFile(path, text);
        TJournalJobInfo info;
        info.fingerprint = fingerprint;
        info.started = now;
        WriteJournalJobInfo(path, info);
        return path;
    };
    TEmailerSetup job;
    job.JournalFile = journal(QStringLiteral("a.csv"), QStringLiteral("fp"), 2);
    journal(QStringLiteral("b.csv"), QStringLiteral("fp"), 3);
    journal(QStringLiteral("c.csv"), QStringLiteral("other"), 4);
    const QDateTime since = now.addSecs(-60);
    EXPECT_EQ(JobSendTimes(job, since, now).size(), 2) << "without a fingerprint: its own journal only";
    job.JournalFingerprint = QStringLiteral("fp");
    EXPECT_EQ(JobSendTimes(job, since, now).size(), 5);
    EXPECT_TRUE(JobSendTimes(job, now.addSecs(60), now).isEmpty()) << "nothing that recent";
    job.JournalFile = folder + QStringLiteral("/new.csv");
    EXPECT_EQ(JobSendTimes(job, since, now).size(), 5) << "a journal not yet written counts its job's others";
}
