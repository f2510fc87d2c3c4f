#pragma once

#include "platform/base/PictureCallback.h"

#include <QByteArray>
#include <QString>

// Converts a Word document (Office Open XML) to one HTML page: a <style>
// block in the head and the body. Every picture, of drawing elements and of
// legacy VML shapes alike, is handed to the callback in document order before
// its img element is written (see PictureCallback.h). Throws TarvoloError
// naming the file when it cannot be read or is damaged.
QString convertDocxFile(const QString &path, const PrepareImageCallback &prepareImage);

// The same for a document held in memory; `displayName` names it in errors.
QString convertDocxData(const QByteArray &data, const PrepareImageCallback &prepareImage,
                        const QString &displayName);

inline constexpr qint64 kMaxDocxFileSize = 512LL * 1024 * 1024;
