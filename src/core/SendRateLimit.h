#pragma once

#include "core/Records.h"

#include <QDateTime>
#include <QList>

#include <vector>

struct JournalRecord;

// The send-rate limit of one job: at most N messages in any T seconds. It
// counts the messages the job's journals show as sent or unconfirmed as well
// as those this run sends, so that a pause, a stop, a resume or a crash never
// opens a fresh counting window. The send window and tarvolo-cli both decide
// with it.
class TSendRateLimit
{
public:
    explicit TSendRateLimit(const TSvrThrottling &limit = TSvrThrottling());

    bool enabled() const { return m_limit.SvrThrottleSending_Enabled; }
    // Messages sent before this run, in any order.
    void noteEarlierSends(const QList<QDateTime> &times);
    // Those of them within the interval before now that the job's journals
    // show (JobSendTimes); nothing when the limit is off.
    void noteJournals(const TEmailerSetup &job, const QDateTime &now);
    void noteSent(const QDateTime &when);
    // How long the next message must wait at now; 0 when it may start.
    qint64 waitMs(const QDateTime &now) const;

    // The send task waits for its owner's word after MSG_SEND_TOTAL, after
    // each MSG_SEND_SENT and after an error that may have sent the message
    // (unconfirmed). due says whether this message is one of them; waitMs is
    // then how long to pause the task first (0: resume it at once).
    struct Verdict {
        bool due = false;
        qint64 waitMs = 0;
    };
    // A shorter wait holds the next message back without a pause the user
    // sees: once the limit is reached, messages keep the pace of the first N,
    // and a pause with its status and log line for each would be noise.
    static constexpr qint64 kShortestPauseMs = 1000;
    Verdict onTaskMessage(quint16 id, const TEmailSendingMSGDATA &data, const QDateTime &now);

private:
    int limit() const;

    TSvrThrottling m_limit;
    std::vector<QDateTime> m_latest; // the latest sends, at most N, oldest first
    int m_unconfirmed = 0;
};

// When each message of a journal may have reached the server, in file
// order: a sent one by its record's time; an unconfirmed one by the next
// record's time, or by now when none follows (a run that died with it in
// flight may have handed it over at any moment before). Times written in
// whole seconds count at the end of their second.
QList<QDateTime> JournalSendTimes(const QList<JournalRecord> &records, const QDateTime &now);

// The send times from since on that the job's journal holds and, for a
// journal of the program's own, the other runs of the same job beside it. A
// journal that cannot be read adds nothing: the send itself says why.
QList<QDateTime> JobSendTimes(const TEmailerSetup &job, const QDateTime &since, const QDateTime &now);
