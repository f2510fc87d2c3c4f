#include "core/LinkMacros.h"

#include <QByteArray>
#include <QUrl>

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

qsizetype openAt(QStringView s, qsizetype i) { return spellingAt(s, i, u"[%25", u"%5B%25"); }
qsizetype closeAt(QStringView s, qsizetype i) { return spellingAt(s, i, u"%25]", u"%25%5D"); }

// The link macros of one attribute value, s[begin, end).
void scanValue(QStringView s, qsizetype begin, qsizetype end, bool url, QList<LinkMacro> &out)
{
    qsizetype first = begin;
    while (first < end && isSpace(s[first]))
        ++first;
    const QStringView value = s.first(end);
    qsizetype i = begin;
    while (i < end) {
        const qsizetype at = value.indexOf(u'%', i);
        const qsizetype bracket = value.indexOf(u'[', i);
        qsizetype p = at < 0 ? bracket : bracket < 0 ? at : std::min(at, bracket);
        if (p < 0)
            break;
        const qsizetype open = openAt(value, p);
        if (open == 0) {
            i = p + 1;
            continue;
        }
        // As with typed macros: at least one character that is no line
        // break, up to the first close after it.
        qsizetype j = p + open + 1;
        qsizetype close = 0;
        for (; j < end && !isLineBreak(value[j - 1]); ++j)
            if ((close = closeAt(value, j)) != 0)
                break;
        if (close == 0) {
            if (value[p] == u'[')
                out.append({p, 4, QString(), url, p == first});
            i = p + open;
            continue;
        }
        const QByteArray name = QByteArray::fromPercentEncoding(value.mid(p + open, j - p - open).toUtf8());
        out.append({p, j + close - p, QStringLiteral("[%") + QString::fromUtf8(name) + QStringLiteral("%]"), url,
                    p == first});
        i = j + close;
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
            if (e < 0)
                break;
            i = e + 3;
            continue;
        }
        const QChar c = s[i + 1];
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
            if (i == nameStart)
                ++i; // a stray '=' or the like
            qsizetype k = i;
            while (k < n && isSpace(s[k]))
                ++k;
            if (k >= n || s[k] != u'=')
                continue;
            ++k;
            while (k < n && isSpace(s[k]))
                ++k;
            qsizetype vBegin = k, vEnd;
            if (k < n && (s[k] == u'"' || s[k] == u'\'')) {
                vBegin = k + 1;
                vEnd = s.indexOf(s[k], vBegin);
                if (vEnd < 0)
                    vEnd = n;
                i = std::min(vEnd + 1, n);
            } else {
                vEnd = k;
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
    if (!startsValue)
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    // Reserved characters and '%' keep their meaning in a whole URL.
    QString out = QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(":/?#[]@!$&'()*+,;=%")));
    out.replace(u'&', QStringLiteral("&amp;"));
    return out;
}
