/*
 * Converts a Word document into one HTML page. The converter finds the main part and its
 * relationships, loads theme, styles, numbering and notes, and then walks the body, appending
 * finished blocks to a single output buffer. A paragraph first gathers its runs as pieces and is
 * then written whole, while table cells call back into the block walk. Formatting is resolved by
 * laying property elements over one another, the nearest last. Text boxes and note bodies borrow
 * the same buffer, so it is saved and restored around them.
 */
#include "platform/docx/DocxToHtml.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/docx/DocxNotes.h"
#include "platform/docx/DocxNumbering.h"
#include "platform/docx/DocxPackage.h"
#include "platform/wordproc/HtmlText.h"
#include "platform/wordproc/Notes.h"
#include "platform/wordproc/SymbolFonts.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using pugi::xml_node;
using wordproc::addMarkup;
using wordproc::addText;
using wordproc::hexColor;
using wordproc::Piece;
using wordproc::pt;

// Bounds the recursion through blocks, runs and tables, so that a deeply nested document ends in
// an error and not in an exhausted stack. The stack of open fields has the same limit.
constexpr int kMaxNesting = 64;
constexpr int kMaxStyleChain = 32;

bool named(xml_node n, const char *name)
{
    return std::strcmp(n.name(), name) == 0;
}

QString attr(xml_node n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// Gives nothing for a missing, non-numeric or very large value, so callers can tell an absent
// setting from a zero: "0" gives 0, while "abc" and "2e9" give nothing.
std::optional<int> attrInt(xml_node n, const char *name)
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return std::nullopt;
    bool ok = false;
    // Some producers write fractional values ("720.5"); take the whole part.
    const double v = QByteArray(a.value()).toDouble(&ok);
    if (!ok || v > 1e9 || v < -1e9)
        return std::nullopt;
    return int(v);
}

// On/off properties: present without w:val means on.
bool onOff(xml_node n)
{
    const pugi::xml_attribute v = n.attribute("w:val");
    if (!v)
        return true;
    // The value "none" counts as off because w:u goes through this test too, and an underline of
    // "none" has to clear an inherited one.
    const char *s = v.value();
    return !(std::strcmp(s, "0") == 0 || std::strcmp(s, "false") == 0 || std::strcmp(s, "off") == 0
             || std::strcmp(s, "none") == 0);
}

// Lengths go out in pixels (96 per inch): mail readers and Qt's own HTML
// view both honour them, where Qt ignores points for margins.
int twipsToPixels(int twips)
{
    // A twip is a twentieth of a point, so 15 of them make one pixel. The half is added away from
    // zero because the cast cuts off the fraction: 720 gives 48, and -100 gives -7 (-6.67 - 0.5 =
    // -7.17).
    return int(twips / 15.0 + (twips < 0 ? -0.5 : 0.5));
}

QString px(int twips)
{
    return QString::number(twipsToPixels(twips)) + QLatin1String("px");
}

QString highlightColor(const QString &name)
{
    static const QHash<QString, QString> kColors = {
        {QStringLiteral("yellow"), QStringLiteral("#FFFF00")},    {QStringLiteral("green"), QStringLiteral("#00FF00")},
        {QStringLiteral("cyan"), QStringLiteral("#00FFFF")},      {QStringLiteral("magenta"), QStringLiteral("#FF00FF")},
        {QStringLiteral("blue"), QStringLiteral("#0000FF")},      {QStringLiteral("red"), QStringLiteral("#FF0000")},
        {QStringLiteral("darkBlue"), QStringLiteral("#000080")},  {QStringLiteral("darkCyan"), QStringLiteral("#008080")},
        {QStringLiteral("darkGreen"), QStringLiteral("#008000")}, {QStringLiteral("darkMagenta"), QStringLiteral("#800080")},
        {QStringLiteral("darkRed"), QStringLiteral("#800000")},   {QStringLiteral("darkYellow"), QStringLiteral("#808000")},
        {QStringLiteral("darkGray"), QStringLiteral("#808080")},  {QStringLiteral("lightGray"), QStringLiteral("#C0C0C0")},
        {QStringLiteral("black"), QStringLiteral("#000000")},     {QStringLiteral("white"), QStringLiteral("#FFFFFF")}};
    // A name outside the table gives an empty string, which clears an inherited background when
    // RunFormat applies it.
    return kColors.value(name);
}

// The body and heading fonts that a run may name by theme slot only. These defaults hold until
// loadTheme finds names in the document.
struct ThemeFonts {
    QString minor = QStringLiteral("Calibri");
    QString major = QStringLiteral("Cambria");
};

// Character formatting of a run: how its text looks, and whether it shows
// at all and in capitals.
struct RunFormat : wordproc::TextLook {
    bool hidden = false;
    bool caps = false;

    // Lays one w:rPr over the current look. Only the properties present in it change, so calling
    // this from the most basic style up to the run's own properties gives the nearest setting the
    // last word. An empty node changes nothing.
    void apply(xml_node rPr, const ThemeFonts &theme)
    {
        for (xml_node c = rPr.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            if (!std::strcmp(n, "w:b"))
                bold = onOff(c);
            else if (!std::strcmp(n, "w:i"))
                italic = onOff(c);
            else if (!std::strcmp(n, "w:u"))
                underline = onOff(c);
            else if (!std::strcmp(n, "w:strike") || !std::strcmp(n, "w:dstrike"))
                strike = onOff(c);
            else if (!std::strcmp(n, "w:vanish"))
                hidden = onOff(c);
            else if (!std::strcmp(n, "w:caps"))
                caps = onOff(c);
            else if (!std::strcmp(n, "w:smallCaps"))
                smallCaps = onOff(c);
            else if (!std::strcmp(n, "w:vertAlign")) {
                const QString v = attr(c, "w:val");
                // 1 is raised and 2 is lowered; another value returns the text to the normal line.
                vertAlign = v == QLatin1String("superscript") ? 1 : v == QLatin1String("subscript") ? 2 : 0;
            } else if (!std::strcmp(n, "w:sz")) {
                // The size is in half-points, so 24 means 12 pt. A value outside 1 to 3299 is
                // ignored and the inherited size stays.
                if (auto v = attrInt(c, "w:val"); v && *v > 0 && *v < 3300)
                    halfPoints = *v;
            } else if (!std::strcmp(n, "w:color")) {
                const QString v = attr(c, "w:val");
                // "auto" drops a colour set by an earlier layer.
                color = v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? QString() : hexColor(v);
            } else if (!std::strcmp(n, "w:highlight")) {
                background = highlightColor(attr(c, "w:val"));
            } else if (!std::strcmp(n, "w:shd")) {
                const QString fill = hexColor(attr(c, "w:fill"));
                // A fill that is no usable colour leaves the earlier background standing,
                // including one set by w:highlight.
                if (!fill.isEmpty())
                    background = fill;
            } else if (!std::strcmp(n, "w:rFonts")) {
                // A font given by name wins over a theme reference, and the ascii attributes win
                // over the hAnsi ones. A reference such as "minorHAnsi" leads to the theme's minor
                // font; when nothing resolves, the inherited font stays.
                QString f = attr(c, "w:ascii");
                if (f.isEmpty())
                    f = attr(c, "w:hAnsi");
                if (f.isEmpty()) {
                    const QString themeRef = attr(c, "w:asciiTheme").isEmpty() ? attr(c, "w:hAnsiTheme")
                                                                               : attr(c, "w:asciiTheme");
                    if (themeRef.startsWith(QLatin1String("major")))
                        f = theme.major;
                    else if (themeRef.startsWith(QLatin1String("minor")))
                        f = theme.minor;
                }
                if (!f.isEmpty())
                    font = f;
            }
        }
    }
};

// Paragraph settings gathered in layers, as RunFormat does for text. The optional values stay
// empty until a layer sets them. A numId of 0 is a real value: it replaces the list that a style
// gave and so switches numbering off.
struct ParaFormat {
    QString align;
    std::optional<int> indLeft, indRight, indFirst; // twips; a hanging indent is a negative first line
    std::optional<int> spaceBefore, spaceAfter;
    std::optional<int> line;
    QString lineRule;
    int outline = -1;
    std::optional<int> numId;
    int ilvl = 0;
    bool pageBreakBefore = false;
    bool contextualSpacing = false;
    bool rightToLeft = false;
    QString background;

    void apply(xml_node pPr)
    {
        for (xml_node c = pPr.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            if (!std::strcmp(n, "w:jc")) {
                align = attr(c, "w:val");
            } else if (!std::strcmp(n, "w:ind")) {
                // w:start and w:end are the direction-neutral names of the same indents and count
                // only when w:left or w:right is absent.
                if (auto v = attrInt(c, "w:left"))
                    indLeft = v;
                else if (auto s = attrInt(c, "w:start"))
                    indLeft = s;
                if (auto v = attrInt(c, "w:right"))
                    indRight = v;
                else if (auto e = attrInt(c, "w:end"))
                    indRight = e;
                if (auto v = attrInt(c, "w:firstLine"))
                    indFirst = v;
                // Read after w:firstLine, so the hanging indent wins when both are present. A
                // hanging indent of 360 is stored as -360.
                if (auto v = attrInt(c, "w:hanging"))
                    indFirst = -*v;
            } else if (!std::strcmp(n, "w:spacing")) {
                if (auto v = attrInt(c, "w:before"))
                    spaceBefore = v;
                if (auto v = attrInt(c, "w:after"))
                    spaceAfter = v;
                if (auto v = attrInt(c, "w:line")) {
                    // Value and rule are replaced together, because the rule decides the unit of
                    // the value. A w:line without a rule therefore also clears an inherited rule.
                    line = v;
                    lineRule = attr(c, "w:lineRule");
                }
            } else if (!std::strcmp(n, "w:outlineLvl")) {
                outline = attrInt(c, "w:val").value_or(-1);
            } else if (!std::strcmp(n, "w:numPr")) {
                // List and level are taken separately, so a paragraph can change its level while
                // keeping the list its style gave.
                if (auto id = attrInt(c.child("w:numId"), "w:val"))
                    numId = id;
                if (auto l = attrInt(c.child("w:ilvl"), "w:val"))
                    ilvl = qBound(0, *l, 8);
            } else if (!std::strcmp(n, "w:pageBreakBefore")) {
                pageBreakBefore = onOff(c);
            } else if (!std::strcmp(n, "w:bidi")) {
                rightToLeft = onOff(c);
            } else if (!std::strcmp(n, "w:contextualSpacing")) {
                contextualSpacing = onOff(c);
            } else if (!std::strcmp(n, "w:shd")) {
                // Unlike for runs, a fill that gives no colour clears the inherited background.
                background = hexColor(attr(c, "w:fill"));
            }
        }
    }
};

// One table line in three states: not set, so another border may stand in; set with empty css,
// which means there is to be no line; and set with css. writeCell depends on the first two being
// kept apart.
struct Border {
    bool set = false;
    QString css; // empty: no line

    static Border from(xml_node b)
    {
        Border r;
        if (!b)
            return r;
        r.set = true;
        const QString val = attr(b, "w:val");
        if (val.isEmpty() || val == QLatin1String("none") || val == QLatin1String("nil"))
            return r;
        QString style = QStringLiteral("solid");
        if (val == QLatin1String("double"))
            style = QStringLiteral("double");
        else if (val == QLatin1String("dotted"))
            style = QStringLiteral("dotted");
        else if (val.startsWith(QLatin1String("dash")))
            style = QStringLiteral("dashed");
        // w:sz counts eighths of a point: the fallback of 4 gives 0.5 pt and 12 gives 1.5 pt.
        // Together with the cap further down, the width stays between 0.5 and 12 pt.
        double width = qMax(0.5, attrInt(b, "w:sz").value_or(4) / 8.0);
        if (style == QLatin1String("double"))
            width = qMax(width, 2.25); // thinner double lines draw as one

        QString color = hexColor(attr(b, "w:color"));
        if (color.isEmpty())
            color = QStringLiteral("#000000");
        r.css = pt(qMin(width, 12.0)) + u' ' + style + u' ' + color;
        return r;
    }
};

// The four outer lines of a table or cell and the two kinds of inner line. Applying an element
// replaces only the sides it names, so styles and direct borders can be laid over one another; a
// side set to "none" replaces an inherited line as well.
struct TableBorders {
    Border top, left, bottom, right, insideH, insideV;

    void apply(xml_node borders)
    {
        for (xml_node c = borders.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            if (!std::strcmp(n, "w:top"))
                top = Border::from(c);
            else if (!std::strcmp(n, "w:left") || !std::strcmp(n, "w:start"))
                left = Border::from(c);
            else if (!std::strcmp(n, "w:bottom"))
                bottom = Border::from(c);
            else if (!std::strcmp(n, "w:right") || !std::strcmp(n, "w:end"))
                right = Border::from(c);
            else if (!std::strcmp(n, "w:insideH"))
                insideH = Border::from(c);
            else if (!std::strcmp(n, "w:insideV"))
                insideV = Border::from(c);
        }
    }
};

// An external target is kept exactly as written; an internal one is a part name counted from the
// package root, ready for DocxPackage.
struct Relationship {
    QString target;
    bool external = false;
};

// A target with a leading slash counts from the package root, others from baseFolder, which has to
// end in a slash. "word/" with "../media/a.png" gives "media/a.png". A ".." with nothing left to
// remove is dropped, so the name cannot climb above the root.
QString resolvePartName(const QString &baseFolder, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseFolder + target;
    QStringList out;
    for (const QString &seg : path.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".."))
        {
            if (!out.isEmpty())
                out.removeLast();
        } else if (seg != QLatin1String(".")) {
            out << seg;
        }
    }
    return out.join(u'/');
}

// Keeps the slash, so a name can be appended directly: "word/document.xml" gives "word/". A part
// at the root gives an empty string.
QString folderOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash + 1);
}

// "width:100pt;height:50.5pt" of a VML shape, in pixels at 96 dpi.
int vmlLength(const QString &style, const QString &property)
{
    for (const QString &decl : style.split(u';')) {
        const qsizetype colon = decl.indexOf(u':');
        if (colon < 0 || decl.left(colon).trimmed() != property)
            continue;
        QString v = decl.mid(colon + 1).trimmed();
        // A number without a unit counts as pixels.
        double factor = 1.0;
        if (v.endsWith(QLatin1String("pt"))) {
            factor = 96.0 / 72.0;
            v.chop(2);
        } else if (v.endsWith(QLatin1String("in"))) {
            factor = 96.0;
            v.chop(2);
        } else if (v.endsWith(QLatin1String("cm"))) {
            factor = 96.0 / 2.54;
            v.chop(2);
        } else if (v.endsWith(QLatin1String("mm"))) {
            factor = 96.0 / 25.4;
            v.chop(2);
        } else if (v.endsWith(QLatin1String("px"))) {
            v.chop(2);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        // "50.5pt" gives 50.5 * 96 / 72 = 67.3, so 67. Zero, negative, huge or unreadable lengths
        // give 0, the same as a missing property.
        return ok && d > 0 && d < 1e6 ? int(d * factor + 0.5) : 0;
    }
    return 0;
}

// One open complex field. Its instruction arrives in pieces after the begin mark; at the separate
// mark the link is worked out, and it then applies to the result text up to the end mark.
struct Field {
    QString instruction;
    bool inResult = false;
    QString link;
};

// Holds the state of a single conversion. Output, notes, styles and counters pile up in the
// members, so each document needs a fresh object. The package and the callback are kept by
// reference and have to stay alive while it runs.
class Converter
{
public:
    Converter(DocxPackage &package, const PrepareImageCallback &prepareImage)
        : m_package(package), m_prepareImage(prepareImage)
    {
    }

    QString run()
    {
        const QString mainPart = findMainPart();
        const QByteArray mainXml = m_package.read(mainPart);
        pugi::xml_document doc;
        parse(doc, mainXml, mainPart);
        // Comes before the loaders because it also notes the names of the style, numbering, notes,
        // settings and theme parts, which they read.
        m_rels = readRelationships(mainPart);
        // The theme has to be there before the styles, since loadStyles already resolves theme
        // fonts for the page's base look.
        loadTheme(mainPart);
        loadStyles(mainPart);
        loadNumbering(mainPart);
        loadNotes(mainPart, doc.child("w:document").child("w:body").child("w:sectPr"));

        const xml_node body = doc.child("w:document").child("w:body");
        if (!body)
            throw TarvoloError(QStringLiteral("The Word document \"%1\" is damaged: it has no document body")
                                   .arg(m_package.displayName()));
        convertBlocks(body, 0);
        // Can only follow the body, as the marks met there fill the list of note bodies.
        convertNotes();

        m_bodyFormat.halfPoints = bodyHalfPoints();
        return wordproc::pageHtml(m_bodyFormat, m_out, m_notes.html());
    }

private:
    // For parts that must be well-formed once they exist: a syntax error stops the conversion and
    // names the part. The relationships and the theme are loaded without it, so errors there are
    // tolerated.
    void parse(pugi::xml_document &doc, const QByteArray &xml, const QString &partName)
    {
        // The whitespace option keeps a text node made only of spaces when it is its parent's
        // single child. Without it a w:t holding one space would be lost and two words would run
        // together.
        const pugi::xml_parse_result r =
            doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!r)
            throw TarvoloError(QStringLiteral("The Word document \"%1\" is damaged: the part \"%2\" is not valid XML (%3)")
                                   .arg(m_package.displayName(), partName, QString::fromUtf8(r.description())));
    }

    // Takes the first relationship whose type ends in "/officeDocument", whatever namespace stands
    // before it. The usual name is the answer when the relationships are absent, do not parse or
    // contain no such entry.
    QString findMainPart()
    {
        const QByteArray rels = m_package.readOptional(QStringLiteral("_rels/.rels"));
        if (!rels.isEmpty()) {
            pugi::xml_document doc;
            if (doc.load_buffer(rels.constData(), size_t(rels.size()))) {
                for (xml_node r : doc.child("Relationships").children("Relationship")) {
                    if (attr(r, "Type").endsWith(QLatin1String("/officeDocument")))
                        return resolvePartName(QString(), attr(r, "Target"));
                }
            }
        }
        return QStringLiteral("word/document.xml");
    }

    // Returns the relationships by id and, on the way, records the parts the loaders need. For
    // "word/document.xml" it reads "word/_rels/document.xml.rels". A missing or malformed file
    // gives an empty map, and the loaders then use the customary names.
    QHash<QString, Relationship> readRelationships(const QString &partName)
    {
        QHash<QString, Relationship> rels;
        const QString folder = folderOf(partName);
        const QString relsName = folder + QStringLiteral("_rels/") + partName.mid(folder.size()) + QStringLiteral(".rels");
        const QByteArray xml = m_package.readOptional(relsName);
        if (xml.isEmpty())
            return rels;
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
            return rels;
        for (xml_node r : doc.child("Relationships").children("Relationship")) {
            Relationship rel;
            rel.external = attr(r, "TargetMode") == QLatin1String("External");
            rel.target = rel.external ? attr(r, "Target") : resolvePartName(folder, attr(r, "Target"));
            rels.insert(attr(r, "Id"), rel);
            const QString type = attr(r, "Type");
            if (type.endsWith(QLatin1String("/styles")))
                m_stylesPart = rel.target;
            else if (type.endsWith(QLatin1String("/numbering")))
                m_numberingPart = rel.target;
            else if (type.endsWith(QLatin1String("/footnotes")))
                m_footnotesPart = rel.target;
            else if (type.endsWith(QLatin1String("/endnotes")))
                m_endnotesPart = rel.target;
            else if (type.endsWith(QLatin1String("/settings")))
                m_settingsPart = rel.target;
            else if (type.endsWith(QLatin1String("/theme")))
                m_themePart = rel.target;
        }
        return rels;
    }

    void loadTheme(const QString &mainPart)
    {
        // With no relationship to go by, the customary place next to the main part is tried.
        if (m_themePart.isEmpty())
            m_themePart = folderOf(mainPart) + QStringLiteral("theme/theme1.xml");
        const QByteArray xml = m_package.readOptional(m_themePart);
        if (xml.isEmpty())
            return;
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
            return;
        const xml_node scheme = doc.child("a:theme").child("a:themeElements").child("a:fontScheme");
        const QString minor = attr(scheme.child("a:minorFont").child("a:latin"), "typeface");
        const QString major = attr(scheme.child("a:majorFont").child("a:latin"), "typeface");
        // Each font is replaced on its own, so a theme that names only one of them keeps the
        // default for the other.
        if (!minor.isEmpty())
            m_theme.minor = minor;
        if (!major.isEmpty())
            m_theme.major = major;
    }

    void loadStyles(const QString &mainPart)
    {
        if (m_stylesPart.isEmpty())
            m_stylesPart = folderOf(mainPart) + QStringLiteral("styles.xml");
        const QByteArray xml = m_package.readOptional(m_stylesPart);
        // Without a styles part the document stays empty, and the lookups below then yield empty
        // nodes that change nothing when applied.
        if (!xml.isEmpty())
            parse(m_stylesDoc, xml, m_stylesPart);
        const xml_node styles = m_stylesDoc.child("w:styles");
        const xml_node defaults = styles.child("w:docDefaults");
        m_defaultRPr = defaults.child("w:rPrDefault").child("w:rPr");
        m_defaultPPr = defaults.child("w:pPrDefault").child("w:pPr");
        for (xml_node s : styles.children("w:style")) {
            const QString id = attr(s, "w:styleId");
            // The first style with an id wins. The stored nodes point into m_stylesDoc, which is a
            // member for that reason.
            if (!m_styles.contains(id))
                m_styles.insert(id, s);
            const char *isDefault = s.attribute("w:default").value();
            if (!std::strcmp(isDefault, "1") || !std::strcmp(isDefault, "true") || !std::strcmp(isDefault, "on")) {
                const QString type = attr(s, "w:type");
                // Only the first default of each type counts; later ones are ignored.
                if (type == QLatin1String("paragraph") && m_defaultParagraphStyle.isEmpty())
                    m_defaultParagraphStyle = id;
                else if (type == QLatin1String("character") && m_defaultCharacterStyle.isEmpty())
                    m_defaultCharacterStyle = id;
            }
        }
        // Builds the page's base look in the order paragraphFormat uses: the document defaults,
        // then the default paragraph style from its most basic ancestor up.
        m_bodyFormat.apply(m_defaultRPr, m_theme);
        for (xml_node s : styleChain(m_defaultParagraphStyle))
            m_bodyFormat.apply(s.child("w:rPr"), m_theme);
        // Zero means that no layer gave a size; 20 half-points are 10 pt.
        if (m_bodyFormat.halfPoints == 0)
            m_bodyFormat.halfPoints = 20;
    }

    int bodyHalfPoints() const { return m_bodyFormat.halfPoints ? m_bodyFormat.halfPoints : 20; }

    // The style and the styles it is based on, the most basic first.
    std::vector<xml_node> styleChain(const QString &styleId) const
    {
        // Follows w:basedOn upwards and returns the result reversed. If C is based on B and B on
        // A, the order is A, B, C, so applying them in turn lets C win. An empty or unknown id
        // gives an empty chain.
        std::vector<xml_node> chain;
        QString id = styleId;
        while (!id.isEmpty() && int(chain.size()) < kMaxStyleChain) {
            const auto it = m_styles.constFind(id);
            if (it == m_styles.constEnd())
                break;
            // A style that is already in the chain ends it, so styles based on each other in a
            // circle do not loop.
            bool seen = false;
            for (xml_node n : chain)
                seen = seen || n == *it;
            if (seen)
                break;
            chain.push_back(*it);
            id = attr(it->child("w:basedOn"), "w:val");
        }
        return {chain.rbegin(), chain.rend()};
    }

    void loadNumbering(const QString &mainPart)
    {
        if (m_numberingPart.isEmpty())
            m_numberingPart = folderOf(mainPart) + QStringLiteral("numbering.xml");
        const QByteArray xml = m_package.readOptional(m_numberingPart);
        if (xml.isEmpty())
            return;
        // Parsed into a member, because m_numbering keeps nodes of this document for its levels.
        parse(m_numberingDoc, xml, m_numberingPart);
        m_numbering.load(m_numberingDoc);
    }

    // ----- notes -----

    void loadNotes(const QString &mainPart, xml_node sectPr)
    {
        const QString folder = folderOf(mainPart);
        // Uses the customary file name beside the main part when the relationships named none.
        auto partOr = [&folder](const QString &part, const char *name) {
            return part.isEmpty() ? folder + QLatin1String(name) : part;
        };
        m_noteParts.load(m_package, partOr(m_footnotesPart, "footnotes.xml"), partOr(m_endnotesPart, "endnotes.xml"),
                         partOr(m_settingsPart, "settings.xml"), sectPr,
                         [this](pugi::xml_document &doc, const QByteArray &xml, const QString &part) {
                             parse(doc, xml, part);
                         },
                         m_notes);
    }

    // A note's mark in the text; its body is converted after the document's.
    void addNoteReference(xml_node reference, wordproc::NoteKind kind, const RunFormat &format, const QString &link,
                          std::vector<Piece> &pieces)
    {
        if (m_currentNote >= 0)
            return; // a note inside a note has nowhere to go
        // A reference without a matching note element leaves no mark and takes no number.
        const xml_node note = m_noteParts.find(kind, attrInt(reference, "w:id").value_or(-1));
        if (!note)
            return;
        // A custom mark is the text that follows in the run.
        const bool custom = reference.attribute("w:customMarkFollows").as_bool();
        const int index = m_notes.add(kind, custom ? QString::fromUtf8(reference.next_sibling("w:t").text().get())
                                                   : QString());
        if (index < 0)
            return;
        // Queued and not converted here: the paragraph around the mark is still being gathered,
        // and m_out belongs to the text before it.
        m_noteBodies.emplace_back(index, note);
        // A custom mark needs no piece of its own, as convertRun reaches the w:t after the
        // reference in its normal turn.
        if (!custom) {
            RunFormat mark = format;
            mark.vertAlign = 1;
            addText(pieces, mark, link, m_notes.mark(index));
        }
    }

    void convertNotes()
    {
        // Each body is built in m_out, which is emptied for every note and gets the document's
        // text back at the end. While m_currentNote is set, addNoteReference returns early, so
        // m_noteBodies cannot grow during this loop.
        QString saved = std::move(m_out);
        for (const auto &[index, node] : m_noteBodies) {
            m_out.clear();
            m_currentNote = index;
            // A field left open by the body or by an earlier note would otherwise hide this note's
            // text or give it a link.
            m_fields.clear();
            convertBlocks(node, 1);
            m_notes.setBody(index, m_out);
        }
        m_currentNote = -1;
        m_out = std::move(saved);
    }

    // ----- blocks -----

    void convertBlocks(xml_node parent, int depth)
    {
        // The depth is passed on through tables, cells, wrappers and text boxes, so it limits all
        // of them together and not each kind on its own.
        if (depth > kMaxNesting)
            throw TarvoloError(QStringLiteral("The Word document \"%1\" is nested too deeply to be converted")
                                   .arg(m_package.displayName()));
        for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            if (!std::strcmp(n, "w:p")) {
                convertParagraph(c, depth);
            } else if (!std::strcmp(n, "w:tbl")) {
                convertTable(c, depth + 1);
            } else if (!std::strcmp(n, "w:sdt")) {
                // A content control adds nothing of its own; its content is treated as if it stood
                // directly in the parent.
                convertBlocks(c.child("w:sdtContent"), depth + 1);
            } else if (!std::strcmp(n, "w:customXml") || !std::strcmp(n, "w:ins") || !std::strcmp(n, "w:moveTo")
                       || !std::strcmp(n, "w:smartTag")) {
                convertBlocks(c, depth + 1);
            } else if (!std::strcmp(n, "mc:AlternateContent")) {
                convertBlocks(chooseAlternative(c), depth + 1);
            }
            // w:del, w:moveFrom, w:sectPr, bookmarks, proofing and comment marks carry nothing to show
        }
    }

    static xml_node chooseAlternative(xml_node alternate)
    {
        // Takes the first choice without testing what it requires. One alternative alone is
        // converted, since they show the same content in different forms.
        if (xml_node choice = alternate.child("mc:Choice"))
            return choice;
        return alternate.child("mc:Fallback");
    }

    ParaFormat paragraphFormat(xml_node pPr, RunFormat &base) const
    {
        // Resolves the layers in order: document defaults, the style and its ancestors, the table
        // style where it applies, the list level, and the paragraph's own settings. On the way
        // base receives the matching text look, which the list level and the paragraph's own
        // properties do not touch.
        ParaFormat pf;
        pf.apply(m_defaultPPr);
        base = RunFormat();
        base.apply(m_defaultRPr, m_theme);
        QString styleId = attr(pPr.child("w:pStyle"), "w:val");
        // An unknown style is treated like none at all, and so gets the default paragraph style.
        if (styleId.isEmpty() || !m_styles.contains(styleId))
            styleId = m_defaultParagraphStyle;
        for (xml_node s : styleChain(styleId)) {
            pf.apply(s.child("w:pPr"));
            base.apply(s.child("w:rPr"), m_theme);
        }
        // Word lets a table style's paragraph settings win over a paragraph
        // that uses the default style.
        if (!m_tableStyle.isEmpty() && styleId == m_defaultParagraphStyle) {
            // Reads m_tableStyle, which convertTable sets while it writes the cells; outside
            // tables it is empty.
            for (xml_node s : styleChain(m_tableStyle)) {
                pf.apply(s.child("w:pPr"));
                base.apply(s.child("w:rPr"), m_theme);
            }
        }
        // A list level's indentation sits between the style and the paragraph's own.
        ParaFormat direct = pf;
        // A trial run, since the list and level may be named by the paragraph itself. If the level
        // exists, its settings go onto pf and the paragraph's own follow again. With a level
        // indent of 720 and an own indent of 1080 the result is 1080; without an own indent it is
        // 720.
        direct.apply(pPr);
        if (direct.numId && *direct.numId > 0) {
            if (const xml_node level = m_numbering.levelParagraphProperties(*direct.numId, direct.ilvl)) {
                pf.apply(level);
                pf.apply(pPr);
                return pf;
            }
        }
        return direct;
    }

    static bool markDeleted(xml_node pPr)
    {
        // The w:rPr inside w:pPr describes the paragraph mark, so this tells whether the mark was
        // deleted or moved away, not the text.
        const xml_node rPr = pPr.child("w:rPr");
        return rPr.child("w:del") || rPr.child("w:moveFrom");
    }

    // Whether the block after p (bookmarks and other marks passed over) is a
    // paragraph of the same parent.
    static bool nextBlockIsParagraph(xml_node p)
    {
        // A table, wrapper or section end stops the search, so text is held back only when a
        // paragraph of the same parent will pick it up.
        for (xml_node n = p.next_sibling(); n; n = n.next_sibling()) {
            const char *name = n.name();
            if (!std::strcmp(name, "w:p"))
                return true;
            if (!std::strcmp(name, "w:tbl") || !std::strcmp(name, "w:sdt") || !std::strcmp(name, "w:customXml")
                || !std::strcmp(name, "w:ins") || !std::strcmp(name, "w:moveTo") || !std::strcmp(name, "w:sectPr")
                || !std::strcmp(name, "mc:AlternateContent"))
                return false;
        }
        return false;
    }

    void convertParagraph(xml_node p, int depth)
    {
        // Gathers the whole paragraph before anything is written: the label, then text carried
        // over from a paragraph whose mark was deleted, then its own runs.
        const xml_node pPr = p.child("w:pPr");
        RunFormat base;
        const ParaFormat pf = paragraphFormat(pPr, base);

        // A tracked deletion of the paragraph mark joins the text to the next
        // paragraph, whose mark (and so whose look and number) it takes.
        const bool joinsNext = markDeleted(pPr) && nextBlockIsParagraph(p);
        // Taken over whole: a long run of joined paragraphs is never copied again.
        std::vector<Piece> pieces = std::move(m_joined);
        // Emptied before the runs are read, because a text box among them converts its paragraphs
        // through this same method and must not pick up the carried text.
        m_joined.clear();
        if (!joinsNext) {
            // A paragraph that joins the next one does not get here and so uses up no number. The
            // counter moves on even when the label turns out to be empty.
            const std::optional<docx::ListLabel> label =
                pf.numId && *pf.numId > 0 ? m_numbering.next(*pf.numId, pf.ilvl) : std::nullopt;
            if (label && !label->text.isEmpty()) {
                std::vector<Piece> labelled;
                addLabel(*label, pf, pPr, base, labelled);
                labelled.insert(labelled.end(), std::make_move_iterator(pieces.begin()),
                                std::make_move_iterator(pieces.end()));
                pieces = std::move(labelled);
            }
        }
        collectRuns(p, base, QString(), pieces, depth + 1);
        if (joinsNext) {
            // The pieces wait here for the next paragraph, which puts them in front of its own;
            // nothing is written for this one.
            m_joined = std::move(pieces);
            return;
        }

        // Outline levels make headings, numbered or not.
        const QString tag =
            pf.outline >= 0 && pf.outline < 6 ? QStringLiteral("h%1").arg(pf.outline + 1) : QStringLiteral("p");

        wordproc::ParagraphLayout layout;
        if (pf.align == QLatin1String("both") || pf.align == QLatin1String("distribute"))
            layout.align = QStringLiteral("justify");
        else if (pf.align != QLatin1String("left"))
            layout.align = pf.align; // Word's "left" is the start side
        // Negative spacing is raised to zero. With contextual spacing both values stay at the
        // layout's own defaults.
        if (!pf.contextualSpacing) {
            layout.spaceBefore = twipsToPixels(qMax(0, pf.spaceBefore.value_or(0)));
            layout.spaceAfter = twipsToPixels(qMax(0, pf.spaceAfter.value_or(0)));
        }
        layout.indentStart = twipsToPixels(pf.indLeft.value_or(0));
        layout.firstLine = twipsToPixels(pf.indFirst.value_or(0));
        layout.indentEnd = twipsToPixels(pf.indRight.value_or(0));
        if (pf.line && *pf.line > 0) {
            // Under the automatic rule the value counts 240ths of a line, and a single line is
            // written as 115 %. So 240 gives 115 % and 360 gives 172 %, with limits at 50 % and
            // 1000 %. Under the other rules the value is a length in twips.
            if (pf.lineRule.isEmpty() || pf.lineRule == QLatin1String("auto"))
                layout.lineHeight = QStringLiteral("%1%").arg(int(qBound(50.0, *pf.line / 240.0 * 115.0, 1000.0)));
            else
                layout.lineHeight = px(*pf.line);
        }
        layout.pageBreakBefore = pf.pageBreakBefore;
        layout.background = pf.background;
        layout.rightToLeft = pf.rightToLeft;
        wordproc::writeParagraph(m_out, tag, layout, pieces, m_bodyFormat);

        if (!m_deferred.isEmpty()) {
            // text boxes met inside the paragraph follow it as plain paragraphs
            m_out += m_deferred;
            m_deferred.clear();
        }
    }

    // The list label as the document writes it, in the look of the paragraph
    // mark and the level. A tab after it reaches the text's indent: the label
    // sits in a box as wide as the hanging indent.
    void addLabel(const docx::ListLabel &label, const ParaFormat &pf, xml_node pPr, const RunFormat &base,
                  std::vector<Piece> &pieces)
    {
        // The paragraph mark's look goes on before the level's, so the level decides where both
        // have a say.
        RunFormat format = base;
        format.apply(pPr.child("w:rPr"), m_theme);
        format.apply(label.runProperties, m_theme);
        // Reset after both layers, so an underlined or hidden paragraph mark leaves the label
        // plain and visible.
        format.underline = false;
        format.hidden = false;
        // Bullets of symbol fonts are already the characters they look like.
        if (wordproc::symbolFontByName(format.font) != wordproc::SymbolFont::None)
            format.font = base.font;
        // Positive only when the first line stands out to the left: -360 twips give a box of 24
        // pixels. A first line that is indented or not set gives 0.
        const int hanging = pf.indFirst ? -*pf.indFirst : 0;
        wordproc::addListLabel(pieces, format, label.text, label.suffix, hanging > 0 ? twipsToPixels(hanging) : 0);
    }

    // ----- runs -----

    void collectRuns(xml_node parent, const RunFormat &base, const QString &link, std::vector<Piece> &pieces, int depth)
    {
        // Flattens the wrappers inside a paragraph into one list of pieces in document order. The
        // base look is handed down unchanged, while the link is replaced by the innermost wrapper
        // that has an address.
        if (depth > kMaxNesting)
            throw TarvoloError(QStringLiteral("The Word document \"%1\" is nested too deeply to be converted")
                                   .arg(m_package.displayName()));
        for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            if (!std::strcmp(n, "w:r")) {
                convertRun(c, base, link, pieces, depth);
            } else if (!std::strcmp(n, "w:hyperlink")) {
                QString href;
                const QString id = attr(c, "r:id");
                if (!id.isEmpty() && m_rels.contains(id))
                    href = m_rels.value(id).target;
                // An anchor is added to the target, or stands alone as "#name" for a place in the
                // same document.
                const QString anchor = attr(c, "w:anchor");
                if (!anchor.isEmpty())
                    href += u'#' + anchor;
                // A hyperlink without an address keeps the link of whatever encloses it.
                collectRuns(c, base, href.isEmpty() ? link : href, pieces, depth + 1);
            } else if (!std::strcmp(n, "w:fldSimple")) {
                // The instruction of a simple field is complete in its attribute, so m_fields is
                // not needed for it.
                const QString href = hyperlinkOfInstruction(attr(c, "w:instr"));
                collectRuns(c, base, href.isEmpty() ? link : href, pieces, depth + 1);
            } else if (!std::strcmp(n, "w:ins") || !std::strcmp(n, "w:moveTo") || !std::strcmp(n, "w:smartTag")
                       || !std::strcmp(n, "w:customXml") || !std::strcmp(n, "w:dir") || !std::strcmp(n, "w:bdo")) {
                collectRuns(c, base, link, pieces, depth + 1);
            } else if (!std::strcmp(n, "w:sdt")) {
                collectRuns(c.child("w:sdtContent"), base, link, pieces, depth + 1);
            } else if (!std::strcmp(n, "mc:AlternateContent")) {
                collectRuns(chooseAlternative(c), base, link, pieces, depth + 1);
            }
            // w:del, w:moveFrom, bookmarks, proofErr, permissions and comment
            // ranges are skipped without breaking the text around them.
        }
    }

    static QString hyperlinkOfInstruction(const QString &instruction)
    {
        // Reads the address out of a field instruction and gives an empty string for other kinds
        // of field. The instruction HYPERLINK "page.htm" \l "part2" becomes "page.htm#part2".
        const QString s = instruction.trimmed();
        if (!s.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
            return QString();
        QString target;
        QString anchor;
        const QStringList tokens = [&] {
            QStringList t;
            QString cur;
            bool quoted = false;
            // Skips the nine letters of the keyword and splits at spaces outside quotes. A closing
            // quote ends a token even when it is empty; text after an unclosed quote runs to the
            // end as one token.
            for (QChar ch : s.mid(9)) {
                if (ch == u'"') {
                    if (quoted) {
                        t << cur;
                        cur.clear();
                    }
                    quoted = !quoted;
                } else if (ch.isSpace() && !quoted) {
                    if (!cur.isEmpty())
                        t << cur;
                    cur.clear();
                } else {
                    cur += ch;
                }
            }
            if (!cur.isEmpty())
                t << cur;
            return t;
        }();
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            // The token after \l names a place inside the target and is kept apart, so it is not
            // mistaken for the target itself.
            if (tokens[i] == QLatin1String("\\l") && i + 1 < tokens.size())
                anchor = tokens[++i];
            else if (tokens[i].startsWith(u'\\'))
                ++i; // other switches take an argument or stand alone; neither is the target
            else if (target.isEmpty())
                target = tokens[i];
        }
        if (!anchor.isEmpty())
            target += u'#' + anchor;
        return target;
    }

    QString currentFieldLink(const QString &link) const
    {
        // Searches from the innermost field outwards, so a field without a link that sits in the
        // result of a hyperlink field still carries that link. The link passed in applies when no
        // open field has one.
        for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
            if (it->inResult && !it->link.isEmpty())
                return it->link;
        }
        return link;
    }

    bool inFieldInstruction() const
    {
        // Looks at all open fields and not just the innermost: the result of a field nested in
        // another's instruction is part of that instruction and must not appear as text.
        for (const Field &f : m_fields) {
            if (!f.inResult)
                return true;
        }
        return false;
    }

    void convertRun(xml_node r, const RunFormat &base, const QString &outerLink, std::vector<Piece> &pieces, int depth)
    {
        // The run's look starts from the paragraph's, then takes the named character style, or the
        // default one, and last the run's own properties. Field marks and instructions usually
        // spread over several runs, so their state lives in m_fields and not in this method.
        RunFormat format = base;
        const xml_node rPr = r.child("w:rPr");
        const QString rStyle = attr(rPr.child("w:rStyle"), "w:val");
        for (xml_node s : styleChain(rStyle.isEmpty() ? m_defaultCharacterStyle : rStyle))
            format.apply(s.child("w:rPr"), m_theme);
        format.apply(rPr, m_theme);
        // Text in a font of pictures becomes the characters it looks like,
        // shown in the paragraph's own font.
        const wordproc::SymbolFont symbolFont = wordproc::symbolFontByName(format.font);
        // If the paragraph's font is itself a symbol font, the page's body font is used, since the
        // converted characters are ordinary ones.
        if (symbolFont != wordproc::SymbolFont::None)
            format.font = wordproc::symbolFontByName(base.font) == wordproc::SymbolFont::None ? base.font
                                                                                             : m_bodyFormat.font;

        for (xml_node c = r.first_child(); c; c = c.next_sibling()) {
            const char *n = c.name();
            if (!std::strcmp(n, "w:fldChar")) {
                const QString type = attr(c, "w:fldCharType");
                if (type == QLatin1String("begin")) {
                    if (m_fields.size() < kMaxNesting)
                        m_fields.push_back(Field());
                } else if (type == QLatin1String("separate")) {
                    // The instruction is complete at this mark, so the link can be read from it
                    // now. A separate or end mark without an open field is ignored.
                    if (!m_fields.empty()) {
                        m_fields.back().inResult = true;
                        m_fields.back().link = hyperlinkOfInstruction(m_fields.back().instruction);
                    }
                } else if (type == QLatin1String("end")) {
                    if (!m_fields.empty())
                        m_fields.pop_back();
                }
                continue;
            }
            if (!std::strcmp(n, "w:footnoteReference") || !std::strcmp(n, "w:endnoteReference")) {
                // The first letter after "w:" tells the two elements apart. A reference inside a
                // field instruction or in hidden text is not counted, so it takes no number.
                if (!inFieldInstruction() && !format.hidden)
                    addNoteReference(c, n[2] == 'f' ? wordproc::NoteKind::Footnote : wordproc::NoteKind::Endnote,
                                     format, currentFieldLink(outerLink), pieces);
                continue;
            }
            if (!std::strcmp(n, "w:footnoteRef") || !std::strcmp(n, "w:endnoteRef")) {
                // Met in a note's own body: it repeats, raised, the mark of the note that
                // convertNotes is working on.
                RunFormat mark = format;
                mark.vertAlign = 1;
                addText(pieces, mark, currentFieldLink(outerLink), m_notes.mark(m_currentNote));
                continue;
            }
            if (!std::strcmp(n, "w:instrText")) {
                // Text is added only while the innermost field is before its separate mark, and no
                // more pieces are taken once 4096 characters are reached.
                if (!m_fields.empty() && !m_fields.back().inResult && m_fields.back().instruction.size() < 4096)
                    m_fields.back().instruction += QString::fromUtf8(c.text().get());
                continue;
            }
            // Stands after the field marks on purpose: they have to be followed even in hidden
            // runs, or the begin and end marks would fall out of step. The elements from here on
            // put something on the page.
            if (inFieldInstruction() || format.hidden)
                continue;
            const QString link = currentFieldLink(outerLink);
            if (!std::strcmp(n, "w:t")) {
                QString text = wordproc::symbolFontText(symbolFont, QString::fromUtf8(c.text().get()));
                // The caps flag belongs to RunFormat and not to TextLook, so the text itself is
                // turned into capitals.
                if (format.caps)
                    text = text.toUpper();
                addText(pieces, format, link, text);
            } else if (!std::strcmp(n, "w:tab") || !std::strcmp(n, "w:ptab")) {
                addMarkup(pieces, link, wordproc::tabMarkup());
            } else if (!std::strcmp(n, "w:br")) {
                const QString type = attr(c, "w:type");
                if (type == QLatin1String("page"))
                    // the <br> ends the line where a viewer ignores the empty block
                    addMarkup(pieces, link,
                              QStringLiteral("<br><span style=\"display:block;page-break-before:always\"></span>"));
                else
                    addMarkup(pieces, link, QStringLiteral("<br>"));
            } else if (!std::strcmp(n, "w:cr")) {
                addMarkup(pieces, link, QStringLiteral("<br>"));
            } else if (!std::strcmp(n, "w:noBreakHyphen")) {
                // U+2011 is the hyphen at which a line may not break.
                addText(pieces, format, link, QString(QChar(0x2011)));
            } else if (!std::strcmp(n, "w:softHyphen")) {
                addText(pieces, format, link, QString(QChar(0x00AD)));
            } else if (!std::strcmp(n, "w:sym")) {
                // A character of the named font, often a private-use code U+F0xx.
                bool ok = false;
                // The code is hexadecimal; one that cannot be read leaves ok false and shows
                // nothing.
                const uint code = attr(c, "w:char").toUInt(&ok, 16);
                const wordproc::SymbolFont font = wordproc::symbolFontByName(attr(c, "w:font"));
                // A known symbol font is looked up by the low byte, so F0B7 is taken as B7. In
                // another font a code from F020 to F0FF loses its offset, F041 becoming 41, the
                // letter A. Other codes from 20 up to the start of the surrogates at D800 are used
                // as they stand, and the rest are dropped.
                if (ok && font != wordproc::SymbolFont::None && (code < 0x100 || (code >= 0xF000 && code <= 0xF0FF)))
                    addText(pieces, format, link, wordproc::symbolCharacter(font, static_cast<unsigned char>(code & 0xFF)));
                else if (ok && code >= 0xF020 && code <= 0xF0FF)
                    addText(pieces, format, link, QString(QChar(char16_t(code - 0xF000))));
                else if (ok && code >= 0x20 && code < 0xD800)
                    addText(pieces, format, link, QString(QChar(char16_t(code))));
            } else if (!std::strcmp(n, "w:drawing")) {
                convertDrawing(c, link, pieces, depth + 1);
            } else if (!std::strcmp(n, "w:pict") || !std::strcmp(n, "w:object")) {
                convertVml(c, link, pieces, depth + 1);
            } else if (!std::strcmp(n, "mc:AlternateContent")) {
                // A run-level choice holds a drawing or a VML picture in place of one another.
                xml_node alt = chooseAlternative(c);
                // Only direct children of the chosen alternative are looked at.
                for (xml_node a = alt.first_child(); a; a = a.next_sibling()) {
                    if (named(a, "w:drawing"))
                        convertDrawing(a, link, pieces, depth + 1);
                    else if (named(a, "w:pict") || named(a, "w:object"))
                        convertVml(a, link, pieces, depth + 1);
                }
            } else if (!std::strcmp(n, "w:ruby")) {
                // Only the base text is kept; the small reading printed beside it is left out.
                for (xml_node br : c.child("w:rubyBase").children("w:r"))
                    convertRun(br, base, link, pieces, depth + 1);
            }
        }
    }

    // ----- pictures and text boxes -----

    void convertDrawing(xml_node drawing, const QString &link, std::vector<Piece> &pieces, int depth)
    {
        // The frame carries the overall size and the description, which serve the pictures found
        // below it.
        xml_node frame = drawing.first_child(); // wp:inline or wp:anchor
        const xml_node extent = frame.child("wp:extent");
        const QString alt = attr(frame.child("wp:docPr"), "descr");
        // Walk the drawing in document order: pictures and text boxes may sit in groups.
        std::vector<xml_node> stack{frame};
        // Ends the walk after 100000 nodes without an error, so one huge drawing cannot hold up
        // the conversion. The explicit stack keeps nested groups from using up the call stack.
        int visited = 0;
        while (!stack.empty()) {
            xml_node node = stack.back();
            stack.pop_back();
            if (++visited > 100000)
                break;
            if (named(node, "pic:pic")) {
                const xml_node blip = node.child("pic:blipFill").child("a:blip");
                const xml_node ext = node.child("pic:spPr").child("a:xfrm").child("a:ext");
                // The picture's own size goes first, since the frame's extent covers the entire
                // drawing, which may be a group of several pictures.
                const xml_node size = ext ? ext : extent;
                // Sizes are in EMU, 914400 to the inch, so 9525 make a pixel at 96 per inch:
                // 952500 gives 100.
                const int w = int(attrInt(size, "cx").value_or(0) / 9525);
                const int h = int(attrInt(size, "cy").value_or(0) / 9525);
                addPicture(attr(blip, "r:embed"), w, h, alt, link, pieces);
                continue;
            }
            if (named(node, "w:txbxContent")) {
                // convertTextBox goes through the content itself, so its children are not put on
                // the stack as well.
                convertTextBox(node, depth + 1);
                continue;
            }
            // children pushed in reverse so the first is taken first
            std::vector<xml_node> kids;
            for (xml_node k = node.first_child(); k; k = k.next_sibling())
                kids.push_back(k);
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back(*it);
        }
    }

    void convertVml(xml_node pict, const QString &link, std::vector<Piece> &pieces, int depth)
    {
        // The same ordered walk as in convertDrawing, with each node's level beside it so that the
        // nesting is bounded too. Going past either limit ends the walk and keeps what was found
        // so far.
        std::vector<std::pair<xml_node, int>> stack{{pict, 0}};
        int visited = 0;
        while (!stack.empty()) {
            auto [node, level] = stack.back();
            stack.pop_back();
            if (++visited > 100000 || level > kMaxNesting)
                break;
            if (named(node, "v:imagedata")) {
                // VML writes the size in the style text of the shape around the image data, for
                // example "width:100pt;height:50.5pt".
                const QString style = attr(node.parent(), "style");
                const QString id = attr(node, "r:id").isEmpty() ? attr(node, "r:pict") : attr(node, "r:id");
                addPicture(id, vmlLength(style, QStringLiteral("width")), vmlLength(style, QStringLiteral("height")),
                           attr(node, "o:title"), link, pieces);
                continue;
            }
            if (named(node, "w:txbxContent")) {
                convertTextBox(node, depth + 1);
                continue;
            }
            std::vector<xml_node> kids;
            for (xml_node k = node.first_child(); k; k = k.next_sibling())
                kids.push_back(k);
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back({*it, level + 1});
        }
    }

    void convertTextBox(xml_node content, int depth)
    {
        // Convert into a separate buffer: the box's paragraphs come after the
        // paragraph that anchors it, since paragraphs cannot nest in HTML.
        QString saved = std::move(m_out);
        m_out.clear();
        // The open fields are put aside so that a field around the anchor neither hides nor links
        // the text in the box, and a field left open in the box does not reach the text after it.
        const std::vector<Field> savedFields = std::move(m_fields);
        m_fields.clear();
        convertBlocks(content, depth + 1);
        // Held until the paragraph that anchors the box has been written; convertParagraph then
        // appends it.
        m_deferred += m_out;
        m_out = std::move(saved);
        m_fields = savedFields;
    }

    void addPicture(const QString &relId, int width, int height, const QString &alt, const QString &link,
                    std::vector<Piece> &pieces)
    {
        const auto it = m_rels.constFind(relId);
        if (relId.isEmpty() || it == m_rels.constEnd() || it->external)
            return; // linked pictures stay outside the message
        // A missing or empty part leaves the picture out without an error. One that is damaged or
        // over the package's limits still stops the conversion, as readOptional passes that error
        // on.
        QByteArray bytes = m_package.readOptional(it->target);
        if (bytes.isEmpty())
            return;
        addMarkup(pieces, link, wordproc::pictureElement(std::move(bytes), it->target, width, height, alt, m_prepareImage));
    }

    // ----- tables -----

    struct Cell {
        xml_node node;
        // Counted in grid columns and not in cells, because spans and w:gridBefore shift it.
        // Vertical merges are matched by this value.
        int gridCol = 0;
        int span = 1;
        int vmerge = 0; // 0 none, 1 restart, 2 continue
        int rowspan = 1;
    };

    void collectRows(xml_node parent, std::vector<xml_node> &rows, int depth)
    {
        // Rows inside content controls, custom XML and insertions are gathered in document order.
        // A row is not entered, so the rows of a table nested in a cell stay with that table. Past
        // the limit rows are left out and nothing is thrown.
        if (depth > kMaxNesting)
            return;
        for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (named(c, "w:tr"))
                rows.push_back(c);
            else if (named(c, "w:sdt"))
                collectRows(c.child("w:sdtContent"), rows, depth + 1);
            else if (named(c, "w:customXml") || named(c, "w:ins") || named(c, "w:moveTo"))
                collectRows(c, rows, depth + 1);
        }
    }

    void collectCells(xml_node parent, std::vector<xml_node> &cells, int depth)
    {
        // Works like collectRows, one level down: cells are gathered but not entered.
        if (depth > kMaxNesting)
            return;
        for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (named(c, "w:tc"))
                cells.push_back(c);
            else if (named(c, "w:sdt"))
                collectCells(c.child("w:sdtContent"), cells, depth + 1);
            else if (named(c, "w:customXml"))
                collectCells(c, cells, depth + 1);
        }
    }

    void convertTable(xml_node tbl, int depth)
    {
        if (depth > kMaxNesting)
            throw TarvoloError(QStringLiteral("The Word document \"%1\" is nested too deeply to be converted")
                                   .arg(m_package.displayName()));
        // Reads the complete table before writing any of it, because a cell's row span depends on
        // the rows below it and its right border on the widest row. The order is borders and grid,
        // then cells with their grid positions, then row spans, then output.
        const xml_node tblPr = tbl.child("w:tblPr");
        const QString styleId = attr(tblPr.child("w:tblStyle"), "w:val");
        TableBorders borders;
        // The style and its ancestors go first and the table's own borders last, so a side the
        // table names itself wins.
        for (xml_node s : styleChain(styleId))
            borders.apply(s.child("w:tblPr").child("w:tblBorders"));
        borders.apply(tblPr.child("w:tblBorders"));

        std::vector<int> grid;
        for (xml_node g : tbl.child("w:tblGrid").children("w:gridCol")) {
            if (grid.size() >= 1000)
                break;
            // Missing or negative widths become 0 but keep their place, so the later columns are
            // not shifted.
            grid.push_back(qMax(0, attrInt(g, "w:w").value_or(0)));
        }

        std::vector<xml_node> rowNodes;
        collectRows(tbl, rowNodes, 0);
        std::vector<std::vector<Cell>> rows;
        int columns = int(grid.size());
        for (xml_node tr : rowNodes) {
            std::vector<Cell> row;
            // The columns left out at the start of the row move the grid position of its first
            // cell.
            int col = attrInt(tr.child("w:trPr").child("w:gridBefore"), "w:val").value_or(0);
            col = qBound(0, col, 1000);
            std::vector<xml_node> cellNodes;
            collectCells(tr, cellNodes, 0);
            for (xml_node tc : cellNodes) {
                const xml_node tcPr = tc.child("w:tcPr");
                Cell cell;
                cell.node = tc;
                cell.gridCol = col;
                // Held between 1 and 1000, so a span of 0 still takes one column and the loops
                // over columns stay short.
                cell.span = qBound(1, attrInt(tcPr.child("w:gridSpan"), "w:val").value_or(1), 1000);
                // A w:vMerge without a value means that the cell continues the one above; only
                // "restart" begins a merge.
                if (xml_node vm = tcPr.child("w:vMerge"))
                    cell.vmerge = attr(vm, "w:val") == QLatin1String("restart") ? 1 : 2;
                col += cell.span;
                row.push_back(cell);
            }
            // A row may reach past the declared grid, so the larger count is used to find the
            // right edge.
            columns = qMax(columns, col);
            rows.push_back(std::move(row));
        }
        // A restarted vertical merge spans the rows below that continue it.
        for (size_t r = 0; r < rows.size(); ++r) {
            for (Cell &cell : rows[r]) {
                if (cell.vmerge != 1)
                    continue;
                // Goes down until a row has no continuing cell at the same grid column. A restart
                // in row 0 that rows 1 and 2 continue gets a row span of 3.
                for (size_t below = r + 1; below < rows.size(); ++below) {
                    bool continued = false;
                    for (const Cell &b : rows[below]) {
                        if (b.gridCol == cell.gridCol && b.vmerge == 2) {
                            continued = true;
                            break;
                        }
                    }
                    if (!continued)
                        break;
                    ++cell.rowspan;
                }
            }
        }

        QStringList tableCss;
        const xml_node tblW = tblPr.child("w:tblW");
        const QString wType = attr(tblW, "w:type");
        const int wVal = attrInt(tblW, "w:w").value_or(0);
        QString widthAttr;
        // Three sources in turn: a width in twips, a percentage in fiftieths, and the sum of the
        // grid. 9000 twips give 600, and a pct value of 2500 gives 50 %, capped at 100 %.
        if (wType == QLatin1String("dxa") && wVal > 0)
            widthAttr = QString::number(twipsToPixels(wVal));
        else if (wType == QLatin1String("pct") && wVal > 0)
            widthAttr = QString::number(qMin(100.0, wVal / 50.0)) + u'%';
        else if (!grid.empty()) {
            int total = 0;
            for (int w : grid)
                total += w;
            if (total > 0)
                widthAttr = QString::number(twipsToPixels(total));
        }
        // The attribute takes a bare number as pixels while the style needs the unit; a percentage
        // is written the same way in both.
        if (!widthAttr.isEmpty())
            tableCss << QStringLiteral("width:") + (widthAttr.endsWith(u'%') ? widthAttr : widthAttr + QStringLiteral("px"));
        const QString jc = attr(tblPr.child("w:jc"), "w:val");
        // The table's indent counts only when the table is neither centred nor set to the right,
        // since both use the left margin themselves.
        if (jc == QLatin1String("center"))
            tableCss << QStringLiteral("margin-left:auto;margin-right:auto");
        else if (jc == QLatin1String("right") || jc == QLatin1String("end"))
            tableCss << QStringLiteral("margin-left:auto");
        else if (auto ind = attrInt(tblPr.child("w:tblInd"), "w:w"); ind && *ind != 0)
            tableCss << QStringLiteral("margin-left:") + px(*ind);

        m_out += QLatin1String("<table");
        if (!widthAttr.isEmpty())
            m_out += QStringLiteral(" width=\"") + widthAttr + u'"';
        if (!tableCss.isEmpty())
            m_out += QStringLiteral(" style=\"") + tableCss.join(u';') + u'"';
        m_out += QLatin1String(">\n");
        if (!grid.empty()) {
            m_out += QLatin1String("<colgroup>");
            for (int w : grid)
                m_out += QStringLiteral("<col width=\"%1\">").arg(twipsToPixels(w));
            m_out += QLatin1String("</colgroup>\n");
        }

        // paragraphFormat reads m_tableStyle for the paragraphs in the cells. It is put back
        // afterwards because a cell may hold another table, whose style, or lack of one, must not
        // carry over to the cells that follow.
        const QString savedTableStyle = m_tableStyle;
        m_tableStyle = styleId;
        const int rowCount = int(rows.size());
        for (int r = 0; r < rowCount; ++r) {
            m_out += QLatin1String("<tr>");
            for (const Cell &cell : rows[size_t(r)]) {
                // This area is taken up by the row span of the restarted cell above.
                if (cell.vmerge == 2)
                    continue;
                writeCell(cell, r, rowCount, columns, grid, borders, depth);
            }
            m_out += QLatin1String("</tr>\n");
        }
        m_tableStyle = savedTableStyle;
        m_out += QLatin1String("</table>\n");
    }

    void writeCell(const Cell &cell, int r, int rowCount, int columns, const std::vector<int> &grid,
                   const TableBorders &tb, int depth)
    {
        // Picks the cell's four lines, width, fill and alignment, writes the opening tag, and lets
        // convertBlocks add the content straight into m_out before the tag is closed.
        const xml_node tcPr = cell.node.child("w:tcPr");
        TableBorders own;
        own.apply(tcPr.child("w:tcBorders"));
        // Tests set and not css, so a cell that asks for no line gets none even where the table
        // has one.
        auto pick = [](const Border &ownBorder, const Border &fallback) {
            return ownBorder.set ? ownBorder.css : fallback.css;
        };
        // At an edge of the table the outer line applies, elsewhere the inner one.
        const QString top = pick(own.top, r == 0 ? tb.top : tb.insideH);
        // The row span counts here: in a table of three rows, a cell in row 1 that spans two rows
        // reaches the bottom edge (1 + 2 >= 3).
        const QString bottom = pick(own.bottom, r + cell.rowspan >= rowCount ? tb.bottom : tb.insideH);
        const QString left = pick(own.left, cell.gridCol == 0 ? tb.left : tb.insideV);
        const QString right = pick(own.right, cell.gridCol + cell.span >= columns ? tb.right : tb.insideV);

        QStringList css;
        auto border = [&](const char *side, const QString &value) {
            if (!value.isEmpty())
                css << QStringLiteral("border-") + QLatin1String(side) + u':' + value;
        };
        border("top", top);
        border("right", right);
        border("bottom", bottom);
        border("left", left);
        // The cell's width: its own when given in twips, else its grid columns'.
        int widthTwips = 0;
        const xml_node tcW = tcPr.child("w:tcW");
        if (attr(tcW, "w:type") == QLatin1String("dxa"))
            widthTwips = qMax(0, attrInt(tcW, "w:w").value_or(0));
        // Zero also covers a width that is missing or in another unit. The sum stops at the end of
        // the grid, because a span may run past the columns declared there.
        if (widthTwips == 0) {
            for (int c = cell.gridCol; c < cell.gridCol + cell.span && c < int(grid.size()); ++c)
                widthTwips += grid[size_t(c)];
        }
        const QString fill = hexColor(attr(tcPr.child("w:shd"), "w:fill"));
        if (!fill.isEmpty())
            css << QStringLiteral("background-color:") + fill;
        const QString vAlign = attr(tcPr.child("w:vAlign"), "w:val");
        if (vAlign == QLatin1String("center"))
            css << QStringLiteral("vertical-align:middle");
        else if (vAlign == QLatin1String("bottom"))
            css << QStringLiteral("vertical-align:bottom");

        m_out += QLatin1String("<td");
        if (cell.span > 1)
            m_out += QStringLiteral(" colspan=\"%1\"").arg(cell.span);
        if (cell.rowspan > 1)
            m_out += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowspan);
        if (widthTwips > 0)
            m_out += QStringLiteral(" width=\"%1\"").arg(twipsToPixels(widthTwips));
        if (!css.isEmpty())
            m_out += QStringLiteral(" style=\"") + css.join(u';') + u'"';
        m_out += u'>';
        // The cell passes on a greater depth, so tables nested in cells count towards the common
        // limit.
        convertBlocks(cell.node, depth + 1);
        m_out += QLatin1String("</td>");
    }

    DocxPackage &m_package;
    const PrepareImageCallback &m_prepareImage;
    QHash<QString, Relationship> m_rels;
    // Empty until readRelationships finds an entry; the loaders then put the customary name in its
    // place.
    QString m_stylesPart, m_numberingPart, m_themePart, m_footnotesPart, m_endnotesPart, m_settingsPart;
    ThemeFonts m_theme;
    // Owns the tree that m_styles and the two default property nodes point into, so it must not be
    // reloaded while they are in use.
    pugi::xml_document m_stylesDoc;
    xml_node m_defaultRPr, m_defaultPPr;
    QHash<QString, xml_node> m_styles;
    QString m_defaultParagraphStyle, m_defaultCharacterStyle;
    // The style of the table being written, empty outside tables.
    QString m_tableStyle;
    // The look of plain body text. It is handed to the paragraph and page writers and lends its
    // font where a paragraph's own is a symbol font.
    RunFormat m_bodyFormat;
    pugi::xml_document m_numberingDoc;
    docx::Numbering m_numbering;
    docx::NoteParts m_noteParts;
    wordproc::NoteList m_notes;
    std::vector<std::pair<int, xml_node>> m_noteBodies; // by note index, in the order of their marks
    int m_currentNote = -1; // the note being converted
    // The open complex fields, the innermost last.
    std::vector<Field> m_fields;
    // The buffer that blocks are written to. Text boxes and notes put its content aside, use it
    // themselves and then restore it.
    QString m_out;
    // Finished HTML of text boxes, waiting for a paragraph to be written before it.
    QString m_deferred;
    std::vector<Piece> m_joined; // a paragraph whose mark was deleted, waiting for the next
};

} // namespace

QString convertDocxData(const QByteArray &data, const PrepareImageCallback &prepareImage, const QString &displayName)
{
    // Declared before the converter, which keeps a reference to it and so has to be destroyed
    // first.
    DocxPackage package(data, displayName);
    Converter converter(package, prepareImage);
    return converter.run();
}

QString convertDocxFile(const QString &path, const PrepareImageCallback &prepareImage)
{
    QFile file;
    // An empty reason means the file is open; otherwise the text goes into the error message.
    if (const QString reason = openRegularFile(file, path); !reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the Word document \"%1\": %2").arg(path, reason));
    // Checked before reading, so an oversized file is not loaded into memory.
    if (file.size() > kMaxDocxFileSize)
        throw TarvoloError(QStringLiteral("The Word document \"%1\" is too large to be converted").arg(path));
    const QByteArray data = file.readAll();
    // readAll does not report a failure itself, so a read error shows only as fewer bytes than the
    // file's size.
    if (data.size() != file.size())
        throw TarvoloError(QStringLiteral("Cannot read the Word document \"%1\": %2").arg(path, file.errorString()));
    return convertDocxData(data, prepareImage, path);
}
