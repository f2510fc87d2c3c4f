#pragma once

#include "core/JobJournal.h"
#include "core/Records.h"
#include "platform/base/Error.h"

#include <QString>

#include <any>
#include <memory>
#include <optional>

// Where a job's messages go when they are not sent through the SMTP server:
// the send task builds each message as for sending, then hands it to the
// job's deliverer, which needs no server. A job that sends has none.
class TMessageDeliverer
{
public:
    virtual ~TMessageDeliverer() = default;
    // Delivers one contact's message (row as shown, from 1) and returns the
    // journal's detail. Throws TarvoloError when this contact's message could
    // not be delivered, TDeliveryHalted when no message can be.
    virtual QString deliver(int row, const QString &address, const QByteArray &messageBytes) = 0;
    // What the journal records for a delivered message.
    virtual JournalOutcome outcome() const = 0;
    // The journal's detail for a contact an earlier run delivered to.
    virtual QString earlierRunDetail() const = 0;
};

// The job cannot go on (a folder that cannot be written, a full disk): the
// send task stalls with this reason.
class TDeliveryHalted : public TarvoloError
{
public:
    using TarvoloError::TarvoloError;
};

// The one place that picks how a mode delivers: nothing for Send, whose
// messages go through the session's SMTP connection.
// Drafts are stored with the IMAP account of svr.
std::unique_ptr<TMessageDeliverer> CreateMessageDeliverer(const TEmailerSetup &job, const TEmailSvr &svr);
// Whether the mode sends through the SMTP server, and so needs a connection
// and keeps to the send-rate limit.
bool DeliverModeSends(TDeliverMode mode);

// The mailer thread's data for a job: a connected SMTP session when the job
// sends; otherwise a session that never connects, which the task does not use.
std::any CreateDeliverThreadData(const TEmailSvr &svr, TDeliverMode mode);

// "send", "folder", "drafts": the names the command line and the settings use.
QString DeliverModeName(TDeliverMode mode);
std::optional<TDeliverMode> DeliverModeFromName(const QString &name);
