#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

// Header fields of RFC 5322 with the encodings of RFC 2047 and 2231. All
// output is 7-bit, folded before 78 columns where the content allows it, and
// free of raw CR or LF: whatever text comes in cannot start a new field.
namespace Mime {

struct MailAddress {
    QString name;    // display name, may be empty
    QString address; // addr-spec
};

// "a@x.org, Name <b@y.org>; \"Last, First\" <c@z.org>": entries separated by
// commas or semicolons outside quotes and angle brackets; empty entries are
// skipped. Throws TarvoloError for an entry whose address cannot be used.
QList<MailAddress> parseAddressList(const QString &text);

// An addr-spec that can go into a header and an SMTP envelope as written:
// printable ASCII, no blanks, one "@" with text on both sides, none of the
// characters that delimit addresses.
bool isUsableAddress(QStringView address);

// One field, "Name: value CRLF", folded between tokens. A token that starts
// with a blank may begin a continuation line; others stay glued to the one
// before. Any CR or LF inside a token is dropped.
QByteArray foldField(const QByteArray &name, const QList<QByteArray> &tokens);

// Tokens of an unstructured value (Subject): the words as written when the
// text is plain printable ASCII, otherwise RFC 2047 encoded-words.
QList<QByteArray> unstructuredTokens(const QString &text);

// Tokens of an address list; the name is a plain phrase, a quoted-string or
// encoded-words, whichever is needed. Throws TarvoloError for an address that
// cannot be used.
QList<QByteArray> addressListTokens(const QList<MailAddress> &addresses);

// Tokens of a parameter ("; name=value"), quoted when plain ASCII fits,
// RFC 2231 otherwise. With legacyEncodedWord, a name that is not plain ASCII
// is written as a quoted RFC 2047 word instead (the "name" of Content-Type
// that older readers look for).
QList<QByteArray> parameterTokens(const QByteArray &name, const QString &value, bool legacyEncodedWord = false);

// "Tue, 15 Dec 2026 12:34:56 +0100"
QByteArray formatDate(const QDateTime &dateTime);

} // namespace Mime
