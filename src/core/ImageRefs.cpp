/*
 * Rewrites the src values of img tags in an HTML file, to "cid:" names for sending or to full
 * paths for previews. Both ways run alike: the tag scanner lists the values in document order,
 * pairs of old and new text are collected, and ReplaceAllOnce applies them to the raw text in one
 * pass. Replacement goes by value, not by tag position, so the same value in another attribute
 * changes too. The input is read in full before anything is written, which lets input and output
 * be one file.
 */
#include "core/ImageRefs.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/html/HtmlTagScanner.h"
#include "platform/base/FileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Values come back one per img tag, repeats included; the callers drop repeats themselves, because
// ReplaceAllOnce handles all occurrences of a key at once.
QStringList imageSources(const QString &htmlFile)
{
    QStringList refs;
    for (const HtmlTag &tag : scanHtmlFile(htmlFile))
        if (tag.name == QLatin1String("img"))
            refs.append(tag.attribute(QStringLiteral("src")));
    return refs;
}

// A byte-order mark is text like any other here and is written back as read.
QString readText(const QString &path)
{
    return readSystemText(path);
}

void writeText(const QString &path, const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    writeFileAtomically(path, encoder.encode(text));
}

// The reference as a path: the first "file://" removed. Paths keep "/",
// which is this system's separator.
QString referencePath(const QString &ref)
{
    QString value = ref;
    const qsizetype scheme = value.indexOf(QLatin1String("file://"));
    if (scheme >= 0)
        value.remove(scheme, 7);
    return value;
}

QString joinPath(const QString &folder, const QString &name)
{
    // An empty folder returns the name as it is; adding "/" would turn a relative name into one at
    // the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

bool sameExistingFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // canonicalFilePath resolves links and "..", but is empty for a missing file. The isFile tests
    // keep two missing files from counting as the same one.
    return fa.isFile() && fb.isFile() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

bool referenceNamesEntry(const QString &ref, const QString &entry, const QString &templateFolder)
{
    const QString value = referencePath(ref);
    if (value.isEmpty() || entry.isEmpty())
        return false;
    // With the folder "/t", the reference "a.png" is tried as "/t/a.png" and then as "a.png".
    QStringList candidates{value};
    if (!templateFolder.isEmpty() && QFileInfo(value).isRelative())
        candidates.prepend(joinPath(templateFolder, value));
    for (const QString &candidate : candidates)
        if (entry == candidate)
            return true;
    // Asks the disk only after the plain comparison failed, and only for absolute entries; a
    // relative one would be looked up in the current directory.
    if (QFileInfo(entry).isAbsolute())
        for (const QString &candidate : candidates)
            if (sameExistingFile(entry, candidate))
                return true;
    return false;
}

} // namespace

QString ReplaceAllOnce(const QString &text, const QList<std::pair<QString, QString>> &replacements,
                       bool wholeValuesOnly)
{
    auto opensValue = [](QChar c) { return c == u'"' || c == u'\'' || c == u'=' || c == u'(' || c.isSpace(); };
    auto closesValue = [](QChar c) { return c == u'"' || c == u'\'' || c == u'>' || c == u')' || c.isSpace(); };
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const std::pair<QString, QString> *best = nullptr;
        // Looks at the source text before pos, not at the output, so a value just inserted cannot
        // open or block a match.
        const bool atStart = !wholeValuesOnly || pos == 0 || opensValue(text[pos - 1]);
        for (const auto &r : replacements) {
            // Keys of equal length keep the earlier pair. Skipping empty keys also guarantees that
            // pos moves on after a match.
            if (!atStart || r.first.isEmpty() || (best && r.first.size() <= best->first.size())
                || !QStringView(text).sliced(pos).startsWith(r.first))
                continue;
            // Tested before best is set, so a longer key that does not end at a value's end leaves
            // a shorter match standing.
            const qsizetype end = pos + r.first.size();
            if (wholeValuesOnly && end < text.size() && !closesValue(text[end]))
                continue;
            best = &r;
        }
        if (best) {
            out += best->second;
            pos += best->first.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

void ReplaceImageRefsWithCid(const QString &htmlFile, const QStringList &templateImageList,
                             const QString &templateFolder)
{
    const QStringList refs = imageSources(htmlFile);
    QString text = readText(htmlFile);

    QList<std::pair<QString, QString>> replacements;
    QStringList seen;
    // The search goes forward only. With the list a.png, b.png and the references a.png, a web
    // address, b.png, the first becomes cid:img1, the second matches nothing and leaves nextEntry
    // at 1, and the third becomes cid:img2.
    qsizetype nextEntry = 0;
    for (const QString &ref : refs) {
        for (qsizetype j = nextEntry; j < templateImageList.size(); ++j) {
            if (!referenceNamesEntry(ref, templateImageList[j], templateFolder))
                continue;
            // An src written twice takes the number of its first picture for
            // every occurrence; the second picture stays attached, unused.
            if (!seen.contains(ref)) {
                seen.append(ref);
                replacements.append({ref, QStringLiteral("cid:img%1").arg(j + 1)});
            }
            nextEntry = j + 1;
            break;
        }
    }
    writeText(htmlFile, ReplaceAllOnce(text, replacements, true));
}

void MakeImageRefsAbsolute(const QString &inFile, const QString &outFile, const QString &folder)
{
    const QStringList refs = imageSources(inFile);
    const QString inFolder = QFileInfo(inFile).absolutePath();

    if (!folder.isEmpty()) {
        for (const QString &ref : refs) {
            const QString value = referencePath(ref);
            const QString fileName = QFileInfo(value).fileName();
            if (fileName.isEmpty())
                continue;
            const QString target = joinPath(folder, fileName);
            QString source;
            if (QFileInfo(value).isFile())
                source = value;
            else if (QFileInfo(joinPath(inFolder, fileName)).isFile())
                source = joinPath(inFolder, fileName);
            // Copying a picture onto itself would delete it first.
            if (source.isEmpty() || sameExistingFile(source, target))
                continue;
            // QFile::copy does not overwrite, so an older copy has to go first.
            QFile::remove(target);
            QFile::copy(source, target);
        }
    }

    const QString text = readText(inFile);
    QList<std::pair<QString, QString>> replacements;
    QStringList seen;
    for (const QString &ref : refs) {
        if (ref.isEmpty() || seen.contains(ref))
            continue;
        seen.append(ref);
        const QString path = joinPath(inFolder, ref);
        if (QFileInfo(path).isFile())
            replacements.append({ref, path});
    }
    writeText(outFile, ReplaceAllOnce(text, replacements, true));
}
