#pragma once

#include "platform/base/PictureCallback.h"

#include <QByteArray>
#include <QString>

// RTF to HTML: a "<style>" block with the converter's style rules followed by
// the body. Pictures go through onPicture once each, in document order,
// before their img element is written (see PictureCallback.h).

// Reads and converts an RTF file. Throws TarvoloError naming the file when it
// cannot be read or is not a usable RTF document; errors thrown by onPicture
// pass through unchanged.
QString convertRtfFile(const QString &path, const PrepareImageCallback &onPicture);

// Converts RTF held in memory. Throws TarvoloError on damaged input.
QString convertRtfToHtml(const QByteArray &rtf, const PrepareImageCallback &onPicture);
