#pragma once

#include "platform/base/PictureCallback.h"
#include "platform/odt/OdtLists.h"
#include "platform/odt/OdtPackage.h"
#include "platform/odt/OdtStyles.h"
#include "platform/wordproc/HtmlText.h"
#include "platform/wordproc/Notes.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The converter's state, shared by its parts: blocks and lists
// (OdtBlocks.cpp), text within paragraphs and pictures (OdtInline.cpp) and
// tables (OdtTables.cpp).
namespace odt {

// Thrown when the document nests deeper than the converter follows.
struct TooDeep {};

class Converter
{
public:
    Converter(Package &package, const PrepareImageCallback &prepareImage);
    QString run();

private:
    using Pieces = std::vector<wordproc::Piece>;

    // A list a paragraph belongs to: its style's levels, its counters and its level.
    struct ListPlace {
        const ListLevels *levels = nullptr;
        std::shared_ptr<ListCounter> counter;
        int level = 0;
        bool header = false;              // a text:list-header: no label
        std::optional<int> startValue;    // the item's text:start-value
        bool labelled = false;            // the item's first paragraph has its label
    };

    // ----- blocks (OdtBlocks.cpp) -----
    void convertBlocks(xml_node parent, int depth, ListPlace *list = nullptr);
    void convertList(xml_node list, int depth, const ListPlace *outer);
    void convertParagraph(xml_node p, int depth, ListPlace *list);
    void writeParagraph(const QString &tag, const ParaFormat &pf, const Pieces &pieces);
    QString headingLabel(xml_node h, int level);
    const ListLevels *listLevels(const QString &styleName);
    void convertNotes();

    // ----- text (OdtInline.cpp) -----
    struct Inline {
        TextFormat format;
        QString link;
    };
    void collectInline(xml_node parent, const Inline &in, Pieces &pieces, int depth);
    void addCollapsedText(const Inline &in, const QString &text, Pieces &pieces);
    void addExactText(const Inline &in, const QString &text, Pieces &pieces);
    void addNote(xml_node note, const Inline &in, Pieces &pieces);
    void convertFrame(xml_node frame, const QString &link, Pieces &pieces, int depth);
    void convertTextBox(xml_node box, int depth);
    QByteArray pictureBytes(xml_node image, QString &name);

    // ----- tables (OdtTables.cpp) -----
    void convertTable(xml_node table, int depth);

    Package &m_package;
    const PrepareImageCallback &m_prepareImage;
    pugi::xml_document m_contentDoc, m_stylesDoc;
    Styles m_styles;
    QHash<QString, ListLevels> m_listLevels;
    QHash<QString, std::shared_ptr<ListCounter>> m_listsById;
    QHash<QString, std::shared_ptr<ListCounter>> m_lastListOfStyle;
    ListLevels m_outlineLevels;
    ListCounter m_outlineCounter;
    wordproc::NoteList m_notes;
    std::vector<std::pair<int, xml_node>> m_noteBodies; // by note index, in the order of their marks
    int m_currentNote = -1;                            // the note being converted
    QString m_noteMark;                                // the mark the note's first paragraph starts with
    bool m_lastWasSpace = true;                        // blanks collapse across spans
    QString m_out;
    QString m_deferred; // text boxes, written after the paragraph that holds them
};

} // namespace odt
