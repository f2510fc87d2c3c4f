#include "platform/settings/AppSettingsStorage.h"

#include "platform/base/Error.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kMaxListEntries = 100000;

QString keyFilePath(const QString &root, const QString &organization, const QString &application)
{
    const QString base = root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : root;
    return base + u'/' + organization + u'/' + application + QStringLiteral(".key");
}

bool isIntegerType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A fresh process reads every number back as text, so text is the common case.
bool parseInteger(const QVariant &v, std::int32_t &out)
{
    bool ok = false;
    qlonglong n = 0;
    if (isIntegerType(v)) {
        n = v.toLongLong(&ok);
    } else if (v.typeId() == QMetaType::QString) {
        n = v.toString().toLongLong(&ok, 10);
    }
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

} // namespace

TAppSettingsStorage::TAppSettingsStorage(const QString &organization, const QString &application,
                                         const QString &configRoot)
    : m_protection(keyFilePath(configRoot, organization, application)),
      m_keyFile(keyFilePath(configRoot, organization, application))
{
    if (configRoot.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    else
        m_settings = std::make_unique<QSettings>(configRoot + u'/' + organization + u'/' + application
                                                     + QStringLiteral(".conf"),
                                                 QSettings::IniFormat);
    m_settings->setFallbacksEnabled(false);
}

TAppSettingsStorage::~TAppSettingsStorage() = default;

QString TAppSettingsStorage::FileName() const { return m_settings->fileName(); }
QString TAppSettingsStorage::KeyFileName() const { return m_keyFile; }

bool TAppSettingsStorage::ValueExists(const QString &name) const { return m_settings->contains(name); }

QString TAppSettingsStorage::ReadString(const QString &name, const QString &def) const
{
    const QVariant v = m_settings->value(name);
    if (!v.isValid())
        return def;
    // An unquoted text with commas comes back from the file as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    if (v.typeId() == QMetaType::QString || isIntegerType(v) || v.typeId() == QMetaType::Bool)
        return v.toString();
    return def;
}

void TAppSettingsStorage::WriteString(const QString &name, const QString &text) { m_settings->setValue(name, text); }

std::int32_t TAppSettingsStorage::ReadInteger(const QString &name, std::int32_t def) const
{
    std::int32_t n = def;
    return parseInteger(m_settings->value(name), n) ? n : def;
}

void TAppSettingsStorage::WriteInteger(const QString &name, std::int32_t number) { m_settings->setValue(name, number); }

bool TAppSettingsStorage::ReadBoolean(const QString &name, bool def) const
{
    const QVariant v = m_settings->value(name);
    if (!v.isValid())
        return def;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        for (const char *yes : {"TRUE", "YES", "Y"})
            if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
                return true;
        for (const char *no : {"FALSE", "NO", "N"})
            if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
                return false;
    }
    std::int32_t n = 0;
    return parseInteger(v, n) ? n != 0 : def;
}

void TAppSettingsStorage::WriteBoolean(const QString &name, bool flag)
{
    m_settings->setValue(name, flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void TAppSettingsStorage::ReadStringList(const QString &name, QStringList &list, bool clearFirst,
                                         const QString &itemName) const
{
    if (clearFirst)
        list.clear();
    const QString countName = name + QStringLiteral("/Count");
    if (m_settings->contains(countName)) {
        // A damaged count must not make us read for ever.
        const std::int32_t count = std::min(ReadInteger(countName, 0), kMaxListEntries);
        for (std::int32_t i = 0; i < count; ++i)
            list.append(ReadString(name + u'/' + itemName + QString::number(i), QString()));
        return;
    }
    if (m_settings->contains(name)) {
        const QString text = ReadString(name, QString());
        if (!text.isEmpty())
            list.append(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    }
}

void TAppSettingsStorage::WriteStringList(const QString &name, const QStringList &list, const QString &itemName)
{
    const QString countName = name + QStringLiteral("/Count");
    const std::int32_t previous = ReadInteger(countName, 0);
    const auto n = static_cast<std::int32_t>(list.size());
    for (std::int32_t i = 0; i < n; ++i)
        WriteString(name + u'/' + itemName + QString::number(i), list.at(i));
    for (std::int32_t i = n; i < previous; ++i)
        m_settings->remove(name + u'/' + itemName + QString::number(i));
    WriteInteger(countName, n);
}

QString TAppSettingsStorage::ReadProtectedString(const QString &name, const QString &def) const
{
    const QVariant v = m_settings->value(name);
    if (v.typeId() == QMetaType::QByteArray) {
        try {
            return m_protection.Unprotect(v.toByteArray());
        } catch (const TarvoloError &) {
            return def;
        }
    }
    return ReadString(name, def);
}

void TAppSettingsStorage::WriteProtectedString(const QString &name, const QString &text)
{
    m_settings->setValue(name, m_protection.Protect(text));
}

void TAppSettingsStorage::Flush()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw TarvoloError(QStringLiteral("The settings could not be written to %1.").arg(m_settings->fileName()));
}
