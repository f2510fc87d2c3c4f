#pragma once

#include "platform/mime/MimeEntity.h"
#include "platform/mime/MimeHeader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Mime {

// One e-mail: the header fields the program sets and a body entity. The
// writer adds Date, Message-ID and MIME-Version on its own.
class MimeMessage
{
public:
    // Empties every field and the body, ready for the next contact.
    void clear();

    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    // Envelope only: never written into the header.
    QList<MailAddress> bcc;
    QList<MailAddress> replyTo;
    QString subject;
    QDateTime date;      // invalid: the time of writing
    QByteArray messageId; // without angle brackets; empty: made when written
    // List-Unsubscribe addresses (mailto: or https:), ready to be written;
    // an https one adds the one-click List-Unsubscribe-Post field.
    QStringList listUnsubscribe;
    MimeEntity::Ptr body;

    // The complete message with CRLF line ends, ending in CRLF, not yet
    // dot-stuffed. Throws TarvoloError when an address cannot be used or a
    // file part cannot be read.
    QByteArray toBytes() const;

    // The addresses of To, then Cc, then Bcc, for the SMTP envelope.
    QStringList recipientAddresses() const;
};

// "<random>.<time>@<domain of the sender>"; "localhost" when the sender has
// no usable domain.
QByteArray makeMessageId(const QString &senderAddress);

} // namespace Mime
