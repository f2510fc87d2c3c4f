#pragma once

#include "platform/settings/PasswordProtection.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QStringList>

#include <cstdint>
#include <memory>

class QSettings;

// A per-user key/value store laid out like a registry key: named values of a
// few kinds directly under one key, and string lists as sub-keys holding
// "Count" and item values. Reads never fail: a missing, mistyped or
// unparsable value yields the default. Writes throw TarvoloError when the
// store cannot be written.
class TAppSettingsStorage
{
public:
    // The store of organization/application under the user's config folder
    // ($XDG_CONFIG_HOME); configRoot replaces that folder when given.
    TAppSettingsStorage(const QString &organization, const QString &application,
                        const QString &configRoot = QString());
    ~TAppSettingsStorage();
    TAppSettingsStorage(const TAppSettingsStorage &) = delete;
    TAppSettingsStorage &operator=(const TAppSettingsStorage &) = delete;

    QString FileName() const;
    QString KeyFileName() const;

    bool ValueExists(const QString &name) const;
    QString ReadString(const QString &name, const QString &def) const;
    void WriteString(const QString &name, const QString &text);
    std::int32_t ReadInteger(const QString &name, std::int32_t def) const;
    void WriteInteger(const QString &name, std::int32_t number);
    bool ReadBoolean(const QString &name, bool def) const;
    void WriteBoolean(const QString &name, bool flag);
    // At most 100000 entries are read, whatever "Count" says.
    void ReadStringList(const QString &name, QStringList &list, bool clearFirst, const QString &itemName) const;
    void WriteStringList(const QString &name, const QStringList &list, const QString &itemName);

    // A protected value is opened with the user's key; a plain string value
    // is taken as the clear text itself. Anything unreadable yields def, and
    // the value is marked unreadable.
    QString ReadProtectedString(const QString &name, const QString &def) const;
    // Whether a protected value was found but could not be opened (a lost,
    // replaced or refused key file).
    bool ProtectedValueUnreadable(const QString &name) const;
    // Never stores clear text: throws when the value cannot be protected.
    // Writing what the read of an unreadable value gave keeps the stored
    // value as it is, so a key file that comes back opens it again; any
    // other text replaces it.
    void WriteProtectedString(const QString &name, const QString &text);

    // Writes what is pending to the file; throws when that fails.
    void Flush();

private:
    QVariant value(const QString &name) const;

    std::unique_ptr<QSettings> m_settings; // read once; written only by Flush()
    QMap<QString, QVariant> m_values;
    TPasswordProtection m_protection;
    // Protected values that could not be opened, and what reading them gave.
    mutable QMap<QString, QString> m_unreadable;
    QString m_keyFile;
};
