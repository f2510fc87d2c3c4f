/*
 * Keeps a sorted window of the latest send times and works out from it how long the next message
 * must wait. Times of earlier runs are read from the job's journals by JobSendTimes, which passes
 * each journal through JournalSendTimes; this run's sends arrive through noteSent, directly or
 * from onTaskMessage. Both end up in m_latest, so waitMs needs only its front. noteJournals must
 * run before the first verdict if earlier sends are to count in it.
 */
#include "core/SendRateLimit.h"

#include "core/JobJournal.h"
#include "core/SendTask.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TSendRateLimit::TSendRateLimit(const TSvrThrottling &limit) : m_limit(limit) {}

// A limit of 0 or less counts as 1; otherwise waitMs would read the front of an empty vector.
int TSendRateLimit::limit() const { return std::max(1, m_limit.SvrThrottleSending_EmailLimit); }

void TSendRateLimit::noteEarlierSends(const QList<QDateTime> &times)
{
    for (const QDateTime &t : times)
        noteSent(t);
}

void TSendRateLimit::noteJournals(const TEmailerSetup &job, const QDateTime &now)
{
    if (enabled())
        noteEarlierSends(JobSendTimes(job, now.addSecs(-qint64(m_limit.SvrThrottleSending_IntervalSecs)), now));
}

void TSendRateLimit::noteSent(const QDateTime &when)
{
    // Journal times can come in any order, so each is inserted at its sorted place; equal times
    // are all kept.
    m_latest.insert(std::upper_bound(m_latest.begin(), m_latest.end(), when), when);
    // Only the latest N decide when the next one may go.
    if (static_cast<int>(m_latest.size()) > limit())
        m_latest.erase(m_latest.begin(), m_latest.end() - limit());
}

qint64 TSendRateLimit::waitMs(const QDateTime &now) const
{
    if (!enabled() || static_cast<int>(m_latest.size()) < limit())
        return 0;
    // The next message and the N before it must span the whole interval.
    const QDateTime allowed = m_latest.front().addMSecs(qint64(m_limit.SvrThrottleSending_IntervalSecs) * 1000);
    // With 20 per 600 seconds and the oldest of 20 kept times at 10:00:00, a call at 10:04:00
    // returns 360000, and one from 10:10:00 on returns 0.
    return std::max<qint64>(0, now.msecsTo(allowed));
}

TSendRateLimit::Verdict TSendRateLimit::onTaskMessage(quint16 id, const TEmailSendingMSGDATA &data,
                                                      const QDateTime &now)
{
    Verdict v;
    switch (id) {
    case MSG_SEND_TOTAL:
        // Contacts an earlier run left unconfirmed are counted in its journal.
        m_unconfirmed = data.TotalUnconfirmed;
        v.due = true;
        break;
    case MSG_SEND_SENT:
        noteSent(now);
        v.due = true;
        break;
    case MSG_SEND_ERROR:
        // The total is cumulative, so only a rise since the last message marks this error as a
        // possible send.
        if (data.TotalUnconfirmed > m_unconfirmed) {
            m_unconfirmed = data.TotalUnconfirmed;
            noteSent(now);
            v.due = true;
        }
        break;
    default:
        break;
    }
    v.due = v.due && enabled();
    // A resumed job that has nobody left to send to is not held back.
    const bool nothingLeft = id == MSG_SEND_TOTAL && data.TotalSkipped + data.TotalErrors >= data.TotalEmailAddresses;
    // due stays true even with nothing left, since the task still waits for its owner's word.
    if (v.due && !nothingLeft)
        v.waitMs = waitMs(now);
    return v;
}

namespace {

QDateTime endOfItsSecond(const QDateTime &t) { return t.time().msec() == 0 ? t.addMSecs(999) : t; }

} // namespace

QList<QDateTime> JournalSendTimes(const QList<JournalRecord> &records, const QDateTime &now)
{
    QList<QDateTime> times;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const JournalRecord &r = records[i];
        if (r.outcome == JournalOutcome::Sent) {
            times << endOfItsSecond(r.time);
        } else if (r.outcome == JournalOutcome::Unconfirmed) {
            const QDateTime next = i + 1 < records.size() ? endOfItsSecond(records[i + 1].time) : now;
            // A next record dated before this one must not move the time ahead of the record's
            // own.
            times << std::max(endOfItsSecond(r.time), next);
        }
    }
    return times;
}

QList<QDateTime> JobSendTimes(const TEmailerSetup &job, const QDateTime &since, const QDateTime &now)
{
    if (job.JournalFile.isEmpty())
        return {};
    QStringList journals{job.JournalFile};
    const QFileInfo own(job.JournalFile);
    if (!job.JournalFingerprint.isEmpty()) {
        const QDir dir = own.absoluteDir();
        for (const QString &name : dir.entryList({QStringLiteral("*.csv.job")}, QDir::Files)) {
            // Dropping ".job" turns "a.csv.job" into the journal's path, "a.csv".
            const QString path = dir.filePath(name.chopped(4));
            const QFileInfo info(path);
            // A journal untouched since then holds no send since then.
            if (info == own || !info.isFile() || info.lastModified() < since.addSecs(-1))
                continue;
            const std::optional<TJournalJobInfo> run = ReadJournalJobInfo(path);
            if (run && run->fingerprint == job.JournalFingerprint)
                journals << path;
        }
    }
    QList<QDateTime> times;
    for (const QString &path : journals) {
        // A job's first run may have no journal file yet, which simply adds no times.
        if (!QFileInfo(path).isFile())
            continue;
        try {
            for (const QDateTime &t : JournalSendTimes(ReadJournal(path), now)) {
                if (t >= since)
                    times << t;
            }
        } catch (const TarvoloError &) {
            // The send opens this journal and reports what is wrong with it.
        }
    }
    return times;
}
