/*
 * Turns HTML into plain text lines no wider than a given width where blanks allow a break. The
 * converter walks the text once, sending text runs to text() and tags to tag(), which together
 * build the current line in m_line. Ending a line moves it to m_lines, a paragraph adds an empty
 * entry there, and only at the end does wrap() break long lines, so all earlier steps work on
 * unwrapped lines. Open lists, tables, skipped elements and the current link are kept as state
 * between tags. Entity decoding stands apart from this and is also offered alone.
 */
#include "platform/html/HtmlToText.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Lists may nest; deeper ones than this are shown at this depth.
constexpr int kMaxListDepth = 32;

// Names are matched with their case, since "auml" and "Auml" are different letters. A name not in
// this table stays in the text as written.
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
    // A semicolon further off than this belongs to the sentence and not to an entity, as in "Q&A
    // for the whole team;".
    if (semi < 0 || semi - at > 12) {
        ++at;
        return QStringLiteral("&");
    }
    const QStringView name = text.sliced(at + 1, semi - at - 1);
    QString out;
    if (name.startsWith(u'#')) {
        bool ok = false;
        // Both notations lead to the same code: "&#x41;" is read as 41 in base 16 and "&#65;" as
        // 65 in base 10, and each gives "A".
        const uint code = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X')) ? name.sliced(2).toUInt(&ok, 16)
                                                                                   : name.sliced(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF)
            out = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    } else if (const auto it = namedEntities().constFind(name.toString()); it != namedEntities().cend()) {
        out = *it;
    }
    // Only the ampersand is consumed here. The caller copies what follows as ordinary text, so an
    // unknown "&foo;" comes out unchanged.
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
    qsizetype i = 0;
    // Here i marks the first character not yet copied, and decodeEntity() moves it by at least
    // one. Decoded text is not examined again, so "&amp;lt;" becomes "&lt;" and not "<".
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', i)) {
        out += text.sliced(i, amp - i);
        i = amp;
        out += decodeEntity(text, i);
    }
    out += text.sliced(i);
    return out;
}

// The value of one attribute in a tag's text, entities decoded.
QString attributeOf(QStringView tag, QLatin1StringView name)
{
    for (qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = tag.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        // White space must come before the name and '=' after it. Otherwise "href" would also
        // match in "data-href" or "hreflang".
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
            // Without a closing quote the value runs to the end of the tag's text.
            return decodeText(tag.sliced(i + 1, (end < 0 ? tag.size() : end) - i - 1));
        }
        qsizetype end = i;
        while (end < tag.size() && !tag[end].isSpace() && tag[end] != u'>')
            ++end;
        return decodeText(tag.sliced(i, end - i));
    }
    return {};
}

// Collects its result in members that are not reset, so one converter serves one run.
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
                // Text inside a skipped element is dropped, but its tags still reach tag(), which
                // has to see the closing one to end the skipping.
                if (m_skipDepth == 0) {
                    const QStringView raw = html.sliced(i, end - i);
                    if (raw.contains(u'&'))
                        text(decodeText(raw));
                    else
                        text(raw);
                }
                i = end;
                continue;
            }
            // Comments are tested before tags because a '>' inside a comment would otherwise end
            // it early.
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
        // The last line may have no tag after it that would end it, so it is moved to m_lines
        // here.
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
        // Every tag this reads has a short ASCII name: others are skipped
        // without making a string of their name.
        char buf[12];
        // An empty name, as in "<!DOCTYPE html>", ends here too. The buffer has room for the
        // longest name compared below, "blockquote" with ten characters.
        if (end == start || end - start > qsizetype(sizeof buf))
            return;
        for (qsizetype k = start; k < end; ++k) {
            const char16_t c = body[k].unicode();
            if (c >= 0x80)
                return;
            buf[k - start] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
        }
        const std::string_view name(buf, size_t(end - start));
        if (name == "head" || name == "style" || name == "script" || name == "title") {
            // A depth is kept because these elements nest: a title inside head takes it from 1 to
            // 2 and back to 1, and the rest of the head stays hidden. The lower bound keeps a
            // stray closing tag from making it negative.
            m_skipDepth = qMax(0, m_skipDepth + (closing ? -1 : 1));
            return;
        }
        if (m_skipDepth > 0)
            return;
        if (name == "table") {
            table(closing);
            return;
        }
        // Outside a table a tr falls through to the plain line break further down.
        if (name == "tr" && !m_tables.isEmpty()) {
            row();
            return;
        }
        if ((name == "td" || name == "th") && !m_tables.isEmpty()) {
            cell(closing);
            return;
        }
        // A row stays on one line: what breaks lines elsewhere only parts
        // words inside a cell.
        if (inCell() && isBlock(name)) {
            text(QStringLiteral(" "));
            return;
        }
        if (name == "br") {
            endLine();
        } else if (name == "p" || name == "blockquote" || name == "pre"
                   || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) {
            // Opening and closing tags act alike, as paragraph() does not add a second empty line
            // after the first.
            paragraph();
            if (name == "pre")
                m_pre = !closing;
        } else if (name == "ul" || name == "ol") {
            if (!closing && m_lists.size() < kMaxListDepth)
                m_lists.append(name == "ol" ? 1 : 0);
            else if (closing && !m_lists.isEmpty())
                m_lists.removeLast();
            // The list is empty here only after a closing tag that leaves no list open, so a blank
            // line follows the outermost list while nested ones just end the line.
            if (m_lists.isEmpty())
                paragraph();
            else
                endLine();
        } else if (name == "li") {
            endLine();
            if (!closing) {
                const int depth = static_cast<int>(m_lists.size());
                // The outermost list is not indented and each further level adds two blanks. The
                // second item of an ol inside a ul therefore starts with "  2. ".
                QString marker = QString(2 * qMax(0, depth - 1), u' ');
                if (!m_lists.isEmpty() && m_lists.last() > 0)
                    marker += QString::number(m_lists.last()++) + QStringLiteral(". ");
                else
                    marker += QStringLiteral("- ");
                m_line = marker;
                // Remembered so that endLine() does not strip the blank that belongs to the
                // marker.
                m_indent = static_cast<int>(marker.size());
            }
        } else if (name == "tr" || name == "div" || name == "dt" || name == "dd" || name == "section"
                   || name == "article" || name == "header" || name == "footer" || name == "address") {
            endLine();
        } else if (name == "hr") {
            paragraph();
            m_lines << QString(qMin(m_width, 40), u'-');
            paragraph();
        } else if (name == "a") {
            if (!closing) {
                // The target is written only at the closing tag. Until then the position in the
                // line and the number of finished lines record where the link text began.
                m_href = attributeOf(body, QLatin1StringView("href")).trimmed();
                m_linkStart = m_line.size();
                m_linkLineCount = m_lines.size();
            } else {
                closeLink();
            }
        } else if (name == "img" && !closing) {
            const QString alt = attributeOf(body, QLatin1StringView("alt")).simplified();
            if (!alt.isEmpty())
                text(u'[' + alt + u']');
        }
    }

    static bool isBlock(std::string_view name)
    {
        static constexpr std::string_view blocks[] = {
            "br",     "p",       "div",    "li",     "ul",      "ol", "blockquote", "pre", "hr", "dt", "dd",
            "section", "article", "header", "footer", "address", "h1", "h2",        "h3",  "h4", "h5", "h6"};
        return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
    }

    // Looks at all open tables, since an inner table between two of its own cells still lies in a
    // cell of the outer one.
    bool inCell() const
    {
        for (const Table &t : m_tables)
            if (t.inCell)
                return true;
        return false;
    }

    // A table inside a cell is read as part of that cell's text.
    void table(bool closing)
    {
        // Must be asked before the new table is added, so that the answer concerns the tables
        // around it.
        const bool nested = inCell();
        if (!closing) {
            if (nested)
                text(QStringLiteral(" "));
            else
                paragraph();
            if (m_tables.size() < kMaxListDepth)
                m_tables.append(Table{});
            else
                ++m_tablesBeyond;
            return;
        }
        // Tables past the depth bound were only counted. They are the innermost, so closing tags
        // use up that count before a stored table is removed.
        if (m_tablesBeyond > 0)
            --m_tablesBeyond;
        else if (!m_tables.isEmpty())
            m_tables.removeLast();
        if (inCell())
            text(QStringLiteral(" "));
        else
            paragraph();
    }

    void row()
    {
        Table &t = m_tables.last();
        // Closing tags of cells may be omitted in HTML, so a new row also ends a cell that is
        // still open. This runs for the opening and the closing tr.
        t.inCell = false;
        t.cells = 0;
        if (m_tables.size() == 1)
            endLine();
        else
            text(QStringLiteral(" "));
    }

    void cell(bool closing)
    {
        Table &t = m_tables.last();
        t.inCell = !closing;
        // The separator comes before every cell but the first: the count is 0 for the first and 1
        // for the second, which makes a row read "a | b".
        if (!closing && t.cells++ > 0)
            text(QStringLiteral(" | "));
    }

    void closeLink()
    {
        const QString href = m_href;
        // Cleared at once, so a second closing tag without a link of its own adds nothing.
        m_href.clear();
        if (href.isEmpty() || href.startsWith(u'#') || href.startsWith(QLatin1String("cid:")))
            return;
        // If a line was ended inside the link, m_linkStart refers to a line that is gone. The
        // shown text then counts as empty and the target is written. Normally a link to
        // "page.html" around "Next" reads "Next <page.html>".
        const QString shown = m_lines.size() == m_linkLineCount ? m_line.mid(m_linkStart).trimmed() : QString();
        QString target = href;
        if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) && target.mid(7) == shown)
            return;
        if (shown == href)
            return;
        text(QStringLiteral(" <") + target + u'>');
    }

    void text(QStringView t)
    {
        if (m_pre) {
            bool first = true;
            for (const QStringView part : t.tokenize(u'\n')) {
                if (!first)
                    endLine();
                m_line += part;
                first = false;
            }
            return;
        }
        // White space collapses to one blank and a no-break space is a blank
        // of its own; what needs no change is copied in runs.
        const qsizetype n = t.size();
        // Taken from the line so far, so blanks collapse across calls too: "a " followed by " b"
        // gives one blank. At the start of a line blanks are dropped.
        bool lastBlank = m_line.isEmpty() || m_line.endsWith(u' ');
        qsizetype run = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = t[i];
            // A single ordinary blank after a word is already right and stays in the run that is
            // copied as a whole.
            if (c == u' ' && !lastBlank) {
                lastBlank = true;
                continue;
            }
            if (!c.isSpace()) {
                lastBlank = false;
                continue;
            }
            // Copy what precedes this character and leave the character itself out. For "a",
            // blank, line feed, blank, "b" the run "a " is copied, the next two characters add
            // nothing, and "a b" results.
            m_line += QStringView(t).sliced(run, i - run);
            run = i + 1;
            if (c == QChar(0xA0) || !lastBlank)
                m_line += u' ';
            lastBlank = true;
        }
        m_line += t.sliced(run);
    }

    void endLine()
    {
        while (m_line.endsWith(u' ') && m_line.size() > m_indent)
            m_line.chop(1);
        // Lines with nothing but blanks are dropped, so an empty entry in m_lines can only come
        // from paragraph().
        if (!m_line.trimmed().isEmpty())
            m_lines << m_line;
        m_line.clear();
        m_indent = 0;
    }

    void paragraph()
    {
        endLine();
        // No empty line is put at the top of the text or after another empty one.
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
            // A marker is "- " or a short first word ending in a dot, such as "12.". For "  -
            // text" the indent is 2 and the marker blank is at 3, so continuation lines get four
            // blanks.
            const qsizetype marker = line.indexOf(u' ', indent);
            const bool item = marker > indent && marker - indent <= 6
                              && (line.sliced(indent).startsWith(u"- ") || line[marker - 1] == u'.');
            const QString hang(item ? marker + 1 : 0, u' ');
            QString rest = line;
            bool first = true;
            while (rest.size() > m_width) {
                // The search starts at m_width itself, because a blank there still leaves a full
                // line before it. With width 20, "- alpha beta gamma delta" is cut at 18 and
                // continues as "  delta".
                qsizetype cut = rest.lastIndexOf(u' ', m_width);
                // A blank within the indentation is no place to break. The word after it is too
                // long for the width, so it is kept whole and the line breaks at the first blank
                // behind it, or not at all.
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
        // Empty lines at the end go, and exactly one line feed closes the text, even when there is
        // nothing else in it.
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out.join(u'\n') + u'\n';
    }

    int m_width;
    int m_skipDepth = 0;
    bool m_pre = false;
    QList<int> m_lists; // per open list: the next number, or 0 for bullets
    struct Table {
        bool inCell = false;
        int cells = 0; // cells begun in the current row
    };
    QList<Table> m_tables; // open tables, the outermost first
    int m_tablesBeyond = 0; // opened past the depth bound

    QString m_href;
    // Offset in m_line where the link text begins, valid only while m_lines still has
    // m_linkLineCount entries.
    qsizetype m_linkStart = 0;
    qsizetype m_linkLineCount = 0;
    QStringList m_lines;
    QString m_line;
    // Length of the list marker at the start of m_line, or 0 when the line is no list item.
    int m_indent = 0;
};

} // namespace

QString htmlToText(const QString &html, int width)
{
    // A smaller width, zero and negative ones included, is raised to 20, so the rule drawn for hr
    // and the wrapping have a usable size.
    return Converter(qMax(20, width)).run(html);
}

QString decodeHtmlText(QStringView text)
{
    // Only entities are replaced. Tags and white space pass through as they are.
    return decodeText(text);
}
