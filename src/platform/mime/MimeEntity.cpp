/*
 * Builds the tree of entities that forms a message body and writes it out as bytes. The factory
 * functions fold the headers at once and encode text right there, while a file part only keeps a
 * FileContent that opens its file during a write. Writing descends the tree: headers, an empty
 * line, then the file, the entity's own body or its children between boundary lines. Base64 bodies
 * are stored and appended without their final CRLF, because the parent writes the line break that
 * precedes a boundary. A FileContent can be shared by several entities, so a mutex guards its kept
 * encoding.
 */
#include "platform/mime/MimeEntity.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/mime/MimeEncoding.h"
#include "platform/mime/MimeHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace Mime {

namespace {

// Takes off one line break at most. Left in place, it would add to the CRLF written before the
// next boundary and show up as an extra empty line.
void chopFinalCrlf(QByteArray &body)
{
    if (body.endsWith("\r\n"))
        body.chop(2);
}

// Keeps visible ASCII except angle brackets, which the caller puts around the result: "<a b>"
// becomes "ab". If nothing is left, the part gets no Content-ID field.
QByteArray contentIdValue(const QString &contentId)
{
    QByteArray id;
    for (const QChar ch : contentId) {
        const char16_t c = ch.unicode();
        if (c > 0x20 && c < 0x7F && c != u'<' && c != u'>')
            id.append(char(c));
    }
    return id;
}

// Text travels with CRLF line breaks (RFC 2045); quoted-printable does this
// as it encodes, base64 needs it first.
QByteArray canonicalLineBreaks(const QByteArray &text)
{
    if (!text.contains('\r') && !text.contains('\n'))
        return text;
    QByteArray out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.append("\r\n", 2);
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

namespace {

[[noreturn]] void throwUnreadable(const QString &path, const QString &reason)
{
    throw TarvoloError(QStringLiteral("Cannot read the file \"%1\": %2").arg(path, reason));
}

[[noreturn]] void throwUnreadable(const QString &path, const QFile &file)
{
    throwUnreadable(path, file.errorString());
}

} // namespace

qsizetype FileContent::encodedSizeHint()
{
    std::lock_guard lock(m_mutex);
    if (m_done)
        return m_encoded.size();
    // Less the final CRLF, which appendEncoded leaves out. The lower bound of 0 is for an empty
    // file, which would otherwise come to -2. The file may still change before it is read, so this
    // is good for reserving memory only.
    return qMax<qsizetype>(0, base64LinesSize(QFileInfo(m_path).size()) - 2);
}

void FileContent::appendEncoded(QByteArray &out)
{
    // Held while the file is read as well: of two threads writing the same small file, the second
    // waits and then copies the kept bytes. Writers of the same large file take turns.
    std::lock_guard lock(m_mutex);
    if (m_done) {
        out.append(m_encoded);
        return;
    }
    // A pipe or a device would block or never end.
    QFile file;
    if (const QString reason = openRegularFile(file, m_path); !reason.isEmpty())
        throwUnreadable(m_path, reason);
    if (file.size() <= kKeptUpTo) {
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throwUnreadable(m_path, file);
        m_encoded = encodeBase64Lines(data);
        chopFinalCrlf(m_encoded);
        // Set only after the whole file has been read and encoded, so an error above leaves
        // nothing half done to be reused.
        m_done = true;
        out.append(m_encoded);
        return;
    }
    // Whole lines per piece, so the lines fall where they would for the whole file.
    constexpr qint64 kPiece = 57 * 16384;
    // 57 * 16384 is 933,888 bytes, so a full piece makes 16,384 lines, and this one buffer serves
    // all pieces.
    QByteArray piece(kPiece, Qt::Uninitialized);
    const qsizetype start = out.size();
    for (;;) {
        // A failure here leaves the pieces already encoded in out, so the caller must not go on
        // using that buffer as a message.
        const qint64 n = file.read(piece.data(), kPiece);
        if (n < 0)
            throwUnreadable(m_path, file);
        if (n == 0)
            break;
        appendBase64Lines(out, QByteArrayView(piece.constData(), n));
    }
    // out may already hold headers and other parts. For an empty file nothing was appended, and
    // cutting two bytes would damage what came before.
    if (out.size() > start)
        out.chop(2);
}

MimeEntity::Ptr MimeEntity::text(const QString &text, const QByteArray &subtype)
{
    auto e = std::make_shared<MimeEntity>();
    e->m_contentType = "text/" + subtype;
    const QByteArray utf8 = text.toUtf8();
    const bool base64 = isMostlyNonAscii(utf8);
    e->m_headers = foldField("Content-Type", {' ' + e->m_contentType + ';', " charset=utf-8"})
        + (base64 ? QByteArrayLiteral("Content-Transfer-Encoding: base64\r\n")
                  : QByteArrayLiteral("Content-Transfer-Encoding: quoted-printable\r\n"));
    // The base64 encoder ends its last line with a CRLF, which is cut below. The quoted-printable
    // encoder adds none at the end, so any final break there belongs to the text and stays.
    e->m_body = base64 ? encodeBase64Lines(canonicalLineBreaks(utf8)) : encodeQuotedPrintable(utf8);
    if (base64)
        chopFinalCrlf(e->m_body);
    return e;
}

MimeEntity::Ptr MimeEntity::file(const QString &path, const QString &displayName, const QByteArray &disposition,
                                 const QString &contentId)
{
    return file(std::make_shared<FileContent>(path), displayName, disposition, contentId);
}

MimeEntity::Ptr MimeEntity::file(std::shared_ptr<FileContent> content, const QString &displayName,
                                 const QByteArray &disposition, const QString &contentId)
{
    auto e = std::make_shared<MimeEntity>();
    // The shown name decides the media type, and the path is used only when that name is empty.
    e->m_contentType = mediaTypeForFile(displayName.isEmpty() ? content->path() : displayName);
    QList<QByteArray> type{' ' + e->m_contentType};
    QList<QByteArray> disp{' ' + disposition};
    if (!displayName.isEmpty()) {
        type.last().append(';');
        // The name goes out twice: here with encoded-words for older readers, and below as
        // filename in the extended form. The semicolon is put on the token before, so that a fold
        // cannot move it to the start of a line.
        type += parameterTokens("name", displayName, true);
        disp.last().append(';');
        disp += parameterTokens("filename", displayName);
    }
    e->m_headers = foldField("Content-Type", type) + QByteArrayLiteral("Content-Transfer-Encoding: base64\r\n");
    const QByteArray id = contentIdValue(contentId);
    if (!id.isEmpty())
        e->m_headers += foldField("Content-ID", {" <" + id + '>'});
    e->m_headers += foldField("Content-Disposition", disp);
    e->m_file = std::move(content);
    return e;
}

MimeEntity::Ptr MimeEntity::multipart(const QByteArray &subtype, QList<Ptr> parts, const QByteArray &extraParameters)
{
    auto e = std::make_shared<MimeEntity>();
    e->m_contentType = "multipart/" + subtype;
    e->m_boundary = makeBoundary();
    QList<QByteArray> tokens{' ' + e->m_contentType + ';'};
    if (!extraParameters.isEmpty())
        tokens.append(' ' + extraParameters + ';');
    tokens.append(" boundary=\"" + e->m_boundary + '"');
    e->m_headers = foldField("Content-Type", tokens);
    e->m_parts = std::move(parts);
    return e;
}

void MimeEntity::write(QByteArray &out) const
{
    out.append(m_headers);
    out.append("\r\n", 2);
    writeBody(out);
}

void MimeEntity::writeBody(QByteArray &out) const
{
    if (m_file) {
        m_file->appendEncoded(out);
        return;
    }
    if (m_parts.isEmpty()) {
        out.append(m_body);
        return;
    }
    // The CRLF after a part belongs to the boundary line that follows it, not to the part.
    for (const Ptr &part : m_parts) {
        out.append("--", 2);
        out.append(m_boundary);
        out.append("\r\n", 2);
        part->write(out);
        out.append("\r\n", 2);
    }
    out.append("--", 2);
    out.append(m_boundary);
    out.append("--\r\n", 4);
}

qsizetype MimeEntity::estimatedSize() const
{
    // The 64 spare bytes cover the empty line and, in a multipart, the closing boundary line of 45
    // bytes. The 8 per part below cover its dashes and two line breaks, which take 6.
    qsizetype size = m_headers.size() + m_body.size() + 64;
    if (m_file)
        size += m_file->encodedSizeHint();
    for (const Ptr &part : m_parts)
        size += part->estimatedSize() + m_boundary.size() + 8;
    return size;
}

QByteArray makeBoundary()
{
    // 128 random bits as 32 hex digits. Padding each word to 8 digits keeps the length at 39, well
    // under the 70 characters MIME allows. Each multipart gets its own, so the closing line of an
    // inner one cannot be taken for that of the outer one.
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    QByteArray b = "=_Part_";
    for (const quint32 w : words)
        b += QByteArray::number(w, 16).rightJustified(8, '0');
    return b;
}

QByteArray mediaTypeForFile(const QString &fileName)
{
    static const QMimeDatabase db;
    // Matching by extension looks at the name alone, so the file is not opened and need not exist.
    const QMimeType type = db.mimeTypeForFile(QFileInfo(fileName).fileName(), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QByteArrayLiteral("application/octet-stream");
    return type.name().toLatin1();
}

} // namespace Mime
