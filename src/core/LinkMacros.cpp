/*
 * Finds macros whose percent signs were encoded when typed into an HTML attribute value, and
 * encodes the text that later takes their place. FindLinkMacros walks the tags in one forward pass
 * and hands each attribute value it meets to scanValue, which appends to one shared list, so the
 * entries come out in text order and do not overlap. Positions refer to the HTML as given; the
 * list is stale once that text changes. EncodeForUrl is the second half: its flag is the
 * startsValue recorded with the macro.
 */
#include "core/LinkMacros.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>

namespace {

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

bool isUrlAttribute(QStringView name)
{
    static const char *const kNames[] = {"href",     "src",    "action",   "formaction", "cite", "background",
                                         "longdesc", "usemap", "poster",   "data",       "ping", "codebase",
                                         "lowsrc",   "dynsrc", "xlink:href"};
    for (const char *n : kNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The length of either encoded spelling at i, the bracket kept or encoded
// too (in either letter case), else 0.
qsizetype spellingAt(QStringView s, qsizetype i, QStringView bracketKept, QStringView allEncoded)
{
    if (s.mid(i, bracketKept.size()) == bracketKept)
        return bracketKept.size();
    if (s.mid(i, allEncoded.size()).compare(allEncoded, Qt::CaseInsensitive) == 0)
        return allEncoded.size();
    return 0;
}

// The test and the length in one: 0 means no opener at i, otherwise how many characters to step
// over, 4 for "[%25" and 6 for "%5B%25".
qsizetype openAt(QStringView s, qsizetype i) { return spellingAt(s, i, u"[%25", u"%5B%25"); }
qsizetype closeAt(QStringView s, qsizetype i) { return spellingAt(s, i, u"%25]", u"%25%5D"); }

// The next position at or after `from` where a test holds, remembered so
// that asking with a growing `from` looks at each position once.
template <typename Test>
class NextMatch
{
public:
    NextMatch(qsizetype end, Test test) : m_end(end), m_test(test) {}
    // m_end when there is none.
    qsizetype at(qsizetype from)
    {
        // Right only while callers ask with a `from` that does not shrink: an earlier position
        // would get the later match remembered here.
        if (m_found >= from)
            return m_found;
        qsizetype j = std::max(from, m_searched);
        while (j < m_end && !m_test(j))
            ++j;
        m_searched = m_found = j;
        return j;
    }

private:
    const qsizetype m_end;
    Test m_test;
    qsizetype m_found = -1;
    qsizetype m_searched = 0;
};

// The link macros of one attribute value, s[begin, end).
void scanValue(QStringView s, qsizetype begin, qsizetype end, bool url, QList<LinkMacro> &out)
{
    qsizetype first = begin;
    while (first < end && isSpace(s[first]))
        ++first;
    // Cut at the value's end, so a spelling that would run past the closing quote does not match.
    const QStringView value = s.first(end);
    NextMatch opens(end, [&](qsizetype j) { return openAt(value, j) != 0; });
    NextMatch closes(end, [&](qsizetype j) { return closeAt(value, j) != 0; });
    NextMatch breaks(end, [&](qsizetype j) { return isLineBreak(value[j]); });
    for (qsizetype p = opens.at(begin); p < end; p = opens.at(p)) {
        const qsizetype open = openAt(value, p);
        // As with typed macros: at least one character that is no line
        // break, up to the first close after it.
        const qsizetype name = p + open;
        // Searching from name + 1 demands one character between the brackets, so the close in
        // "[%25%25]" does not count for its own opener.
        const qsizetype close = name < end ? closes.at(name + 1) : end;
        if (close >= end || breaks.at(name) < close) {
            // "[%25" begins with "[%", which a search for typed macros would take for an opener,
            // so it is recorded with an empty token. "%5B%25" holds no "[%" and needs no entry.
            if (value[p] == u'[')
                out.append({p, 4, QString(), url, p == first});
            p = name;
            continue;
        }
        // For "[%25COL_2%25]" at 0 the name starts at 4, the close is at 9 and the length is 9 + 4
        // - 0 = 13. Decoding also turns a "%20" inside the name back into a blank.
        const QByteArray decoded = QByteArray::fromPercentEncoding(value.mid(name, close - name).toUtf8());
        const qsizetype length = close + closeAt(value, close) - p;
        out.append({p, length, QStringLiteral("[%") + QString::fromUtf8(decoded) + QStringLiteral("%]"), url,
                    p == first});
        p += length;
    }
}

} // namespace

QList<LinkMacro> FindLinkMacros(QStringView s)
{
    QList<LinkMacro> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while ((i = s.indexOf(u'<', i)) >= 0 && i + 1 < n) {
        if (s.mid(i, 4) == u"<!--") {
            const qsizetype e = s.indexOf(u"-->", i + 4);
            // A comment that is not closed swallows the rest of the text, so the scan ends.
            if (e < 0)
                break;
            i = e + 3;
            continue;
        }
        const QChar c = s[i + 1];
        // End tags, declarations and a bare '<' as in "a < b" are stepped over.
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            ++i;
            continue;
        }
        // A start tag: its name, then attributes up to '>'.
        i += 2;
        while (i < n && !isSpace(s[i]) && s[i] != u'>' && s[i] != u'/')
            ++i;
        for (;;) {
            while (i < n && (isSpace(s[i]) || s[i] == u'/'))
                ++i;
            if (i >= n || s[i] == u'>')
                break;
            const qsizetype nameStart = i;
            while (i < n && !isSpace(s[i]) && s[i] != u'>' && s[i] != u'=' && s[i] != u'/')
                ++i;
            const QStringView name = s.mid(nameStart, std::max<qsizetype>(i - nameStart, 1));
            // Without this step i would stand still and the loop would not end.
            if (i == nameStart)
                ++i; // a stray '=' or the like
            qsizetype k = i;
            while (k < n && isSpace(s[k]))
                ++k;
            // An attribute without a value; i still stands behind its name, where the next one is
            // looked for.
            if (k >= n || s[k] != u'=')
                continue;
            ++k;
            while (k < n && isSpace(s[k]))
                ++k;
            qsizetype vBegin = k, vEnd;
            if (k < n && (s[k] == u'"' || s[k] == u'\'')) {
                vBegin = k + 1;
                vEnd = s.indexOf(s[k], vBegin);
                // A quote that is not closed takes the rest of the text as the value.
                if (vEnd < 0)
                    vEnd = n;
                i = std::min(vEnd + 1, n);
            } else {
                vEnd = k;
                // A '/' does not end an unquoted value, since paths contain it.
                while (vEnd < n && !isSpace(s[vEnd]) && s[vEnd] != u'>')
                    ++vEnd;
                i = vEnd;
            }
            scanValue(s, vBegin, vEnd, isUrlAttribute(name), out);
        }
    }
    return out;
}

QString EncodeForUrl(const QString &value, bool startsValue)
{
    // Inside a URL the value is mere data: "a b&c" becomes "a%20b%26c", so its '&' cannot start
    // another parameter.
    if (!startsValue)
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    // Reserved characters and '%' keep their meaning in a whole URL.
    QString out = QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(":/?#[]@!$&'()*+,;=%")));
    out.replace(u'&', QStringLiteral("&amp;"));
    return out;
}
