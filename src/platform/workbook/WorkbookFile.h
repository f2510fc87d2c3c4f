#pragma once

#include "platform/base/LargeBuffer.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The bytes of a workbook file, read whole. A folder, a pipe or a device is
// refused (a pipe would block), and so is a file over 2 GB. Throws
// TarvoloError naming the file.
QByteArray readWorkbookBytes(const QString &path);
// The same, in memory fit for large files that are only parsed, not kept.
LargeVector<char> readWorkbookData(const QString &path);

// Builds a workbook's bytes and writes them atomically; a failure while
// building (memory, a bound) becomes a TarvoloError naming the file and
// leaves the old file untouched.
void writeWorkbookBytes(const QString &path, const std::function<QByteArray()> &build);
