/*
 * Merges one row's cells, today's date and text files into the macros of a plain or HTML text, and
 * leaves out the parts whose conditions do not hold. FindMacros and the link macros give the
 * positions, ReadMacro says what each asks for, and analyse pairs the condition markers into a
 * sorted list of pieces. Merger then copies the text once from front to back, replacing pieces as
 * it meets them. What it writes is not scanned again, so a macro inside a cell or file stays plain
 * text. FindConditionProblems runs the same analysis, so its reports match what a merge does.
 */
#include "core/MergeMacros.h"

#include "core/LinkMacros.h"
#include "lists/EmailAddr.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/html/HtmlTagScanner.h"
#include "platform/html/HtmlToText.h"
#include "util/DigitValue.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// A blank inside a condition marker; word processors write a no-break space
// for the second of two blanks.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0); }

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isWordChar(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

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

// The name must be a single path component, so that joining it to the folder does not step up or
// down from there.
bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    return name != QLatin1String("..") && name != QLatin1String(".");
}

std::optional<QString> readMacroFile(const QString &folder, const QString &name)
{
    // A refused name, a missing file and a directory all give nullopt, which resolve passes on so
    // that the macro stays as written.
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

// The text of a condition marker as it reads: in HTML without the tags a
// word processor puts around its runs, and with character references read.
QString markerText(QStringView token, bool html)
{
    if (!html)
        return token.toString();
    QString plain;
    plain.reserve(token.size());
    for (qsizetype i = 0; i < token.size();) {
        const QChar next = i + 1 < token.size() ? token[i + 1] : QChar();
        // A '<' counts as a tag only before a letter, '/', '!' or '?'. The "<>" of a condition
        // therefore survives, as its '<' is followed by '>'.
        if (token[i] == u'<' && (isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?')) {
            const qsizetype gt = token.indexOf(u'>', i + 1);
            if (gt < 0)
                return token.toString(); // a cut tag: the marker does not read
            i = gt + 1;
            continue;
        }
        plain += token[i++];
    }
    // References are read after the tags are gone; the other way round, an encoded '<' before a
    // letter would be taken for a tag.
    return decodeHtmlText(plain);
}

const QString &conditionForms()
{
    static const QString text = QStringLiteral(
        "a condition reads [%IF COL_n%], [%IF COL_n = \"text\"%] or [%IF COL_n <> \"text\"%]");
    return text;
}

// Word processors turn typed quotes into curly ones, which differ by language. An opening quote
// need not match its closing one; the low quote can open but not close.
bool isOpeningQuote(QChar c) { return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x201E); }
bool isClosingQuote(QChar c) { return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D); }

// Reads what stands between "[%" and "%]" as a condition marker; anything
// else is Other.
MacroSpec readCondition(QStringView s)
{
    MacroSpec spec;
    const qsizetype n = s.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(s[i]))
            ++i;
    };
    // Moves i past the word only when it matches, in either letter case. It does not check what
    // follows, so the callers do.
    const auto keyword = [&](const char *word) {
        const QLatin1StringView w(word);
        if (s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        i += w.size();
        return true;
    };
    qsizetype end = n;
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    skipBlanks();
    const qsizetype first = i;
    // ELSE must be the whole marker. If more follows, i has already moved, which is why it is set
    // back to first before the next keyword is tried.
    if (keyword("ELSE") && i == end) {
        spec.kind = MacroSpec::Else;
        return spec;
    }
    i = first;
    // The blanks between the two words are optional: "ENDIF" and "END IF" both close a condition.
    if (keyword("END")) {
        skipBlanks();
        if (keyword("IF") && i == end)
            spec.kind = MacroSpec::EndIf;
        return spec;
    }
    i = first;
    // "IFFY" is no condition, whereas "IF" before a blank, a sign or the end is taken as an
    // attempt at one.
    if (!keyword("IF") || (i < n && isWordChar(s[i])))
        return spec;

    // From here on the marker is known to be meant as a condition, so each early return reports it
    // as malformed, and only the two complete forms clear the problem again.
    spec.kind = MacroSpec::BadCondition;
    spec.problem = conditionForms();
    skipBlanks();
    if (!keyword("COL_"))
        return spec;
    const qsizetype digits = i;
    // Capping at each digit keeps a long run of digits from overflowing: 2^40 * 10 + 9 is far
    // below the 64-bit limit, and no row has that many columns.
    constexpr qint64 limit = qint64(1) << 40;
    qint64 column = 0;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i)
        column = std::min(limit, column * 10 + (s[i].unicode() - u'0'));
    if (i == digits)
        return spec;
    skipBlanks();
    if (i < n && s[i] == u'=') {
        spec.test = MacroSpec::Equal;
        ++i;
    } else if (s.mid(i, 2) == u"<>") {
        spec.test = MacroSpec::NotEqual;
        i += 2;
    } else if (i == end) {
        // The bare form, such as "IF COL_2". Column 0 is accepted here too; it reads as an empty
        // cell when the condition is tested.
        spec.kind = MacroSpec::If;
        spec.column = column;
        spec.problem.clear();
        return spec;
    } else {
        return spec;
    }
    skipBlanks();
    if (i >= n || !isOpeningQuote(s[i]))
        return spec;
    qsizetype close = i + 1;
    // The first closing quote ends the operand, so the operand cannot contain one. Two quotes with
    // nothing between them give an empty operand, which compares against an empty cell.
    while (close < n && !isClosingQuote(s[close]))
        ++close;
    if (close >= n)
        return spec;
    const QStringView operand = s.mid(i + 1, close - i - 1);
    i = close + 1;
    skipBlanks();
    // Anything but blanks behind the closing quote makes the condition malformed.
    if (i != n)
        return spec;
    spec.kind = MacroSpec::If;
    spec.column = column;
    spec.operand = operand.toString();
    spec.problem.clear();
    return spec;
}

} // namespace

QString MacroFilePath(const QString &folder, const QString &name)
{
    // A refused name gives an empty path. An empty folder would give a path at the root, which is
    // why resolve does not look for files without a folder.
    if (!isSafeFileName(name))
        return {};
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(QDir::separator()))
        path += u'/';
    return path + name;
}

// A macro runs from "[%" to the first "%]" with at least one character between them and no line
// break. In "[%x", a line break, "[%DATE%]", the first start fails because the break at 3 comes
// before the close at 10; the second start at 4 matches with length 8. On one line the first
// opener would take everything up to that close.
QList<MacroMatch> FindMacros(QStringView s)
{
    // The next "%]" and line break are followed forward once, so starts
    // inside a long unclosed stretch cost nothing extra.
    QList<MacroMatch> matches;
    const qsizetype n = s.size();
    qsizetype close = 0;
    qsizetype lineBreak = 0;
    qsizetype from = 0;
    for (qsizetype p = s.indexOf(u"[%"); p >= 0; p = s.indexOf(u"[%", std::max(p + 1, from))) {
        // Starting at p + 3 leaves room for one character, so "[%%]" is not a macro. A close found
        // for an earlier start is still the next one unless this start has passed it.
        close = std::max(close, p + 3);
        while (close + 1 < n && !(s[close] == u'%' && s[close + 1] == u']'))
            ++close;
        lineBreak = std::max(lineBreak, p + 2);
        while (lineBreak < n && !isLineBreak(s[lineBreak]))
            ++lineBreak;
        if (close + 1 < n && close < lineBreak) {
            matches.append({p, close + 2 - p});
            // After a match the search resumes behind it, so matches do not overlap; after a
            // failure it resumes one character on.
            from = close + 2;
        }
    }
    return matches;
}

// Reads a number off the front and ignores the rest: "12abc" gives 12, "$1F" and "0x1F" give 31,
// "-3" gives -3. Without digits the result is 0, which is no valid column, so such a macro stays
// as written.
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
    // Capped at each step for the same reason as in readCondition; a base of 16 fits as well.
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

// Expects a token that ends in "%]", or an empty one, as a lone encoded opener has. The date,
// column and file forms are matched on the raw text; just the conditions are read through markup.
MacroSpec ReadMacro(QStringView token, bool html)
{
    MacroSpec spec;
    if (token.size() < 4)
        return spec;
    // Eight characters cover the longest of the three prefixes compared below, so a long token is
    // not copied whole.
    const QString key = asciiUpper(token.first(std::min<qsizetype>(token.size(), 8)));
    if (key == QLatin1String("[%DATE%]")) {
        spec.kind = MacroSpec::Date;
    } else if (key.startsWith(QLatin1String("[%COL_"))) {
        // Takes off "[%COL_" and "%]", 6 + 2 characters. "[%COL_2|none%]" has 14, leaving
        // "2|none": column 2 with the fallback "none".
        const QStringView inner = token.mid(6, token.size() - 8);
        const qsizetype bar = inner.indexOf(u'|');
        spec.kind = MacroSpec::Column;
        spec.column = ReadLeadingInteger(bar < 0 ? inner : inner.first(bar));
        if (bar >= 0)
            spec.fallback = inner.mid(bar + 1).toString();
    } else if (key.startsWith(QLatin1String("[%FILE_"))) {
        spec.kind = MacroSpec::File;
        spec.fileName = token.mid(7, token.size() - 9).toString();
    } else {
        const QString text = markerText(token, html);
        spec = readCondition(QStringView(text).mid(2, text.size() - 4));
    }
    return spec;
}

namespace {

// One macro the merge acts on. What it asks for is read again from its text
// when it is merged: kept small, a piece costs little in a long template.
struct Piece {
    enum Kind { Value, Link, Open, Else, End, AsWritten };
    Kind kind;
    qsizetype start;
    qsizetype end;
    qsizetype link = -1; // Link: its entry in the link macros
};

// The macros of a text in order, with only the condition markers that pair
// up; those that do not, with why.
struct Analysis {
    std::vector<Piece> pieces;
    QList<std::pair<qsizetype, ConditionProblem>> problems; // by position
    QList<HtmlMarkup> markup; // of an HTML text that has conditions
};

// The typed macros of each stretch between link macros.
QList<MacroMatch> findMacrosBetween(QStringView text, const QList<LinkMacro> &links)
{
    QList<MacroMatch> matches;
    qsizetype from = 0;
    const auto piece = [&](qsizetype end) {
        // Positions come back relative to the stretch, so its start is added again.
        for (const MacroMatch &m : FindMacros(text.mid(from, end - from)))
            matches.append({m.start + from, m.length});
    };
    for (const LinkMacro &link : links) {
        piece(link.start);
        from = link.start + link.length;
    }
    piece(text.size());
    return matches;
}

bool isConditionKind(MacroSpec::Kind kind)
{
    return kind == MacroSpec::If || kind == MacroSpec::Else || kind == MacroSpec::EndIf
           || kind == MacroSpec::BadCondition;
}

// Lists the macros in text order, rejects markers that stand in markup, pairs the rest with a
// stack and keeps what paired. Merger relies on the outcome: pieces are sorted and do not overlap,
// each Open has its End, and an Else lies between the two, so the frame stack there is not checked
// for being empty.
Analysis analyse(const QString &text, const QList<LinkMacro> &links, bool html)
{
    Analysis a;
    const QStringView view(text);
    const auto problem = [&](qsizetype at, QString marker, const QString &reason) {
        a.problems.append({at, {std::move(marker), reason}});
    };
    const QString misplaced = QStringLiteral("conditions work in the text only, not inside a tag, a link target, "
                                             "a comment, a script or a style");

    // Every macro in order, the condition markers among them still unpaired.
    std::vector<Piece> found;
    const QList<MacroMatch> typed = findMacrosBetween(view, links);
    found.reserve(static_cast<size_t>(typed.size() + links.size()));
    qsizetype t = 0;
    bool conditions = false;
    // One round more than there are links, for the typed macros behind the last one.
    for (qsizetype l = 0; l <= links.size(); ++l) {
        const qsizetype until = l < links.size() ? links[l].start : text.size();
        for (; t < typed.size() && typed[t].start < until; ++t) {
            const MacroMatch &m = typed[t];
            const QStringView token = view.mid(m.start, m.length);
            const MacroSpec spec = ReadMacro(token, html);
            switch (spec.kind) {
            case MacroSpec::Date:
            case MacroSpec::Column:
            case MacroSpec::File:
                found.push_back({Piece::Value, m.start, m.start + m.length});
                break;
            case MacroSpec::If:
                found.push_back({Piece::Open, m.start, m.start + m.length});
                conditions = true;
                break;
            case MacroSpec::Else:
                found.push_back({Piece::Else, m.start, m.start + m.length});
                conditions = true;
                break;
            case MacroSpec::EndIf:
                found.push_back({Piece::End, m.start, m.start + m.length});
                conditions = true;
                break;
            case MacroSpec::BadCondition:
                // Reported but not listed, so the merge treats the marker as ordinary text and it
                // takes no part in pairing.
                problem(m.start, markerText(token, html), spec.problem);
                break;
            case MacroSpec::Other:
                break;
            }
        }
        if (l < links.size()) {
            const LinkMacro &link = links[l];
            // A condition in a link target is reported yet still listed as a link; resolve has no
            // value for it, so it is written back unchanged. The token is already decoded, hence
            // false.
            if (isConditionKind(ReadMacro(link.token, false).kind))
                problem(link.start, link.token, misplaced);
            found.push_back({Piece::Link, link.start, link.start + link.length, l});
        }
    }

    // In HTML a marker must stand in the text, where leaving text out keeps
    // the tags whole.
    if (conditions && html) {
        a.markup = scanHtmlMarkup(view);
        qsizetype k = 0;
        // k only moves forward, so positions must be asked in ascending order, as the start and
        // last character of successive pieces are.
        const auto inMarkup = [&](qsizetype pos) {
            while (k < a.markup.size() && a.markup[k].end <= pos)
                ++k;
            return k < a.markup.size() && a.markup[k].start <= pos;
        };
        for (Piece &p : found) {
            if (p.kind == Piece::Value || p.kind == Piece::Link)
                continue;
            // Both ends are tested, not the middle: "[%IF <b>COL_2</b>%]" is fine, as its brackets
            // stand in the text.
            if (inMarkup(p.start) || inMarkup(p.end - 1)) {
                problem(p.start, markerText(view.mid(p.start, p.end - p.start), html), misplaced);
                // Taken out before pairing, so a marker inside a tag cannot close or split a
                // condition in the text.
                p.kind = Piece::AsWritten;
            }
        }
    }

    // Pairs the markers; those left over stay as written.
    std::vector<bool> paired(found.size(), false);
    // An If still waiting for its end. Both fields are indexes into found; elseAt is -1 until an
    // Else is met.
    struct Open {
        size_t at;
        qsizetype elseAt;
    };
    std::vector<Open> open;
    const auto name = [&](size_t i) { return markerText(view.mid(found[i].start, found[i].end - found[i].start), html); };
    for (size_t i = 0; i < found.size(); ++i) {
        switch (found[i].kind) {
        case Piece::Open:
            open.push_back({i, -1});
            break;
        case Piece::Else:
            if (open.empty())
                problem(found[i].start, name(i), QStringLiteral("it belongs to no [%IF ...%]"));
            else if (open.back().elseAt >= 0)
                problem(found[i].start, name(i), QStringLiteral("it is a second [%ELSE%] of one [%IF ...%]"));
            else
                open.back().elseAt = static_cast<qsizetype>(i);
            break;
        case Piece::End:
            if (open.empty()) {
                problem(found[i].start, name(i), QStringLiteral("it closes no [%IF ...%]"));
            } else {
                // An end closes the innermost open If. With two Ifs and one end, the inner one is
                // paired and the outer one is reported. An Else is marked only here, so that of an
                // unclosed If stays as written.
                paired[i] = paired[open.back().at] = true;
                if (open.back().elseAt >= 0)
                    paired[static_cast<size_t>(open.back().elseAt)] = true;
                open.pop_back();
            }
            break;
        default:
            paired[i] = true;
        }
    }
    for (const Open &o : open)
        problem(found[o.at].start, name(o.at), QStringLiteral("it has no [%END IF%]"));

    a.pieces.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        if (paired[i] && found[i].kind != Piece::AsWritten)
            a.pieces.push_back(found[i]);
    // The problems were gathered in several passes, so they are put back into text order.
    std::stable_sort(a.problems.begin(), a.problems.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    return a;
}

// Elements that take no end tag. leaveOut must not count them as open, or it would keep them as if
// they closed outside the stretch.
bool isVoidElement(QStringView name)
{
    static const char *const kNames[] = {"area", "base", "br",   "col",   "embed",  "hr",      "img",
                                         "input", "link", "meta", "param", "source", "track",   "wbr",
                                         "basefont", "bgsound", "frame", "keygen"};
    for (const char *n : kNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Elements whose end tag may be left out: a second one opened right inside
// the first ends the first.
bool endsAtSibling(QStringView name)
{
    static const char *const kNames[] = {"p", "li", "dt", "dd", "tr", "td", "th", "option"};
    for (const char *n : kNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One merge of one row. It holds references to what it is given, so those must outlive it, and it
// appends to m_out without clearing it, so run is for a single call.
class Merger
{
public:
    Merger(const QString &text, const QList<LinkMacro> &links, bool html, const Analysis &a,
           const QStringList &rowValues, const QString &folder)
        : m_text(text), m_links(links), m_html(html), m_a(a), m_rowValues(rowValues), m_folder(folder)
    {
    }

    // Copies the text piece by piece: pos is where unwritten text starts, dropFrom where the
    // current left-out stretch began. With COL_1 empty, "a[%IF COL_1%]b[%ELSE%]c[%END IF%]d"
    // writes "a" at the If and drops through the Else, writes "c" at the end marker and drops that
    // marker, then writes "d": "acd".
    QString run()
    {
        struct Frame {
            bool outer;  // whether the text around the condition is kept
            bool result; // the condition holds
        };
        std::vector<Frame> frames;
        bool keep = true;
        qsizetype pos = 0;
        qsizetype dropFrom = 0;
        m_out.reserve(m_text.size());
        for (const Piece &p : m_a.pieces) {
            if (p.kind == Piece::Value || p.kind == Piece::Link) {
                // In a left-out stretch values are not resolved here, so a file named only there
                // is not read. leaveOut may still need one inside a tag it keeps.
                if (keep) {
                    m_out += QStringView(m_text).mid(pos, p.start - pos);
                    putValue(p);
                    pos = p.end;
                }
                continue;
            }
            if (keep) {
                m_out += QStringView(m_text).mid(pos, p.start - pos);
                dropFrom = p.start;
            }
            switch (p.kind) {
            case Piece::Open:
                frames.push_back({keep, holds(specOf(p))});
                // A condition nested in a left-out part cannot switch the text back on.
                keep = keep && frames.back().result;
                break;
            case Piece::Else:
                // Uses the surrounding state as well, so the Else of a nested condition stays out
                // when the text around it does.
                keep = frames.back().outer && !frames.back().result;
                break;
            default:
                keep = frames.back().outer;
                frames.pop_back();
                break;
            }
            if (keep) {
                // Runs even when just a marker goes, since a marker can hold half of a tag pair,
                // which has to stay.
                leaveOut(dropFrom, p.end);
                pos = p.end;
            }
        }
        // Each condition is closed by now, so the text is being kept again and pos is up to date.
        m_out += QStringView(m_text).mid(pos);
        return m_out;
    }

private:
    MacroSpec specOf(const Piece &p) const
    {
        if (p.kind == Piece::Link)
            return ReadMacro(m_links[p.link].token, false);
        return ReadMacro(QStringView(m_text).mid(p.start, p.end - p.start), m_html);
    }

    // Trimmed once per cell.
    QString cell(qint64 column)
    {
        // Columns count from 1. One the row lacks reads as empty, so a condition on it still gets
        // an answer, while resolve leaves a column macro for it as written.
        if (column < 1 || column > m_rowValues.size())
            return QString();
        std::optional<QString> &trimmed = m_cells[static_cast<size_t>(column - 1)];
        if (!trimmed)
            trimmed = TrimCellText(m_rowValues.at(static_cast<qsizetype>(column - 1)));
        return *trimmed;
    }

    bool holds(const MacroSpec &spec)
    {
        const QString value = cell(spec.column);
        switch (spec.test) {
        case MacroSpec::NotEmpty:
            return !value.isEmpty();
        case MacroSpec::Equal:
            // The operand is trimmed like the cell and letter case is ignored, so blanks typed
            // inside the quotes do not spoil a match.
            return value.compare(TrimCellText(spec.operand), Qt::CaseInsensitive) == 0;
        case MacroSpec::NotEqual:
            return value.compare(TrimCellText(spec.operand), Qt::CaseInsensitive) != 0;
        }
        return false;
    }

    // The value a macro stands for, or nullopt when it is to stay as written. An empty cell is a
    // value: it is replaced by nothing unless a fallback was given.
    std::optional<QString> resolve(const MacroSpec &spec)
    {
        switch (spec.kind) {
        case MacroSpec::Date:
            // Fetched once, so one text shows a single date even if midnight passes during the
            // merge.
            if (m_today.isNull())
                m_today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
            return m_today;
        case MacroSpec::Column:
            if (spec.column < 1 || spec.column > m_rowValues.size())
                return std::nullopt;
            if (QString value = cell(spec.column); !value.isEmpty() || !spec.fallback)
                return value;
            return spec.fallback;
        case MacroSpec::File:
            if (m_folder.isEmpty())
                return std::nullopt;
            if (auto it = m_files.constFind(spec.fileName); it != m_files.cend())
                return *it;
            // A file that was not found is remembered as well, so repeated macros look for it once
            // per merge.
            return *m_files.insert(spec.fileName, readMacroFile(m_folder, spec.fileName));
        // Reached by conditions typed into a link target and by lone encoded openers.
        default:
            return std::nullopt;
        }
    }

    // The value of a macro, or the macro as written.
    void putValue(const Piece &p)
    {
        const std::optional<QString> value = resolve(specOf(p));
        if (!value)
            m_out += QStringView(m_text).mid(p.start, p.end - p.start);
        else if (p.kind == Piece::Link && m_links[p.link].url)
            m_out += EncodeForUrl(*value, m_links[p.link].startsValue);
        else
            m_out += *value;
    }

    // Writes text[from, to) with the values of the macros inside it.
    void putRange(qsizetype from, qsizetype to)
    {
        // The pieces are sorted by start, so a binary search finds the first one inside the range.
        auto it = std::lower_bound(m_a.pieces.begin(), m_a.pieces.end(), from,
                                   [](const Piece &p, qsizetype at) { return p.start < at; });
        for (; it != m_a.pieces.end() && it->end <= to; ++it) {
            // Condition markers do not start inside a tag, so in the ranges passed here there is
            // nothing of theirs to act on.
            if (it->kind != Piece::Value && it->kind != Piece::Link)
                continue;
            m_out += QStringView(m_text).mid(from, it->start - from);
            putValue(*it);
            from = it->end;
        }
        m_out += QStringView(m_text).mid(from, to - from);
    }

    // Leaves text[from, to) out. In HTML both ends stand in the text: of the
    // tags inside, those that open or close an element reaching outside stay.
    void leaveOut(qsizetype from, qsizetype to)
    {
        if (m_a.markup.isEmpty())
            return;
        const QList<HtmlMarkup> &markup = m_a.markup;
        auto it = std::lower_bound(markup.begin(), markup.end(), from,
                                   [](const HtmlMarkup &m, qsizetype at) { return m.start < at; });
        std::vector<qsizetype> kept;          // into markup; -1 once paired inside
        std::vector<size_t> opened;           // into kept
        QHash<QString, int> openedByName;
        const auto nameOf = [&](const HtmlMarkup &m) {
            return QStringView(m_text).mid(m.nameStart, m.nameLength).toString().toLower();
        };
        for (; it != markup.end() && it->end <= to; ++it) {
            const qsizetype index = it - markup.begin();
            if (it->kind == HtmlMarkup::StartTag) {
                const QString name = nameOf(*it);
                if (it->selfClosing || isVoidElement(name))
                    continue;
                // In "<li>a<li>b" the second tag ends the first, so just the second is still open
                // and may be needed outside.
                if (!opened.empty() && endsAtSibling(name) && nameOf(markup[kept[opened.back()]]) == name) {
                    kept[opened.back()] = -1;
                    --openedByName[name];
                    opened.pop_back();
                }
                kept.push_back(index);
                opened.push_back(kept.size() - 1);
                ++openedByName[name];
            } else if (it->kind == HtmlMarkup::EndTag) {
                const QString name = nameOf(*it);
                // Nothing of that name is open inside, so the tag closes an element begun before
                // the stretch.
                if (openedByName.value(name) == 0) {
                    kept.push_back(index);
                    continue;
                }
                // Closes the latest one of its name and the elements left open inside it.
                for (;;) {
                    // The count above was not 0, so the name is on the stack and the loop ends
                    // before the stack runs empty. In "<b><i>x</b>" the end tag also settles the
                    // open i.
                    const size_t k = opened.back();
                    opened.pop_back();
                    const QString openName = nameOf(markup[kept[k]]);
                    kept[k] = -1;
                    --openedByName[openName];
                    if (openName == name)
                        break;
                }
            }
        }
        // kept follows the text, so the tags come out in their original order, with the macros in
        // their attributes merged.
        for (const qsizetype k : kept)
            if (k >= 0)
                putRange(markup[k].start, markup[k].end);
    }

    const QString &m_text;
    const QList<LinkMacro> &m_links;
    const bool m_html;
    const Analysis &m_a;
    const QStringList &m_rowValues;
    const QString &m_folder;
    QString m_out;
    QString m_today;
    QHash<QString, std::optional<QString>> m_files;
    // One slot per cell, empty until first asked for. It is sized from m_rowValues, which must
    // stay declared before it.
    std::vector<std::optional<QString>> m_cells = std::vector<std::optional<QString>>(size_t(m_rowValues.size()));
};

QList<LinkMacro> linkMacrosOf(const QString &html)
{
    // Every encoded form holds an encoded '%'.
    return html.contains(QLatin1String("%25")) ? FindLinkMacros(html) : QList<LinkMacro>();
}

QString merge(const QString &text, const QList<LinkMacro> &links, bool html, const QStringList &rowValues,
              const QString &folder)
{
    // Both checks are needed: a link macro with its bracket encoded leaves no "[%" in the text.
    if (links.isEmpty() && !text.contains(QLatin1String("[%")))
        return text;
    const Analysis a = analyse(text, links, html);
    return Merger(text, links, html, a, rowValues, folder).run();
}

} // namespace

// For plain text: percent-encoded spellings are not looked for, and tags and character references
// in a marker are taken literally.
QString MergeMacros(const QString &text, const QStringList &rowValues, const QString &folder)
{
    return merge(text, {}, false, rowValues, folder);
}

QString MergeBodyMacros(const QString &html, const QStringList &rowValues, const QString &folder)
{
    return merge(html, linkMacrosOf(html), true, rowValues, folder);
}

// Needs no row and no folder, so a template can be checked before there is any data. The problems
// come in text order.
QList<ConditionProblem> FindConditionProblems(const QString &text, bool html)
{
    QList<ConditionProblem> out;
    // The loop binds to a member of the returned Analysis, which keeps the whole object alive
    // until the loop ends, so moving the entries out is fine.
    for (auto &[at, p] : analyse(text, html ? linkMacrosOf(text) : QList<LinkMacro>(), html).problems)
        out.append(std::move(p));
    return out;
}
