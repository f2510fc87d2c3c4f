#pragma once

#include <QString>
#include <QStringList>

// Rewrites the picture references of a converted template ("template.html")
// in place so that each one names its inline part: "cid:img" + n, where n is
// the position (1-based) of the picture in templateImageList. References are
// the "src" values of the file's img tags, taken in document order; each is
// matched to the next image-list entry that names the same file (the entry
// itself, templateFolder + the reference, or the same file on disk). A
// reference with no attached picture (a web address, a missing file) is left
// as written, so a reference never names another picture's part.
// Only whole attribute values are rewritten (see ReplaceAllOnce).
// templateFolder is the folder of the user's HTML template, against which
// its relative references were resolved; RTF and Word templates list bare
// names that equal their references. Throws TarvoloError naming the file.
void ReplaceImageRefsWithCid(const QString &htmlFile, const QStringList &templateImageList,
                             const QString &templateFolder);

// For the previews: writes outFile with the img references of inFile that
// name an existing file next to inFile replaced by that file's full path
// (whole attribute values only, see ReplaceAllOnce).
// With a folder, every referenced picture is first copied into it (a failed
// copy is ignored). inFile and outFile may be the same file.
void MakeImageRefsAbsolute(const QString &inFile, const QString &outFile, const QString &folder = QString());

// Replaces, in one pass from left to right, each occurrence of a key by its
// value, the longest key winning where several start at one place. Text
// already written is never looked at again, so one replacement cannot be
// rewritten by a later one. Empty keys are ignored. With wholeValuesOnly an
// occurrence counts only where it stands as a whole value: after a quote,
// "=", "(" or a blank and before a quote, ">", ")" or a blank, so "pic.png"
// does not rewrite the end of "http://web.example/pic.png".
QString ReplaceAllOnce(const QString &text, const QList<std::pair<QString, QString>> &replacements,
                       bool wholeValuesOnly = false);
