/*
 * Encodes bodies as base64 or quoted-printable lines, and header values as encoded-words, extended
 * parameters or quoted-strings. The encoders for words and extended parameters walk the text one
 * character at a time through a shared helper and open a new word or piece when the next character
 * would pass the length limit. The share of non-ASCII bytes decides between the B and Q forms of
 * encoded-words. No state is kept between calls, and quoteString relies on its caller to have
 * checked the text.
 */
#include "platform/mime/MimeEncoding.h"

#include <algorithm>
#include <cstring>

namespace Mime {

namespace {

const char kHex[] = "0123456789ABCDEF";

void appendHexEscape(QByteArray &out, char prefix, unsigned char c)
{
    out.append(prefix);
    out.append(kHex[c >> 4]);
    out.append(kHex[c & 15]);
}

// Characters a Q encoded-word may carry literally in any header position
// (RFC 2047 section 5, rule 3).
bool isQPhraseLiteral(unsigned char c)
{
    // Blank, "=", "?" and "_" are missing because they have a meaning of their own in a Q word;
    // encodeWords writes a blank as "_" and the others as escapes.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*'
        || c == '+' || c == '-' || c == '/';
}

// attr-char of RFC 2231 / RFC 5987.
bool isAttrChar(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // The apostrophe, "*" and "%" are missing because they are syntax in an extended parameter, so
    // they are percent-escaped.
    switch (c) {
    case '!': case '#': case '$': case '&': case '+': case '-': case '.': case '^': case '_': case '`': case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

// The text split into the UTF-8 bytes of each character, so encoders never
// cut a character in two.
template <typename Fn>
void forEachCharacterUtf8(QStringView text, Fn fn)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        // A surrogate pair is one character in two UTF-16 units and must be converted as a whole;
        // an unpaired surrogate is passed on by itself.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            length = 2;
        fn(text.sliced(i, length).toUtf8());
        i += length - 1;
    }
}

} // namespace

QByteArray encodeBase64Lines(const QByteArray &data)
{
    QByteArray out;
    out.reserve(base64LinesSize(data.size()));
    appendBase64Lines(out, data);
    return out;
}

void appendBase64Lines(QByteArray &out, QByteArrayView data)
{
    // fromRawData wraps the bytes without copying them, so they must stay valid until toBase64 has
    // returned.
    const QByteArray flat = QByteArray::fromRawData(data.data(), data.size()).toBase64();
    // 57 input bytes make exactly one line of 76 characters. A piece of any other length ends in a
    // shorter line that gets its CRLF too, so such a piece may only come last.
    for (qsizetype pos = 0; pos < flat.size(); pos += 76) {
        out.append(flat.constData() + pos, std::min<qsizetype>(76, flat.size() - pos));
        out.append("\r\n", 2);
    }
}

qint64 base64LinesSize(qint64 bytes)
{
    // Four characters for each started group of three bytes, then two for the CRLF of each started
    // line. 58 bytes make 20 groups, so 80 characters on two lines, 84 in all.
    const qint64 flat = (bytes + 2) / 3 * 4;
    return flat + (flat + 75) / 76 * 2;
}

QByteArray encodeQuotedPrintable(const QByteArray &data)
{
    // Written through a pointer into a buffer grown ahead of need: this runs
    // over every body of every message, and appending byte by byte cost as
    // much as everything else in building one.
    QByteArray out;
    const qsizetype n = data.size();
    out.resize(n + n / 8 + 16);
    char *w = out.data();
    const char *end = w + out.size();
    // Makes sure that need more bytes fit. Growing can move the buffer, so the write pointer is
    // rebuilt from its offset and the end is taken again.
    auto reserve = [&](qsizetype need) {
        if (end - w >= need)
            return;
        const qsizetype used = w - out.constData();
        out.resize(used + std::max<qsizetype>(used / 2, need) + 64);
        w = out.data() + used;
        end = out.constData() + out.size();
    };
    auto escape = [&](unsigned char c) {
        *w++ = '=';
        *w++ = kHex[c >> 4];
        *w++ = kHex[c & 15];
    };
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    int column = 0;
    // The end of the data counts as a line end, so a blank in last place is escaped like one
    // before a line break.
    auto isBreak = [&](qsizetype i) { return i >= n || p[i] == '\r' || p[i] == '\n'; };
    // Printable characters, and blanks not at a line's end, go as they are.
    auto plain = [&](qsizetype i) {
        const unsigned char c = p[i];
        return (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !isBreak(i + 1));
    };
    for (qsizetype i = 0; i < n; ++i) {
        // Most of a body is runs of such characters well inside a line:
        // copied whole.
        if (column < 74 && !(column == 0 && p[i] == '.')) {
            // Stopping at column 74 leaves the last columns to the code below, which decides on
            // soft breaks. A dot in column 0 goes there too, since it must be escaped.
            const qsizetype stop = std::min(n, i + (74 - column));
            qsizetype j = i;
            while (j < stop && plain(j))
                ++j;
            if (j > i) {
                reserve(j - i);
                std::memcpy(w, p + i, size_t(j - i));
                w += j - i;
                column += int(j - i);
                // The loop's own increment then lands on j, the first byte not copied.
                i = j - 1;
                continue;
            }
        }
        reserve(8); // a soft break, an escape and a line break at most
        const unsigned char c = p[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            *w++ = '\r';
            *w++ = '\n';
            column = 0;
            continue;
        }
        const bool lineEnds = isBreak(i + 1);
        const bool literal = ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds))
            && !(c == '.' && column == 0);
        const int width = literal ? 1 : 3;
        // Keep one column for the "=" of a soft break, unless this is the
        // last character of the line anyway.
        const int limit = lineEnds ? 76 : 75;
        // With more text on the line, an escape at column 72 ends at 75 and leaves room for the
        // "="; at column 73 it would end at 76 and moves to the next line. Right before a line end
        // it may stay at column 73.
        if (column + width > limit) {
            *w++ = '=';
            *w++ = '\r';
            *w++ = '\n';
            column = 0;
            // Whether the byte may go literally was settled before the break, when the column was
            // not 0. A dot that now opens the new line needs its escape all the same.
            if (c == '.') {
                escape(c);
                column = 3;
                continue;
            }
        }
        if (literal)
            *w++ = char(c);
        else
            escape(c);
        column += width;
    }
    // The buffer was grown ahead of need, so only the bytes before the write pointer belong to the
    // result.
    out.truncate(w - out.constData());
    return out;
}

bool isMostlyNonAscii(const QByteArray &data)
{
    qsizetype high = 0;
    for (const char c : data)
        if (static_cast<unsigned char>(c) >= 0x80)
            ++high;
    // UTF-8 bytes are counted, not characters. With 9 bytes, 3 high ones give 9 > 9, false, and 4
    // give 12 > 9, true; empty data gives false.
    return high * 3 > data.size();
}

QList<QByteArray> encodeWords(QStringView text, int maxWordLength)
{
    const QByteArray utf8 = text.toUtf8();
    const bool useB = isMostlyNonAscii(utf8);
    const QByteArray prefix = useB ? QByteArrayLiteral("=?UTF-8?B?") : QByteArrayLiteral("=?UTF-8?Q?");
    // The payload gets what the 10-byte prefix and the closing "?=" leave: 66 - 10 - 2 = 54 by
    // default. The floor of 12 lets a four-byte character fit, which takes 12 columns in Q and 8
    // in B, though a very small maxWordLength is then exceeded.
    const int room = std::max(12, maxWordLength - int(prefix.size()) - 2);

    QList<QByteArray> words;
    QByteArray payload; // Q: encoded text; B: raw bytes still to be encoded
    // In B mode the payload is still raw, so its length is worked out as the base64 it will
    // become.
    auto payloadLength = [&](const QByteArray &raw) { return useB ? ((raw.size() + 2) / 3) * 4 : raw.size(); };
    auto flush = [&] {
        if (payload.isEmpty())
            return;
        // Base64 is made for each word separately, so each word can be decoded without its
        // neighbours.
        words.append(prefix + (useB ? payload.toBase64() : payload) + "?=");
        payload.clear();
    };
    forEachCharacterUtf8(text, [&](const QByteArray &ch) {
        QByteArray piece;
        if (useB) {
            piece = ch;
        } else {
            for (const char b : ch) {
                const auto c = static_cast<unsigned char>(b);
                if (c == ' ')
                    piece.append('_');
                else if (isQPhraseLiteral(c))
                    piece.append(char(c));
                else
                    appendHexEscape(piece, '=', c);
            }
        }
        // The character is measured before it is added, so one that does not fit opens the next
        // word instead of being split.
        if (!payload.isEmpty() && payloadLength(payload + piece) > room)
            flush();
        payload.append(piece);
    });
    flush();
    return words;
}

QList<QByteArray> encodeExtendedParameter(const QByteArray &name, QStringView value, int maxLength)
{
    QList<QByteArray> chars;
    forEachCharacterUtf8(value, [&](const QByteArray &ch) {
        QByteArray piece;
        for (const char b : ch) {
            const auto c = static_cast<unsigned char>(b);
            if (isAttrChar(c))
                piece.append(char(c));
            else
                appendHexEscape(piece, '%', c);
        }
        chars.append(piece);
    });
    QByteArray whole;
    for (const QByteArray &c : chars)
        whole += c;
    const QByteArray single = name + "*=utf-8''" + whole;
    if (single.size() <= maxLength)
        return {single};

    QList<QByteArray> pieces;
    QByteArray chunk;
    // Only piece 0 names the character set. The "*" before "=" marks a piece as percent-encoded,
    // and the number gives its place.
    auto head = [&](int index) {
        return name + '*' + QByteArray::number(index) + "*=" + (index == 0 ? QByteArrayLiteral("utf-8''") : QByteArray());
    };
    for (const QByteArray &c : chars) {
        // The head is measured with the index this piece will get, since the number grows from one
        // digit to two. A chunk takes its first character without a check, so a long name can give
        // pieces over maxLength, but no text is lost.
        if (!chunk.isEmpty() && head(int(pieces.size())).size() + chunk.size() + c.size() > maxLength) {
            pieces.append(head(int(pieces.size())) + chunk);
            chunk.clear();
        }
        chunk += c;
    }
    // An empty value still yields one piece, so the parameter itself does not vanish.
    if (!chunk.isEmpty() || pieces.isEmpty())
        pieces.append(head(int(pieces.size())) + chunk);
    return pieces;
}

QByteArray quoteString(QStringView value)
{
    QByteArray out;
    out.reserve(value.size() + 2);
    out.append('"');
    for (const QChar ch : value) {
        // Only the low byte of each UTF-16 unit is kept, which is why the value must be ASCII.
        const char c = char(ch.unicode());
        if (c == '"' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    out.append('"');
    return out;
}

QString sanitizeHeaderText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only a CRLF pair shortens the text; other control characters and the Unicode line and
        // paragraph separators are replaced one for one.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.append(u' ');
            ++i;
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0x85) {
            out.append(u' ');
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

bool isPrintableAscii(QStringView text)
{
    // Empty text counts as printable, while tabs and line breaks do not.
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7E)
            return false;
    return true;
}

} // namespace Mime
