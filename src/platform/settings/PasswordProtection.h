#pragma once

#include <QByteArray>
#include <QString>

// Keeps a password readable only by the same user: AES-256-GCM under a random
// key in a file only that user can read. The protected form starts with a
// version prefix so a later scheme can tell it apart.
class TPasswordProtection
{
public:
    // keyFile lives in a folder that is created 0700 when missing.
    explicit TPasswordProtection(const QString &keyFile);

    // Creates the key file on first use. Throws TarvoloError when the key file
    // cannot be made or is refused.
    QByteArray Protect(const QString &password) const;
    // Throws TarvoloError for a value that is not ours, was altered or was
    // protected under another key.
    QString Unprotect(const QByteArray &value) const;

    // Whether a stored value carries the protected form's prefix.
    static bool IsProtected(const QByteArray &value);

private:
    QByteArray loadKey(bool create) const;

    QString m_keyFile;
};
