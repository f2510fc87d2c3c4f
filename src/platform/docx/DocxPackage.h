#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// Read access to the parts of an Office Open XML package (a ZIP file) with
// bounds against ZIP bombs: every part read is limited by its actual
// inflated size, not by the size the archive claims.
class DocxPackage
{
public:
    static constexpr qint64 kMaxPartSize = 256LL * 1024 * 1024;
    static constexpr qint64 kMaxTotalSize = 1024LL * 1024 * 1024;
    static constexpr qint64 kMaxEntries = 100000;

    // Opens the package held in memory. `displayName` names the file in
    // error messages. Throws TarvoloError when the data is not a ZIP file.
    DocxPackage(QByteArray data, QString displayName, qint64 maxPartSize = kMaxPartSize);
    ~DocxPackage();
    DocxPackage(const DocxPackage &) = delete;
    DocxPackage &operator=(const DocxPackage &) = delete;

    bool contains(const QString &partName) const;
    // The inflated bytes of a part; throws TarvoloError when the part is
    // missing, damaged or larger than the limits allow.
    QByteArray read(const QString &partName);
    // Like read(), but a missing part gives an empty array.
    QByteArray readOptional(const QString &partName);

    const QString &displayName() const { return m_displayName; }


private:
    struct Archive;
    QByteArray m_data;
    QString m_displayName;
    std::unique_ptr<Archive> m_archive;
    QHash<QString, qint64> m_index; // part name (no leading '/') -> entry index
    qint64 m_maxPartSize;
    qint64 m_totalRead = 0;
};
