/*
 * Writes paragraphs and tables as HTML and collects the style rules they need. Each format is
 * first turned into a CSS string, and className gives equal strings one short class name and
 * remembers the rule. Bold, italic and similar traits become tags instead. A table sends the
 * paragraphs of its cells through the same paragraph writer, while nested tables arrive already
 * written. styleBlock prints the collected rules, so it has to be called after the content is
 * written, even though its text belongs before it. Output that grows past kMaxOutputChars ends the
 * conversion with DamagedRtf.
 */
#include "platform/rtf/RtfHtmlWriter.h"

#include "platform/rtf/RtfLimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace rtf {

namespace {

// Lengths are written in CSS pixels (96 per inch, 15 twips each): Qt's own
// HTML reader, which shows the preview, takes margins in pixels only.
QString px(int twips)
{
    // Rounds to the nearest pixel: 720 twips give 48px, 8 give 1px and 7 give 0px.
    return QString::number(static_cast<int>(std::lround(twips / 15.0))) + QLatin1String("px");
}

// Makes a string fit between double quotes in a tag. Control characters are dropped, so a line
// break or tab inside a link target disappears.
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

// The rule naming a text font; none for a font of symbols, whose characters
// are written as what they show.
QString fontFamilyCss(const Font &font)
{
    if (font.name.isEmpty() || font.symbol != SymbolFont::None)
        return QString();
    QString name = font.name;
    // Removes the characters that could end the quoted name, the rule or the style element early,
    // since the name comes from the document.
    name.remove(QRegularExpression(QStringLiteral("[\"';{}<>\\\\]")));
    QString css = QLatin1String("font-family:\"") + name + QLatin1Char('"');
    if (!font.generic.isEmpty())
        css += QLatin1Char(',') + font.generic;
    return css + QLatin1Char(';');
}

} // namespace

// The class of one set of rules, named by its kind and number; none for no rules.
QString HtmlWriter::className(QHash<QString, QString> &classes, QChar kind, const QString &css)
{
    if (css.isEmpty())
        return QString();
    // The CSS text itself is the key, so formats that differ only in something that yields no CSS
    // share a class. This relies on callers adding their rules in a fixed order.
    auto it = classes.constFind(css);
    if (it != classes.constEnd())
        return *it;
    // Entries are not removed here, so the size gives a fresh number: the first character class is
    // c1, the next c2. Paragraph classes count separately, and the kind letter keeps p1 apart from
    // c1.
    const QString name = kind + QString::number(classes.size() + 1);
    classes.insert(css, name);
    m_classRules << QLatin1Char('.') + name + QLatin1Char('{') + css + QLatin1Char('}');
    return name;
}

// Writes only what differs from the body rule of styleBlock, so plain text in the default font
// needs no span. A change to the defaults there must be matched here.
QString HtmlWriter::charClass(const CharFormat &cf)
{
    QString css;
    const Font *font = m_doc.fontOf(cf);
    // An empty CharFormat has font -1, which resolves to the default font. Comparing pointers is
    // enough because fontOf returns the address of the entry in the font table.
    const Font *defaultFont = m_doc.fontOf(CharFormat());
    if (font && font != defaultFont)
        css += fontFamilyCss(*font);
    // Sizes are half-points, so 24 is the body's 12pt and 21 is written as 10.5pt.
    if (cf.size != 24)
        css += QLatin1String("font-size:") + QString::number(cf.size / 2.0) + QLatin1String("pt;");
    const QString colour = m_doc.colourCss(cf.color);
    if (!colour.isEmpty())
        css += QLatin1String("color:") + colour + QLatin1Char(';');
    // A highlight wins over the background colour, which shows only when the highlight yields no
    // colour.
    QString background = m_doc.colourCss(cf.highlight);
    if (background.isEmpty())
        background = m_doc.colourCss(cf.background);
    if (!background.isEmpty())
        css += QLatin1String("background-color:") + background + QLatin1Char(';');
    if (cf.caps)
        css += QLatin1String("text-transform:uppercase;");
    if (cf.smallCaps)
        css += QLatin1String("font-variant:small-caps;");
    return className(m_charClasses, u'c', css);
}

QString HtmlWriter::paraClass(const ParaFormat &pf)
{
    QString css;
    static const char *aligns[] = {nullptr, "center", "right", "justify"};
    // Left is the default and needs no rule. The range check also keeps an unknown value from
    // indexing past the array.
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
    return className(m_paraClasses, u'p', css);
}

// Walks the items while keeping three things open across them: the link's anchor, the tags of the
// current format and, for a list marker, its box. Anchors enclose format tags, so the tags are
// closed before an anchor opens or closes.
QString HtmlWriter::paragraph(const Paragraph &para)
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
    // HTML collapses runs of spaces and drops them at the start of a block. This flag says that a
    // plain space would be lost here, and it starts as true for the paragraph's beginning.
    bool spaceBefore = true;
    bool visible = false;
    bool inMarker = false; // the marker's box does the spacing
    auto closeRun = [&]() {
        out += close;
        // Clearing open makes the next text item write its tags again, even if its format is the
        // same as before.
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
            out += QLatin1String("<a href=\"") + escapeAttribute(m_doc.links[to]) + QLatin1String("\">");
        link = to;
    };
    for (const Item &item : para.items) {
        // Checked before each item and against this paragraph's own output, so a single item can
        // still carry it past the limit.
        if (out.size() > kMaxOutputChars)
            throw DamagedRtf{QStringLiteral("its HTML would be larger than %1 MB").arg(kMaxOutputChars >> 20)};
        switch (item.kind) {
        case Item::MarkerBegin: {
            setLink(-1);
            closeRun();
            // With a hanging indent the box is as wide as the hang, which puts the text after the
            // marker at the left indent: -720 gives 48px. Otherwise 360 twips, or 24px, are used.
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
            // The text of an Html item is already markup and goes out unescaped. It may sit inside
            // a link, but not inside the tags of the preceding run.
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
        // The paragraph mark may carry a link, which the marker must not take over.
        markerCf.link = -1;
        const CharFormat &cf = inMarker && item.cf == CharFormat() ? markerCf : item.cf;
        setLink(cf.link);
        QString o, c;
        const QString cls = charClass(cf);
        if (!cls.isEmpty()) {
            o += QLatin1String("<span class=\"") + cls + QLatin1String("\">");
            // Closing tags are prepended so that they mirror the opening ones: a bold italic run
            // opens with <b><i> and closes with </i></b>.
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
        // Neighbouring items with identical tags continue the same run. The comparison is of the
        // markup, so formats that differ in a way that is not drawn also merge.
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
                // Every second space becomes a fixed one, so two spaces between words come out as
                // a plain space and then &nbsp;, which keeps the width and still allows a line
                // break.
                out += spaceBefore ? QLatin1String("&nbsp;") : QLatin1String(" ");
                spaceBefore = true;
                visible = true;
                continue;
            default:
                // Other control characters are dropped without setting visible, so a paragraph
                // that holds nothing else is still treated as empty.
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
    // Text boxes are written after the closing tag because they are blocks of their own, which a p
    // element cannot contain.
    out += para.after;
    return out;
}

// Changes both paragraphs in place, so it has to run before the first of them is written. Both
// must ask for it and share a style: with 200 twips after and 200 before, the gap between them
// becomes 0.
void applyContextualSpacing(Paragraph &previous, Paragraph &next)
{
    if (previous.pf.contextual && next.pf.contextual && previous.pf.style == next.pf.style) {
        previous.pf.spaceAfter = 0;
        next.pf.spaceBefore = 0;
    }
}

// Rows may have different cell boundaries (merged cells are written as
// wider cells); a grid of all boundaries gives every cell its column span.
QString HtmlWriter::table(std::vector<Row> &rows)
{
    // Holds the left edge of each row and the right edge of each cell, in twips. Once sorted and
    // without duplicates, neighbouring edges enclose one grid column.
    std::vector<int> edges;
    for (Row &row : rows) {
        // Rows without definitions, or with fewer definitions than cells, get
        // inch-wide cells; definitions without cells are not drawn.
        if (row.def.cells.size() > row.cells.size())
            row.def.cells.resize(row.cells.size());
        if (row.def.cells.size() < row.cells.size()) {
            // Added cells continue from the last known right edge: a row at left 0 with three
            // cells and no definitions gets the edges 1440, 2880 and 4320.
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
    // Finds the index of an edge in the grid. With edges 0, 1440 and 2880, a cell from 0 to 2880
    // spans column 2 minus column 0, so two columns.
    auto column = [&edges](int x) {
        return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
    };

    // Left edges of the cells that continue a vertical merge, by row.
    std::vector<std::unordered_set<int>> mergedLefts(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int x = rows[r].def.left;
        for (const CellDef &c : rows[r].def.cells) {
            if (c.vMerged)
                mergedLefts[r].insert(x);
            // A right edge that lies before the current position must not move it back. The
            // writing loop below advances in the same way, which the lookup of merged cells
            // depends on, since both must arrive at the same left edges.
            x = std::max(x, c.right);
        }
    }

    // Needs at least one row. The first row decides the position and alignment of the whole table.
    const RowDef &first = rows.front().def;
    QString out = QLatin1String("<table");
    QString style;
    if (first.left > 0 && first.align == 0)
        style += QLatin1String("margin-left:") + px(first.left) + QLatin1Char(';');
    if (first.align == 1)
        style += QLatin1String("margin-left:auto;margin-right:auto;");
    else if (first.align == 2)
        style += QLatin1String("margin-left:auto;margin-right:0;");
    // With a single distinct edge the grid has no columns, so no width can be given.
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

    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (out.size() > kMaxOutputChars)
            throw DamagedRtf{QStringLiteral("its HTML would be larger than %1 MB").arg(kMaxOutputChars >> 20)};
        Row &row = rows[r];
        out += QLatin1String("<tr>");
        int left = row.def.left;
        for (std::size_t c = 0; c < row.def.cells.size(); ++c) {
            const CellDef &def = row.def.cells[c];
            const int cellLeft = left;
            // Moves on before merged cells are skipped, so the cells after them still start at
            // their proper place.
            left = std::max(left, def.right);
            // The space of a merged cell is covered by the span of the cell it joins, and its own
            // paragraphs are not written.
            if (def.merged || def.vMerged)
                continue;
            int right = def.right;
            // Old-style horizontal merging: the following \clmrg cells join this one.
            for (std::size_t k = c + 1; def.mergeFirst && k < row.def.cells.size() && row.def.cells[k].merged; ++k)
                right = std::max(right, row.def.cells[k].right);
            // At least one column, even for a cell whose right edge is not beyond its left.
            const int colspan = std::max(1, column(right) - column(cellLeft));
            int rowspan = 1;
            if (def.vMergeFirst) {
                // Counts the rows directly below whose continuing cell starts at the same left
                // edge, and stops at the first row without one. With two such rows the span is 3.
                // A continuing cell that starts elsewhere does not join.
                for (std::size_t below = r + 1; below < rows.size() && mergedLefts[below].count(cellLeft); ++below)
                    ++rowspan;
            }
            QString cellStyle;
            static const char *sides[] = {"top", "left", "bottom", "right"};
            QString borders[4];
            for (int s = 0; s < 4; ++s) {
                const Border &b = def.borders[s];
                if (!b.on)
                    continue;
                QString colour = m_doc.colourCss(b.color);
                // A border is drawn even when its colour is automatic or unknown, so black stands
                // in.
                if (colour.isEmpty())
                    colour = QStringLiteral("#000000");
                // Whole pixels, rounded down but at least one: 10 twips give 1px and 30 give 2px.
                borders[s] = QStringLiteral("%1px solid %2").arg(std::max(1, b.width / 15)).arg(colour);
            }
            // Four equal sides are written as one rule. Otherwise each side that is on gets its
            // own.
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
            const QString shading = m_doc.colourCss(def.shading);
            if (!shading.isEmpty())
                cellStyle += QLatin1String("background-color:") + shading + QLatin1Char(';');
            if (def.vAlign == 1)
                cellStyle += QLatin1String("vertical-align:middle;");
            else if (def.vAlign == 2)
                cellStyle += QLatin1String("vertical-align:bottom;");
            // A gap of 108 twips is 7.2 pixels, which the td rule in styleBlock already covers
            // with its 7px of padding.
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
                    // Adjusts the pair before the first is written. The change to the second stays
                    // in the row and takes effect when its turn comes.
                    if (k + 1 < paras.size())
                        applyContextualSpacing(paras[k], paras[k + 1]);
                    out += paras[k].table.isEmpty() ? paragraph(paras[k]) : paras[k].table;
                }
            }
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n");
    return out;
}

// Reads the classes gathered so far, so rules for content written after this call would not be in
// the result.
QString HtmlWriter::styleBlock() const
{
    QString out = QStringLiteral("<style>\n");
    QString body = QStringLiteral("body{");
    const Font *font = m_doc.fontOf(CharFormat());
    if (font)
        body += fontFamilyCss(*font);
    body += QLatin1String("font-size:12pt}\n");
    out += body;
    // Zero paragraph margins are what let paraClass leave out spacing of 0. The lm and tab classes
    // are the ones paragraph writes by name. text-indent is inherited, so without the reset a
    // hanging indent would also shift the marker inside its own box.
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

} // namespace rtf
