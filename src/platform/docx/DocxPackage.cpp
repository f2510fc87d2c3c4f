/*
 * Opens a ZIP archive held in memory, indexes its entries by lower-case part name, and inflates
 * parts on request under a limit for the single part and one for the total. The constructor builds
 * the index that the lookups rely on, and failures to open or read end in a TarvoloError naming
 * the document. The libzip handle reads directly from m_data, so those bytes must stay unchanged
 * while the archive is open.
 */
#include "platform/docx/DocxPackage.h"

#include "platform/base/Error.h"

#include <zip.h>

// Owns the libzip handle and discards it, as there is nothing to write back. Being held by a
// member, it also frees the handle when the constructor throws after opening.
struct DocxPackage::Archive {
    zip_t *zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

DocxPackage::DocxPackage(QByteArray data, QString displayName, qint64 maxPartSize)
    : m_data(std::move(data)), m_displayName(std::move(displayName)), m_archive(std::make_unique<Archive>()),
      m_maxPartSize(maxPartSize)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays with m_data.
    zip_source_t *source = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw TarvoloError(QStringLiteral("Cannot read the Word document \"%1\"").arg(m_displayName));
    }
    m_archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive->zip) {
        // A failed open does not take over the source, so it is freed here; after a successful one
        // it belongs to the archive.
        zip_source_free(source);
        zip_error_fini(&error);
        throw TarvoloError(
            QStringLiteral("The Word document \"%1\" is damaged or not a Word document (not a ZIP package)")
                .arg(m_displayName));
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(m_archive->zip, 0);
    if (count > kMaxEntries)
        throw TarvoloError(QStringLiteral("The Word document \"%1\" has too many parts").arg(m_displayName));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_archive->zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        QString partName = QString::fromUtf8(name);
        if (partName.startsWith(u'/'))
            partName.remove(0, 1);
        // Part names compare without case (OPC); the first entry wins.
        m_index.insert(partName.toLower(), i);
    }
}

DocxPackage::~DocxPackage() = default;

bool DocxPackage::contains(const QString &partName) const
{
    QString key = partName.toLower();
    if (key.startsWith(u'/'))
        key.remove(0, 1);
    return m_index.contains(key);
}

QByteArray DocxPackage::readOptional(const QString &partName)
{
    if (!contains(partName))
        return QByteArray();
    return read(partName);
}

QByteArray DocxPackage::read(const QString &partName)
{
    QString key = partName.toLower();
    if (key.startsWith(u'/'))
        key.remove(0, 1);
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        throw TarvoloError(
            QStringLiteral("The Word document \"%1\" is damaged: the part \"%2\" is missing").arg(m_displayName, partName));

    // After 1000 MiB have been read, 24 MiB of the total remain, and that replaces the usual 256
    // MiB for one part.
    const qint64 limit = std::min(m_maxPartSize, kMaxTotalSize - m_totalRead);
    zip_stat_t st;
    zip_stat_init(&st);
    // Refusing an oversized stated size here also keeps the reserve below within the limit.
    if (zip_stat_index(m_archive->zip, zip_uint64_t(*it), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
        && st.size > zip_uint64_t(limit))
        throw TarvoloError(QStringLiteral("The Word document \"%1\" is damaged: the part \"%2\" is too large")
                               .arg(m_displayName, partName));

    zip_file_t *file = zip_fopen_index(m_archive->zip, zip_uint64_t(*it), 0);
    if (!file)
        throw TarvoloError(QStringLiteral("The Word document \"%1\" is damaged: the part \"%2\" cannot be read")
                               .arg(m_displayName, partName));
    QByteArray bytes;
    // The stated size is only a hint: the limit also holds while inflating.
    if (st.valid & ZIP_STAT_SIZE)
        bytes.reserve(qsizetype(st.size));
    // Failures are noted and thrown only after zip_fclose, so the open entry is not leaked.
    bool tooLarge = false;
    bool failed = false;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        // Tested before appending, so the array does not grow past the limit.
        if (bytes.size() + n > limit) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    if (tooLarge)
        throw TarvoloError(QStringLiteral("The Word document \"%1\" is damaged: the part \"%2\" is too large")
                               .arg(m_displayName, partName));
    if (failed)
        throw TarvoloError(QStringLiteral("The Word document \"%1\" is damaged: the part \"%2\" cannot be inflated")
                               .arg(m_displayName, partName));
    // Counted for each read: fetching the same part twice uses up the total twice.
    m_totalRead += bytes.size();
    return bytes;
}
