/*
 * Assembles a ZIP archive in memory with libzip and returns its bytes, so no temporary file is
 * needed. The DOCX builder wraps a body fragment in a document element, puts that part first in
 * the list and hands everything to the ZIP builder.
 */
#include "PackageBuilder.h"

#include <zip.h>

#include <stdexcept>

QByteArray buildZip(const QList<std::pair<QString, QByteArray>> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create zip");
    // Closing the archive drops its reference to the source, so this extra one keeps the buffer
    // alive for reading back.
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : parts) {
        // The final 0 leaves ownership with `parts`; libzip reads these bytes only at zip_close,
        // so they must outlive the loop.
        zip_source_t *s = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A repeated name replaces the earlier entry, so an extra part can override
        // word/document.xml.
        if (zip_file_add(zip, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("cannot add zip entry");
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write zip");
    QByteArray out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    out.resize(qsizetype(size));
    zip_source_read(buffer, out.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

QByteArray buildDocx(const QByteArray &body, const QList<std::pair<QString, QByteArray>> &extraParts)
{
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>"
        + body + "</w:body></w:document>";
    QList<std::pair<QString, QByteArray>> parts{{QStringLiteral("word/document.xml"), document}};
    parts += extraParts;
    return buildZip(parts);
}
