#include "core/MergeMacros.h"
#include "platform/base/Error.h"
#include "platform/html/HtmlTagScanner.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Bytes before each 0xFF (never part of UTF-8 text) are the row's cells, the
// rest is the text.
constexpr unsigned char kCellEnd = 0xFF;
constexpr int kMaxCells = 6;
// The longest date a locale writes, with room to spare.
constexpr qsizetype kDateRoom = 64;

const std::pair<const char *, const char *> kFiles[] = {
    {"/a.txt", "file text [%COL_1%]"}, {"/b.txt", "%]x["}, {"/e.txt", ""}, {"/p.txt", "%COL_2%]"}};

const QString &folder()
{
    static const QString dir = [] {
        const QString d = QDir::tempPath() + QStringLiteral("/fuzz_macros");
        QDir().mkpath(d);
        for (const auto &[name, text] : kFiles) {
            QFile f(d + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(text);
        }
        return d;
    }();
    return dir;
}

// Characters that can make or end a tag, a quoted attribute or an empty-element tag.
bool hasMarkupCharacter(QStringView s)
{
    for (const QChar c : s)
        if (c == u'<' || c == u'>' || c == u'"' || c == u'\'' || c == u'/')
            return true;
    return false;
}

// A macro right after these could join what stands before it with what its
// value or the text after a left-out section begins with ("<" + "p>", "<!-" + "-").
bool joinsMarkup(QChar before)
{
    return before == u'<' || before == u'!' || before == u'-' || before == u'/' || before == u'?';
}

// Every start tag closed by its own end tag, in order (elements that take no
// end tag aside), and no paragraph or list item opened right inside another.
bool wellFormed(const QString &html)
{
    static const char *const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                        "meta", "param", "source", "track", "wbr", "basefont", "bgsound",
                                        "frame", "keygen"};
    static const char *const kSiblingEnds[] = {"p", "li", "dt", "dd", "tr", "td", "th", "option"};
    const auto among = [](const QString &name, const auto &names) {
        for (const char *n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    std::vector<QString> open;
    for (const HtmlMarkup &m : scanHtmlMarkup(html)) {
        const QString name = html.mid(m.nameStart, m.nameLength).toLower();
        if (m.kind == HtmlMarkup::StartTag) {
            if (m.selfClosing || among(name, kVoid))
                continue;
            if (among(name, kSiblingEnds) && !open.empty() && open.back() == name)
                return false;
            open.push_back(name);
        } else if (m.kind == HtmlMarkup::EndTag) {
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

} // namespace

// Every value goes in once: the merged text grows by at most a value (URL-
// encoded, up to 9 characters for one) per macro, and a text without "[%"
// comes back unchanged. Without markup or encoded macros the body merges as
// plain text. A well-formed body stays well formed when no value can bring
// markup into it and no macro stands where it could join two halves of a tag.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *p = reinterpret_cast<const char *>(data);
    const char *end = p + size;
    QStringList row;
    qsizetype longest = kDateRoom;
    bool markupValues = false;
    while (row.size() < kMaxCells) {
        const void *cut = std::memchr(p, kCellEnd, static_cast<std::size_t>(end - p));
        if (!cut)
            break;
        row.append(QString::fromUtf8(p, static_cast<const char *>(cut) - p));
        longest = std::max(longest, row.back().size());
        markupValues = markupValues || hasMarkupCharacter(row.back());
        p = static_cast<const char *>(cut) + 1;
    }
    const QString text = QString::fromUtf8(p, end - p);
    const QString dir = (size & 1) ? folder() : QString();
    for (const auto &[name, content] : kFiles)
        longest = std::max<qsizetype>(longest, qsizetype(std::strlen(content)));
    const auto attempt = [&](QString (*merge)(const QString &, const QStringList &, const QString &)) {
        try {
            return std::optional<QString>(merge(text, row, dir));
        } catch (const TarvoloError &) {
            return std::optional<QString>();
        }
    };
    const qsizetype bound = text.size() + text.count(u'%') * 9 * longest;
    const std::optional<QString> merged = attempt(&MergeMacros);
    if (merged && merged->size() > bound)
        std::abort();
    if (!text.contains(QLatin1String("[%")) && merged != text)
        std::abort();
    const std::optional<QString> body = attempt(&MergeBodyMacros);
    if (body && body->size() > bound)
        std::abort();
    const bool plainText = !text.contains(u'<') && !text.contains(u'&') && !text.contains(QLatin1String("%25"));
    if (plainText && body != merged)
        std::abort();
    if (body && !markupValues && wellFormed(text)) {
        bool markupInValues = false;
        for (const MacroMatch &m : FindMacros(text)) {
            const QStringView token = QStringView(text).mid(m.start, m.length);
            const MacroSpec::Kind kind = ReadMacro(token, true).kind;
            // A short date may hold '/'.
            if (kind == MacroSpec::Date
                || ((kind == MacroSpec::Column || kind == MacroSpec::File) && hasMarkupCharacter(token))
                || (m.start > 0 && joinsMarkup(text[m.start - 1])))
                markupInValues = true;
        }
        if (!markupInValues && !wellFormed(*body))
            std::abort();
    }
    return 0;
}
