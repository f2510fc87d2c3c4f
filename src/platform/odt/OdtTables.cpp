/*
 * Turns one table element into HTML appended to m_out. Column widths and row nodes are first
 * flattened out of their header and group wrappers, then each row becomes a list of Cell records,
 * and the markup is written from those two lists at the end. Cell contents go back through
 * convertBlocks one level deeper, and the depth passed along lets the recursion end in TooDeep
 * instead of exhausting the stack. Sizes taken from the document are clamped before they drive a
 * loop.
 */
#include "platform/odt/OdtConverter.h"

#include <QStringList>

#include <cmath>

namespace odt {

namespace {

constexpr int kMaxColumns = 1000;
constexpr int kMaxRepeat = 1000;
// The limits on single repeat counts are not enough, because they multiply: 1000 repeated rows of
// 1000 repeated cells would already be a million. This one bounds the total, both of collected
// rows and of cells.
constexpr int kMaxCells = 200000;

struct Cell {
    xml_node node; // empty for a covered cell
    // Index into the collected column widths where the sum for this cell starts; it is not the
    // position in the row's vector, which differs after a spanning cell.
    int column = 0;
    int colspan = 1;
    int rowspan = 1;
};

// "0.5pt solid #000000" as CSS; empty for none or what cannot be read.
QString borderCss(const QString &value)
{
    // Stays 0 until a length is read, so a value with only a style or a colour gives no border.
    // The tokens may come in any order.
    double width = 0;
    QString style = QStringLiteral("solid");
    QString color = QStringLiteral("#000000");
    for (const QString &token : value.split(u' ', Qt::SkipEmptyParts)) {
        if (token == QLatin1String("none") || token == QLatin1String("hidden"))
            return QString();
        // lengthPx answers in pixels and the border is written in points, hence 0.75: "1pt" is
        // read as 1.33 pixels and becomes 1 again.
        if (const std::optional<double> px = lengthPx(token))
            width = *px * 0.75;
        else if (token == QLatin1String("double") || token == QLatin1String("dotted") || token == QLatin1String("dashed"))
            style = token;
        else if (const QString hex = wordproc::hexColor(token); !hex.isEmpty())
            color = hex;
    }
    if (width <= 0)
        return QString();
    // A hairline of 0.05pt is widened to 0.5pt and one of 20pt is cut to 12pt.
    return wordproc::pt(qBound(0.5, width, 12.0)) + u' ' + style + u' ' + color;
}

// Appends one width per grid column, descending into groups in document order so that the index in
// `widths` is the column number.
void collectColumns(xml_node parent, std::vector<int> &widths, const Styles &styles, int depth)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (named(c, "table:table-column")) {
            // A column with no readable width still adds an entry, of 0; leaving it out would
            // shift the widths of the columns after it.
            const xml_node style = styles.find("table-column", attr(c, "table:style-name"));
            const int width = pixels(style.child("style:table-column-properties"), "style:column-width").value_or(0);
            // An absent count reads as 1, and qBound lifts 0 or a negative number to 1.
            const int repeat = qBound(1, c.attribute("table:number-columns-repeated").as_int(1), kMaxColumns);
            for (int i = 0; i < repeat && int(widths.size()) < kMaxColumns; ++i)
                widths.push_back(qBound(0, width, 100000));
        } else if (named(c, "table:table-columns") || named(c, "table:table-header-columns")
                   || named(c, "table:table-column-group")) {
            collectColumns(c, widths, styles, depth + 1);
        }
    }
}

// Flattens header rows, row groups and plain rows into one list in document order. The list holds
// node handles, so a repeated row is the same node several times.
void collectRows(xml_node parent, std::vector<xml_node> &rows, int depth)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (named(c, "table:table-row")) {
            // Repeated rows are alike: each is written.
            const int repeat = qBound(1, c.attribute("table:number-rows-repeated").as_int(1), kMaxRepeat);
            // The size is tested on each step because several repeated rows can add up far beyond
            // the limit of a single one.
            for (int i = 0; i < repeat && int(rows.size()) < kMaxCells; ++i)
                rows.push_back(c);
        } else if (named(c, "table:table-header-rows") || named(c, "table:table-rows")
                   || named(c, "table:table-row-group") || named(c, "text:soft-page-break")) {
            collectRows(c, rows, depth + 1);
        }
    }
}

} // namespace

void Converter::convertTable(xml_node table, int depth)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    // Both lists must be complete before any markup is written: the colgroup precedes the rows,
    // and a cell adds up the widths of the columns it spans.
    std::vector<int> widths;
    collectColumns(table, widths, m_styles, depth);
    std::vector<xml_node> rowNodes;
    collectRows(table, rowNodes, depth);

    std::vector<std::vector<Cell>> rows;
    int cells = 0;
    for (xml_node tr : rowNodes) {
        std::vector<Cell> row;
        int column = 0;
        for (xml_node c = tr.first_child(); c && column < kMaxColumns; c = c.next_sibling()) {
            const bool covered = named(c, "table:covered-table-cell");
            if (!covered && !named(c, "table:table-cell"))
                continue;
            // Repeat and span are separate: a cell repeated 2 times with a span of 3, starting at
            // column 0, gives two records, at columns 0 and 3.
            const int repeat = qBound(1, c.attribute("table:number-columns-repeated").as_int(1), kMaxColumns);
            for (int i = 0; i < repeat && column < kMaxColumns; ++i) {
                Cell cell;
                cell.column = column;
                if (!covered) {
                    cell.node = c;
                    cell.colspan = qBound(1, c.attribute("table:number-columns-spanned").as_int(1), kMaxColumns);
                    cell.rowspan = qBound(1, c.attribute("table:number-rows-spanned").as_int(1), kMaxRepeat);
                    row.push_back(cell);
                    // What a cell spans is covered, whether or not the file says so.
                    column += cell.colspan;
                } else {
                    ++column;
                }
                // Covered cells count too, though they add no record. The break leaves just the
                // repeat loop; the test after the row is what ends the collection.
                if (++cells > kMaxCells)
                    break;
            }
        }
        // The row that passes the limit is still kept, so the table is cut short after it and
        // remains well formed.
        rows.push_back(std::move(row));
        if (cells > kMaxCells)
            break;
    }

    // Without a matching style tableProps is an empty node, and the reads below then give no
    // width, alignment or colour.
    const xml_node tableProps = m_styles.find("table", attr(table, "table:style-name")).child("style:table-properties");
    QStringList tableCss;
    const int width = pixels(tableProps, "style:width").value_or(0);
    if (width > 0)
        tableCss << QStringLiteral("width:%1px").arg(width);
    // Alignment is expressed through automatic margins. The left margin counts just when the table
    // is neither centred nor right-aligned, and it is ignored for "margins".
    const QByteArray align = tableProps.attribute("table:align").value();
    if (align == "center")
        tableCss << QStringLiteral("margin-left:auto;margin-right:auto");
    else if (align == "right")
        tableCss << QStringLiteral("margin-left:auto");
    else if (const int left = pixels(tableProps, "fo:margin-left").value_or(0); left > 0 && align != "margins")
        tableCss << QStringLiteral("margin-left:%1px").arg(left);
    if (const QString bg = wordproc::hexColor(attr(tableProps, "fo:background-color")); !bg.isEmpty())
        tableCss << QStringLiteral("background-color:") + bg;

    m_out += QLatin1String("<table");
    if (width > 0)
        m_out += QStringLiteral(" width=\"%1\"").arg(width);
    if (!tableCss.isEmpty())
        m_out += QStringLiteral(" style=\"") + tableCss.join(u';') + u'"';
    m_out += QLatin1String(">\n");
    // If no column has a known width the colgroup is left out. Otherwise each column gets its col
    // element, even one of width 0, since col elements apply by position.
    bool anyWidth = false;
    for (int w : widths)
        anyWidth = anyWidth || w > 0;
    if (anyWidth) {
        m_out += QLatin1String("<colgroup>");
        for (int w : widths)
            m_out += QStringLiteral("<col width=\"%1\">").arg(w);
        m_out += QLatin1String("</colgroup>\n");
    }
    for (const std::vector<Cell> &row : rows) {
        m_out += QLatin1String("<tr>");
        for (const Cell &cell : row) {
            const xml_node props =
                m_styles.find("table-cell", attr(cell.node, "table:style-name")).child("style:table-cell-properties");
            QStringList css;
            const QString all = attr(props, "fo:border");
            // A side's own attribute wins over fo:border, even when it says "none": fo:border "1pt
            // solid #000000" with fo:border-left "none" draws the top, right and bottom sides.
            for (const char *side : {"top", "right", "bottom", "left"}) {
                const QByteArray name = QByteArray("fo:border-") + side;
                const pugi::xml_attribute own = props.attribute(name.constData());
                const QString value = borderCss(own ? QString::fromUtf8(own.value()) : all);
                if (!value.isEmpty())
                    css << QStringLiteral("border-") + QLatin1String(side) + u':' + value;
            }
            if (const QString bg = wordproc::hexColor(attr(props, "fo:background-color")); !bg.isEmpty())
                css << QStringLiteral("background-color:") + bg;
            // Other values, and a missing attribute, write no declaration.
            const QByteArray vAlign = props.attribute("style:vertical-align").value();
            if (vAlign == "middle")
                css << QStringLiteral("vertical-align:middle");
            else if (vAlign == "bottom")
                css << QStringLiteral("vertical-align:bottom");
            int cellWidth = 0;
            // With widths 50, 60 and 70, a cell at column 1 spanning 2 gets 130. The second bound
            // is needed because a span may reach past the declared columns.
            for (int c = cell.column; c < cell.column + cell.colspan && c < int(widths.size()); ++c)
                cellWidth += widths[size_t(c)];

            m_out += QLatin1String("<td");
            if (cell.colspan > 1)
                m_out += QStringLiteral(" colspan=\"%1\"").arg(cell.colspan);
            if (cell.rowspan > 1)
                m_out += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowspan);
            if (cellWidth > 0)
                m_out += QStringLiteral(" width=\"%1\"").arg(cellWidth);
            if (!css.isEmpty())
                m_out += QStringLiteral(" style=\"") + css.join(u';') + u'"';
            m_out += u'>';
            // Writes straight into m_out, so the call has to sit between the opening and closing
            // td. Copies of a repeated row or cell share one node, whose content is converted anew
            // for each.
            convertBlocks(cell.node, depth + 1);
            m_out += QLatin1String("</td>");
        }
        m_out += QLatin1String("</tr>\n");
    }
    m_out += QLatin1String("</table>\n");
}

} // namespace odt
