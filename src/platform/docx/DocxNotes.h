#pragma once

#include "platform/wordproc/Notes.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <array>
#include <functional>

class DocxPackage;

// The footnotes and endnotes parts of a Word document, and how their marks
// are numbered (the document's settings, then its last section's).
namespace docx {

class NoteParts
{
public:
    // Parses a part as the converter does, naming the part in its error.
    using Parse = std::function<void(pugi::xml_document &doc, const QByteArray &xml, const QString &partName)>;

    // Reads the parts that exist and sets the numbering of `notes`.
    void load(DocxPackage &package, const QString &footnotesPart, const QString &endnotesPart,
              const QString &settingsPart, pugi::xml_node sectPr, const Parse &parse, wordproc::NoteList &notes);

    // The w:footnote or w:endnote element with that id; empty when there is none.
    pugi::xml_node find(wordproc::NoteKind kind, int id) const;

private:
    std::array<pugi::xml_document, 2> m_docs;
    std::array<QHash<int, pugi::xml_node>, 2> m_notes;
};

} // namespace docx
