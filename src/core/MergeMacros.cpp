#include "core/MergeMacros.h"

#include "core/LinkMacros.h"
#include "lists/EmailAddr.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "util/DigitValue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// Letter case is folded for ASCII only, so a key keeps the token's length
// and no other script's letters turn into macro names.
QString asciiUpper(QStringView s)
{
    QString out = s.toString();
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

// A macro that reaches the end of the text searched could go on in whatever
// follows it.
constexpr qsizetype kOpenMacro = -2;

// Calls f(start, end) for every "[%" in s, in order: end is where the lazy
// macro from there ends (at least one character, then the first "%]" on the
// same line), -1 when a line break comes first, or kOpenMacro. The next "%]"
// and line break are followed forward once, so nested starts cost nothing extra.
template <typename F>
void forEachMacroStart(QStringView s, F f)
{
    const qsizetype n = s.size();
    qsizetype close = 0;
    qsizetype lineBreak = 0;
    for (qsizetype p = s.indexOf(u"[%"); p >= 0; p = s.indexOf(u"[%", p + 1)) {
        close = std::max(close, p + 3);
        while (close + 1 < n && !(s[close] == u'%' && s[close + 1] == u']'))
            ++close;
        lineBreak = std::max(lineBreak, p + 2);
        while (lineBreak < n && !isLineBreak(s[lineBreak]))
            ++lineBreak;
        if (close + 1 < n && close < lineBreak)
            f(p, close + 2);
        else
            f(p, lineBreak < n ? qsizetype(-1) : kOpenMacro);
    }
}

bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    return name != QLatin1String("..") && name != QLatin1String(".");
}

std::optional<QString> readMacroFile(const QString &folder, const QString &name)
{
    const QString path = MacroFilePath(folder, name);
    if (path.isEmpty())
        return std::nullopt;
    // A pipe or device of that name is an error (it would block or never
    // end), not a missing file.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    // The system code page, with a byte-order mark kept as a character.
    return readSystemText(path);
}

} // namespace

QString MacroFilePath(const QString &folder, const QString &name)
{
    if (!isSafeFileName(name))
        return {};
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(QDir::separator()))
        path += u'/';
    return path + name;
}

QList<MacroMatch> FindMacros(QStringView text)
{
    QList<MacroMatch> matches;
    qsizetype from = 0;
    forEachMacroStart(text, [&](qsizetype start, qsizetype end) {
        if (start < from || end < 0)
            return;
        matches.append({start, end - start});
        from = end;
    });
    return matches;
}

qint64 ReadLeadingInteger(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    constexpr qint64 limit = qint64(1) << 40;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i], base);
        if (d < 0)
            break;
        value = std::min(limit, value * base + d);
    }
    return negative ? -value : value;
}

namespace {

// The value a macro stands for, or nothing when it stays as written.
std::optional<QString> resolveMacro(const QString &token, const QStringList &rowValues, const QString &folder,
                                    QString &today)
{
    const QString key = asciiUpper(token);
    if (key == QLatin1String("[%DATE%]")) {
        if (today.isNull())
            today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        return today;
    }
    if (key.startsWith(QLatin1String("[%COL_"))) {
        const qint64 n = ReadLeadingInteger(QStringView(token).mid(6, token.size() - 8));
        if (n >= 1 && n <= rowValues.size())
            return TrimCellText(rowValues.at(static_cast<qsizetype>(n - 1)));
        return std::nullopt;
    }
    if (!folder.isEmpty() && key.startsWith(QLatin1String("[%FILE_")))
        return readMacroFile(folder, token.mid(7, token.size() - 9));
    return std::nullopt;
}

// Text put in place of a stretch of the input that no macro may reach into
// or across: a link macro's value, or the link macro as written.
struct Insert {
    qsizetype start;
    qsizetype length;
    QString text;
};

// The macros of each stretch between inserts.
QList<MacroMatch> findMacrosBetween(QStringView text, const QList<Insert> &inserts)
{
    QList<MacroMatch> matches;
    qsizetype from = 0;
    const auto piece = [&](qsizetype end) {
        for (const MacroMatch &m : FindMacros(text.mid(from, end - from)))
            matches.append({m.start + from, m.length});
    };
    for (const Insert &in : inserts) {
        piece(in.start);
        from = in.start + in.length;
    }
    piece(text.size());
    return matches;
}

struct Token {
    QString text;
    std::optional<QString> value;
    QString merged;                // the value once the later macros have replaced their text in it
    bool edgeRisk = false;         // the value was at some point empty or began with '%'
    std::vector<qsizetype> steps;  // the matches holding this token, in order
};

// Builds the result in one pass. Step by step, each macro's text is replaced
// everywhere in the text so far, so a value holding the text of a macro found
// later gets that macro's value too: each distinct value is followed through
// the later steps on its own. Gives up (nothing) where a macro could form
// across a value's edge or start inside another macro, which the one pass
// cannot see.
class OnePassMerge
{
public:
    OnePassMerge(const QString &text, const QList<MacroMatch> &matches, const QList<Insert> &inserts)
        : m_text(text), m_matches(matches), m_inserts(inserts)
    {
    }

    std::optional<QString> run(const QStringList &rowValues, const QString &folder, QString &today)
    {
        const QStringView text(m_text);
        std::vector<qsizetype> tokenOf(static_cast<size_t>(m_matches.size()));
        for (qsizetype i = 0; i < m_matches.size(); ++i) {
            const QStringView token = text.mid(m_matches[i].start, m_matches[i].length);
            if (token.mid(1).contains(u"[%"))
                return std::nullopt;
            auto it = m_index.constFind(token);
            if (it == m_index.cend()) {
                Token t;
                t.text = token.toString();
                t.value = resolveMacro(t.text, rowValues, folder, today);
                if (t.value)
                    m_lengths.insert(token.size());
                m_tokens.push_back(std::move(t));
                it = m_index.insert(token, static_cast<qsizetype>(m_tokens.size() - 1));
            }
            m_tokens[static_cast<size_t>(*it)].steps.push_back(i);
            tokenOf[static_cast<size_t>(i)] = *it;
        }
        for (Token &t : m_tokens)
            if (t.value && !followValue(t, tokenOf))
                return std::nullopt;

        QString out;
        qsizetype pos = 0;
        qsizetype next = 0;
        const auto insertsBefore = [&](qsizetype at) {
            for (; next < m_inserts.size() && m_inserts[next].start < at; ++next) {
                out += text.mid(pos, m_inserts[next].start - pos);
                out += m_inserts[next].text;
                pos = m_inserts[next].start + m_inserts[next].length;
            }
        };
        for (qsizetype i = 0; i < m_matches.size(); ++i) {
            const MacroMatch &m = m_matches[i];
            const Token &t = m_tokens[static_cast<size_t>(tokenOf[static_cast<size_t>(i)])];
            // "[" before a value that is empty or starts with '%' makes a new "[%".
            if (t.value && t.edgeRisk && m.start > 0 && text[m.start - 1] == u'[')
                return std::nullopt;
            insertsBefore(m.start);
            out += text.mid(pos, m.start - pos);
            out += t.value ? t.merged : t.text;
            pos = m.start + m.length;
        }
        insertsBefore(text.size());
        out += text.mid(pos);
        return out;
    }

private:
    // Replays the steps after the token's first match on its value alone.
    bool followValue(Token &t, const std::vector<qsizetype> &tokenOf)
    {
        QString s = *t.value;
        qsizetype step = t.steps.front();
        for (;;) {
            if (s.isEmpty() || s.front() == u'%')
                t.edgeRisk = true;
            if (s.endsWith(u'['))
                return false;
            qsizetype next = -1;
            bool open = false;
            forEachMacroStart(s, [&](qsizetype start, qsizetype end) {
                if (end == kOpenMacro)
                    open = true;
                if (end < 0 || !m_lengths.contains(end - start))
                    return;
                const auto it = m_index.constFind(QStringView(s).mid(start, end - start));
                if (it == m_index.cend())
                    return;
                const Token &found = m_tokens[static_cast<size_t>(*it)];
                const auto later = std::upper_bound(found.steps.begin(), found.steps.end(), step);
                if (found.value && later != found.steps.end() && (next < 0 || *later < next))
                    next = *later;
            });
            if (open)
                return false;
            if (next < 0)
                break;
            const Token &by = m_tokens[static_cast<size_t>(tokenOf[static_cast<size_t>(next)])];
            s.replace(by.text, *by.value, Qt::CaseSensitive);
            step = next;
        }
        t.merged = std::move(s);
        return true;
    }

    const QString &m_text;
    const QList<MacroMatch> &m_matches;
    const QList<Insert> &m_inserts;
    std::vector<Token> m_tokens;
    QHash<QStringView, qsizetype> m_index; // views into the text
    QSet<qsizetype> m_lengths;             // of tokens that resolve
};

} // namespace

namespace {

// Step by step over the stretches between inserts: each macro's text is
// replaced everywhere in every stretch, never inside or across an insert.
QString mergeStepwise(const QString &text, const QList<MacroMatch> &matches, const QList<Insert> &inserts,
                      const QStringList &rowValues, const QString &folder, QString &today)
{
    QStringList pieces;
    qsizetype from = 0;
    for (const Insert &in : inserts) {
        pieces.append(text.mid(from, in.start - from));
        from = in.start + in.length;
    }
    pieces.append(text.mid(from));
    for (const MacroMatch &m : matches) {
        const QString token = text.mid(m.start, m.length);
        if (std::optional<QString> value = resolveMacro(token, rowValues, folder, today))
            for (QString &piece : pieces)
                piece.replace(token, *value, Qt::CaseSensitive);
    }
    QString out = pieces.front();
    for (qsizetype i = 0; i < inserts.size(); ++i)
        out += inserts[i].text + pieces[i + 1];
    return out;
}

QString merge(const QString &text, const QList<Insert> &inserts, const QStringList &rowValues, const QString &folder,
              QString &today)
{
    const QList<MacroMatch> matches = findMacrosBetween(text, inserts);
    if (matches.isEmpty() && inserts.isEmpty())
        return text;
    if (std::optional<QString> merged = OnePassMerge(text, matches, inserts).run(rowValues, folder, today))
        return *merged;
    return mergeStepwise(text, matches, inserts, rowValues, folder, today);
}

// The link macros of a body as inserts: the value of each that resolves,
// percent-encoded where it goes into a URL; the others as written.
QList<Insert> linkInserts(const QString &html, const QStringList &rowValues, const QString &folder, QString &today)
{
    QList<Insert> inserts;
    // Every encoded form holds an encoded '%'.
    if (!html.contains(QLatin1String("%25")))
        return inserts;
    for (const LinkMacro &link : FindLinkMacros(html)) {
        std::optional<QString> value;
        if (!link.token.isEmpty())
            value = resolveMacro(link.token, rowValues, folder, today);
        QString text = !value ? html.mid(link.start, link.length)
                       : link.url ? EncodeForUrl(*value, link.startsValue)
                                  : *value;
        inserts.append({link.start, link.length, std::move(text)});
    }
    return inserts;
}

} // namespace

QString MergeMacros(const QString &text, const QStringList &rowValues, const QString &folder)
{
    QString today;
    return merge(text, {}, rowValues, folder, today);
}

QString MergeMacrosStepwise(const QString &text, const QStringList &rowValues, const QString &folder)
{
    QString today;
    return mergeStepwise(text, FindMacros(text), {}, rowValues, folder, today);
}

QString MergeBodyMacros(const QString &html, const QStringList &rowValues, const QString &folder)
{
    QString today;
    const QList<Insert> inserts = linkInserts(html, rowValues, folder, today);
    return merge(html, inserts, rowValues, folder, today);
}

QString MergeBodyMacrosStepwise(const QString &html, const QStringList &rowValues, const QString &folder)
{
    QString today;
    const QList<Insert> inserts = linkInserts(html, rowValues, folder, today);
    return mergeStepwise(html, findMacrosBetween(html, inserts), inserts, rowValues, folder, today);
}
