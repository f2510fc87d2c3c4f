#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace Mime {

// The content of a file part, base64-encoded when a message that holds it is
// written. A small file is encoded the first time and then kept: a job
// encodes each picture and attachment once, however many messages carry it.
// A large one is read and encoded in pieces straight into each message, so a
// message costs about its encoded size and no more. A file that cannot be
// read fails every write and is tried again the next time.
class FileContent
{
public:
    // Files up to this size are kept encoded.
    static constexpr qint64 kKeptUpTo = 8 << 20;

    explicit FileContent(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }
    // Appends the encoded content without its final CRLF. Throws
    // TarvoloError naming the file.
    void appendEncoded(QByteArray &out);
    // Size of the encoded content: kept, or from the file's size.
    qsizetype encodedSizeHint();

private:
    QString m_path;
    std::mutex m_mutex;
    QByteArray m_encoded;
    bool m_done = false;
};

// One MIME entity: its header fields and either an encoded body, a file
// body or child entities. Entities are immutable once built and shared
// between messages.
class MimeEntity
{
public:
    using Ptr = std::shared_ptr<const MimeEntity>;

    // text/<subtype>; charset=utf-8, quoted-printable or base64 by content.
    static Ptr text(const QString &text, const QByteArray &subtype);
    // A file in base64 with media type, disposition ("inline" or
    // "attachment"), name and optional content id. Nothing is read yet.
    static Ptr file(const QString &path, const QString &displayName, const QByteArray &disposition,
                    const QString &contentId = QString());
    static Ptr file(std::shared_ptr<FileContent> content, const QString &displayName,
                    const QByteArray &disposition, const QString &contentId = QString());
    // multipart/<subtype> with extra Content-Type parameters already encoded
    // (such as type="text/html").
    static Ptr multipart(const QByteArray &subtype, QList<Ptr> parts, const QByteArray &extraParameters = {});

    const QByteArray &headers() const { return m_headers; }
    const QByteArray &contentType() const { return m_contentType; }
    const QList<Ptr> &parts() const { return m_parts; }
    const QByteArray &boundary() const { return m_boundary; }

    // Header fields, empty line and body; throws TarvoloError when a file
    // cannot be read.
    void write(QByteArray &out) const;
    // The header fields of this entity and then the body, without the empty
    // line, for the top level where the message's own fields come first.
    void writeBody(QByteArray &out) const;
    qsizetype estimatedSize() const;

private:
    QByteArray m_contentType; // "text/html", "multipart/related", ...
    QByteArray m_headers;     // complete fields, CRLF-terminated
    QByteArray m_body;
    std::shared_ptr<FileContent> m_file;
    QList<Ptr> m_parts;
    QByteArray m_boundary;
};

// A boundary that cannot occur in base64 or quoted-printable text ("=_"
// never appears there), so no content scan is needed.
QByteArray makeBoundary();

// Media type for a file name by its extension, "application/octet-stream"
// when unknown.
QByteArray mediaTypeForFile(const QString &fileName);

} // namespace Mime
