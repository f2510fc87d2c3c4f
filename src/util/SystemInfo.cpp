/*
 * Reads the system's name and its available memory. The parsing is kept apart from the file
 * access, so it works on any text: ParseMemAvailable reports trouble as -1, and FreePhysicalMemory
 * turns that into an exception.
 */
#include "util/SystemInfo.h"

#include "platform/base/Error.h"

#include <QFile>
#include <QSysInfo>

QString OperatingSystemName() { return QSysInfo::prettyProductName(); }

qint64 ParseMemAvailable(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        // 13 is the length of "MemAvailable:". From "MemAvailable:   2048 kB" the fields are
        // "2048" and "kB", giving 2097152 bytes.
        const QList<QByteArray> fields = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 value = fields.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        const QByteArray unit = fields.value(1).toLower();
        if (unit == "kb")
            return value * 1024;
        // A number without a unit is taken as bytes; an unknown unit is refused, not guessed.
        return unit.isEmpty() ? value : -1;
    }
    return -1;
}

qint64 FreePhysicalMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // /proc files report a size of 0, so read until the end instead of by size.
    if (!file.open(QIODevice::ReadOnly))
        throw TarvoloError(QStringLiteral("The free memory cannot be read: %1").arg(file.errorString()));
    const qint64 bytes = ParseMemAvailable(file.readAll());
    if (bytes < 0)
        throw TarvoloError(QStringLiteral("The free memory cannot be read: /proc/meminfo has no MemAvailable."));
    return bytes;
}
