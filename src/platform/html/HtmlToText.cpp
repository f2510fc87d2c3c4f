#include "platform/html/HtmlToText.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace {

// Lists may nest; deeper ones than this are shown at this depth.
constexpr int kMaxListDepth = 32;

const QHash<QString, QChar> &namedEntities()
{
    static const QHash<QString, QChar> table{
        {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},       {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},    {QStringLiteral("nbsp"), QChar(0xA0)},
        {QStringLiteral("copy"), QChar(0xA9)},   {QStringLiteral("reg"), QChar(0xAE)},
        {QStringLiteral("euro"), QChar(0x20AC)}, {QStringLiteral("pound"), QChar(0xA3)},
        {QStringLiteral("ndash"), QChar(0x2013)}, {QStringLiteral("mdash"), QChar(0x2014)},
        {QStringLiteral("hellip"), QChar(0x2026)}, {QStringLiteral("laquo"), QChar(0xAB)},
        {QStringLiteral("raquo"), QChar(0xBB)},  {QStringLiteral("lsquo"), QChar(0x2018)},
        {QStringLiteral("rsquo"), QChar(0x2019)}, {QStringLiteral("ldquo"), QChar(0x201C)},
        {QStringLiteral("rdquo"), QChar(0x201D)}, {QStringLiteral("bull"), QChar(0x2022)},
        {QStringLiteral("middot"), QChar(0xB7)}, {QStringLiteral("deg"), QChar(0xB0)},
        {QStringLiteral("auml"), QChar(0xE4)},   {QStringLiteral("ouml"), QChar(0xF6)},
        {QStringLiteral("uuml"), QChar(0xFC)},   {QStringLiteral("Auml"), QChar(0xC4)},
        {QStringLiteral("Ouml"), QChar(0xD6)},   {QStringLiteral("Uuml"), QChar(0xDC)},
        {QStringLiteral("szlig"), QChar(0xDF)},  {QStringLiteral("eacute"), QChar(0xE9)},
        {QStringLiteral("egrave"), QChar(0xE8)}, {QStringLiteral("agrave"), QChar(0xE0)},
        {QStringLiteral("ccedil"), QChar(0xE7)}, {QStringLiteral("ntilde"), QChar(0xF1)},
    };
    return table;
}

// Decodes the entity at text[at] == '&'; returns its text and moves at past
// it, or returns "&" for a lone ampersand.
QString decodeEntity(QStringView text, qsizetype &at)
{
    const qsizetype semi = text.indexOf(u';', at);
    if (semi < 0 || semi - at > 12) {
        ++at;
        return QStringLiteral("&");
    }
    const QStringView name = text.sliced(at + 1, semi - at - 1);
    QString out;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X')) ? name.sliced(2).toUInt(&ok, 16)
                                                                                   : name.sliced(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF)
            out = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    } else if (const auto it = namedEntities().constFind(name.toString()); it != namedEntities().cend()) {
        out = *it;
    }
    if (out.isEmpty()) {
        ++at;
        return QStringLiteral("&");
    }
    at = semi + 1;
    return out;
}

QString decodeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'&')
            out += decodeEntity(text, i);
        else
            out += text[i++];
    }
    return out;
}

// The value of one attribute in a tag's text, entities decoded.
QString attributeOf(QStringView tag, QLatin1StringView name)
{
    for (qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = tag.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !tag[at - 1].isSpace())
            continue;
        qsizetype i = at + name.size();
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size() || tag[i] != u'=')
            continue;
        ++i;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size())
            return {};
        if (tag[i] == u'"' || tag[i] == u'\'') {
            const QChar quote = tag[i];
            const qsizetype end = tag.indexOf(quote, i + 1);
            return decodeText(tag.sliced(i + 1, (end < 0 ? tag.size() : end) - i - 1));
        }
        qsizetype end = i;
        while (end < tag.size() && !tag[end].isSpace() && tag[end] != u'>')
            ++end;
        return decodeText(tag.sliced(i, end - i));
    }
    return {};
}

class Converter
{
public:
    explicit Converter(int width) : m_width(width) {}

    QString run(QStringView html)
    {
        const qsizetype n = html.size();
        qsizetype i = 0;
        while (i < n) {
            if (html[i] != u'<') {
                const qsizetype lt = html.indexOf(u'<', i);
                const qsizetype end = lt < 0 ? n : lt;
                if (m_skipDepth == 0)
                    text(decodeText(html.sliced(i, end - i)));
                i = end;
                continue;
            }
            if (html.sliced(i).startsWith(u"<!--")) {
                const qsizetype end = html.indexOf(u"-->", i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            const qsizetype gt = html.indexOf(u'>', i + 1);
            if (gt < 0)
                break;
            tag(html.sliced(i + 1, gt - i - 1));
            i = gt + 1;
        }
        endLine();
        return wrap();
    }

private:
    void tag(QStringView body)
    {
        const bool closing = body.startsWith(u'/');
        qsizetype start = closing ? 1 : 0;
        qsizetype end = start;
        while (end < body.size() && (body[end].isLetterOrNumber()))
            ++end;
        const QString name = body.sliced(start, end - start).toString().toLower();
        if (name.isEmpty())
            return;
        if (name == u"head" || name == u"style" || name == u"script" || name == u"title") {
            m_skipDepth = qMax(0, m_skipDepth + (closing ? -1 : 1));
            return;
        }
        if (m_skipDepth > 0)
            return;
        if (name == u"br") {
            endLine();
        } else if (name == u"p" || name == u"table" || name == u"blockquote" || name == u"pre"
                   || (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')) {
            paragraph();
            if (name == u"pre")
                m_pre = !closing;
        } else if (name == u"ul" || name == u"ol") {
            if (!closing && m_lists.size() < kMaxListDepth)
                m_lists.append(name == u"ol" ? 1 : 0);
            else if (closing && !m_lists.isEmpty())
                m_lists.removeLast();
            if (m_lists.isEmpty())
                paragraph();
            else
                endLine();
        } else if (name == u"li") {
            endLine();
            if (!closing) {
                const int depth = static_cast<int>(m_lists.size());
                QString marker = QString(2 * qMax(0, depth - 1), u' ');
                if (!m_lists.isEmpty() && m_lists.last() > 0)
                    marker += QString::number(m_lists.last()++) + QStringLiteral(". ");
                else
                    marker += QStringLiteral("- ");
                m_line = marker;
                m_indent = static_cast<int>(marker.size());
            }
        } else if (name == u"tr" || name == u"div" || name == u"dt" || name == u"dd" || name == u"section"
                   || name == u"article" || name == u"header" || name == u"footer" || name == u"address") {
            endLine();
            m_cellsInRow = 0;
        } else if ((name == u"td" || name == u"th") && !closing) {
            if (m_cellsInRow++ > 0)
                m_line += QStringLiteral(" | ");
        } else if (name == u"hr") {
            paragraph();
            m_lines << QString(qMin(m_width, 40), u'-');
            paragraph();
        } else if (name == u"a") {
            if (!closing) {
                m_href = attributeOf(body, QLatin1StringView("href")).trimmed();
                m_linkStart = m_line.size();
                m_linkLineCount = m_lines.size();
            } else {
                closeLink();
            }
        } else if (name == u"img" && !closing) {
            const QString alt = attributeOf(body, QLatin1StringView("alt")).simplified();
            if (!alt.isEmpty())
                text(u'[' + alt + u']');
        }
    }

    void closeLink()
    {
        const QString href = m_href;
        m_href.clear();
        if (href.isEmpty() || href.startsWith(u'#') || href.startsWith(QLatin1String("cid:")))
            return;
        const QString shown = m_lines.size() == m_linkLineCount ? m_line.mid(m_linkStart).trimmed() : QString();
        QString target = href;
        if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) && target.mid(7) == shown)
            return;
        if (shown == href)
            return;
        text(QStringLiteral(" <") + target + u'>');
    }

    void text(const QString &t)
    {
        if (m_pre) {
            const QStringList parts = t.split(u'\n');
            for (qsizetype k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    endLine();
                m_line += parts[k];
            }
            return;
        }
        for (const QChar c : t) {
            const bool space = c.isSpace() && c != QChar(0xA0);
            if (space) {
                if (!m_line.isEmpty() && !m_line.endsWith(u' '))
                    m_line += u' ';
            } else {
                m_line += c == QChar(0xA0) ? u' ' : c;
            }
        }
    }

    void endLine()
    {
        while (m_line.endsWith(u' ') && m_line.size() > m_indent)
            m_line.chop(1);
        if (!m_line.trimmed().isEmpty())
            m_lines << m_line;
        m_line.clear();
        m_indent = 0;
    }

    void paragraph()
    {
        endLine();
        if (!m_lines.isEmpty() && !m_lines.last().isEmpty())
            m_lines << QString();
    }

    QString wrap() const
    {
        QStringList out;
        for (const QString &line : m_lines) {
            if (line.size() <= m_width) {
                out << line;
                continue;
            }
            // Continuation lines line up under the text of a list item.
            qsizetype indent = 0;
            while (indent < line.size() && line[indent] == u' ')
                ++indent;
            const qsizetype marker = line.indexOf(u' ', indent);
            const bool item = marker > indent && marker - indent <= 6
                              && (line.sliced(indent).startsWith(u"- ") || line[marker - 1] == u'.');
            const QString hang(item ? marker + 1 : 0, u' ');
            QString rest = line;
            bool first = true;
            while (rest.size() > m_width) {
                qsizetype cut = rest.lastIndexOf(u' ', m_width);
                if (cut <= (first ? indent : hang.size()))
                    cut = rest.indexOf(u' ', m_width);
                if (cut < 0)
                    break;
                out << rest.left(cut);
                rest = hang + rest.mid(cut + 1);
                first = false;
            }
            out << rest;
        }
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out.join(u'\n') + u'\n';
    }

    int m_width;
    int m_skipDepth = 0;
    bool m_pre = false;
    QList<int> m_lists; // per open list: the next number, or 0 for bullets
    int m_cellsInRow = 0;
    QString m_href;
    qsizetype m_linkStart = 0;
    qsizetype m_linkLineCount = 0;
    QStringList m_lines;
    QString m_line;
    int m_indent = 0;
};

} // namespace

QString htmlToText(const QString &html, int width)
{
    return Converter(qMax(20, width)).run(html);
}

QString decodeHtmlText(QStringView text)
{
    return decodeText(text);
}
