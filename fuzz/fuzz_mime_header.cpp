#include "platform/base/Error.h"
#include "platform/mime/MimeEncoding.h"
#include "platform/mime/MimeEntity.h"
#include "platform/mime/MimeHeader.h"
#include "platform/mime/MimeMessage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

// Subject, display name and Reply-To text taken from the input go through
// the header writer. The header block must keep its shape (CRLF only, every
// line a known field or a continuation, none over 78 columns), and the
// Subject must decode back to the sanitised text. The whole input also goes
// through the quoted-printable encoder, which must decode back to it with
// CRLF line breaks, in lines of at most 76 columns.
namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// RFC 2047 decoding of a value that is either plain text or a run of
// UTF-8 encoded-words separated by folding blanks.
QString decodeUnstructured(const QByteArray &value)
{
    if (!value.startsWith("=?UTF-8?"))
        return QString::fromLatin1(value);
    QByteArray bytes;
    for (const QByteArray &word : value.split(' ')) {
        check(word.startsWith("=?UTF-8?") && word.endsWith("?=") && word.size() <= 75);
        const char kind = word[8];
        const QByteArray text = word.mid(10, word.size() - 12);
        if (kind == 'B') {
            bytes += QByteArray::fromBase64(text);
            continue;
        }
        check(kind == 'Q');
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '_') {
                bytes += ' ';
            } else if (text[i] == '=') {
                check(i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0);
                bytes += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
                i += 2;
            } else {
                bytes += text[i];
            }
        }
    }
    return QString::fromUtf8(bytes);
}

// Line breaks of any kind as CRLF, as the encoder writes them.
QByteArray canonical(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

void checkQuotedPrintable(const QByteArray &input)
{
    const QByteArray encoded = Mime::encodeQuotedPrintable(input);
    QByteArray decoded;
    for (const QByteArray &rawLine : encoded.split('\n')) {
        QByteArray line = rawLine;
        if (line.endsWith('\r'))
            line.chop(1);
        check(line.size() <= 76 && !line.contains('\r'));
        check(!line.endsWith(' ') && !line.endsWith('\t') && !line.startsWith('.'));
        bool soft = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            check(c == '\t' || (c >= 32 && c <= 126));
            if (c != '=') {
                decoded += char(c);
                continue;
            }
            if (i + 1 == line.size()) {
                soft = true;
                break;
            }
            check(i + 2 < line.size() && hexValue(line[i + 1]) >= 0 && hexValue(line[i + 2]) >= 0);
            decoded += char(hexValue(line[i + 1]) * 16 + hexValue(line[i + 2]));
            i += 2;
        }
        if (!soft)
            decoded += "\r\n";
    }
    // split() yields one piece after the last line break: drop its CRLF.
    decoded.chop(2);
    check(decoded == canonical(input));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkQuotedPrintable(input);
    const QList<QByteArray> pieces = input.split('\0');
    const QString subject = QString::fromUtf8(pieces.value(0));
    const QString name = QString::fromUtf8(pieces.value(1));
    const QString replyTo = QString::fromUtf8(pieces.value(2));

    Mime::MimeMessage m;
    m.from = {name, QStringLiteral("sender@example.org")};
    m.to = {{QString(), QStringLiteral("to@example.net")}};
    m.subject = subject;
    try {
        m.replyTo = Mime::parseAddressList(replyTo);
    } catch (const TarvoloError &) {
    }
    m.body = Mime::MimeEntity::text(QStringLiteral("<p>x</p>"), "html");
    const QByteArray eml = m.toBytes();
    const QByteArray headers = eml.left(eml.indexOf("\r\n\r\n") + 2);

    static const QList<QByteArray> fields{"Date:", "From:", "Reply-To:", "To:", "Subject:", "Message-ID:",
                                          "MIME-Version:", "Content-Type:", "Content-Transfer-Encoding:"};
    QByteArray subjectValue;
    bool inSubject = false;
    for (const QByteArray &line : headers.chopped(1).split('\n')) {
        check(line.endsWith('\r'));
        const QByteArray text = line.chopped(1);
        check(!text.contains('\r'));
        const bool continuation = text.startsWith(' ') || text.startsWith('\t');
        bool known = false;
        for (const QByteArray &f : fields)
            known = known || text.startsWith(f);
        check(continuation || known);
        // Addresses are not folded inside; everything else fits 78 columns.
        if (!text.contains('@'))
            check(text.size() <= 78);
        if (!continuation)
            inSubject = text.startsWith("Subject:");
        if (inSubject)
            subjectValue += continuation ? text : text.mid(8);
    }
    if (subjectValue.startsWith(' '))
        subjectValue.remove(0, 1);
    check(decodeUnstructured(subjectValue) == Mime::sanitizeHeaderText(subject));
    return 0;
}
