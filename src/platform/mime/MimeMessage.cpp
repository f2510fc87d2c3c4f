/*
 * Builds the finished bytes of one message and lists the envelope addresses. Header values become
 * tokens that foldField joins and folds, then the body entity appends itself to the same buffer.
 * Bcc goes only into the envelope list, so a caller needs both results to send a message.
 */
#include "platform/mime/MimeMessage.h"

#include "platform/base/Error.h"
#include "platform/mime/MimeEncoding.h"

#include <QRandomGenerator>

namespace Mime {

void MimeMessage::clear()
{
    *this = MimeMessage();
}

QByteArray makeMessageId(const QString &senderAddress)
{
    QByteArray domain;
    const qsizetype at = senderAddress.lastIndexOf(u'@');
    if (at >= 0) {
        domain = senderAddress.mid(at + 1).toLatin1();
        for (const char c : domain)
            if (!(QChar::isLetterOrNumber(uchar(c)) && uchar(c) < 0x80) && c != '.' && c != '-')
                domain.clear();
    }
    if (domain.isEmpty())
        domain = "localhost";
    // 64 random bits beside the millisecond clock keep two ids apart even when they are made in
    // the same millisecond. Base 36 holds the random part to at most 13 letters and digits.
    const quint64 random = QRandomGenerator::global()->generate64();
    return QByteArray::number(random, 36) + '.' + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + '@'
        + domain;
}

// A date or id made here is not stored in the message, so two calls without them give different
// bytes.
QByteArray MimeMessage::toBytes() const
{
    if (!isUsableAddress(from.address))
        throw TarvoloError(QStringLiteral("The sender address \"%1\" cannot be used in a message.")
                               .arg(sanitizeHeaderText(from.address)));
    // Cc or Bcc alone is not enough, because the To field below is written unconditionally.
    if (to.isEmpty())
        throw TarvoloError(QStringLiteral("The message has no recipient."));
    if (!body)
        throw TarvoloError(QStringLiteral("The message has no body."));

    QByteArray out;
    out.reserve(body->estimatedSize() + 1024);
    out += foldField("Date", {' ' + formatDate(date.isValid() ? date : QDateTime::currentDateTime())});
    out += foldField("From", addressListTokens({from}));
    if (!replyTo.isEmpty())
        out += foldField("Reply-To", addressListTokens(replyTo));
    out += foldField("To", addressListTokens(to));
    if (!cc.isEmpty())
        out += foldField("Cc", addressListTokens(cc));
    out += foldField("Subject", unstructuredTokens(subject));
    QByteArray id = messageId;
    id.replace('\r', QByteArray()).replace('\n', QByteArray());
    out += foldField("Message-ID", {" <" + (id.isEmpty() ? makeMessageId(from.address) : id) + '>'});
    QList<QByteArray> unsubscribe;
    bool oneClick = false;
    for (const QString &uri : listUnsubscribe) {
        // Only printable ASCII goes between the brackets: nothing in a value
        // can end the field or start another.
        QByteArray value;
        for (const QChar c : uri)
            if (c.unicode() > 0x20 && c.unicode() < 0x7F && c != u'<' && c != u'>' && c != u',')
                value += char(c.unicode());
        if (value.isEmpty())
            continue;
        // The comma is glued to the entry before: two entries become " <A>," and " <B>", so a
        // folded line starts with the blank of an entry and not with a comma.
        if (!unsubscribe.isEmpty())
            unsubscribe.last() += ',';
        unsubscribe << " <" + value + '>';
        oneClick = oneClick || value.startsWith("https://");
    }
    if (!unsubscribe.isEmpty()) {
        out += foldField("List-Unsubscribe", unsubscribe);
        if (oneClick)
            out += QByteArrayLiteral("List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n");
    }
    out += QByteArrayLiteral("MIME-Version: 1.0\r\n");
    // No blank line comes before this call: the entity's own fields continue the header, and the
    // entity has to end it.
    body->write(out);
    if (!out.endsWith("\r\n"))
        out.append("\r\n", 2);
    return out;
}

QStringList MimeMessage::recipientAddresses() const
{
    // Duplicates stay in: To a, Cc b and Bcc a give a, b, a.
    QStringList list;
    for (const QList<MailAddress> *field : {&to, &cc, &bcc})
        for (const MailAddress &a : *field)
            list.append(a.address);
    return list;
}

} // namespace Mime
