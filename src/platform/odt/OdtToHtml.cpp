/*
 * Drives the conversion of a text document from file or memory to one HTML page. The file entry
 * point reads everything and hands it to the in-memory one, which sets up the package and the
 * converter and rewords their exceptions as TarvoloError with the document's name. The run itself
 * loads styles, outline levels and note settings before it walks the body.
 */
#include "platform/odt/OdtToHtml.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/odt/OdtConverter.h"

#include <QFile>

namespace odt {

Converter::Converter(Package &package, const PrepareImageCallback &prepareImage)
    : m_package(package), m_prepareImage(prepareImage)
{
}

QString Converter::run()
{
    // The parsed documents are members because m_styles keeps node handles into them, which are
    // valid just as long as the documents live.
    if (!m_package.parse("content.xml", m_contentDoc))
        throw workbookxml::Damaged("it has no content part");
    // The result is ignored on purpose: without this part the styles root is an empty node, which
    // load accepts.
    m_package.parse("styles.xml", m_stylesDoc);
    const xml_node content = m_contentDoc.child("office:document-content");
    m_styles.load(m_stylesDoc.child("office:document-styles"), content);
    m_outlineLevels = readListLevels(m_styles.outlineStyle(), m_styles);

    // Footnotes count 1, 2, 3 and endnotes i, ii, iii unless the document says otherwise.
    for (const auto kind : {wordproc::NoteKind::Footnote, wordproc::NoteKind::Endnote}) {
        // Each setting is changed just when its attribute is present, so a partial configuration
        // keeps the other default. A start value of 0 makes the first note number 1.
        const xml_node c = m_styles.notesConfiguration(
            kind == wordproc::NoteKind::Footnote ? QStringLiteral("footnote") : QStringLiteral("endnote"));
        if (!c)
            continue;
        if (pugi::xml_attribute f = c.attribute("style:num-format"))
            m_notes.setFormat(kind, wordproc::numberFormatOfOdf(QString::fromUtf8(f.value())));
        // The start value counts from 0 for the first note.
        if (pugi::xml_attribute s = c.attribute("text:start-value"))
            m_notes.setStart(kind, s.as_int(0) + 1);
    }

    const xml_node text = content.child("office:body").child("office:text");
    if (!text)
        throw workbookxml::Damaged("it has no text body");
    // The page is assembled last, once the body text and the notes are both filled.
    convertBlocks(text, 0);
    convertNotes();
    return wordproc::pageHtml(m_styles.body(), m_out, m_notes.html());
}

} // namespace odt

QString convertOdtData(const QByteArray &data, const PrepareImageCallback &prepareImage, const QString &displayName)
{
    try {
        // Declared before the converter, which is given a reference to it, and so destroyed after
        // it.
        odt::Package package(data);
        odt::Converter converter(package, prepareImage);
        return converter.run();
    } catch (const odt::TooDeep &) {
        throw TarvoloError(
            QStringLiteral("The text document \"%1\" is nested too deeply to be converted").arg(displayName));
    } catch (const std::bad_alloc &) {
        throw TarvoloError(QStringLiteral("The text document \"%1\" does not fit in memory").arg(displayName));
    } catch (const workbookxml::Damaged &e) {
        throw TarvoloError(QStringLiteral("The text document \"%1\" is damaged or not a text document: %2")
                               .arg(displayName, QString::fromUtf8(e.what())));
    }
}

QString convertOdtFile(const QString &path, const PrepareImageCallback &prepareImage)
{
    QFile file;
    if (const QString reason = openRegularFile(file, path); !reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the text document \"%1\": %2").arg(path, reason));
    // Checked before reading, so that an oversized file is never loaded.
    if (file.size() > kMaxOdtFileSize)
        throw TarvoloError(QStringLiteral("The text document \"%1\" is too large to be converted").arg(path));
    const QByteArray data = file.readAll();
    // readAll reports no failure of its own; a length that differs from the file's size reveals a
    // partial read.
    if (data.size() != file.size())
        throw TarvoloError(QStringLiteral("Cannot read the text document \"%1\": %2").arg(path, file.errorString()));
    return convertOdtData(data, prepareImage, path);
}
