#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Transfer and header encodings of RFC 2045, 2047 and 2231. Every function
// returns 7-bit text; nothing here emits a bare CR or LF except the CRLF line
// ends of encoded bodies.
namespace Mime {

// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray encodeBase64Lines(const QByteArray &data);
// The same appended to out; data of whole lines (a multiple of 57 bytes)
// continues in the next call as if both had been one.
void appendBase64Lines(QByteArray &out, QByteArrayView data);
// Bytes encodeBase64Lines makes of this many bytes.
qint64 base64LinesSize(qint64 bytes);

// Quoted-printable for text: CR, LF and CRLF in data become hard line breaks
// (CRLF), lines are soft-broken before 76 columns, and a dot that would start
// a line is encoded so the body survives servers that do not dot-stuff.
QByteArray encodeQuotedPrintable(const QByteArray &data);

// True when more than a third of the bytes are outside ASCII, where base64
// is shorter than quoted-printable.
bool isMostlyNonAscii(const QByteArray &data);

// RFC 2047 encoded-words ("=?UTF-8?Q?...?=" or "?B?") for text, split on
// character boundaries so that no word exceeds maxWordLength. Q words use
// only the characters allowed inside a phrase, so the result fits a display
// name as well as an unstructured field.
QList<QByteArray> encodeWords(QStringView text, int maxWordLength = 66);

// The value of an RFC 2231 parameter: name*=utf-8''%XX... when it fits in
// maxLength, otherwise continuations name*0*=..., name*1*=... Returns the
// "attribute=value" pieces; the caller joins them with ";".
QList<QByteArray> encodeExtendedParameter(const QByteArray &name, QStringView value, int maxLength = 66);

// A quoted-string with backslash escapes; value must be printable ASCII.
QByteArray quoteString(QStringView value);

// Header text made safe: every control character becomes a blank, and a
// CRLF pair becomes a single blank. A value cannot break out of its field.
QString sanitizeHeaderText(QStringView text);

bool isPrintableAscii(QStringView text);

} // namespace Mime
