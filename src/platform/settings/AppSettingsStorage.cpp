/*
 * Holds one application's settings in memory: the constructor loads the store into m_values, reads
 * and writes work on that map, and only Flush() puts it back. Values from the file mostly come
 * back as text while values set in this run keep their type, so the readers accept both. Protected
 * strings are kept as encrypted byte arrays, and m_unreadable remembers those that could not be
 * opened so that saving their fallback does not destroy them. Outside Windows, Flush() writes a
 * scratch copy, checks it against the map and only then replaces the store.
 */
#include "platform/settings/AppSettingsStorage.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

constexpr std::int32_t kMaxListEntries = 100000;

// Puts the key file beside the settings: root "/r", organization "Org" and application "App" give
// "/r/Org/App.key".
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
    // Stays false for types that are neither integer nor text, which makes them fail below.
    bool ok = false;
    qlonglong n = 0;
    if (isIntegerType(v)) {
        n = v.toLongLong(&ok);
    } else if (v.typeId() == QMetaType::QString) {
        n = v.toString().toLongLong(&ok, 10);
    }
    // The range is tested before the cast, so the text "2147483648" is refused instead of wrapping
    // to a negative number.
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

// What a value reads back as from the file, whatever type it was set with.
QVariant storedForm(const QVariant &v)
{
    // Byte arrays and lists are compared as they are. As strings, bytes that are not valid UTF-8
    // could look alike, and so would different lists of several items, which toString() turns into
    // empty text. Everything else compares as text, so the number 5 matches the "5" read from the
    // file.
    if (v.typeId() == QMetaType::QByteArray)
        return v;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    return v.toString();
}

} // namespace

TAppSettingsStorage::TAppSettingsStorage(const QString &organization, const QString &application,
                                         const QString &configRoot)
    : m_protection(keyFilePath(configRoot, organization, application)),
      m_keyFile(keyFilePath(configRoot, organization, application))
{
    // Without a root the platform's own store is used, which is the registry on Windows. A given
    // root means an INI file on every platform.
    if (configRoot.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    else
        m_settings = std::make_unique<QSettings>(configRoot + u'/' + organization + u'/' + application
                                                     + QStringLiteral(".conf"),
                                                 QSettings::IniFormat);
    // With fallbacks on, allKeys() would also list values from organization-wide and system-wide
    // stores, and Flush() would then write them out as this user's own.
    m_settings->setFallbacksEnabled(false);
    // Everything is held here and only Flush() writes the store: QSettings
    // would otherwise save on its own, through a path that loses a full disk.
    for (const QString &key : m_settings->allKeys())
        m_values.insert(key, m_settings->value(key));
}

TAppSettingsStorage::~TAppSettingsStorage() = default;

QString TAppSettingsStorage::FileName() const { return m_settings->fileName(); }
QString TAppSettingsStorage::KeyFileName() const { return m_keyFile; }

QVariant TAppSettingsStorage::value(const QString &name) const
{
    // A missing name gives an invalid QVariant, which the readers take as the sign to return their
    // default.
    return m_values.value(name);
}

bool TAppSettingsStorage::ValueExists(const QString &name) const { return m_values.contains(name); }

QString TAppSettingsStorage::ReadString(const QString &name, const QString &def) const
{
    const QVariant v = value(name);
    if (!v.isValid())
        return def;
    // An unquoted text with commas comes back from the file as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    // A byte array matches none of these types, so the encrypted form of a protected value is not
    // handed out as text but gives the default.
    if (v.typeId() == QMetaType::QString || isIntegerType(v) || v.typeId() == QMetaType::Bool)
        return v.toString();
    return def;
}

void TAppSettingsStorage::WriteString(const QString &name, const QString &text) { m_values.insert(name, text); }

std::int32_t TAppSettingsStorage::ReadInteger(const QString &name, std::int32_t def) const
{
    std::int32_t n = def;
    return parseInteger(value(name), n) ? n : def;
}

void TAppSettingsStorage::WriteInteger(const QString &name, std::int32_t number) { m_values.insert(name, number); }

// Tries a real bool first, then the words, then a number: "yes" is true, "0" is false, "2" is
// true, and "maybe" gives the default.
bool TAppSettingsStorage::ReadBoolean(const QString &name, bool def) const
{
    const QVariant v = value(name);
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
    m_values.insert(name, flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void TAppSettingsStorage::ReadStringList(const QString &name, QStringList &list, bool clearFirst,
                                         const QString &itemName) const
{
    if (clearFirst)
        list.clear();
    // A list has two possible forms, and Count wins when it exists. With name "Recent", itemName
    // "Item" and a Count of 2, the entries are "Recent/Item0" and "Recent/Item1". Without Count, a
    // single text under the name itself is split into lines.
    const QString countName = name + QStringLiteral("/Count");
    if (m_values.contains(countName)) {
        // A damaged count must not make us read for ever.
        const std::int32_t count = std::min(ReadInteger(countName, 0), kMaxListEntries);
        // A missing item is added as an empty string, so the later ones keep their positions. A
        // negative count adds nothing.
        for (std::int32_t i = 0; i < count; ++i)
            list.append(ReadString(name + u'/' + itemName + QString::number(i), QString()));
        return;
    }
    if (m_values.contains(name)) {
        const QString text = ReadString(name, QString());
        // Splitting an empty text would give one empty entry, so it is left out. The pattern tries
        // \r\n first, or such a line end would count as two.
        if (!text.isEmpty())
            list.append(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    }
}

void TAppSettingsStorage::WriteStringList(const QString &name, const QStringList &list, const QString &itemName)
{
    const QString countName = name + QStringLiteral("/Count");
    // Must be read before Count is overwritten below, since it tells which old items are left
    // over: going from 5 entries to 3 removes items 3 and 4.
    const std::int32_t previous = ReadInteger(countName, 0);
    const auto n = static_cast<std::int32_t>(list.size());
    for (std::int32_t i = 0; i < n; ++i)
        WriteString(name + u'/' + itemName + QString::number(i), list.at(i));
    for (std::int32_t i = n; i < previous; ++i)
        m_values.remove(name + u'/' + itemName + QString::number(i));
    // Written for an empty list too. A Count of 0 makes ReadStringList() return no entries instead
    // of falling back to a single text under the name.
    WriteInteger(countName, n);
}

QString TAppSettingsStorage::ReadProtectedString(const QString &name, const QString &def) const
{
    const QVariant v = value(name);
    // The type tells the two kinds apart: Protect() yields byte arrays, and QSettings keeps them
    // distinct from text in its file.
    if (v.typeId() == QMetaType::QByteArray) {
        try {
            const QString text = m_protection.Unprotect(v.toByteArray());
            // The key may have come back since an earlier failed read, so the old mark has to go.
            m_unreadable.remove(name);
            return text;
        } catch (const TarvoloError &) {
            // Keeps the default that was handed out, because WriteProtectedString() recognises an
            // unchanged fallback by comparing with it.
            m_unreadable.insert(name, def);
            return def;
        }
    }
    return ReadString(name, def);
}

bool TAppSettingsStorage::ProtectedValueUnreadable(const QString &name) const { return m_unreadable.contains(name); }

void TAppSettingsStorage::WriteProtectedString(const QString &name, const QString &text)
{
    const auto unreadable = m_unreadable.constFind(name);
    if (unreadable != m_unreadable.cend() && *unreadable == text)
        return;
    // Protect() may throw. It runs before the insert, so the old value and its mark then stay as
    // they were.
    m_values.insert(name, m_protection.Protect(text));
    m_unreadable.remove(name);
}

void TAppSettingsStorage::Flush()
{
    const auto failed = [this] {
        return TarvoloError(QStringLiteral("The settings could not be written to %1.").arg(m_settings->fileName()));
    };
#ifdef Q_OS_WIN
    // The registry has no file to lose.
    m_settings->clear();
    // The whole map is written after the clear, so names removed from m_values disappear from the
    // registry too.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw failed();
#else
    // QSettings does not notice when the last part of its file fails to reach
    // a full disk, and leaves the file short or empty. So it writes a scratch
    // copy, which is read back under a name it has never seen (it caches what
    // it wrote by name) and compared; only a complete copy replaces the store,
    // through a write that does check.
    static std::atomic<int> serial{0};
    // The process id separates running programs and the serial separates calls within one, so two
    // flushes never share a scratch file.
    const QString stem = m_settings->fileName() + QStringLiteral(".%1-%2")
                                                      .arg(QCoreApplication::applicationPid())
                                                      .arg(serial.fetch_add(1));
    const QString written = stem + QStringLiteral(".new");
    const QString checked = stem + QStringLiteral(".check");
    // Runs on every way out, including the throws below. Removing a file that is not there does no
    // harm.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(written);
        QFile::remove(checked);
    });
    {
        // The block ends this object before the file is renamed, so it cannot write to the old
        // name later.
        QSettings scratch(written, QSettings::IniFormat);
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            scratch.setValue(it.key(), it.value());
        scratch.sync();
        if (scratch.status() != QSettings::NoError)
            throw failed();
    }
    if (!QFileInfo::exists(written)) {
        // Nothing to write: QSettings makes no file for an empty store.
        if (!m_values.isEmpty())
            throw failed();
        // An existing store is emptied, or its old values would return at the next start. One that
        // does not exist is not created.
        if (QFileInfo::exists(m_settings->fileName()))
            writePrivateFileAtomically(m_settings->fileName(), QByteArray());
        return;
    }
    if (!QFile::rename(written, checked))
        throw failed();
    QSettings check(checked, QSettings::IniFormat);
    const QStringList keys = check.allKeys();
    // The loop below cannot notice a lost key whose stored form is empty, since a missing value
    // compares equal to it. The count does.
    if (keys.size() != m_values.size())
        throw failed();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (storedForm(check.value(it.key())) != storedForm(it.value()))
            throw failed();
    // The bytes of the checked file are copied as they are, so what was compared is what gets
    // stored. Until this point the real store has not been touched.
    try {
        // Only the user reads the store, like the key beside it.
        writePrivateFileAtomically(m_settings->fileName(), readWholeFile(checked));
    } catch (const TarvoloError &e) {
        throw TarvoloError(failed().message() + u' ' + e.message());
    }
#endif
}
