#pragma once

#include "platform/base/PictureCallback.h"
#include "platform/rtf/RtfCodePages.h"
#include "platform/rtf/RtfControlWords.h"
#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfHtmlWriter.h"
#include "platform/rtf/RtfPictures.h"
#include "platform/rtf/RtfTable.h"
#include "platform/wordproc/Notes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace rtf {

using wordproc::NoteKind;
using wordproc::NoteList;
using wordproc::NumberFormat;

enum class Dest : std::uint8_t {
    Body,         // text goes into the document
    Marker,       // a list marker written by the producer (\listtext, \pntext)
    Drop,         // text is dropped, groups inside are still read
    FontTable,
    ColorTable,
    Pict,
    FieldInst,
    ShapeName,
    ListTable,
    LevelText,
    ListOverrides,
    StyleSheet,
};

struct State {
    CharFormat cf;
    ParaFormat pf;
    Dest dest = Dest::Body;
    std::uint8_t uc = 1;
    bool ownsPict = false;
    bool ownsField = false;
    bool ownsShape = false;
    bool ownsMarker = false;
    bool isShppict = false;
    bool sawShppict = false;
    bool ownsStyle = false;
    bool inUpr = false;        // in \upr, whose \ud part is read into uprOuter
    Dest uprOuter = Dest::Body;
    bool ownsNote = false;
    bool ownsBox = false;      // the group is a text box's text, read as a story of its own
    bool inShapeInst = false;  // in a shape's properties, where a group's member shapes stand
};

struct Field {
    QString instruction;
    int link = -2; // index into the links once the result starts; -1 for no link
    bool symbolShown = false; // a SYMBOL field's character is in the text
};

// Text read apart from the body's flow.
enum class StoryKind { Note, TextBox };

struct Shape {
    Dest outer = Dest::Body;
    bool shown = false;
};

struct Picture {
    PictureInfo info;
    QByteArray data;
    int nibble = -1;
};

// A control word as read.
struct ControlWord {
    Kw kw;
    std::string_view name;
    bool hasParam;
    int param;
    int toggle() const { return hasParam ? param : 1; } // \b on, \b0 off
};

// Reads an RTF document group by group and control word by control word,
// and writes its HTML as it goes. Its work is spread over the files named
// after what they read: RtfReader.cpp (groups, control words, destinations),
// RtfText.cpp (characters, fonts, colours), RtfParagraphs.cpp (paragraphs,
// styles), RtfLists.cpp, RtfTables.cpp, RtfFields.cpp, RtfShapes.cpp (shapes,
// text boxes, pictures) and RtfNotes.cpp (notes and other stories).
class Converter
{
public:
    Converter(const QByteArray &rtf, const PrepareImageCallback &onPicture)
        : m_data(reinterpret_cast<const unsigned char *>(rtf.constData())),
          m_end(m_data + rtf.size()),
          m_onPicture(onPicture)
    {
    }

    QString run();

private:
    // reading
    void controlWord();
    void controlSymbol(unsigned char c);
    void handleWord(std::string_view word, bool hasParam, int param);
    bool documentWord(const ControlWord &w);
    void pushGroup();
    void popGroup();
    void skipGroup();
    void textRun();
    void pictureHex();
    bool consumeUnicodeSkip();

    // characters, fonts and colours
    void textBytes(const char *p, qsizetype n);
    void textChar(char16_t c);
    void flushPending();
    void appendText(const CharFormat &cf, const QString &text);
    void finishFontName();
    void fontTableWord(const ControlWord &w);
    void colourTableWord(const ControlWord &w);
    bool characterWord(const ControlWord &w);

    // paragraphs and styles
    bool paragraphWord(const ControlWord &w);
    bool styleSheetWord(const ControlWord &w);
    void endParagraph(bool intoCell);
    void emitParagraph(Paragraph &&para);
    void flushHeldParagraph();
    void finishBody();
    void appendHtml(const QString &html);

    // lists
    void listTableWord(const ControlWord &w);
    void listOverrideWord(const ControlWord &w);
    bool listWord(const ControlWord &w);
    void addListMarker(Paragraph &para);
    void trimMarker();

    // tables
    bool tableWord(const ControlWord &w);
    void endCell();
    void enterTableDepth(int depth);
    void endRow();
    void closeRow();
    void flushTable();

    // fields
    bool fieldWord(const ControlWord &w);
    void finishField();
    std::optional<QString> symbolFieldText(const QString &instruction);
    void showSymbolField(Field &field);

    // shapes, text boxes and pictures
    bool shapeWord(const ControlWord &w);
    void pictureWord(const ControlWord &w);
    void markShapesShown();
    void startTextBox();
    void finishTextBox();
    void finishPicture();

    // notes and other stories
    bool noteWord(const ControlWord &w);
    void startStory(StoryKind kind);
    QString finishStory();
    bool inNote() const;
    void startNote();
    int noteNumber();
    void finishNote();

    const unsigned char *m_data;
    const unsigned char *m_pos = nullptr;
    const unsigned char *m_end;
    const PrepareImageCallback &m_onPicture;

    State m_st;
    std::vector<State> m_stack;
    bool m_star = false;
    int m_ucSkip = 0;
    bool m_done = false;

    DocumentTables m_doc;
    HtmlWriter m_html{m_doc};
    int m_fontDef = -1;
    Colour m_colourDef;
    std::vector<ListDef> m_lists;
    std::map<int, std::size_t> m_listIndex; // \listid -> m_lists
    std::map<int, StyleDef> m_styles;
    int m_styleDef = -1;
    std::map<int, int> m_overrides; // \ls -> \listid
    int m_overrideListId = 0;
    std::map<int, std::array<int, 9>> m_listCounters;
    std::vector<Field> m_fields;
    std::vector<Shape> m_shapes;
    QByteArray m_shapeName;
    QString m_lastShapeName;
    Picture m_pict;
    int m_pictures = 0;

    // Notes and text boxes are read as small documents of their own; the
    // text around them waits here, innermost last.
    struct BodyState {
        StoryKind kind;
        Paragraph para;
        std::optional<Paragraph> held;
        std::vector<Paragraph> cellParas;
        std::vector<std::vector<Paragraph>> rowCells;
        std::vector<Row> rows;
        RowDef rowDef;
        CellDef cellDef;
        QString html;
        qsizetype markItem;
        std::vector<TableLevel> outerTables;
    };
    std::vector<BodyState> m_outside;
    NoteList m_notes;
    NoteKind m_noteKind = NoteKind::Footnote;
    int m_note = -1;            // the note being read, once numbered
    qsizetype m_markItem = -1;  // the body's \chftn item waiting for its note's number

    CodePageDecoders m_decoders;
    QByteArray m_pending;
    CharFormat m_pendingCf;
    Dest m_pendingDest = Dest::Body;

    Paragraph m_para;
    std::optional<Paragraph> m_held; // rendered once the next one shows its spacing
    std::vector<Paragraph> m_cellParas;
    std::vector<std::vector<Paragraph>> m_rowCells;
    std::vector<Row> m_rows;
    std::vector<TableLevel> m_outerTables; // the tables around the one read (\itap above 1), outermost first
    RowDef m_rowDef;
    CellDef m_cellDef;
    Side m_borderSide = Side::Top;
    bool m_inCellBorder = false;

    QString m_body;
};

} // namespace rtf
