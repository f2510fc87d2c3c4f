#include "platform/wordproc/HtmlText.h"

#include "platform/wordproc/Metafile.h"

#include <QHash>
#include <QStringList>

namespace wordproc {

namespace {

QString sniffExtension(const QByteArray &b)
{
    if (b.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (b.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral(".jpg");
    if (b.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (b.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (b.startsWith("II*") || b.startsWith("MM\0*"))
        return QStringLiteral(".tif");
    if (b.size() > 44 && b.mid(40, 4) == QByteArray(" EMF"))
        return QStringLiteral(".emf");
    if (b.startsWith("\xD7\xCD\xC6\x9A"))
        return QStringLiteral(".wmf");
    if (b.startsWith("<svg") || b.startsWith("<?xml"))
        return QStringLiteral(".svg");
    return QStringLiteral(".bmp");
}

void writeText(QString &out, const TextLook &f, const QString &text, const TextLook &body, bool &lastWasSpace)
{
    QStringList css;
    if (!f.font.isEmpty() && f.font != body.font)
        css << QStringLiteral("font-family:") + fontFamilyCss(f.font);
    const int half = f.halfPoints ? f.halfPoints : body.halfPoints;
    if (half != body.halfPoints)
        css << QStringLiteral("font-size:") + pt(half / 2.0);
    if (f.color != body.color)
        css << QStringLiteral("color:") + (f.color.isEmpty() ? QStringLiteral("#000000") : f.color);
    if (!f.background.isEmpty())
        css << QStringLiteral("background-color:") + f.background;
    if (f.smallCaps)
        css << QStringLiteral("font-variant:small-caps");

    QString open;
    QString close;
    if (!css.isEmpty()) {
        open += QStringLiteral("<span style=\"") + css.join(u';') + QStringLiteral("\">");
        close.prepend(QStringLiteral("</span>"));
    }
    auto wrap = [&](bool on, const char *tag) {
        if (!on)
            return;
        open += u'<' + QLatin1String(tag) + u'>';
        close.prepend(QStringLiteral("</") + QLatin1String(tag) + u'>');
    };
    wrap(f.bold, "b");
    wrap(f.italic, "i");
    wrap(f.underline, "u");
    wrap(f.strike, "s");
    wrap(f.vertAlign == 1, "sup");
    wrap(f.vertAlign == 2, "sub");

    out += open;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case ' ':
            // keep runs of blanks as the word processor shows them
            out += lastWasSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            lastWasSpace = true;
            continue;
        case '\t': out += tabMarkup(); break;
        case '\n':
        case '\r': out += QLatin1String("<br>"); break;
        default:
            if (c.unicode() < 0x20)
                break; // control characters have no place in HTML text
            out += c;
        }
        lastWasSpace = false;
    }
    out += close;
}

} // namespace

void addText(std::vector<Piece> &pieces, const TextLook &look, const QString &link, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!pieces.empty() && pieces.back().isText && pieces.back().look == look && pieces.back().link == link) {
        pieces.back().text += text;
        return;
    }
    pieces.push_back(Piece{true, look, link, text});
}

void addMarkup(std::vector<Piece> &pieces, const QString &link, const QString &markup)
{
    pieces.push_back(Piece{false, TextLook(), link, markup});
}

void writePieces(QString &out, const std::vector<Piece> &pieces, const TextLook &body)
{
    QString openLink;
    bool linkOpen = false;
    bool lastWasSpace = true; // a leading space would vanish in HTML
    for (const Piece &piece : pieces) {
        if (linkOpen && piece.link != openLink) {
            out += QLatin1String("</a>");
            linkOpen = false;
        }
        if (!linkOpen && !piece.link.isEmpty()) {
            out += QStringLiteral("<a href=\"") + escapeHtml(piece.link) + QStringLiteral("\">");
            openLink = piece.link;
            linkOpen = true;
        }
        if (!piece.isText) {
            out += piece.text;
            lastWasSpace = piece.text == QLatin1String("<br>");
            continue;
        }
        writeText(out, piece.look, piece.text, body, lastWasSpace);
    }
    if (linkOpen)
        out += QLatin1String("</a>");
}

void writeParagraph(QString &out, const QString &tag, const ParagraphLayout &layout, const std::vector<Piece> &pieces,
                    const TextLook &body)
{
    auto px = [](int v) { return QString::number(v) + QLatin1String("px"); };
    QStringList css;
    // The start side is the natural one; the end side is left in a right-to-left paragraph.
    const QString &a = layout.align;
    const bool rtl = layout.rightToLeft;
    if (a == QLatin1String("center") || a == QLatin1String("justify"))
        css << QStringLiteral("text-align:") + a;
    else if (a == QLatin1String("right") || (a == QLatin1String("end") && !rtl))
        css << QStringLiteral("text-align:right");
    else if ((a == QLatin1String("left") || a == QLatin1String("end")) && rtl)
        css << QStringLiteral("text-align:left");
    if (layout.spaceBefore > 0)
        css << QStringLiteral("margin-top:") + px(layout.spaceBefore);
    if (layout.spaceAfter > 0)
        css << QStringLiteral("margin-bottom:") + px(layout.spaceAfter);
    if (layout.indentStart != 0)
        css << (rtl ? QStringLiteral("margin-right:") : QStringLiteral("margin-left:")) + px(layout.indentStart);
    if (layout.firstLine != 0)
        css << QStringLiteral("text-indent:") + px(layout.firstLine);
    if (layout.indentEnd != 0)
        css << (rtl ? QStringLiteral("margin-left:") : QStringLiteral("margin-right:")) + px(layout.indentEnd);
    if (!layout.lineHeight.isEmpty())
        css << QStringLiteral("line-height:") + layout.lineHeight;
    if (layout.pageBreakBefore)
        css << QStringLiteral("page-break-before:always");
    if (!layout.background.isEmpty())
        css << QStringLiteral("background-color:") + layout.background;

    out += u'<' + tag;
    if (rtl)
        out += QLatin1String(" dir=\"rtl\"");
    if (!css.isEmpty())
        out += QStringLiteral(" style=\"") + css.join(u';') + u'"';
    out += u'>';
    const qsizetype contentStart = out.size();
    writePieces(out, pieces, body);
    if (out.size() == contentStart)
        out += QLatin1String("<br>");
    out += QStringLiteral("</") + tag + QStringLiteral(">\n");
}

void addListLabel(std::vector<Piece> &pieces, const TextLook &look, const QString &label, LabelSuffix suffix,
                  int hangingPx)
{
    switch (suffix) {
    case LabelSuffix::Tab:
        if (hangingPx > 0) {
            addMarkup(pieces, QString(),
                      QStringLiteral("<span style=\"display:inline-block;text-indent:0;min-width:%1px\">").arg(hangingPx));
            addText(pieces, look, QString(), label);
            // Readers without inline boxes (Qt's) still keep label and text apart.
            addMarkup(pieces, QString(), QStringLiteral("&nbsp;</span>"));
        } else {
            addText(pieces, look, QString(), label);
            addMarkup(pieces, QString(), QStringLiteral("&nbsp; "));
        }
        break;
    case LabelSuffix::Space:
        addText(pieces, look, QString(), label);
        addMarkup(pieces, QString(), QStringLiteral("&nbsp;"));
        break;
    case LabelSuffix::Nothing:
        addText(pieces, look, QString(), label);
        break;
    }
}

QString tabMarkup()
{
    return QStringLiteral("<span style=\"white-space:pre\">\t</span>");
}

QString escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString pt(double value)
{
    return QString::number(value, 'g', 6) + QLatin1String("pt");
}

QString fontFamilyCss(const QString &font)
{
    if (font.isEmpty())
        return QString();
    QString name = font;
    name.remove(u'\'').remove(u'"').remove(u';').remove(u'<').remove(u'>').remove(u'&');
    static const char *const kSerif[] = {"Times", "Cambria", "Georgia", "Garamond", "Book", "Serif", "Roman"};
    QString generic = QStringLiteral("sans-serif");
    for (const char *s : kSerif) {
        if (name.contains(QLatin1String(s), Qt::CaseInsensitive) && !name.contains(QLatin1String("Sans"))) {
            generic = QStringLiteral("serif");
            break;
        }
    }
    if (name.contains(QLatin1String("Mono"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("Courier"), Qt::CaseInsensitive))
        generic = QStringLiteral("monospace");
    // Metric-compatible stand-ins keep the line breaks where the writer has
    // them on systems without Microsoft's fonts.
    static const QHash<QString, QString> kStandIns = {
        {QStringLiteral("calibri"), QStringLiteral("Carlito")},
        {QStringLiteral("cambria"), QStringLiteral("Caladea")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")}};
    const QString standIn = kStandIns.value(name.toLower());
    return u'\'' + name + (standIn.isEmpty() ? QString() : QStringLiteral("','") + standIn) + QStringLiteral("',")
           + generic;
}

QString hexColor(QString value)
{
    if (value.startsWith(u'#'))
        value.remove(0, 1);
    if (value.size() != 6)
        return QString();
    for (QChar c : value) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return QString();
    }
    return u'#' + value.toUpper();
}

QString pictureElement(QByteArray bytes, const QString &name, int width, int height, const QString &alt,
                       const PrepareImageCallback &prepareImage)
{
    QString ext;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > name.lastIndexOf(u'/'))
        ext = name.mid(dot).toLower();
    if (ext.size() < 2 || ext.size() > 6)
        ext = sniffExtension(bytes);
    // Mail readers show no metafiles (the fallbacks of charts and pasted
    // pictures): they go out as PNG.
    if (isMetafile(bytes)) {
        if (QByteArray png = metafileToPng(bytes, QSize(width, height)); !png.isEmpty()) {
            bytes = std::move(png);
            ext = QStringLiteral(".png");
        }
    }
    if (prepareImage)
        prepareImage(bytes, ext, width, height, 0);
    QString src = QLatin1String(kPicturePlaceholder);
    if (!bytes.isEmpty())
        src = QStringLiteral("data:") + pictureMediaType(ext) + QStringLiteral(";base64,")
              + QString::fromLatin1(bytes.toBase64());
    QString img = QStringLiteral("<img src=\"") + src + u'"';
    if (width > 0 && height > 0)
        img += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(width).arg(height);
    img += QStringLiteral(" alt=\"") + escapeHtml(alt) + QStringLiteral("\">");
    return img;
}

QString pageHtml(const TextLook &body, const QString &content, const QString &notes)
{
    QString html;
    html.reserve(content.size() + notes.size() + 1024);
    html += QLatin1String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<style>\n");
    html += QLatin1String("body{");
    if (!body.font.isEmpty())
        html += QLatin1String("font-family:") + fontFamilyCss(body.font) + u';';
    html += QLatin1String("font-size:") + pt((body.halfPoints ? body.halfPoints : 20) / 2.0) + u';';
    if (!body.color.isEmpty())
        html += QLatin1String("color:") + body.color + u';';
    html += QLatin1String("}\n");
    html += QLatin1String("p,h1,h2,h3,h4,h5,h6{margin:0;}\n"
                          "h1,h2,h3,h4,h5,h6{font-size:1em;font-weight:normal;}\n"
                          "table{border-collapse:collapse;}\n"
                          "td{padding:0 5.4pt;vertical-align:top;}\n"
                          "a{color:inherit;}\n");
    html += QLatin1String("</style>\n</head>\n<body>\n");
    html += content;
    html += notes;
    html += QLatin1String("</body>\n</html>\n");
    return html;
}

} // namespace wordproc
