/*
 * Indexes the style elements of both documents and works out the formatting a style name stands
 * for. load() fills the maps and the body format first; after that paragraph() and text() follow a
 * name's parents through chain() and lay each style over the last with applyText() and
 * applyPara(), where an absent attribute leaves the inherited value alone. The maps hold node
 * handles, not copies, so the XML documents must stay loaded and unchanged as long as styles are
 * looked up. paragraph() caches by name; text() does not, as its result also depends on the base.
 */
#include "platform/odt/OdtStyles.h"

#include <cmath>

namespace odt {

namespace {

// The family is part of the key because styles of different families may share a name:
// "paragraph/Quote" and "text/Quote" stay apart.
QString key(const char *family, const QString &name)
{
    return QLatin1String(family) + u'/' + name;
}

// fo:color, fo:background-color: "#rrggbb"; "transparent" clears.
QString color(xml_node n, const char *name, const QString &current)
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return current;
    const QString v = QString::fromUtf8(a.value());
    if (v == QLatin1String("transparent"))
        return QString();
    // An empty string stands for no colour, so a value that hexColor() gives nothing for must keep
    // the inherited colour instead of clearing it.
    const QString hex = wordproc::hexColor(v);
    return hex.isEmpty() ? current : hex;
}

} // namespace

void Styles::load(xml_node stylesRoot, xml_node contentRoot)
{
    // The order matters: the content's automatic styles come last and replace those of the same
    // name from the styles part, while for fonts and common styles the first one met stays.
    for (xml_node root : {stylesRoot, contentRoot}) {
        collectFonts(root.child("office:font-face-decls"));
        collect(root.child("office:styles"), false);
        collect(root.child("office:automatic-styles"), true);
    }
    // Worked out only after both roots are read, since applyText() looks font names up in m_fonts
    // and chain() needs the indexed styles.
    TextFormat body;
    if (xml_node d = m_defaults.value(QStringLiteral("paragraph")))
        applyText(body, d.child("style:text-properties"));
    for (xml_node s : chain("paragraph", QStringLiteral("Standard")))
        applyText(body, s.child("style:text-properties"));
    if (body.halfPoints == 0)
        body.halfPoints = 24; // the format's default, 12pt
    body.hidden = false;
    m_body = body;
}

void Styles::collectFonts(xml_node decls)
{
    for (xml_node f : decls.children("style:font-face")) {
        QString family = attr(f, "svg:font-family").trimmed();
        if (family.size() >= 2 && (family.startsWith(u'\'') || family.startsWith(u'"')))
            family = family.mid(1, family.size() - 2);
        const QString name = attr(f, "style:name");
        // The first declaration of a name wins, and a face without a family maps to its own name.
        if (!name.isEmpty() && !m_fonts.contains(name) && m_fonts.size() < 10000)
            m_fonts.insert(name, family.isEmpty() ? name : family);
    }
}

void Styles::collect(xml_node container, bool automatic)
{
    for (xml_node s = container.first_child(); s; s = s.next_sibling()) {
        if (m_styles.size() + m_listStyles.size() > 200000)
            break;
        if (named(s, "style:style")) {
            const QByteArray family = s.attribute("style:family").value();
            const QString k = key(family.constData(), attr(s, "style:name"));
            // Automatic styles of the content are met last and serve the content.
            if (automatic || !m_styles.contains(k))
                m_styles.insert(k, s);
        } else if (named(s, "style:default-style")) {
            m_defaults.insert(attr(s, "style:family"), s);
        } else if (named(s, "text:list-style")) {
            m_listStyles.insert(attr(s, "style:name"), s);
        } else if (named(s, "text:outline-style")) {
            m_outline = s;
        } else if (named(s, "text:notes-configuration")) {
            m_notes.insert(attr(s, "text:note-class"), s);
        }
    }
}

xml_node Styles::find(const char *family, const QString &name) const
{
    return m_styles.value(key(family, name));
}

// Gives the styles from the topmost parent down to the named one, so that applying them in order
// lets the nearer style override. An empty or unknown name gives an empty chain; an unknown
// parent, a loop or kMaxStyleChain entries end the climb with what was found so far.
std::vector<xml_node> Styles::chain(const char *family, const QString &name) const
{
    std::vector<xml_node> out;
    QString id = name;
    while (!id.isEmpty() && int(out.size()) < kMaxStyleChain) {
        const xml_node s = find(family, id);
        if (!s)
            break;
        bool seen = false;
        for (xml_node n : out)
            seen = seen || n == s;
        if (seen)
            break;
        out.push_back(s);
        id = attr(s, "style:parent-style-name");
    }
    return {out.rbegin(), out.rend()};
}

void Styles::applyText(TextFormat &f, xml_node p) const
{
    if (!p)
        return;
    if (pugi::xml_attribute a = p.attribute("fo:font-weight")) {
        const QByteArray v = a.value();
        bool numeric = false;
        const int weight = v.toInt(&numeric);
        f.bold = v == "bold" || (numeric && weight >= 600);
    }
    if (pugi::xml_attribute a = p.attribute("fo:font-style"))
        f.italic = !std::strcmp(a.value(), "italic") || !std::strcmp(a.value(), "oblique");
    if (pugi::xml_attribute a = p.attribute("style:text-underline-style"))
        f.underline = std::strcmp(a.value(), "none") != 0;
    if (pugi::xml_attribute a = p.attribute("style:text-line-through-style"))
        f.strike = std::strcmp(a.value(), "none") != 0;
    f.color = color(p, "fo:color", f.color);
    f.background = color(p, "fo:background-color", f.background);
    if (pugi::xml_attribute a = p.attribute("fo:font-size")) {
        const QString v = QString::fromUtf8(a.value()).trimmed();
        if (v.endsWith(u'%')) {
            bool ok = false;
            const double percent = QStringView(v).chopped(1).toDouble(&ok);
            // A percentage works on the size inherited so far, or on 24 half-points if none is
            // set: 50% of 36 gives 18. This is why parents must be applied before their children.
            const int base = f.halfPoints ? f.halfPoints : 24;
            if (ok && percent > 0 && percent < 10000)
                f.halfPoints = qBound(1, int(std::lround(base * percent / 100.0)), 3276);
        } else if (const std::optional<double> px = lengthPx(v); px && *px > 0) {
            // At 96 pixels and 72 points to the inch, 16px is 12pt, stored as 24 half-points.
            f.halfPoints = qBound(1, int(std::lround(*px * 72.0 / 96.0 * 2.0)), 3276);
        }
    }
    if (pugi::xml_attribute a = p.attribute("style:font-name")) {
        const QString name = QString::fromUtf8(a.value());
        // style:font-name refers to a declared face; a name without a declaration is used as the
        // family itself.
        f.font = m_fonts.value(name, name);
    } else if (pugi::xml_attribute family = p.attribute("fo:font-family")) {
        // Only the first family of a comma-separated list is kept, without its quotes.
        QString v = QString::fromUtf8(family.value()).section(u',', 0, 0).trimmed();
        v.remove(u'\'').remove(u'"');
        f.font = v;
    }
    if (pugi::xml_attribute a = p.attribute("style:text-position")) {
        // The value may hold a shift and a size, of which only the shift counts here: "-33% 58%"
        // gives subscript, and "0% 100%" sets the text back on the line.
        const QString v = QString::fromUtf8(a.value()).trimmed();
        const QString first = v.section(u' ', 0, 0);
        if (first == QLatin1String("super"))
            f.vertAlign = 1;
        else if (first == QLatin1String("sub"))
            f.vertAlign = 2;
        else if (first.endsWith(u'%')) {
            const double shift = QStringView(first).chopped(1).toDouble();
            f.vertAlign = shift > 0 ? 1 : shift < 0 ? 2 : 0;
        }
    }
    if (pugi::xml_attribute a = p.attribute("text:display"))
        f.hidden = !std::strcmp(a.value(), "none");
    if (pugi::xml_attribute a = p.attribute("fo:font-variant"))
        f.smallCaps = !std::strcmp(a.value(), "small-caps");
    if (pugi::xml_attribute a = p.attribute("fo:text-transform"))
        f.caps = !std::strcmp(a.value(), "uppercase");
}

void Styles::applyPara(ParaFormat &f, xml_node p) const
{
    if (!p)
        return;
    if (pugi::xml_attribute a = p.attribute("fo:text-align")) {
        const QByteArray v = a.value();
        if (v == "start" || v == "end" || v == "left" || v == "right" || v == "center" || v == "justify")
            f.align = QString::fromLatin1(v);
    }
    // Writes only when pixels() yields a value; otherwise the inherited length stays.
    auto length = [&](const char *name, std::optional<int> &to) {
        if (const std::optional<int> v = pixels(p, name))
            to = v;
    };
    length("fo:margin-left", f.marginLeft);
    length("fo:margin-right", f.marginRight);
    length("fo:text-indent", f.textIndent);
    length("fo:margin-top", f.marginTop);
    length("fo:margin-bottom", f.marginBottom);
    if (pugi::xml_attribute a = p.attribute("fo:line-height")) {
        const QString v = QString::fromUtf8(a.value()).trimmed();
        if (v.endsWith(u'%')) {
            bool ok = false;
            // 100% becomes 115%, while 40% would come to 46% and is raised to the floor of 50%.
            const double percent = QStringView(v).chopped(1).toDouble(&ok);
            // LibreOffice's single spacing is about 115% of the font size in a browser's terms.
            if (ok && percent > 0)
                f.lineHeight = QString::number(std::lround(qBound(50.0, percent * 1.15, 1000.0))) + u'%';
        } else if (const std::optional<double> px = lengthPx(v); px && *px > 0 && *px < 10000) {
            f.lineHeight = QString::number(int(std::lround(*px))) + QStringLiteral("px");
        }
    }
    f.background = color(p, "fo:background-color", f.background);
    if (pugi::xml_attribute a = p.attribute("fo:break-before"))
        f.pageBreakBefore = !std::strcmp(a.value(), "page");
    // Only the first two letters count, so "rl-tb" and "rl" both turn this on and "lr-tb" turns an
    // inherited setting off.
    if (pugi::xml_attribute a = p.attribute("style:writing-mode"))
        f.rightToLeft = !std::strncmp(a.value(), "rl", 2);
}

// load() must have run before the first call: results are cached by name and may take their size
// from m_body, so later changes would not reach names already asked for.
ParagraphStyle Styles::paragraph(const QString &name)
{
    const auto cached = m_paragraphs.constFind(name);
    if (cached != m_paragraphs.constEnd())
        return *cached;
    ParagraphStyle out;
    if (xml_node d = m_defaults.value(QStringLiteral("paragraph"))) {
        applyPara(out.para, d.child("style:paragraph-properties"));
        applyText(out.text, d.child("style:text-properties"));
    }
    // For an unknown name the chain is empty, and the paragraph has the default style alone.
    for (xml_node s : chain("paragraph", name)) {
        applyPara(out.para, s.child("style:paragraph-properties"));
        applyText(out.text, s.child("style:text-properties"));
        if (pugi::xml_attribute level = s.attribute("style:default-outline-level"))
            out.para.outlineLevel = qBound(0, level.as_int(), 10);
        if (pugi::xml_attribute list = s.attribute("style:list-style-name"))
            out.para.listStyle = QString::fromUtf8(list.value());
    }
    if (out.text.halfPoints == 0)
        out.text.halfPoints = m_body.halfPoints;
    if (m_paragraphs.size() > 100000)
        m_paragraphs.clear(); // a cache, not a store
    m_paragraphs.insert(name, out);
    return out;
}

// The base is the format of the surrounding text, so relative sizes multiply in nested spans: 50%
// within 50% of 24 gives 6. An empty or unknown name returns the base unchanged.
TextFormat Styles::text(const TextFormat &base, const QString &name) const
{
    TextFormat f = base;
    for (xml_node s : chain("text", name))
        applyText(f, s.child("style:text-properties"));
    return f;
}

} // namespace odt
