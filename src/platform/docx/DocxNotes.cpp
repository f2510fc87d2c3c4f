/*
 * Reads the footnote and endnote parts, indexes their elements by id, and hands the number format
 * and start value of each kind to the note list. The nodes kept by id point into the parsed
 * documents held by the same object, so load comes before find and the object has to outlive the
 * nodes it gives out.
 */
#include "platform/docx/DocxNotes.h"

#include "platform/docx/DocxPackage.h"
#include "platform/docx/DocxXml.h"

namespace docx {

void NoteParts::load(DocxPackage &package, const QString &footnotesPart, const QString &endnotesPart,
                     const QString &settingsPart, pugi::xml_node sectPr, const Parse &parse, wordproc::NoteList &notes)
{
    pugi::xml_document settings;
    const QByteArray settingsXml = package.readOptional(settingsPart);
    // Settings that do not parse are dropped without an error; only the section's numbering then
    // applies.
    if (!settingsXml.isEmpty() && !settings.load_buffer(settingsXml.constData(), size_t(settingsXml.size())))
        settings.reset();
    const struct {
        wordproc::NoteKind kind;
        const QString &part;
        const char *list, *item, *properties;
    } kinds[] = {{wordproc::NoteKind::Footnote, footnotesPart, "w:footnotes", "w:footnote", "w:footnotePr"},
                 {wordproc::NoteKind::Endnote, endnotesPart, "w:endnotes", "w:endnote", "w:endnotePr"}};
    for (const auto &k : kinds) {
        const QByteArray xml = package.readOptional(k.part);
        // A kind without a part is skipped whole, its numbering included.
        if (xml.isEmpty())
            continue;
        pugi::xml_document &doc = m_docs[size_t(k.kind)];
        parse(doc, xml, k.part);
        QHash<int, pugi::xml_node> &byId = m_notes[size_t(k.kind)];
        for (pugi::xml_node note : doc.child(k.list).children(k.item)) {
            // The first element with an id wins, and one without a usable id is passed over.
            if (const std::optional<int> id = intAttribute(note, "w:id"); id && !byId.contains(*id))
                byId.insert(*id, note);
        }
        for (pugi::xml_node pr : {settings.child("w:settings").child(k.properties), sectPr.child(k.properties)}) {
            if (pugi::xml_node f = pr.child("w:numFmt"))
                notes.setFormat(k.kind, wordproc::numberFormatByName(QString::fromUtf8(f.attribute("w:val").value())));
            if (const std::optional<int> start = intAttribute(pr.child("w:numStart")))
                notes.setStart(k.kind, *start);
        }
    }
}

pugi::xml_node NoteParts::find(wordproc::NoteKind kind, int id) const
{
    return m_notes[size_t(kind)].value(id);
}

} // namespace docx
