#pragma once

#include "platform/odt/OdtXml.h"
#include "platform/wordproc/HtmlText.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The styles of an OpenDocument text: named styles (styles.xml), automatic
// styles (of either part) and the defaults of each family, each style
// inheriting what its parent styles say.
namespace odt {

// How a piece of text looks, and whether it shows at all and in capitals.
struct TextFormat : wordproc::TextLook {
    bool hidden = false;
    bool caps = false;
};

// Lengths in pixels.
struct ParaFormat {
    QString align; // "start", "end", "left", "right", "center", "justify" or empty
    std::optional<int> marginLeft, marginRight, textIndent, marginTop, marginBottom;
    QString lineHeight; // a CSS value
    QString background;
    bool pageBreakBefore = false;
    bool rightToLeft = false;
    int outlineLevel = 0;  // of the style (style:default-outline-level)
    QString listStyle;     // style:list-style-name
};

struct ParagraphStyle {
    ParaFormat para;
    TextFormat text;
};

class Styles
{
public:
    // Reads the styles of both parts; either root may be empty.
    void load(xml_node stylesRoot, xml_node contentRoot);

    // The look of a paragraph of that style (the default when there is none).
    ParagraphStyle paragraph(const QString &name);
    // `base` with a text style and its parents applied.
    TextFormat text(const TextFormat &base, const QString &name) const;
    // Applies one style:text-properties element.
    void applyText(TextFormat &f, xml_node properties) const;

    // The look of the body: the default paragraph style and "Standard".
    const TextFormat &body() const { return m_body; }

    // A style of a family ("paragraph", "text", "table", "table-cell", ...).
    xml_node find(const char *family, const QString &name) const;
    xml_node listStyle(const QString &name) const { return m_listStyles.value(name); }
    xml_node outlineStyle() const { return m_outline; }
    // text:notes-configuration of a note class ("footnote", "endnote").
    xml_node notesConfiguration(const QString &noteClass) const { return m_notes.value(noteClass); }

private:
    void collect(xml_node container, bool automatic);
    void collectFonts(xml_node decls);
    std::vector<xml_node> chain(const char *family, const QString &name) const;
    void applyPara(ParaFormat &p, xml_node properties) const;

    QHash<QString, xml_node> m_styles; // family + '/' + name
    QHash<QString, xml_node> m_defaults; // by family
    QHash<QString, xml_node> m_listStyles;
    QHash<QString, xml_node> m_notes;
    QHash<QString, QString> m_fonts; // font-face name -> family
    xml_node m_outline;
    QHash<QString, ParagraphStyle> m_paragraphs;
    TextFormat m_body;
};

} // namespace odt
