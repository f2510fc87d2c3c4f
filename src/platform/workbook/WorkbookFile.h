#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a workbook file, read whole. A folder, a pipe or a device is
// refused (a pipe would block), and so is a file over 2 GB. Throws
// TarvoloError naming the file.
QByteArray readWorkbookBytes(const QString &path);
