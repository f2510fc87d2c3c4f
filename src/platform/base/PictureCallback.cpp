/*
 * Turns a picture's extension into the media type for its data address by searching a small fixed
 * table, and answers image/bmp when no entry matches.
 */
#include "platform/base/PictureCallback.h"

QString pictureMediaType(const QString &extension)
{
    static const struct {
        const char *extension;
        const char *mediaType;
    } kTypes[] = {
        {".png", "image/png"},   {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
        {".tif", "image/tiff"},  {".tiff", "image/tiff"}, {".svg", "image/svg+xml"}, {".emf", "image/emf"},
        {".wmf", "image/wmf"},   {".pict", "image/x-pict"},
    };
    // The table is in lower case, so ".PNG" has to be folded before it can match.
    const QString e = extension.toLower();
    for (const auto &t : kTypes)
        if (e == QLatin1String(t.extension))
            return QString::fromLatin1(t.mediaType);
    return QStringLiteral("image/bmp");
}
