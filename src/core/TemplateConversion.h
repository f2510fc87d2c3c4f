#pragma once

#include "platform/base/PictureCallback.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns a template (".htm", ".html", ".rtf", ".doc", ".docx", ".odt", compared
// exactly as written) into one HTML text, writes it whole to
// GetTempDirectory() + "template.html" and returns it. imageList is emptied
// first and receives the template's pictures in order: full paths of local
// picture files for an HTML template, "img<k><ext>" names of files extracted
// into the temporary folder for the others. Any other extension gives an
// empty text. Throws TarvoloError when the template cannot be converted.
QString ConvertTemplateToHtml(const QString &templateFile, QStringList &imageList);

// Lists the local pictures of an HTML file's img elements, in document
// order: each "src" (less a leading "file://") that names an existing
// picture file, next to the HTML file first, then as written. Files that
// are not pictures by their content are left out, so an img element cannot
// carry an arbitrary local file into a message.
void CollectTemplateImages(const QString &htmlFile, QStringList &imageList);

// The picture callback of a conversion: writes picture k to the temporary
// folder as "img<k><ext>" (k = entries of imageList + 1), appends the name
// and empties the bytes so the converter writes the placeholder.
PrepareImageCallback TemplateImageCallback(QStringList &imageList);

// What a ".doc" template really holds, told by its first bytes.
enum class WordFileKind { Rtf, Docx, Word97, Unknown };
WordFileKind DetectWordFileKind(const QByteArray &head);

// True for the signatures of PNG, JPEG, GIF, BMP, TIFF and WebP files.
bool IsPictureData(const QByteArray &head);
