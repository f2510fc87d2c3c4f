/*
 * Reads HTML with one cursor, m_pos, that moves from front to back and notes where the markup
 * lies. The loop in run() looks for the next '<', decides by the character after it what begins
 * there, and lets a helper move m_pos past that piece. The same loop serves two outputs: without a
 * markup list it collects tags with their attributes up to kMaxHtmlTags, and with one it records
 * offsets only and leaves the tag list empty. Reading a file adds the size checks and turns a scan
 * that stopped at the tag limit into an error.
 */
#include "platform/html/HtmlTagScanner.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"

#include <QFile>

namespace {

// These are the five white space characters of HTML. QChar::isSpace() would also accept a no-break
// space and so split names and unquoted values that contain one.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// A tag name has to begin with an ASCII letter, so the '<' in "a < b" or "<3" stays text.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Elements whose content a browser reads as text up to the matching end tag.
bool isRawTextElement(const QString &name)
{
    // Since noscript is listed, an img inside it is not reported: its content counts as text, as
    // in a browser that runs scripts.
    static const char *const kNames[] = {"script", "style",   "textarea", "title",   "xmp",
                                         "iframe", "noembed", "noframes", "noscript"};
    for (const char *n : kNames) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Holds a view, so the text must outlive the scanner. The cursor is not reset by run(), so a
// scanner is good for one pass.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    // markup, when given, receives every piece of markup with its offsets,
    // and then the scan is not bounded by kMaxHtmlTags.
    QList<HtmlTag> run(bool *complete, QList<HtmlMarkup> *markup = nullptr)
    {
        QList<HtmlTag> tags;
        const qsizetype n = m_text.size();
        // The piece ends at the current m_pos, so call this only after the cursor has moved past
        // the markup.
        const auto add = [&](HtmlMarkup::Kind kind, qsizetype start, qsizetype nameStart, qsizetype nameEnd,
                             bool selfClosing) {
            if (markup)
                markup->append({kind, start, m_pos, nameStart, nameEnd - nameStart, selfClosing});
        };
        while (m_pos < n && (markup || tags.size() < kMaxHtmlTags)) {
            const qsizetype lt = m_text.indexOf(u'<', m_pos);
            if (lt < 0)
                break;
            // Step over the '<' before judging it: if it turns out to be text, the next search
            // starts behind it and the loop moves on.
            m_pos = lt + 1;
            if (m_pos >= n)
                break;
            const QChar c = m_text[m_pos];
            if (c == u'!') {
                skipMarkupDeclaration();
                add(HtmlMarkup::Other, lt, lt, lt, false);
            } else if (c == u'?') {
                skipPast(u'>');
                add(HtmlMarkup::Other, lt, lt, lt, false);
            } else if (c == u'/') {
                ++m_pos;
                if (m_pos < n && isAsciiLetter(m_text[m_pos])) {
                    const qsizetype nameStart = m_pos;
                    HtmlTag ignored;
                    // end tags may carry attributes; quotes matter
                    if (readTagBody(ignored)) {
                        add(HtmlMarkup::EndTag, lt, nameStart, nameStart + ignored.name.size(), false);
                    } else if (markup) {
                        // the rest of the text is inside the cut tag
                        m_pos = n;
                        add(HtmlMarkup::Other, lt, lt, lt, false);
                        break;
                    }
                } else {
                    if (m_pos < n && m_text[m_pos] == u'>')
                        ++m_pos;
                    else
                        skipPast(u'>');
                    add(HtmlMarkup::Other, lt, lt, lt, false);
                }
            } else if (isAsciiLetter(c)) {
                const qsizetype nameStart = m_pos;
                HtmlTag tag;
                if (!readTagBody(tag)) {
                    // a tag cut off by the end of the text is dropped; the
                    // rest of the text is inside it
                    if (markup)
                        m_pos = n;
                    add(HtmlMarkup::Other, lt, lt, lt, false);
                    break;
                }
                add(HtmlMarkup::StartTag, lt, nameStart, nameStart + tag.name.size(), tag.selfClosing);
                const bool rawText = !tag.selfClosing && isRawTextElement(tag.name);
                // The name is needed again below, after the tag itself may have been moved into
                // the list.
                const QString rawName = tag.name;
                if (!markup)
                    tags.append(std::move(tag));
                if (rawText) {
                    // The content and the end tag become two pieces. In "<title>A</title>" the
                    // content is [7, 8), the end tag starts at 8 and its name at 10, past the
                    // "</".
                    const qsizetype contentStart = m_pos;
                    const qsizetype endTag = skipRawText(rawName);
                    if (markup && endTag > contentStart)
                        markup->append({HtmlMarkup::Other, contentStart, endTag, contentStart, 0, false});
                    if (endTag < n)
                        add(HtmlMarkup::EndTag, endTag, endTag + 2, endTag + 2 + rawName.size(), false);
                } else if (rawName.compare(QLatin1String("plaintext"), Qt::CaseInsensitive) == 0) {
                    if (markup && m_pos < n)
                        markup->append({HtmlMarkup::Other, m_pos, n, m_pos, 0, false});
                    // A plaintext element cannot be closed in HTML, so whatever follows is its
                    // content and the scan is over.
                    break;
                }
            }
            // any other character: the '<' was text
        }
        // A full list alone does not make the scan incomplete. If no further '<' follows the last
        // tag taken, nothing was left out.
        if (complete)
            *complete = tags.size() < kMaxHtmlTags || m_text.indexOf(u'<', m_pos) < 0;
        return tags;
    }

private:
    // Without a match the cursor goes to the end of the text, which ends the loop in run().
    void skipPast(char16_t ch)
    {
        const qsizetype i = m_text.indexOf(QChar(ch), m_pos);
        m_pos = i < 0 ? m_text.size() : i + 1;
    }

    void skipPastSequence(QStringView seq)
    {
        const qsizetype i = m_text.indexOf(seq, m_pos);
        m_pos = i < 0 ? m_text.size() : i + seq.size();
    }

    // m_pos is at the '!' after '<'.
    void skipMarkupDeclaration()
    {
        const QStringView rest = m_text.mid(m_pos);
        if (rest.startsWith(u"!--")) {
            m_pos += 3;
            // "<!-->" and "<!--->" are complete (empty) comments
            if (m_text.mid(m_pos).startsWith(u">")) {
                ++m_pos;
                return;
            }
            if (m_text.mid(m_pos).startsWith(u"->")) {
                m_pos += 2;
                return;
            }
            // Both "-->" and "--!>" close a comment and the earlier one wins: after "<!-- a --!> b
            // -->" the scan resumes at " b -->", which is text.
            const qsizetype end = m_text.indexOf(u"-->", m_pos);
            const qsizetype bang = m_text.indexOf(u"--!>", m_pos);
            if (end < 0 && bang < 0)
                m_pos = m_text.size();
            else if (bang >= 0 && (end < 0 || bang < end))
                m_pos = bang + 4;
            else
                m_pos = end + 3;
            return;
        }
        // Looked for before the general case, because a '>' inside the section must not end it.
        if (rest.startsWith(u"![CDATA[")) {
            m_pos += 8;
            skipPastSequence(u"]]>");
            return;
        }
        skipPast(u'>'); // doctype and other declarations
    }

    // Skips the content of a raw-text element up to its end tag (which is
    // consumed), compared without case and followed by a tag-name end.
    // Returns where the end tag starts (the text's length when there is none).
    qsizetype skipRawText(const QString &name)
    {
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            const qsizetype i = m_text.indexOf(u"</", m_pos);
            if (i < 0)
                break;
            const qsizetype after = i + 2 + name.size();
            // The character after the name decides: "</scripts>" does not close a script element.
            // The test of after against n comes first so that m_text[after] stays within the text.
            if (after <= n && m_text.mid(i + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && (after == n || isSpace(m_text[after]) || m_text[after] == u'/' || m_text[after] == u'>')) {
                m_pos = i + 2;
                HtmlTag ignored;
                readTagBody(ignored);
                return i;
            }
            m_pos = i + 2;
        }
        m_pos = n;
        return n;
    }

    // m_pos is at the first letter of the tag name. Reads the name and the
    // attributes up to and including '>'. Returns false when the text ends
    // inside the tag.
    bool readTagBody(HtmlTag &tag)
    {
        const qsizetype n = m_text.size();
        const qsizetype nameStart = m_pos;
        // A '/' ends the name too, so "<img/src=x>" is an img with a src attribute.
        while (m_pos < n && !isSpace(m_text[m_pos]) && m_text[m_pos] != u'/' && m_text[m_pos] != u'>')
            ++m_pos;
        tag.name = m_text.mid(nameStart, m_pos - nameStart).toString();

        for (;;) {
            while (m_pos < n && isSpace(m_text[m_pos]))
                ++m_pos;
            if (m_pos >= n)
                return false;
            const QChar c = m_text[m_pos];
            if (c == u'>') {
                ++m_pos;
                return true;
            }
            // Only a '/' directly before '>' makes the tag self-closing. Elsewhere it merely
            // separates attributes.
            if (c == u'/') {
                ++m_pos;
                if (m_pos < n && m_text[m_pos] == u'>') {
                    tag.selfClosing = true;
                    ++m_pos;
                    return true;
                }
                continue;
            }
            // attribute name: a leading '=' belongs to the name
            const qsizetype attrStart = m_pos;
            // Taking the first character unconditionally lets a name begin with '=' and guarantees
            // that the loop advances.
            ++m_pos;
            while (m_pos < n && !isSpace(m_text[m_pos]) && m_text[m_pos] != u'/' && m_text[m_pos] != u'>'
                   && m_text[m_pos] != u'=')
                ++m_pos;
            const QStringView attrName = m_text.mid(attrStart, m_pos - attrStart);
            while (m_pos < n && isSpace(m_text[m_pos]))
                ++m_pos;
            QStringView value;
            if (m_pos < n && m_text[m_pos] == u'=') {
                ++m_pos;
                while (m_pos < n && isSpace(m_text[m_pos]))
                    ++m_pos;
                if (m_pos >= n)
                    return false;
                const QChar q = m_text[m_pos];
                if (q == u'"' || q == u'\'') {
                    // With no closing quote the value swallows the rest of the text, '>' included,
                    // so the tag counts as cut off.
                    const qsizetype close = m_text.indexOf(q, m_pos + 1);
                    if (close < 0)
                        return false;
                    value = m_text.mid(m_pos + 1, close - m_pos - 1);
                    m_pos = close + 1;
                } else if (q != u'>') {
                    // A '/' belongs to an unquoted value: "<img src=a/>" gives "a/" and is not
                    // self-closing. For "<a href=>" this branch is passed over, the value stays
                    // empty and the '>' ends the tag on the next round.
                    const qsizetype vStart = m_pos;
                    while (m_pos < n && !isSpace(m_text[m_pos]) && m_text[m_pos] != u'>')
                        ++m_pos;
                    value = m_text.mid(vStart, m_pos - vStart);
                }
            }
            addAttribute(tag, attrName, value);
        }
    }

    static void addAttribute(HtmlTag &tag, QStringView name, QStringView value)
    {
        // Attributes past the limit are dropped but still read by the caller, so the end of the
        // tag is found correctly. The limit also bounds the search for duplicates below.
        if (tag.attributes.size() >= kMaxHtmlAttributes)
            return;
        // a browser keeps the first of duplicate attributes (names compare without case)
        for (const auto &a : tag.attributes) {
            if (name.compare(a.first, Qt::CaseInsensitive) == 0)
                return;
        }
        tag.attributes.append({name.toString(), value.toString()});
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

// An attribute that is absent and one that is empty both give ""; hasAttribute() tells them apart.
// The match is exact, so "src" does not find "SRC".
QString HtmlTag::attribute(const QString &attributeName) const
{
    for (const auto &a : attributes) {
        if (a.first == attributeName)
            return a.second;
    }
    return QString();
}

bool HtmlTag::hasAttribute(const QString &attributeName) const
{
    for (const auto &a : attributes) {
        if (a.first == attributeName)
            return true;
    }
    return false;
}

QList<HtmlTag> scanHtmlTags(QStringView html, bool *complete)
{
    return Scanner(html).run(complete);
}

// The offsets refer to exactly the text passed in and no longer fit once it is edited.
QList<HtmlMarkup> scanHtmlMarkup(QStringView html)
{
    QList<HtmlMarkup> markup;
    Scanner(html).run(nullptr, &markup);
    return markup;
}

QList<HtmlTag> scanHtmlFile(const QString &path)
{
    QFile file;
    if (const QString reason = openRegularFile(file, path); !reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the HTML file \"%1\": %2").arg(path, reason));
    if (file.size() > kMaxHtmlFileSize)
        throw TarvoloError(QStringLiteral("The HTML file \"%1\" is too large to be read").arg(path));
    // The size tested above may not be what is read, for instance when the file grows meanwhile.
    // Asking for one byte more than the limit reveals that without reading without bound.
    const QByteArray bytes = file.read(kMaxHtmlFileSize + 1);
    if (bytes.size() > kMaxHtmlFileSize)
        throw TarvoloError(QStringLiteral("The HTML file \"%1\" is too large to be read").arg(path));
    bool complete = true;
    // The temporary string lives until the scan returns, and the tags hold copies of their names
    // and values, so no view into it survives.
    QList<HtmlTag> tags = scanHtmlTags(QString::fromUtf8(bytes), &complete);
    if (!complete)
        throw TarvoloError(QStringLiteral("The HTML file \"%1\" has more than %2 tags: the pictures after them "
                                          "would not be sent.")
                               .arg(path)
                               .arg(kMaxHtmlTags));
    return tags;
}
