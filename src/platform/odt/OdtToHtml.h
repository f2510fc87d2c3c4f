#pragma once

#include "platform/base/PictureCallback.h"

#include <QByteArray>
#include <QString>

// Converts an OpenDocument text (.odt, as LibreOffice writes it) to one HTML
// page: a <style> block in the head and the body. Every picture is handed to
// the callback in document order before its img element is written (see
// PictureCallback.h). Throws TarvoloError naming the file when it cannot be
// read or is damaged.
QString convertOdtFile(const QString &path, const PrepareImageCallback &prepareImage);

// The same for a document held in memory; `displayName` names it in errors.
QString convertOdtData(const QByteArray &data, const PrepareImageCallback &prepareImage, const QString &displayName);

inline constexpr qint64 kMaxOdtFileSize = 512LL * 1024 * 1024;
