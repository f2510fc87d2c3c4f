#include "core/SendAhead.h"

#include <QDateTime>

TSendAheadRate::TSendAheadRate(const TEmailerSetup &job)
    : m_await(job.AwaitSendRateVerdict), m_enabled(m_await && job.SendRateLimit.SvrThrottleSending_Enabled),
      m_limit(job.SendRateLimit)
{
    if (m_enabled)
        m_limit.noteJournals(job, QDateTime::currentDateTime());
}

void TSendAheadRate::noteSent()
{
    if (m_enabled)
        m_limit.noteSent(QDateTime::currentDateTime());
}

bool TSendAheadRate::nextMayFollowAtOnce() const
{
    if (!m_await)
        return true;
    if (!m_enabled) // an owner's word that cannot be foreseen
        return false;
    // Counted as if the message about to go were sent now: the owner counts
    // it a little later, which never makes the next one wait longer.
    TSendRateLimit after = m_limit;
    const QDateTime now = QDateTime::currentDateTime();
    after.noteSent(now);
    return after.waitMs(now) == 0;
}
