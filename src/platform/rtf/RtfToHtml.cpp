#include "platform/rtf/RtfToHtml.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/rtf/RtfCodePages.h"
#include "platform/rtf/RtfPictures.h"
#include "platform/wordproc/ListNumbers.h"
#include "platform/wordproc/Notes.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace rtf;
using wordproc::NoteKind;
using wordproc::NoteList;
using wordproc::NumberFormat;

// Limits that keep damaged or hostile input from taking the machine down.
constexpr int kMaxDepth = 1000;
constexpr qsizetype kMaxOutputChars = qsizetype(256) << 20;
constexpr qsizetype kMaxFileBytes = qsizetype(256) << 20;
constexpr int kMaxPictures = 10000;
constexpr int kMaxTableEntries = 32768;
constexpr int kMaxCellsPerRow = 1000;
constexpr int kMaxTableDepth = 16; // tables in cells in tables
constexpr int kMaxWordLength = 32;

// Parse failures; the public functions add the file's name.
struct DamagedRtf {
    QString reason;
};

struct CharFormat {
    int font = -1;
    int size = 24; // half-points
    int color = 0;
    int highlight = 0;
    int background = 0;
    int link = -1;
    std::int8_t vertical = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool deleted = false; // a tracked deletion: never shown
    bool caps = false;
    bool smallCaps = false;
    bool operator==(const CharFormat &) const = default;
};

struct ParaFormat {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool inTable = false;
    int nestLevel = 1;
    int list = 0;
    int listLevel = 0;
    int style = 0;
    bool contextual = false; // no space between paragraphs of the same style
    bool rightToLeft = false;
    bool operator==(const ParaFormat &) const = default;
};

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

struct Font {
    QByteArray nameBytes;
    QString name;
    QString generic;
    int charset = -1;
    int codePage = 0;
    SymbolFont symbol = SymbolFont::None;
    bool complete = false;
};

struct Colour {
    int r = 0, g = 0, b = 0;
    bool set = false;
};

struct Item {
    enum Kind : std::uint8_t { Text, Html, MarkerBegin, MarkerEnd };
    Kind kind = Text;
    CharFormat cf;
    QString text;
};

struct Paragraph {
    ParaFormat pf;
    CharFormat markCf; // format of the paragraph mark, sizes an empty line
    std::vector<Item> items;
    QString table; // a table inside a cell, written out: this paragraph is only that
    QString after; // text boxes anchored in the paragraph, written out: they follow it
    bool empty() const { return items.empty() && after.isEmpty(); }
};

enum class Side { Top, Left, Bottom, Right };

struct Border {
    bool on = false;
    int width = 0; // twips
    int color = 0;
};

struct CellDef {
    int right = 0; // \cellx, twips
    bool mergeFirst = false, merged = false;
    bool vMergeFirst = false, vMerged = false;
    int vAlign = 0;
    int shading = 0;
    std::array<Border, 4> borders{};
};

struct RowDef {
    int left = 0;
    int gap = 108;
    int align = 0;
    std::vector<CellDef> cells;
};

struct Row {
    RowDef def;
    std::vector<std::vector<Paragraph>> cells;
};

// A table being read: its rows, the cells of the open row, the paragraphs of
// the open cell and the definitions read for them.
struct TableLevel {
    std::vector<Paragraph> cellParas;
    std::vector<std::vector<Paragraph>> rowCells;
    std::vector<Row> rows;
    RowDef rowDef;
    CellDef cellDef;
};

struct ListLevel {
    int format = 0; // \levelnfc
    int startAt = 1;
    int font = -1;
    QString text; // \leveltext: length, then characters; codes below 9 stand for level numbers
};

struct ListDef {
    int id = 0;
    std::vector<ListLevel> levels;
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

enum class Kw : std::uint16_t {
    None,
    // destinations
    Rtf, FontTable, ColorTable, SkipDest, Upr, Ud, NestTableProps, Pict, Field, FldInst, FldRslt, Shp, ShpGrp, ShpInst, ShpTxt, ShpRslt, Sn, Sv,
    Do, DpTxbxText,
    Shppict, Nonshppict, ListText, PnText, ListTable, List, ListLevel, LevelText, ListId, ListOverrideTable,
    ListOverride, LevelNfc, LevelStartAt, Object, Result,
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // fonts and colours
    F, FCharset, Cpg, FRoman, FSwiss, FModern, FScript, FDecor, Red, Green, Blue,
    // characters
    Plain, B, I, Ul, UlNone, Strike, StrikeD, V, Deleted, Caps, Scaps, Fs, Cf, Highlight, Cb, Chcbpat, Super, Sub, NoSupSub,
    // paragraphs
    Pard, Par, S, ContextualSpace, StyleSheet, Cs, SBasedOn, Sect, Line, Tab, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, InTbl, Itap, Ls, Ilvl, RtlPar, LtrPar,
    // special characters
    Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Emspace, Enspace, Qmspace, Zwj, Zwnj,
    // tables
    Trowd, Row, Cell, NestCell, NestRow, Cellx, Trleft, Trgaph, Trqc, Trqr, Clmgf, Clmrg, Clvmgf, Clvmrg,
    Clvertalc, Clvertalb, Clcbpat, ClbrdrT, ClbrdrL, ClbrdrB, ClbrdrR, BrdrNone, BrdrStyle, BrdrW, BrdrCf,
    // pictures
    PngBlip, JpegBlip, EmfBlip, WMetafile, DiBitmap, WBitmap, MacPict, PmMetafile, PicW, PicH, PicWGoal,
    PicHGoal, PicScaleX, PicScaleY, WbmBitsPixel, WbmPlanes, WbmWidthBytes,
    // notes
    Footnote, FtnAlt, Chftn, FtnNumbering, AftnNumbering, FtnStart, AftnStart,
};

const std::unordered_map<std::string_view, Kw> &keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = [] {
        std::unordered_map<std::string_view, Kw> t;
        const char *skipped[] = {
            "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
            "footerf", "annotation", "atnid", "atnauthor", "atndate", "atnicn", "atnref", "atntime",
            "atrfstart", "atrfend", "author", "buptim", "category", "comment", "company", "creatim", "doccomm",
            "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "keywords", "manager", "nonesttables",
            "operator", "printim", "revtim", "rxe", "subject", "tc", "tcn", "title", "txe", "xe", "xmlnstbl",
            "pn", "pnseclvl", "pntxta", "pntxtb", "objdata", "objclass", "objname", "template", "userprops",
            "themedata", "colorschememapping", "datastore", "latentstyles", "generator", "rsidtbl", "revtbl",
            "listpicture", "pgdsctbl", "fchars", "lchars", "mmathPr", "docvar", "pxe", "wgrffmtfilter",
            "bkmkstart", "bkmkend", "falt", "panose", "fontemb", "fontfile", "listname", "levelnumbers",
            "lfolevel", "hl", "hlloc", "hlsrc", "hlfr", "datafield", "blipuid", "picprop", "private", "xform",
            "mhtmltag", "htmltag", "passwordhash", "defchp", "defpap", "field"};
        for (const char *s : skipped)
            t.emplace(s, Kw::SkipDest);
        t.erase("field");
        const std::pair<const char *, Kw> words[] = {
            {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable}, {"pict", Kw::Pict},
            {"field", Kw::Field}, {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt}, {"shp", Kw::Shp}, {"shpgrp", Kw::ShpGrp}, {"do", Kw::Do}, {"dptxbxtext", Kw::DpTxbxText},
            {"shpinst", Kw::ShpInst}, {"shptxt", Kw::ShpTxt}, {"shprslt", Kw::ShpRslt}, {"sn", Kw::Sn},
            {"sv", Kw::Sv}, {"shppict", Kw::Shppict}, {"nonshppict", Kw::Nonshppict}, {"listtext", Kw::ListText},
            {"pntext", Kw::PnText}, {"listtable", Kw::ListTable}, {"list", Kw::List}, {"listlevel", Kw::ListLevel},
            {"leveltext", Kw::LevelText}, {"listid", Kw::ListId}, {"listoverridetable", Kw::ListOverrideTable},
            {"listoverride", Kw::ListOverride}, {"levelnfc", Kw::LevelNfc}, {"levelnfcn", Kw::LevelNfc},
            {"levelstartat", Kw::LevelStartAt}, {"object", Kw::Object}, {"result", Kw::Result},
            {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg},
            {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U}, {"bin", Kw::Bin}, {"f", Kw::F},
            {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"froman", Kw::FRoman}, {"fswiss", Kw::FSwiss},
            {"fmodern", Kw::FModern}, {"fscript", Kw::FScript}, {"fdecor", Kw::FDecor}, {"red", Kw::Red},
            {"green", Kw::Green}, {"blue", Kw::Blue}, {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I},
            {"ul", Kw::Ul}, {"uld", Kw::Ul}, {"uldb", Kw::Ul}, {"uldash", Kw::Ul}, {"uldashd", Kw::Ul},
            {"uldashdd", Kw::Ul}, {"ulth", Kw::Ul}, {"ulw", Kw::Ul}, {"ulwave", Kw::Ul}, {"ululdbwave", Kw::Ul},
            {"ulhwave", Kw::Ul}, {"ulldash", Kw::Ul}, {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul},
            {"ulnone", Kw::UlNone}, {"strike", Kw::Strike}, {"striked", Kw::StrikeD}, {"v", Kw::V}, {"deleted", Kw::Deleted},
            {"caps", Kw::Caps}, {"scaps", Kw::Scaps}, {"fs", Kw::Fs}, {"cf", Kw::Cf},
            {"highlight", Kw::Highlight}, {"cb", Kw::Cb}, {"chcbpat", Kw::Chcbpat}, {"super", Kw::Super},
            {"sub", Kw::Sub}, {"nosupersub", Kw::NoSupSub}, {"pard", Kw::Pard}, {"s", Kw::S}, {"stylesheet", Kw::StyleSheet}, {"cs", Kw::Cs}, {"ds", Kw::Cs}, {"sbasedon", Kw::SBasedOn}, {"contextualspace", Kw::ContextualSpace}, {"par", Kw::Par},
            {"sect", Kw::Sect}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"ql", Kw::Ql}, {"qc", Kw::Qc},
            {"qr", Kw::Qr}, {"qj", Kw::Qj}, {"qd", Kw::Qj}, {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri},
            {"rin", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl},
            {"slmult", Kw::SlMult}, {"rtlpar", Kw::RtlPar}, {"ltrpar", Kw::LtrPar}, {"intbl", Kw::InTbl}, {"itap", Kw::Itap}, {"ls", Kw::Ls},
            {"ilvl", Kw::Ilvl}, {"emdash", Kw::Emdash}, {"endash", Kw::Endash}, {"bullet", Kw::Bullet},
            {"lquote", Kw::Lquote}, {"rquote", Kw::Rquote}, {"ldblquote", Kw::Ldblquote},
            {"rdblquote", Kw::Rdblquote}, {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace},
            {"qmspace", Kw::Qmspace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"trowd", Kw::Trowd},
            {"upr", Kw::Upr}, {"ud", Kw::Ud}, {"nesttableprops", Kw::NestTableProps},
            {"row", Kw::Row}, {"cell", Kw::Cell}, {"nestcell", Kw::NestCell}, {"nestrow", Kw::NestRow},
            {"cellx", Kw::Cellx}, {"trleft", Kw::Trleft}, {"trgaph", Kw::Trgaph}, {"trqc", Kw::Trqc},
            {"trqr", Kw::Trqr}, {"clmgf", Kw::Clmgf}, {"clmrg", Kw::Clmrg}, {"clvmgf", Kw::Clvmgf},
            {"clvmrg", Kw::Clvmrg}, {"clvertalc", Kw::Clvertalc}, {"clvertalb", Kw::Clvertalb},
            {"clcbpat", Kw::Clcbpat}, {"clbrdrt", Kw::ClbrdrT}, {"clbrdrl", Kw::ClbrdrL},
            {"clbrdrb", Kw::ClbrdrB}, {"clbrdrr", Kw::ClbrdrR}, {"brdrnone", Kw::BrdrNone},
            {"brdrnil", Kw::BrdrNone}, {"brdrs", Kw::BrdrStyle}, {"brdrth", Kw::BrdrStyle},
            {"brdrdb", Kw::BrdrStyle}, {"brdrdot", Kw::BrdrStyle}, {"brdrdash", Kw::BrdrStyle},
            {"brdrhair", Kw::BrdrStyle}, {"brdrsh", Kw::BrdrStyle}, {"brdrtriple", Kw::BrdrStyle},
            {"brdrw", Kw::BrdrW}, {"brdrcf", Kw::BrdrCf}, {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip},
            {"emfblip", Kw::EmfBlip}, {"wmetafile", Kw::WMetafile}, {"dibitmap", Kw::DiBitmap},
            {"wbitmap", Kw::WBitmap}, {"macpict", Kw::MacPict}, {"pmmetafile", Kw::PmMetafile},
            {"picw", Kw::PicW}, {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
            {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY}, {"wbmbitspixel", Kw::WbmBitsPixel},
            {"wbmplanes", Kw::WbmPlanes}, {"wbmwidthbytes", Kw::WbmWidthBytes}, {"footnote", Kw::Footnote},
            {"ftnalt", Kw::FtnAlt}, {"chftn", Kw::Chftn}, {"ftnnar", Kw::FtnNumbering},
            {"ftnnalc", Kw::FtnNumbering}, {"ftnnauc", Kw::FtnNumbering}, {"ftnnrlc", Kw::FtnNumbering},
            {"ftnnruc", Kw::FtnNumbering}, {"aftnnar", Kw::AftnNumbering}, {"aftnnalc", Kw::AftnNumbering},
            {"aftnnauc", Kw::AftnNumbering}, {"aftnnrlc", Kw::AftnNumbering}, {"aftnnruc", Kw::AftnNumbering},
            {"ftnstart", Kw::FtnStart}, {"aftnstart", Kw::AftnStart},
        };
        for (const auto &[name, kw] : words)
            t[name] = kw;
        return t;
    }();
    return table;
}

constexpr std::array<std::int8_t, 256> makeHexTable()
{
    std::array<std::int8_t, 256> t{};
    for (auto &v : t)
        v = -1;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        t['a' + i] = static_cast<std::int8_t>(10 + i);
        t['A' + i] = static_cast<std::int8_t>(10 + i);
    }
    return t;
}
constexpr std::array<std::int8_t, 256> kHex = makeHexTable();

constexpr std::array<bool, 256> makeSpecialTable()
{
    std::array<bool, 256> t{};
    t['\\'] = t['{'] = t['}'] = t['\r'] = t['\n'] = true;
    return t;
}
constexpr std::array<bool, 256> kSpecial = makeSpecialTable();

// The next '{', '}' or '\\' at or after p, or end. Pictures are most of the
// bytes of a large document, and they hold none of these.
const unsigned char *findGroupByte(const unsigned char *p, const unsigned char *end)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)),
                                         _mm_cmpeq_epi8(chunk, backslash));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '{' && *p != '}' && *p != '\\')
        ++p;
    return p;
}

inline bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Lengths are written in CSS pixels (96 per inch, 15 twips each): Qt's own
// HTML reader, which shows the preview, takes margins in pixels only.
QString px(int twips)
{
    return QString::number(static_cast<int>(std::lround(twips / 15.0))) + QLatin1String("px");
}

QString escapeAttribute(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

// The words of a field instruction; a quoted one is one word without its quotes.
QStringList fieldArguments(const QString &instruction)
{
    QStringList args;
    const qsizetype n = instruction.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && instruction[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString arg;
        if (instruction[i] == QLatin1Char('"')) {
            const qsizetype close = instruction.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            arg = instruction.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !instruction[i].isSpace())
                ++i;
            arg = instruction.mid(start, i - start);
        }
        args << arg;
    }
    return args;
}

// The target of a HYPERLINK field instruction: the first argument that is not
// a switch, or "#name" for a \l switch.
QString hyperlinkTarget(const QString &instruction)
{
    const QStringList args = fieldArguments(instruction);
    if (args.isEmpty() || args.first().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return QString();
    QString target, anchor;
    for (qsizetype k = 1; k < args.size(); ++k) {
        const QString &a = args[k];
        if (a.startsWith(QLatin1Char('\\')) && a.size() == 2) {
            const QChar s = a[1].toLower();
            if ((s == QLatin1Char('l') || s == QLatin1Char('o') || s == QLatin1Char('t')) && k + 1 < args.size()) {
                if (s == QLatin1Char('l'))
                    anchor = args[k + 1];
                ++k;
            }
            continue;
        }
        if (target.isEmpty())
            target = a;
    }
    if (!anchor.isEmpty())
        target += QLatin1Char('#') + anchor;
    return target;
}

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
    void pushGroup();
    void popGroup();
    void skipGroup();
    void textRun();
    void pictureHex();
    bool consumeUnicodeSkip();

    // text
    void textBytes(const char *p, qsizetype n);
    void textChar(char16_t c);
    void flushPending();
    void appendText(const CharFormat &cf, const QString &text);
    int codePageOf(const CharFormat &cf) const;
    const Font *fontOf(const CharFormat &cf) const;
    void finishFontName();

    // structure
    void endParagraph(bool intoCell);
    void endCell();
    void enterTableDepth(int depth);
    void endRow();
    void flushTable();
    void emitParagraph(Paragraph &&para);
    void flushHeldParagraph();
    void finishPicture();
    void finishField();
    std::optional<QString> symbolFieldText(const QString &instruction);
    void showSymbolField(Field &field);
    void finishBody();
    void trimMarker();
    void startStory(StoryKind kind);
    QString finishStory();
    bool inNote() const;
    void startNote();
    int noteNumber();
    void finishNote();
    void markShapesShown();
    void startTextBox();
    void finishTextBox();
    void addListMarker(Paragraph &para);

    // output
    void appendHtml(const QString &html);
    QString renderParagraph(const Paragraph &para);
    QString renderTable();
    QString charClass(const CharFormat &cf);
    QString paraClass(const ParaFormat &pf);
    QString colourCss(int index) const;
    QString styleBlock() const;

    const unsigned char *m_data;
    const unsigned char *m_pos = nullptr;
    const unsigned char *m_end;
    const PrepareImageCallback &m_onPicture;

    State m_st;
    std::vector<State> m_stack;
    bool m_star = false;
    int m_ucSkip = 0;
    bool m_done = false;

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    std::map<int, Font> m_fonts;
    int m_fontDef = -1;
    std::vector<Colour> m_colours;
    Colour m_colourDef;
    std::vector<ListDef> m_lists;
    std::map<int, std::size_t> m_listIndex; // \listid -> m_lists
    struct StyleDef {
        CharFormat cf;
        ParaFormat pf;
    };
    std::map<int, StyleDef> m_styles;
    int m_styleDef = -1;
    std::map<int, int> m_overrides; // \ls -> \listid
    int m_overrideListId = 0;
    std::map<int, std::array<int, 9>> m_listCounters;
    std::vector<QString> m_links;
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
    QHash<QString, QString> m_charClasses;
    QHash<QString, QString> m_paraClasses;
    QStringList m_classRules;
};

QString Converter::run()
{
    m_pos = m_data;
    while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\r' || *m_pos == '\n'))
        ++m_pos;
    static const char kMagic[] = "{\\rtf";
    if (m_end - m_pos < 5 || !std::equal(kMagic, kMagic + 5, m_pos))
        throw DamagedRtf{QStringLiteral("it is not an RTF document")};

    while (m_pos < m_end && !m_done) {
        const unsigned char c = *m_pos;
        switch (c) {
        case '{':
            ++m_pos;
            pushGroup();
            break;
        case '}':
            ++m_pos;
            popGroup();
            break;
        case '\\':
            ++m_pos;
            if (m_pos >= m_end)
                break;
            if (isLetter(*m_pos))
                controlWord();
            else
                controlSymbol(*m_pos++);
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            if (m_st.dest == Dest::Pict)
                pictureHex();
            else
                textRun();
        }
    }
    // A document cut short still shows what it holds so far.
    while (!m_stack.empty())
        popGroup();
    finishBody();
    appendHtml(m_notes.html());

    // The page is written to disk as UTF-8 and says so.
    QString out = QStringLiteral("<meta charset=\"utf-8\">\n") + styleBlock();
    out += QLatin1String("<body>\n");
    // Qt's HTML reader takes a line break after the last paragraph, even one
    // after </body>, as a space at the end of that paragraph.
    if (m_body.endsWith(QLatin1Char('\n')))
        m_body.chop(1);
    out += m_body;
    out += QLatin1String("</body>");
    return out;
}

// Ends the open paragraph, row and table of the text being read.
void Converter::finishBody()
{
    flushPending();
    if (!m_para.empty())
        endParagraph(m_para.pf.inTable || !m_rowCells.empty());
    enterTableDepth(1);
    if (!m_cellParas.empty())
        endCell();
    if (!m_rowCells.empty())
        endRow();
    flushTable();
    flushHeldParagraph();
}

// A note or a text box is read like a small document of its own while the
// text around it waits.
void Converter::startStory(StoryKind kind)
{
    flushPending();
    m_outside.push_back(BodyState{kind, std::move(m_para), std::move(m_held), std::move(m_cellParas),
                                  std::move(m_rowCells), std::move(m_rows), m_rowDef, m_cellDef, std::move(m_body),
                                  m_markItem, std::move(m_outerTables)});
    m_outerTables.clear();
    m_para = Paragraph();
    m_held.reset();
    m_cellParas.clear();
    m_rowCells.clear();
    m_rows.clear();
    m_body.clear();
    m_markItem = -1;
}

// Ends the story being read and gives its HTML; the text around it goes on.
QString Converter::finishStory()
{
    finishBody();
    QString html = std::move(m_body);
    BodyState &body = m_outside.back();
    m_para = std::move(body.para);
    m_held = std::move(body.held);
    m_cellParas = std::move(body.cellParas);
    m_rowCells = std::move(body.rowCells);
    m_rows = std::move(body.rows);
    m_rowDef = body.rowDef;
    m_cellDef = body.cellDef;
    m_body = std::move(body.html);
    m_markItem = body.markItem;
    m_outerTables = std::move(body.outerTables);
    m_outside.pop_back();
    return html;
}

bool Converter::inNote() const
{
    return std::any_of(m_outside.begin(), m_outside.end(),
                       [](const BodyState &b) { return b.kind == StoryKind::Note; });
}

void Converter::startNote()
{
    startStory(StoryKind::Note);
    m_noteKind = NoteKind::Footnote;
    m_note = -1;
    m_st.ownsNote = true;
}

int Converter::noteNumber()
{
    if (m_note < 0)
        m_note = m_notes.add(m_noteKind);
    return m_note;
}

void Converter::finishNote()
{
    if (m_outside.empty() || m_outside.back().kind != StoryKind::Note)
        return;
    const int note = noteNumber();
    m_notes.setBody(note, finishStory());
    // The mark the body wrote for this note takes its number.
    if (m_markItem >= 0 && m_markItem < static_cast<qsizetype>(m_para.items.size()))
        m_para.items[static_cast<std::size_t>(m_markItem)].text.prepend(m_notes.mark(note));
    m_markItem = -1;
    m_note = -1;
}

void Converter::pushGroup()
{
    if (static_cast<int>(m_stack.size()) >= kMaxDepth)
        throw DamagedRtf{QStringLiteral("its groups are nested more than %1 deep").arg(kMaxDepth)};
    m_star = false;
    m_ucSkip = 0;
    m_stack.push_back(m_st);
    m_st.ownsPict = m_st.ownsField = m_st.ownsShape = m_st.ownsMarker = m_st.isShppict = m_st.ownsStyle = false;
    m_st.ownsNote = m_st.ownsBox = false;
}

void Converter::popGroup()
{
    m_star = false;
    m_ucSkip = 0;
    if (m_stack.empty())
        return;
    const State closed = m_st;
    if (closed.dest == Dest::FontTable)
        finishFontName();
    if (closed.ownsPict)
        finishPicture();
    if (closed.ownsMarker) {
        flushPending();
        trimMarker();
        m_para.items.push_back({Item::MarkerEnd, closed.cf, {}});
    }
    if (closed.dest == Dest::ShapeName) {
        m_lastShapeName = QString::fromLatin1(m_shapeName).trimmed();
        m_shapeName.clear();
    }
    if (closed.ownsNote)
        finishNote();
    if (closed.ownsBox)
        finishTextBox();
    m_st = m_stack.back();
    m_stack.pop_back();
    if (closed.ownsField)
        finishField();
    if (closed.ownsShape && !m_shapes.empty())
        m_shapes.pop_back();
    if (closed.ownsStyle && m_styleDef >= 0) {
        m_styles[m_styleDef] = {closed.cf, closed.pf};
        m_styleDef = -1;
    }
    if (closed.isShppict)
        m_st.sawShppict = true;
    if (m_stack.empty())
        m_done = true; // the document's own group has closed
}

// Skips the rest of the current group without interpreting it: braces are
// counted, escaped braces and \bin data are stepped over.
void Converter::skipGroup()
{
    int depth = 1;
    while (m_pos < m_end) {
        m_pos = findGroupByte(m_pos, m_end);
        if (m_pos >= m_end)
            break;
        const unsigned char c = *m_pos++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                // Leave the closing brace to the main loop so the group pops.
                --m_pos;
                m_st.dest = Dest::Drop;
                return;
            }
        } else if (c == '\\' && m_pos < m_end) {
            if (*m_pos == 'b' && m_end - m_pos > 3 && m_pos[1] == 'i' && m_pos[2] == 'n'
                && !isLetter(m_pos[3])) {
                m_pos += 3;
                qint64 n = 0;
                bool negative = false;
                if (m_pos < m_end && *m_pos == '-') {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
                    n = std::min<qint64>(n * 10 + (*m_pos - '0'), qint64(1) << 40);
                    ++m_pos;
                }
                if (m_pos < m_end && *m_pos == ' ')
                    ++m_pos;
                if (!negative)
                    m_pos += std::min<qint64>(n, m_end - m_pos);
            } else {
                ++m_pos; // an escaped brace or backslash, or the first letter of a word
            }
        }
    }
}

void Converter::controlWord()
{
    const unsigned char *start = m_pos;
    while (m_pos < m_end && isLetter(*m_pos))
        ++m_pos;
    std::string_view word(reinterpret_cast<const char *>(start),
                          std::min<std::size_t>(m_pos - start, kMaxWordLength + 1));
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && m_pos[1] >= '0' && m_pos[1] <= '9') {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
        hasParam = true;
        if (value < (qint64(1) << 31))
            value = value * 10 + (*m_pos - '0');
        ++m_pos;
    }
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos;
    value = std::min<qint64>(value, 0x7FFFFFFF);
    const int param = static_cast<int>(negative ? -value : value);

    if (word == "bin") {
        // Binary data is never text and never a skipped character.
        const qint64 n = std::clamp<qint64>(hasParam ? param : 0, 0, m_end - m_pos);
        if (m_st.dest == Dest::Pict)
            m_pict.data.append(reinterpret_cast<const char *>(m_pos), n);
        m_pos += n;
        m_ucSkip = 0;
        return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    handleWord(word, hasParam, param);
}

void Converter::controlSymbol(unsigned char c)
{
    if (c == '*') {
        m_star = true;
        return;
    }
    if (c == '\'') {
        int value = -1;
        if (m_end - m_pos >= 2 && kHex[m_pos[0]] >= 0 && kHex[m_pos[1]] >= 0) {
            value = kHex[m_pos[0]] * 16 + kHex[m_pos[1]];
            m_pos += 2;
        }
        if (consumeUnicodeSkip() || value < 0)
            return;
        const char byte = static_cast<char>(value);
        textBytes(&byte, 1);
        return;
    }
    if (consumeUnicodeSkip())
        return;
    m_star = false;
    switch (c) {
    case '\\':
    case '{':
    case '}': {
        const char byte = static_cast<char>(c);
        textBytes(&byte, 1);
        break;
    }
    case '~': textChar(0x00A0); break;
    case '_': textChar(0x2011); break;
    case '-': break; // optional hyphen
    case '\r':
    case '\n': handleWord("par", false, 0); break;
    case '\t': textChar(u'\t'); break;
    default: break;
    }
}

bool Converter::consumeUnicodeSkip()
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return true;
    }
    return false;
}

void Converter::textRun()
{
    const unsigned char *start = m_pos;
    while (m_pos < m_end && !kSpecial[*m_pos])
        ++m_pos;
    const unsigned char *p = start;
    m_star = false;
    if (m_ucSkip > 0) {
        const qsizetype skip = std::min<qsizetype>(m_ucSkip, m_pos - p);
        p += skip;
        m_ucSkip -= static_cast<int>(skip);
    }
    if (p < m_pos)
        textBytes(reinterpret_cast<const char *>(p), m_pos - p);
}

void Converter::pictureHex()
{
    const unsigned char *p = m_pos;
    const unsigned char *runEnd = findGroupByte(p, m_end);
    QByteArray &data = m_pict.data;
    const qsizetype before = data.size();
    data.resize(before + (runEnd - p) / 2 + 1);
    char *out = data.data() + before;
    int nibble = m_pict.nibble;
    for (; p < runEnd; ++p) {
        const int v = kHex[*p];
        if (v < 0)
            continue; // line breaks and blanks between the digits
        if (nibble < 0) {
            nibble = v;
        } else {
            *out++ = static_cast<char>(nibble * 16 + v);
            nibble = -1;
        }
    }
    data.truncate(out - data.constData());
    m_pict.nibble = nibble;
    m_pos = runEnd;
}

const Font *Converter::fontOf(const CharFormat &cf) const
{
    auto it = m_fonts.find(cf.font >= 0 ? cf.font : m_defaultFont);
    if (it == m_fonts.end() && cf.font >= 0)
        it = m_fonts.find(m_defaultFont);
    return it == m_fonts.end() ? nullptr : &it->second;
}

int Converter::codePageOf(const CharFormat &cf) const
{
    const Font *f = fontOf(cf);
    if (f && f->codePage)
        return f->codePage;
    return m_ansiCodePage;
}

void Converter::textBytes(const char *p, qsizetype n)
{
    switch (m_st.dest) {
    case Dest::Body:
    case Dest::Marker:
        if (m_st.cf.hidden || m_st.cf.deleted)
            return;
        if (!m_pending.isEmpty() && (m_pendingDest != m_st.dest || !(m_pendingCf == m_st.cf)))
            flushPending();
        if (m_pending.isEmpty()) {
            m_pendingCf = m_st.cf;
            m_pendingDest = m_st.dest;
        }
        m_pending.append(p, n);
        break;
    case Dest::FontTable:
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] == ';')
                finishFontName();
            else if (m_fontDef >= 0 && m_fonts[m_fontDef].nameBytes.size() < 128)
                m_fonts[m_fontDef].nameBytes.append(p[i]);
        }
        break;
    case Dest::ColorTable:
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] == ';' && static_cast<int>(m_colours.size()) < kMaxTableEntries) {
                m_colours.push_back(m_colourDef);
                m_colourDef = Colour();
            }
        }
        break;
    case Dest::FieldInst:
        if (!m_fields.empty() && m_fields.back().instruction.size() < 65536)
            m_fields.back().instruction += m_decoders.decode(codePageOf(m_st.cf), QByteArray(p, n));
        break;
    case Dest::ShapeName:
        if (m_shapeName.size() < 256)
            m_shapeName.append(p, std::min<qsizetype>(n, 256));
        break;
    case Dest::LevelText:
        if (!m_lists.empty() && !m_lists.back().levels.empty()) {
            QString &text = m_lists.back().levels.back().text;
            for (qsizetype i = 0; i < n && text.size() < 64; ++i) {
                if (p[i] != ';')
                    text += QChar(static_cast<unsigned char>(p[i]));
            }
        }
        break;
    default:
        break;
    }
}

void Converter::textChar(char16_t c)
{
    if (m_st.dest == Dest::Body || m_st.dest == Dest::Marker) {
        if (m_st.cf.hidden || m_st.cf.deleted)
            return;
        if (m_st.dest == Dest::Marker && c == u'\t')
            return; // the marker's own tab: its box does the spacing
        flushPending();
        // Characters of a symbol font, and private-use characters U+F020..U+F0FF
        // that producers write even when the run's font is a text font.
        const Font *f = fontOf(m_st.cf);
        const QChar ch(c);
        appendText(m_st.cf, wordproc::symbolFontText(f ? f->symbol : SymbolFont::None, QStringView(&ch, 1)));
    } else if (m_st.dest == Dest::FieldInst) {
        if (!m_fields.empty())
            m_fields.back().instruction += QChar(c);
    } else if (m_st.dest == Dest::LevelText) {
        if (!m_lists.empty() && !m_lists.back().levels.empty() && m_lists.back().levels.back().text.size() < 64)
            m_lists.back().levels.back().text += QChar(c);
    }
}

void Converter::flushPending()
{
    if (m_pending.isEmpty())
        return;
    const Font *f = fontOf(m_pendingCf);
    QString text;
    if (f && f->symbol != SymbolFont::None) {
        text.reserve(m_pending.size());
        for (const char b : std::as_const(m_pending))
            text += wordproc::symbolCharacter(f->symbol, static_cast<unsigned char>(b));
    } else {
        text = m_decoders.decode(codePageOf(m_pendingCf), m_pending);
    }
    m_pending.clear();
    if (m_pendingDest == Dest::Marker)
        text.remove(QLatin1Char('\t'));
    appendText(m_pendingCf, text);
}

void Converter::appendText(const CharFormat &cf, const QString &text)
{
    if (text.isEmpty())
        return;
    auto &items = m_para.items;
    if (!items.empty() && items.back().kind == Item::Text && items.back().cf == cf)
        items.back().text += text;
    else
        items.push_back({Item::Text, cf, text});
}

void Converter::finishFontName()
{
    if (m_fontDef < 0)
        return;
    Font &font = m_fonts[m_fontDef];
    if (!font.complete) {
        const int cp = font.codePage ? font.codePage : m_ansiCodePage;
        font.name = m_decoders.decode(cp, font.nameBytes).trimmed();
        font.symbol = symbolFontByName(font.name);
        font.complete = true;
    }
    m_fontDef = -1;
}

void Converter::handleWord(std::string_view word, bool hasParam, int param)
{
    const auto &table = keywords();
    const auto it = table.find(word);
    const Kw kw = it == table.end() ? Kw::None : it->second;
    const bool star = m_star;
    m_star = false;
    const int on = hasParam ? param : 1; // toggles: \b on, \b0 off

    if (star) {
        switch (kw) {
        case Kw::FldInst:
        case Kw::ShpInst:
        case Kw::Shppict:
        case Kw::ListTable:
        case Kw::ListOverrideTable:
        case Kw::Footnote:
        case Kw::Ud:
        case Kw::NestTableProps: // the row definition of a table in a cell, read as any
        case Kw::Do:
        case Kw::DpTxbxText:
            break;
        default:
            skipGroup();
            return;
        }
    }

    // \upr holds text twice, in the code page and in Unicode (\ud): the
    // Unicode part is read, the other dropped.
    if (kw == Kw::Upr || kw == Kw::Ud) {
        if (kw == Kw::Upr && (m_st.dest == Dest::Body || m_st.dest == Dest::Marker)) {
            flushPending();
            m_st.uprOuter = m_st.dest;
            m_st.inUpr = true;
            m_st.dest = Dest::Drop;
        } else if (kw == Kw::Ud && m_st.inUpr) {
            m_st.dest = m_st.uprOuter;
            m_st.inUpr = false;
        } else {
            skipGroup();
        }
        return;
    }

    // Words whose meaning depends on the table being read.
    switch (m_st.dest) {
    case Dest::FontTable:
        switch (kw) {
        case Kw::F:
            finishFontName();
            if (static_cast<int>(m_fonts.size()) < kMaxTableEntries || m_fonts.count(param)) {
                m_fontDef = param;
                m_fonts[param] = Font();
            }
            return;
        case Kw::FCharset:
            if (m_fontDef >= 0) {
                Font &f = m_fonts[m_fontDef];
                f.charset = param;
                if (!f.codePage || f.codePage == codePageOfCharset(f.charset))
                    f.codePage = param == 1 ? 0 : codePageOfCharset(param);
            }
            return;
        case Kw::Cpg:
            if (m_fontDef >= 0 && param > 0)
                m_fonts[m_fontDef].codePage = param;
            return;
        case Kw::FRoman: if (m_fontDef >= 0) m_fonts[m_fontDef].generic = QStringLiteral("serif"); return;
        case Kw::FSwiss: if (m_fontDef >= 0) m_fonts[m_fontDef].generic = QStringLiteral("sans-serif"); return;
        case Kw::FModern: if (m_fontDef >= 0) m_fonts[m_fontDef].generic = QStringLiteral("monospace"); return;
        case Kw::FScript: if (m_fontDef >= 0) m_fonts[m_fontDef].generic = QStringLiteral("cursive"); return;
        case Kw::FDecor: if (m_fontDef >= 0) m_fonts[m_fontDef].generic = QStringLiteral("fantasy"); return;
        case Kw::U: return;
        case Kw::SkipDest: skipGroup(); return;
        default: return;
        }
    case Dest::ColorTable:
        switch (kw) {
        case Kw::Red: m_colourDef.r = std::clamp(param, 0, 255); m_colourDef.set = true; return;
        case Kw::Green: m_colourDef.g = std::clamp(param, 0, 255); m_colourDef.set = true; return;
        case Kw::Blue: m_colourDef.b = std::clamp(param, 0, 255); m_colourDef.set = true; return;
        default: return;
        }
    case Dest::ListTable:
        switch (kw) {
        case Kw::List:
            if (static_cast<int>(m_lists.size()) < kMaxTableEntries)
                m_lists.emplace_back();
            return;
        case Kw::ListLevel:
            if (!m_lists.empty() && m_lists.back().levels.size() < 9)
                m_lists.back().levels.emplace_back();
            return;
        case Kw::ListId:
            if (!m_lists.empty()) {
                m_lists.back().id = param;
                m_listIndex.emplace(param, m_lists.size() - 1);
            }
            return;
        case Kw::LevelNfc:
            if (!m_lists.empty() && !m_lists.back().levels.empty())
                m_lists.back().levels.back().format = param;
            return;
        case Kw::LevelStartAt:
            if (!m_lists.empty() && !m_lists.back().levels.empty())
                m_lists.back().levels.back().startAt = std::clamp(param, 0, 1000000);
            return;
        case Kw::F:
            if (!m_lists.empty() && !m_lists.back().levels.empty())
                m_lists.back().levels.back().font = param;
            return;
        case Kw::LevelText:
            if (!m_lists.empty() && !m_lists.back().levels.empty())
                m_lists.back().levels.back().text.clear();
            m_st.dest = Dest::LevelText;
            return;
        case Kw::SkipDest: skipGroup(); return;
        default: return;
        }
    case Dest::LevelText:
        if (kw == Kw::U)
            break;
        return;
    case Dest::ListOverrides:
        switch (kw) {
        case Kw::ListOverride: m_overrideListId = 0; return;
        case Kw::ListId: m_overrideListId = param; return;
        case Kw::Ls:
            if (static_cast<int>(m_overrides.size()) < kMaxTableEntries)
                m_overrides[param] = m_overrideListId;
            return;
        case Kw::SkipDest: skipGroup(); return;
        default: return;
        }
    case Dest::StyleSheet:
        // A style entry: its formatting words build the style, nothing else
        // of the document may change here.
        switch (kw) {
        case Kw::S:
            if (static_cast<int>(m_styles.size()) < kMaxTableEntries || m_styles.count(param)) {
                m_styleDef = param;
                m_st.cf = CharFormat();
                m_st.pf = ParaFormat();
                m_st.ownsStyle = true;
            }
            return;
        case Kw::Cs:
            m_st.ownsStyle = false;
            return;
        case Kw::SBasedOn: {
            // LibreOffice names the base first and then only what differs;
            // Word writes every property itself.
            const auto base = m_styles.find(param);
            if (m_st.ownsStyle && base != m_styles.end() && m_st.cf == CharFormat() && m_st.pf == ParaFormat()) {
                m_st.cf = base->second.cf;
                m_st.pf = base->second.pf;
            }
            return;
        }
        case Kw::SkipDest: skipGroup(); return;
        case Kw::F: case Kw::Plain: case Kw::B: case Kw::I: case Kw::Ul: case Kw::UlNone: case Kw::Strike:
        case Kw::StrikeD: case Kw::V: case Kw::Caps: case Kw::Scaps: case Kw::Fs: case Kw::Cf: case Kw::Highlight:
        case Kw::Cb: case Kw::Chcbpat: case Kw::Super: case Kw::Sub: case Kw::NoSupSub: case Kw::Ql: case Kw::Qc:
        case Kw::Qr: case Kw::Qj: case Kw::Li: case Kw::Ri: case Kw::Fi: case Kw::Sb: case Kw::Sa: case Kw::Sl:
        case Kw::SlMult: case Kw::ContextualSpace:
            break;
        default:
            return;
        }
        break;
    case Dest::Pict:
        switch (kw) {
        case Kw::PngBlip: m_pict.info.kind = PictureKind::Png; return;
        case Kw::JpegBlip: m_pict.info.kind = PictureKind::Jpeg; return;
        case Kw::EmfBlip: m_pict.info.kind = PictureKind::Emf; return;
        case Kw::WMetafile:
            m_pict.info.kind = PictureKind::Wmf;
            m_pict.info.mappingMode = param;
            return;
        case Kw::DiBitmap: m_pict.info.kind = PictureKind::Dib; return;
        case Kw::WBitmap: m_pict.info.kind = PictureKind::Ddb; return;
        case Kw::MacPict: m_pict.info.kind = PictureKind::MacPict; return;
        case Kw::PmMetafile: m_pict.info.kind = PictureKind::Unknown; return;
        case Kw::PicW: m_pict.info.width = param; return;
        case Kw::PicH: m_pict.info.height = param; return;
        case Kw::PicWGoal: m_pict.info.goalWidth = param; return;
        case Kw::PicHGoal: m_pict.info.goalHeight = param; return;
        case Kw::PicScaleX: m_pict.info.scaleX = param; return;
        case Kw::PicScaleY: m_pict.info.scaleY = param; return;
        case Kw::WbmBitsPixel: m_pict.info.bitsPerPixel = param; return;
        case Kw::WbmPlanes: m_pict.info.planes = param; return;
        case Kw::WbmWidthBytes: m_pict.info.widthBytes = param; return;
        case Kw::SkipDest: skipGroup(); return;
        default: return;
        }
    default:
        break;
    }

    CharFormat &cf = m_st.cf;
    ParaFormat &pf = m_st.pf;
    switch (kw) {
    case Kw::None:
        return;
    case Kw::SkipDest:
        skipGroup();
        return;
    case Kw::FontTable:
        m_st.dest = Dest::FontTable;
        return;
    case Kw::ColorTable:
        m_st.dest = Dest::ColorTable;
        m_colourDef = Colour();
        return;
    case Kw::ListTable:
        m_st.dest = Dest::ListTable;
        return;
    case Kw::ListOverrideTable:
        m_st.dest = Dest::ListOverrides;
        return;
    case Kw::Pict:
        if (m_st.dest == Dest::Body || m_st.dest == Dest::Marker || m_st.dest == Dest::Drop) {
            if (m_st.dest != Dest::Drop || (!m_shapes.empty() && m_lastShapeName == QLatin1String("pib"))) {
                m_st.dest = Dest::Pict;
                m_st.ownsPict = true;
                m_pict = Picture();
                return;
            }
        }
        skipGroup();
        return;
    case Kw::Field:
        if (m_fields.size() < 64) {
            m_fields.emplace_back();
            m_st.ownsField = true;
        }
        return;
    case Kw::FldInst:
        m_st.dest = Dest::FieldInst;
        return;
    case Kw::FldRslt:
        if (!m_fields.empty()) {
            Field &field = m_fields.back();
            if (field.link == -2) {
                const QString target = hyperlinkTarget(field.instruction);
                field.link = -1;
                if (!target.isEmpty() && static_cast<int>(m_links.size()) < kMaxTableEntries * 4) {
                    field.link = static_cast<int>(m_links.size());
                    m_links.push_back(target);
                }
            }
            if (field.link >= 0)
                cf.link = field.link;
            // A SYMBOL field shows its character, not the result a producer stored.
            showSymbolField(field);
            if (field.symbolShown)
                m_st.dest = Dest::Drop;
        }
        return;
    case Kw::Shp:
    case Kw::ShpGrp:
    case Kw::Do: // a drawing object of Word 6, or the fallback of a shape
        if (m_shapes.size() < 64) {
            // The shapes of a group stand in the group's properties, and are
            // shown where the group is.
            const Dest outer = m_st.inShapeInst && !m_shapes.empty() ? m_shapes.back().outer : m_st.dest;
            m_shapes.push_back({outer, false});
            m_st.ownsShape = true;
        } else if (kw == Kw::Do) {
            skipGroup();
        }
        if (kw == Kw::Do)
            m_st.dest = Dest::Drop;
        return;
    case Kw::ShpInst:
        m_st.dest = Dest::Drop;
        m_st.inShapeInst = true;
        m_lastShapeName.clear();
        return;
    case Kw::Sn:
        m_st.dest = Dest::ShapeName;
        m_shapeName.clear();
        return;
    case Kw::Sv:
        // LibreOffice writes the text of a drawn shape as its WordArt text.
        if (m_lastShapeName == QLatin1String("gtextUNICODE") && !m_shapes.empty())
            startTextBox();
        else if (m_lastShapeName != QLatin1String("pib") || m_shapes.empty() || m_shapes.back().outer == Dest::Drop)
            skipGroup();
        else
            m_st.dest = Dest::Drop;
        return;
    case Kw::ShpTxt:
    case Kw::DpTxbxText:
        if (m_shapes.empty())
            skipGroup();
        else
            startTextBox();
        return;
    case Kw::ShpRslt:
        if (!m_shapes.empty() && m_shapes.back().shown)
            skipGroup();
        else if (!m_shapes.empty())
            m_st.dest = m_shapes.back().outer;
        return;
    case Kw::Shppict:
        m_st.isShppict = true;
        return;
    case Kw::Nonshppict:
        // The same picture once more, for readers that do not know \shppict.
        if (m_st.sawShppict) {
            m_stack.back().sawShppict = false;
            skipGroup();
        }
        return;
    case Kw::ListText:
    case Kw::PnText:
        if (m_st.dest == Dest::Body) {
            flushPending();
            m_st.dest = Dest::Marker;
            m_st.ownsMarker = true;
            m_para.items.push_back({Item::MarkerBegin, cf, {}});
        } else {
            skipGroup();
        }
        return;
    case Kw::Object:
    case Kw::Result:
    case Kw::Rtf:
        return;
    case Kw::Ansi: m_ansiCodePage = 1252; return;
    case Kw::Mac: m_ansiCodePage = 10000; return;
    case Kw::Pc: m_ansiCodePage = 437; return;
    case Kw::Pca: m_ansiCodePage = 850; return;
    case Kw::AnsiCpg:
        if (param > 0)
            m_ansiCodePage = param;
        return;
    case Kw::Deff:
        m_defaultFont = param;
        return;
    case Kw::Uc:
        m_st.uc = static_cast<std::uint8_t>(std::clamp(param, 0, 16));
        return;
    case Kw::U:
        if (param >= -32768 && param <= 65535)
            textChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
        m_ucSkip = m_st.uc;
        return;
    case Kw::F:
        cf.font = param;
        return;
    case Kw::Plain: {
        const int link = cf.link;
        cf = CharFormat();
        cf.link = link;
        return;
    }
    case Kw::B: cf.bold = on != 0; return;
    case Kw::I: cf.italic = on != 0; return;
    case Kw::Ul: cf.underline = on != 0; return;
    case Kw::UlNone: cf.underline = false; return;
    case Kw::Strike:
    case Kw::StrikeD: cf.strike = on != 0; return;
    case Kw::V: cf.hidden = on != 0; return;
    case Kw::Deleted: cf.deleted = on != 0; return;
    case Kw::Caps: cf.caps = on != 0; return;
    case Kw::Scaps: cf.smallCaps = on != 0; return;
    case Kw::Fs: cf.size = hasParam ? std::clamp(param, 2, 3276) : 24; return;
    case Kw::Cf: cf.color = std::max(param, 0); return;
    case Kw::Highlight: cf.highlight = std::max(param, 0); return;
    case Kw::Cb:
    case Kw::Chcbpat: cf.background = std::max(param, 0); return;
    case Kw::Super: cf.vertical = 1; return;
    case Kw::Sub: cf.vertical = -1; return;
    case Kw::NoSupSub: cf.vertical = 0; return;

    case Kw::Pard:
        pf = ParaFormat();
        return;
    case Kw::Par:
    case Kw::Sect:
        // A deleted paragraph mark joins the paragraph to the next one.
        if (m_st.dest == Dest::Body && !cf.deleted)
            endParagraph(pf.inTable);
        return;
    case Kw::Line: textChar(u'\n'); return;
    case Kw::Tab: textChar(u'\t'); return;
    case Kw::Ql: pf.align = 0; return;
    case Kw::Qc: pf.align = 1; return;
    case Kw::Qr: pf.align = 2; return;
    case Kw::Qj: pf.align = 3; return;
    case Kw::RtlPar: pf.rightToLeft = true; return;
    case Kw::LtrPar: pf.rightToLeft = false; return;
    case Kw::Li: pf.leftIndent = std::clamp(param, -31680, 31680); return;
    case Kw::Ri: pf.rightIndent = std::clamp(param, -31680, 31680); return;
    case Kw::Fi: pf.firstIndent = std::clamp(param, -31680, 31680); return;
    case Kw::Sb: pf.spaceBefore = std::clamp(param, 0, 31680); return;
    case Kw::Sa: pf.spaceAfter = std::clamp(param, 0, 31680); return;
    case Kw::Sl: pf.lineSpacing = std::clamp(param, -31680, 31680); return;
    case Kw::SlMult: pf.lineMultiple = param != 0; return;
    case Kw::InTbl: pf.inTable = true; return;
    case Kw::S: {
        // A paragraph style gives the formatting its paragraphs start from.
        const auto style = m_styles.find(param);
        if (style != m_styles.end()) {
            const ParaFormat old = pf;
            pf = style->second.pf;
            pf.inTable = old.inTable;
            pf.nestLevel = old.nestLevel;
            pf.list = old.list;
            pf.listLevel = old.listLevel;
            const int link = cf.link;
            cf = style->second.cf;
            cf.link = link;
        }
        pf.style = param;
        return;
    }
    case Kw::StyleSheet:
        m_st.dest = Dest::StyleSheet;
        return;
    case Kw::Cs:
    case Kw::SBasedOn:
        return;
    case Kw::ContextualSpace: pf.contextual = true; return;
    case Kw::Itap:
        pf.nestLevel = std::clamp(param, 0, 64);
        if (param > 0)
            pf.inTable = true;
        return;
    case Kw::Ls: pf.list = std::max(param, 0); return;
    case Kw::Ilvl: pf.listLevel = std::clamp(param, 0, 8); return;

    case Kw::Emdash: textChar(0x2014); return;
    case Kw::Endash: textChar(0x2013); return;
    case Kw::Bullet: textChar(0x2022); return;
    case Kw::Lquote: textChar(0x2018); return;
    case Kw::Rquote: textChar(0x2019); return;
    case Kw::Ldblquote: textChar(0x201C); return;
    case Kw::Rdblquote: textChar(0x201D); return;
    case Kw::Emspace: textChar(0x2003); return;
    case Kw::Enspace: textChar(0x2002); return;
    case Kw::Qmspace: textChar(0x2005); return;
    case Kw::Zwj: textChar(0x200D); return;
    case Kw::Zwnj: textChar(0x200C); return;

    case Kw::Footnote:
        if (m_st.dest == Dest::Body && !inNote() && !cf.deleted)
            startNote();
        else
            skipGroup();
        return;
    case Kw::FtnAlt:
        if (m_st.ownsNote)
            m_noteKind = NoteKind::Endnote;
        return;
    case Kw::Chftn:
        if (m_st.dest != Dest::Body || cf.hidden || cf.deleted)
            return;
        flushPending();
        if (inNote()) {
            appendText(cf, m_notes.mark(noteNumber()));
        } else {
            // The number is known once the note that follows says its kind.
            m_markItem = static_cast<qsizetype>(m_para.items.size());
            m_para.items.push_back({Item::Text, cf, {}});
        }
        return;
    case Kw::FtnNumbering:
    case Kw::AftnNumbering: {
        // \ftnnar, \ftnnalc, \ftnnauc, \ftnnrlc, \ftnnruc and the same for endnotes
        static const std::pair<std::string_view, NumberFormat> endings[] = {
            {"ar", NumberFormat::Decimal},     {"alc", NumberFormat::LowerLetter}, {"auc", NumberFormat::UpperLetter},
            {"rlc", NumberFormat::LowerRoman}, {"ruc", NumberFormat::UpperRoman}};
        NumberFormat format = NumberFormat::Decimal;
        for (const auto &[ending, f] : endings) {
            if (word.ends_with(ending))
                format = f;
        }
        m_notes.setFormat(kw == Kw::FtnNumbering ? NoteKind::Footnote : NoteKind::Endnote, format);
        return;
    }
    case Kw::FtnStart:
    case Kw::AftnStart:
        m_notes.setStart(kw == Kw::FtnStart ? NoteKind::Footnote : NoteKind::Endnote, param);
        return;

    case Kw::Trowd:
        m_rowDef = RowDef();
        m_cellDef = CellDef();
        m_inCellBorder = false;
        return;
    case Kw::Cell:
    case Kw::NestCell:
        // \cell ends a cell of the outermost table, \nestcell one of a table
        // inside a cell (\itap 2 and deeper).
        if (m_st.dest == Dest::Body) {
            flushPending();
            pf.nestLevel = kw == Kw::Cell ? 1 : std::clamp(pf.nestLevel, 2, kMaxTableDepth);
            enterTableDepth(pf.nestLevel);
            endCell();
        }
        return;
    case Kw::Row:
    case Kw::NestRow:
        if (m_st.dest == Dest::Body) {
            flushPending();
            pf.nestLevel = kw == Kw::Row ? 1 : std::clamp(pf.nestLevel, 2, kMaxTableDepth);
            enterTableDepth(pf.nestLevel);
            endRow();
        }
        return;
    case Kw::Cellx:
        if (static_cast<int>(m_rowDef.cells.size()) < kMaxCellsPerRow) {
            m_cellDef.right = std::clamp(param, -31680, 31680 * 4);
            m_rowDef.cells.push_back(m_cellDef);
        }
        m_cellDef = CellDef();
        m_inCellBorder = false;
        return;
    case Kw::Trleft: m_rowDef.left = std::clamp(param, -31680, 31680); return;
    case Kw::Trgaph: m_rowDef.gap = std::clamp(param, 0, 31680); return;
    case Kw::Trqc: m_rowDef.align = 1; return;
    case Kw::Trqr: m_rowDef.align = 2; return;
    case Kw::Clmgf: m_cellDef.mergeFirst = true; return;
    case Kw::Clmrg: m_cellDef.merged = true; return;
    case Kw::Clvmgf: m_cellDef.vMergeFirst = true; return;
    case Kw::Clvmrg: m_cellDef.vMerged = true; return;
    case Kw::Clvertalc: m_cellDef.vAlign = 1; return;
    case Kw::Clvertalb: m_cellDef.vAlign = 2; return;
    case Kw::Clcbpat: m_cellDef.shading = std::max(param, 0); return;
    case Kw::ClbrdrT: m_borderSide = Side::Top; m_inCellBorder = true; return;
    case Kw::ClbrdrL: m_borderSide = Side::Left; m_inCellBorder = true; return;
    case Kw::ClbrdrB: m_borderSide = Side::Bottom; m_inCellBorder = true; return;
    case Kw::ClbrdrR: m_borderSide = Side::Right; m_inCellBorder = true; return;
    case Kw::BrdrNone:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].on = false;
        return;
    case Kw::BrdrStyle:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].on = true;
        return;
    case Kw::BrdrW:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].width = std::clamp(param, 0, 1440);
        return;
    case Kw::BrdrCf:
        if (m_inCellBorder)
            m_cellDef.borders[static_cast<int>(m_borderSide)].color = std::max(param, 0);
        return;
    default:
        return;
    }
}

void Converter::endParagraph(bool intoCell)
{
    flushPending();
    m_markItem = -1;
    m_para.pf = m_st.pf;
    m_para.markCf = m_st.cf;
    addListMarker(m_para);
    enterTableDepth(intoCell ? m_para.pf.nestLevel : 1);
    if (intoCell) {
        m_cellParas.push_back(std::move(m_para));
    } else {
        // A table whose last row was never closed ends here all the same.
        if (!m_cellParas.empty()) {
            m_rowCells.push_back(std::move(m_cellParas));
            m_cellParas.clear();
        }
        if (!m_rowCells.empty()) {
            m_rows.push_back({m_rowDef, std::move(m_rowCells)});
            m_rowCells.clear();
        }
        flushTable();
        emitParagraph(std::move(m_para));
    }
    m_para = Paragraph();
}

void Converter::endCell()
{
    endParagraph(true);
    if (static_cast<int>(m_rowCells.size()) < kMaxCellsPerRow)
        m_rowCells.push_back(std::move(m_cellParas));
    m_cellParas.clear();
}

// Tables inside a cell are read as tables of their own: going deeper keeps
// the outer tables as they stand; coming back out writes the inner table into
// the outer table's open cell.
void Converter::enterTableDepth(int depth)
{
    depth = std::clamp(depth, 1, kMaxTableDepth);
    while (static_cast<int>(m_outerTables.size()) + 1 < depth) {
        m_outerTables.push_back(
            {std::move(m_cellParas), std::move(m_rowCells), std::move(m_rows), m_rowDef, m_cellDef});
        m_cellParas.clear();
        m_rowCells.clear();
        m_rows.clear();
        m_rowDef = RowDef();
        m_cellDef = CellDef();
    }
    while (static_cast<int>(m_outerTables.size()) + 1 > depth) {
        if (!m_cellParas.empty())
            m_rowCells.push_back(std::move(m_cellParas));
        if (!m_rowCells.empty())
            m_rows.push_back({m_rowDef, std::move(m_rowCells)});
        Paragraph inner;
        inner.pf.inTable = true;
        if (!m_rows.empty())
            inner.table = renderTable();
        TableLevel &outer = m_outerTables.back();
        m_cellParas = std::move(outer.cellParas);
        m_rowCells = std::move(outer.rowCells);
        m_rows = std::move(outer.rows);
        m_rowDef = outer.rowDef;
        m_cellDef = outer.cellDef;
        m_outerTables.pop_back();
        if (!inner.table.isEmpty())
            m_cellParas.push_back(std::move(inner));
    }
}

void Converter::endRow()
{
    flushPending();
    if (!m_para.empty())
        endParagraph(true);
    if (!m_cellParas.empty()) {
        m_rowCells.push_back(std::move(m_cellParas));
        m_cellParas.clear();
    }
    if (m_rowCells.empty())
        return;
    m_rows.push_back({m_rowDef, std::move(m_rowCells)});
    m_rowCells.clear();
}

// Numbers a list paragraph; when the producer wrote no marker of its own the
// marker is made from the list table.
void Converter::addListMarker(Paragraph &para)
{
    const ParaFormat &pf = para.pf;
    if (pf.list <= 0)
        return;
    const auto over = m_overrides.find(pf.list);
    if (over == m_overrides.end())
        return;
    const auto index = m_listIndex.find(over->second);
    const ListDef *def = index == m_listIndex.end() ? nullptr : &m_lists[index->second];
    if (!def || def->levels.empty())
        return;
    const int level = std::min<int>(pf.listLevel, static_cast<int>(def->levels.size()) - 1);
    auto &counters = m_listCounters[pf.list];
    const ListLevel &lv = def->levels[level];
    counters[level] = counters[level] > 0 ? counters[level] + 1 : std::max(lv.startAt, 1);
    for (int deeper = level + 1; deeper < 9; ++deeper)
        counters[deeper] = 0;
    for (const Item &item : para.items) {
        if (item.kind == Item::MarkerBegin)
            return;
    }
    if (lv.format == 255 || lv.text.isEmpty())
        return;
    QString marker;
    const int length = std::min<int>(lv.text[0].unicode(), static_cast<int>(lv.text.size()) - 1);
    for (int i = 1; i <= length; ++i) {
        const char16_t c = lv.text[i].unicode();
        if (c < 9) {
            const int refLevel = std::min<int>(c, static_cast<int>(def->levels.size()) - 1);
            const int value = counters[c] > 0 ? counters[c] : def->levels[refLevel].startAt;
            marker += wordproc::formatNumber(wordproc::numberFormatOfRtf(def->levels[refLevel].format), value);
        } else {
            marker += QChar(c);
        }
    }
    marker.truncate(64);
    CharFormat cf = para.items.empty() ? para.markCf : para.items.front().cf;
    cf.link = -1;
    if (lv.format == 23) {
        // A bullet is drawn in the level's font, often Symbol or Wingdings.
        auto font = m_fonts.find(lv.font);
        if (font != m_fonts.end() && font->second.symbol != SymbolFont::None)
            marker = wordproc::symbolFontText(font->second.symbol, marker);
    }
    std::vector<Item> items;
    items.reserve(para.items.size() + 3);
    items.push_back({Item::MarkerBegin, cf, {}});
    items.push_back({Item::Text, cf, marker});
    items.push_back({Item::MarkerEnd, cf, {}});
    std::move(para.items.begin(), para.items.end(), std::back_inserter(items));
    para.items = std::move(items);
}

// Blanks around a written marker are spacing, not part of it: LibreOffice
// writes "\\plain  1.1.", with one blank more than the word needs.
void Converter::trimMarker()
{
    auto &items = m_para.items;
    std::size_t begin = items.size();
    while (begin > 0 && items[begin - 1].kind != Item::MarkerBegin)
        --begin;
    for (std::size_t i = begin; i < items.size() && items[i].kind == Item::Text; ++i) {
        QString &t = items[i].text;
        const qsizetype lead = std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c != u' '; }) - t.cbegin();
        t.remove(0, lead);
        if (!t.isEmpty())
            break;
    }
    for (std::size_t i = items.size(); i > begin && items[i - 1].kind == Item::Text; --i) {
        QString &t = items[i - 1].text;
        while (t.endsWith(u' '))
            t.chop(1);
        if (!t.isEmpty())
            break;
    }
}

void Converter::finishField()
{
    if (m_fields.empty())
        return;
    showSymbolField(m_fields.back()); // a field without a result
    m_fields.pop_back();
}

void Converter::showSymbolField(Field &field)
{
    if (field.symbolShown || m_st.dest != Dest::Body || m_st.cf.hidden || m_st.cf.deleted)
        return;
    if (const std::optional<QString> text = symbolFieldText(field.instruction)) {
        flushPending();
        appendText(m_st.cf, *text);
        field.symbolShown = true;
    }
}

// SYMBOL code [\f font] [\u | \a | \j] [\s size] [\h]: a character of a
// font (Symbol when none is named), given as a byte of the font, a Unicode
// character (\u) or a Shift-JIS pair (\j).
std::optional<QString> Converter::symbolFieldText(const QString &instruction)
{
    const QStringList args = fieldArguments(instruction);
    if (args.size() < 2 || args.first().compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool ok = false;
    const QString &number = args[1];
    const uint code = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? number.mid(2).toUInt(&ok, 16)
                                                                                   : number.toUInt(&ok, 10);
    if (!ok || code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return std::nullopt;
    QString fontName = QStringLiteral("Symbol");
    bool unicode = false, shiftJis = false;
    for (qsizetype k = 2; k < args.size(); ++k) {
        const QString sw = args[k].toLower();
        if (sw == QLatin1String("\\f") || sw == QLatin1String("\\s")) {
            if (k + 1 < args.size() && sw == QLatin1String("\\f"))
                fontName = args[k + 1];
            ++k;
        } else if (sw == QLatin1String("\\u")) {
            unicode = true;
        } else if (sw == QLatin1String("\\j")) {
            shiftJis = true;
        }
    }
    const SymbolFont font = symbolFontByName(fontName);
    if (font != SymbolFont::None && (code < 0x100 || (code >= 0xF000 && code <= 0xF0FF)))
        return wordproc::symbolCharacter(font, static_cast<unsigned char>(code & 0xFF));
    if (shiftJis && code > 0xFF && code <= 0xFFFF)
        return m_decoders.decode(932, QByteArray{char(code >> 8), char(code & 0xFF)});
    if (!unicode && code < 0x100)
        return m_decoders.decode(m_ansiCodePage, QByteArray(1, char(code)));
    const char32_t c = code;
    return wordproc::symbolFontText(SymbolFont::None, QString::fromUcs4(&c, 1));
}

// A shape shown takes the place of its fallbacks, and of those of the groups
// around it.
void Converter::markShapesShown()
{
    for (Shape &shape : m_shapes)
        shape.shown = true;
}

// The text of a shape is a block of its own after the paragraph that
// anchors it: paragraphs do not nest in HTML.
void Converter::startTextBox()
{
    markShapesShown();
    if (m_shapes.back().outer != Dest::Body || m_st.cf.hidden || m_st.cf.deleted) {
        skipGroup();
        return;
    }
    startStory(StoryKind::TextBox);
    m_st.dest = Dest::Body;
    m_st.pf = ParaFormat();
    m_st.cf.link = -1;
    m_st.inShapeInst = false;
    m_st.ownsBox = true;
}

void Converter::finishTextBox()
{
    if (m_outside.empty() || m_outside.back().kind != StoryKind::TextBox)
        return;
    QString html = finishStory();
    m_para.after += html;
}

void Converter::finishPicture()
{
    if (m_st.dest != Dest::Pict)
        return;
    if (++m_pictures > kMaxPictures)
        throw DamagedRtf{QStringLiteral("it holds more than %1 pictures").arg(kMaxPictures)};
    markShapesShown();
    Picture pict = std::move(m_pict);
    m_pict = Picture();
    if ((m_stack.empty() ? m_st.cf : m_stack.back().cf).deleted)
        return;
    QByteArray bytes = std::move(pict.data);
    QString extension = makePictureFile(pict.info, bytes);
    const int width = displayWidth(pict.info);
    const int height = displayHeight(pict.info);
    if (m_onPicture)
        m_onPicture(bytes, extension, width, height, pict.info.mappingMode);
    QString src;
    if (bytes.isEmpty()) {
        src = QLatin1String(kPicturePlaceholder);
    } else {
        src = QLatin1String("data:") + pictureMediaType(extension) + QLatin1String(";base64,")
              + QString::fromLatin1(bytes.toBase64());
    }
    QString html = QLatin1String("<img src=\"") + src + QLatin1Char('"');
    if (width > 0 && height > 0)
        html += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(width).arg(height);
    html += QLatin1String(" alt=\"\">");
    // The picture belongs where its group stood: in a marker, body or cell.
    const Dest outer = m_stack.empty() ? Dest::Body : m_stack.back().dest;
    if (outer == Dest::Body || outer == Dest::Marker || outer == Dest::Drop) {
        flushPending();
        CharFormat cf = m_stack.empty() ? m_st.cf : m_stack.back().cf;
        m_para.items.push_back({Item::Html, cf, html});
    }
}

void Converter::appendHtml(const QString &html)
{
    if (m_body.size() + html.size() > kMaxOutputChars)
        throw DamagedRtf{QStringLiteral("its HTML would be larger than %1 MB").arg(kMaxOutputChars >> 20)};
    m_body += html;
}

QString Converter::colourCss(int index) const
{
    if (index <= 0 || index >= static_cast<int>(m_colours.size()) || !m_colours[index].set)
        return QString();
    const Colour &c = m_colours[index];
    return QStringLiteral("#%1%2%3")
        .arg(c.r, 2, 16, QLatin1Char('0'))
        .arg(c.g, 2, 16, QLatin1Char('0'))
        .arg(c.b, 2, 16, QLatin1Char('0'));
}

QString Converter::charClass(const CharFormat &cf)
{
    QString css;
    const Font *font = fontOf(cf);
    const Font *defaultFont = fontOf(CharFormat());
    if (font && font != defaultFont && font->symbol == SymbolFont::None && !font->name.isEmpty()) {
        QString name = font->name;
        name.remove(QRegularExpression(QStringLiteral("[\"';{}<>\\\\]")));
        css += QLatin1String("font-family:\"") + name + QLatin1Char('"');
        if (!font->generic.isEmpty())
            css += QLatin1Char(',') + font->generic;
        css += QLatin1Char(';');
    }
    if (cf.size != 24)
        css += QLatin1String("font-size:") + QString::number(cf.size / 2.0) + QLatin1String("pt;");
    const QString colour = colourCss(cf.color);
    if (!colour.isEmpty())
        css += QLatin1String("color:") + colour + QLatin1Char(';');
    QString background = colourCss(cf.highlight);
    if (background.isEmpty())
        background = colourCss(cf.background);
    if (!background.isEmpty())
        css += QLatin1String("background-color:") + background + QLatin1Char(';');
    if (cf.caps)
        css += QLatin1String("text-transform:uppercase;");
    if (cf.smallCaps)
        css += QLatin1String("font-variant:small-caps;");
    if (css.isEmpty())
        return QString();
    auto it = m_charClasses.constFind(css);
    if (it != m_charClasses.constEnd())
        return *it;
    const QString name = QLatin1Char('c') + QString::number(m_charClasses.size() + 1);
    m_charClasses.insert(css, name);
    m_classRules << QLatin1Char('.') + name + QLatin1Char('{') + css + QLatin1Char('}');
    return name;
}

QString Converter::paraClass(const ParaFormat &pf)
{
    QString css;
    static const char *aligns[] = {nullptr, "center", "right", "justify"};
    if (pf.align > 0 && pf.align < 4)
        css += QLatin1String("text-align:") + QLatin1String(aligns[pf.align]) + QLatin1Char(';');
    if (pf.leftIndent)
        css += QLatin1String("margin-left:") + px(pf.leftIndent) + QLatin1Char(';');
    if (pf.rightIndent)
        css += QLatin1String("margin-right:") + px(pf.rightIndent) + QLatin1Char(';');
    if (pf.firstIndent)
        css += QLatin1String("text-indent:") + px(pf.firstIndent) + QLatin1Char(';');
    if (pf.spaceBefore)
        css += QLatin1String("margin-top:") + px(pf.spaceBefore) + QLatin1Char(';');
    if (pf.spaceAfter)
        css += QLatin1String("margin-bottom:") + px(pf.spaceAfter) + QLatin1Char(';');
    if (pf.lineSpacing != 0) {
        // Word's single spacing is about 1.15 times the font size.
        if (pf.lineMultiple && pf.lineSpacing > 0)
            css += QLatin1String("line-height:") + QString::number(pf.lineSpacing / 240.0 * 1.15, 'g', 4)
                   + QLatin1Char(';');
        else if (pf.lineSpacing < 0)
            css += QLatin1String("line-height:") + px(-pf.lineSpacing) + QLatin1Char(';');
    }
    if (css.isEmpty())
        return QString();
    auto it = m_paraClasses.constFind(css);
    if (it != m_paraClasses.constEnd())
        return *it;
    const QString name = QLatin1Char('p') + QString::number(m_paraClasses.size() + 1);
    m_paraClasses.insert(css, name);
    m_classRules << QLatin1Char('.') + name + QLatin1Char('{') + css + QLatin1Char('}');
    return name;
}

QString Converter::renderParagraph(const Paragraph &para)
{
    QString out;
    const QString pclass = paraClass(para.pf);
    out += pclass.isEmpty() ? QStringLiteral("<p") : QLatin1String("<p class=\"") + pclass + QLatin1Char('"');
    if (para.pf.rightToLeft)
        out += QLatin1String(" dir=\"rtl\"");
    // Qt's HTML reader knows justification only from the attribute.
    out += para.pf.align == 3 ? QLatin1String(" align=\"justify\">") : QLatin1String(">");

    QString open, close; // tags around the text being written
    int link = -1;        // the link open around it
    bool spaceBefore = true;
    bool visible = false;
    bool inMarker = false; // the marker's box does the spacing
    auto closeRun = [&]() {
        out += close;
        open.clear();
        close.clear();
    };
    // Runs of one link share one anchor, however their formats differ.
    auto setLink = [&](int to) {
        if (to == link)
            return;
        closeRun();
        if (link >= 0)
            out += QLatin1String("</a>");
        if (to >= 0)
            out += QLatin1String("<a href=\"") + escapeAttribute(m_links[to]) + QLatin1String("\">");
        link = to;
    };
    for (const Item &item : para.items) {
        if (out.size() > kMaxOutputChars)
            throw DamagedRtf{QStringLiteral("its HTML would be larger than %1 MB").arg(kMaxOutputChars >> 20)};
        switch (item.kind) {
        case Item::MarkerBegin: {
            setLink(-1);
            closeRun();
            const int width = para.pf.firstIndent < 0 ? -para.pf.firstIndent : 360;
            out += QLatin1String("<span class=\"lm\" style=\"min-width:") + px(width) + QLatin1String("\">");
            spaceBefore = true;
            inMarker = true;
            continue;
        }
        case Item::MarkerEnd:
            setLink(-1);
            closeRun();
            // Readers without inline boxes (Qt's) still keep marker and text apart.
            out += QLatin1String("&nbsp;</span>");
            spaceBefore = true;
            inMarker = false;
            continue;
        case Item::Html:
            setLink(item.cf.link);
            closeRun();
            out += item.text;
            visible = true;
            spaceBefore = false;
            continue;
        case Item::Text:
            break;
        }
        // A marker written with \plain takes the look of the paragraph mark,
        // as word processors draw it.
        CharFormat markerCf = para.markCf;
        markerCf.link = -1;
        const CharFormat &cf = inMarker && item.cf == CharFormat() ? markerCf : item.cf;
        setLink(cf.link);
        QString o, c;
        const QString cls = charClass(cf);
        if (!cls.isEmpty()) {
            o += QLatin1String("<span class=\"") + cls + QLatin1String("\">");
            c.prepend(QLatin1String("</span>"));
        }
        const std::pair<bool, const char *> tags[] = {{cf.bold, "b"}, {cf.italic, "i"}, {cf.underline, "u"},
                                                      {cf.strike, "s"}, {cf.vertical > 0, "sup"},
                                                      {cf.vertical < 0, "sub"}};
        for (const auto &[onTag, tag] : tags) {
            if (onTag) {
                o += QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
                c.prepend(QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>'));
            }
        }
        if (o != open) {
            out += close;
            out += o;
            open = o;
            close = c;
        }
        for (const QChar ch : item.text) {
            switch (ch.unicode()) {
            case '&': out += QLatin1String("&amp;"); break;
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '\t': out += QLatin1String("<span class=\"tab\">\t</span>"); break;
            case '\n': out += QLatin1String("<br>"); break;
            case ' ':
                if (inMarker) { // trimmed already: what is left is the marker's own ("Step 1)")
                    out += QLatin1String("&nbsp;");
                    continue;
                }
                out += spaceBefore ? QLatin1String("&nbsp;") : QLatin1String(" ");
                spaceBefore = true;
                visible = true;
                continue;
            default:
                if (ch.unicode() < 0x20)
                    continue;
                out += ch;
            }
            visible = true;
            spaceBefore = false;
        }
    }
    setLink(-1);
    closeRun();
    if (!visible) {
        // An empty paragraph keeps the height of its mark's font.
        const QString cls = charClass(para.markCf);
        if (cls.isEmpty())
            out += QLatin1String("&nbsp;");
        else
            out += QLatin1String("<span class=\"") + cls + QLatin1String("\">&nbsp;</span>");
    }
    out += QLatin1String("</p>\n");
    out += para.after;
    return out;
}

namespace {

// Word's "don't add space between paragraphs of the same style".
void applyContextualSpacing(Paragraph &previous, Paragraph &next)
{
    if (previous.pf.contextual && next.pf.contextual && previous.pf.style == next.pf.style) {
        previous.pf.spaceAfter = 0;
        next.pf.spaceBefore = 0;
    }
}

} // namespace

void Converter::emitParagraph(Paragraph &&para)
{
    if (m_held) {
        applyContextualSpacing(*m_held, para);
        appendHtml(renderParagraph(*m_held));
    }
    m_held = std::move(para);
}

void Converter::flushHeldParagraph()
{
    if (m_held) {
        appendHtml(renderParagraph(*m_held));
        m_held.reset();
    }
}

void Converter::flushTable()
{
    if (m_rows.empty())
        return;
    flushHeldParagraph();
    const QString html = renderTable();
    m_rows.clear();
    appendHtml(html);
}

// Rows may have different cell boundaries (merged cells are written as
// wider cells); a grid of all boundaries gives every cell its column span.
QString Converter::renderTable()
{
    std::vector<int> edges;
    for (Row &row : m_rows) {
        // Rows without definitions, or with fewer definitions than cells, get
        // inch-wide cells; definitions without cells are not drawn.
        if (row.def.cells.size() > row.cells.size())
            row.def.cells.resize(row.cells.size());
        if (row.def.cells.size() < row.cells.size()) {
            int right = row.def.cells.empty() ? row.def.left : row.def.cells.back().right;
            while (row.def.cells.size() < row.cells.size()) {
                right += 1440;
                CellDef def;
                def.right = right;
                row.def.cells.push_back(def);
            }
        }
        edges.push_back(row.def.left);
        for (const CellDef &c : row.def.cells)
            edges.push_back(c.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto column = [&edges](int x) {
        return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
    };

    // Left edges of the cells that continue a vertical merge, by row.
    std::vector<std::unordered_set<int>> mergedLefts(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        int x = m_rows[r].def.left;
        for (const CellDef &c : m_rows[r].def.cells) {
            if (c.vMerged)
                mergedLefts[r].insert(x);
            x = std::max(x, c.right);
        }
    }

    const RowDef &first = m_rows.front().def;
    QString out = QLatin1String("<table");
    QString style;
    if (first.left > 0 && first.align == 0)
        style += QLatin1String("margin-left:") + px(first.left) + QLatin1Char(';');
    if (first.align == 1)
        style += QLatin1String("margin-left:auto;margin-right:auto;");
    else if (first.align == 2)
        style += QLatin1String("margin-left:auto;margin-right:0;");
    if (edges.size() > 1)
        style += QLatin1String("width:") + px(edges.back() - edges.front()) + QLatin1Char(';');
    if (!style.isEmpty())
        out += QLatin1String(" style=\"") + style + QLatin1Char('"');
    // Width attributes as well: Qt's reader ignores column widths in CSS.
    auto pixels = [](int twips) { return QString::number(static_cast<int>(std::lround(twips / 15.0))); };
    if (edges.size() > 1)
        out += QLatin1String(" width=\"") + pixels(edges.back() - edges.front()) + QLatin1Char('"');
    out += QLatin1String(">\n<colgroup>");
    for (std::size_t i = 1; i < edges.size(); ++i)
        out += QLatin1String("<col style=\"width:") + px(edges[i] - edges[i - 1]) + QLatin1String("\">");
    out += QLatin1String("</colgroup>\n");

    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (out.size() > kMaxOutputChars)
            throw DamagedRtf{QStringLiteral("its HTML would be larger than %1 MB").arg(kMaxOutputChars >> 20)};
        Row &row = m_rows[r];
        out += QLatin1String("<tr>");
        int left = row.def.left;
        for (std::size_t c = 0; c < row.def.cells.size(); ++c) {
            const CellDef &def = row.def.cells[c];
            const int cellLeft = left;
            left = std::max(left, def.right);
            if (def.merged || def.vMerged)
                continue;
            int right = def.right;
            // Old-style horizontal merging: the following \clmrg cells join this one.
            for (std::size_t k = c + 1; def.mergeFirst && k < row.def.cells.size() && row.def.cells[k].merged; ++k)
                right = std::max(right, row.def.cells[k].right);
            const int colspan = std::max(1, column(right) - column(cellLeft));
            int rowspan = 1;
            if (def.vMergeFirst) {
                for (std::size_t below = r + 1; below < m_rows.size() && mergedLefts[below].count(cellLeft); ++below)
                    ++rowspan;
            }
            QString cellStyle;
            static const char *sides[] = {"top", "left", "bottom", "right"};
            QString borders[4];
            for (int s = 0; s < 4; ++s) {
                const Border &b = def.borders[s];
                if (!b.on)
                    continue;
                QString colour = colourCss(b.color);
                if (colour.isEmpty())
                    colour = QStringLiteral("#000000");
                borders[s] = QStringLiteral("%1px solid %2").arg(std::max(1, b.width / 15)).arg(colour);
            }
            if (!borders[0].isEmpty() && borders[0] == borders[1] && borders[0] == borders[2]
                && borders[0] == borders[3]) {
                cellStyle += QLatin1String("border:") + borders[0] + QLatin1Char(';');
            } else {
                for (int s = 0; s < 4; ++s) {
                    if (!borders[s].isEmpty())
                        cellStyle += QLatin1String("border-") + QLatin1String(sides[s]) + QLatin1Char(':')
                                     + borders[s] + QLatin1Char(';');
                }
            }
            const QString shading = colourCss(def.shading);
            if (!shading.isEmpty())
                cellStyle += QLatin1String("background-color:") + shading + QLatin1Char(';');
            if (def.vAlign == 1)
                cellStyle += QLatin1String("vertical-align:middle;");
            else if (def.vAlign == 2)
                cellStyle += QLatin1String("vertical-align:bottom;");
            if (row.def.gap != 108)
                cellStyle += QLatin1String("padding:0 ") + px(row.def.gap) + QLatin1Char(';');
            out += QLatin1String("<td");
            if (edges.size() > 1)
                out += QLatin1String(" width=\"") + pixels(std::max(0, right - cellLeft)) + QLatin1Char('"');
            if (colspan > 1)
                out += QStringLiteral(" colspan=\"%1\"").arg(colspan);
            if (rowspan > 1)
                out += QStringLiteral(" rowspan=\"%1\"").arg(rowspan);
            if (!cellStyle.isEmpty())
                out += QLatin1String(" style=\"") + cellStyle + QLatin1Char('"');
            out += QLatin1Char('>');
            if (c < row.cells.size()) {
                std::vector<Paragraph> &paras = row.cells[c];
                for (std::size_t k = 0; k < paras.size(); ++k) {
                    if (k + 1 < paras.size())
                        applyContextualSpacing(paras[k], paras[k + 1]);
                    out += paras[k].table.isEmpty() ? renderParagraph(paras[k]) : paras[k].table;
                }
            }
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n");
    return out;
}

QString Converter::styleBlock() const
{
    QString out = QStringLiteral("<style>\n");
    QString body = QStringLiteral("body{");
    const Font *font = fontOf(CharFormat());
    if (font && !font->name.isEmpty() && font->symbol == SymbolFont::None) {
        QString name = font->name;
        name.remove(QRegularExpression(QStringLiteral("[\"';{}<>\\\\]")));
        body += QLatin1String("font-family:\"") + name + QLatin1Char('"');
        if (!font->generic.isEmpty())
            body += QLatin1Char(',') + font->generic;
        body += QLatin1Char(';');
    }
    body += QLatin1String("font-size:12pt}\n");
    out += body;
    out += QLatin1String("p{margin:0}\n"
                         "table{border-collapse:collapse;font-size:inherit}\n"
                         "td{vertical-align:top;padding:0 7px}\n"
                         ".tab{white-space:pre}\n"
                         ".lm{display:inline-block;text-indent:0}\n");
    for (const QString &rule : m_classRules)
        out += rule + QLatin1Char('\n');
    out += QLatin1String("</style>\n");
    return out;
}

} // namespace

QString convertRtfToHtml(const QByteArray &rtf, const PrepareImageCallback &onPicture)
{
    try {
        return Converter(rtf, onPicture).run();
    } catch (const DamagedRtf &e) {
        throw TarvoloError(QStringLiteral("The RTF document cannot be converted: %1.").arg(e.reason));
    }
}

QString convertRtfFile(const QString &path, const PrepareImageCallback &onPicture)
{
    QFile file;
    if (const QString reason = openRegularFile(file, path); !reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the RTF file \"%1\": %2").arg(path, reason));
    if (file.size() > kMaxFileBytes)
        throw TarvoloError(QStringLiteral("The RTF file \"%1\" is larger than %2 MB.").arg(path).arg(kMaxFileBytes >> 20));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TarvoloError(QStringLiteral("Cannot read the RTF file \"%1\": %2").arg(path, file.errorString()));
    try {
        return Converter(bytes, onPicture).run();
    } catch (const DamagedRtf &e) {
        throw TarvoloError(QStringLiteral("The RTF file \"%1\" cannot be converted: %2.").arg(path, e.reason));
    }
}
