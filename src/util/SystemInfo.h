#pragma once

#include <QByteArray>
#include <QString>

// The operating system's product name, such as "Debian GNU/Linux 12 (bookworm)".
QString OperatingSystemName();

// Physical memory available to the system now, in bytes: MemAvailable of
// /proc/meminfo, which counts the caches the kernel gives back on demand.
// Throws TarvoloError when it cannot be read.
qint64 FreePhysicalMemory();

// The MemAvailable line of a /proc/meminfo text, in bytes; -1 when missing.
qint64 ParseMemAvailable(const QByteArray &meminfo);
