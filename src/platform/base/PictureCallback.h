#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Called by the document converters once per picture, in document order,
// before the picture's img element is written. The callee may take the
// bytes (and empty them) and may change the extension (with its leading dot;
// ".bmp" when the converter cannot tell). When the bytes come back empty the
// element's src is exactly "data:image/bitmap;base64,", a placeholder the
// caller replaces; otherwise it is a complete data address of the bytes.
using PrepareImageCallback =
    std::function<void(QByteArray &bytes, QString &extension, int width, int height, int mappingMode)>;

// The src written for a picture whose bytes were taken by the callback.
inline constexpr char kPicturePlaceholder[] = "data:image/bitmap;base64,";

// The media type of a picture by its extension (with the dot), for the data
// address of a picture the callback left alone; unknown kinds are bitmaps.
QString pictureMediaType(const QString &extension);
