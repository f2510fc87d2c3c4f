#pragma once

#include "core/Records.h"
#include "core/SendRateLimit.h"
#include "platform/smtp/SmtpClient.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <optional>

// A contact to send to: its row, and the tries made so far.
struct TSendAttempt {
    int row = 0;
    int tries = 0;
    QDeadlineTimer due;
};

// One contact made ready for its turn, possibly while the message before it
// was still on the wire: what its turn must say or send. Only the message's
// bytes are kept, so that two of these are two messages in memory.
struct TPreparedContact {
    enum class Kind {
        Invalid, // no usable address or copy address: problem says why
        Failed,  // a personal attachment cannot be sent: problem says why
        Stall,   // the message cannot be built: problem stalls the job
        Stopped, // the task was asked to stop while preparing it
        Message, // bytes hold the message (or messageError why it cannot be written)
    };
    TSendAttempt attempt; // as picked; its turn counts the try
    Kind kind = Kind::Message;
    QString address;
    QString problem;
    QByteArray bytes;
    QString messageError;
    QByteArray messageId;
    QStringList recipients;
    qsizetype required = 0;
    // Made before the task waited: built again at its turn, so that its
    // date is not that of before a pause.
    bool stale = false;

    bool sendable() const { return kind == Kind::Message && messageError.isEmpty(); }
    // Its envelope, to go out behind the message before it.
    SmtpEnvelope envelope(const QString &from) const { return {from, recipients, bytes.size(), required}; }
};

// The send-rate limit as the job's owner reckons it, kept on the task's side
// too: an envelope goes ahead of its message only when the limit will not
// hold that message back, since a message held back would leave the server
// waiting for its body.
class TSendAheadRate
{
public:
    explicit TSendAheadRate(const TEmailerSetup &job);
    // A message was accepted, or may have been.
    void noteSent();
    // Whether the message after the one about to go may follow it at once.
    bool nextMayFollowAtOnce() const;

private:
    bool m_await = false;
    bool m_enabled = false;
    TSendRateLimit m_limit;
};
