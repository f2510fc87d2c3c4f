#include "core/MergeMacros.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Bytes before each 0xFF (never part of UTF-8 text) are the row's cells, the
// rest is the text: values holding macro text are what the one-pass merge has
// to follow.
constexpr unsigned char kCellEnd = 0xFF;
constexpr int kMaxCells = 6;
// A value holding its own macro grows the text at every repeat of that macro;
// short values and few macros keep the fuzzer out of exponential growth.
constexpr qsizetype kMaxMacroValue = 32;
constexpr qsizetype kMaxMacrosWithMacroValues = 8;

const QString &folder()
{
    static const QString dir = [] {
        const QString d = QDir::tempPath() + QStringLiteral("/fuzz_macros");
        QDir().mkpath(d);
        const std::pair<const char *, const char *> files[] = {
            {"/a.txt", "file text [%COL_1%]"}, {"/b.txt", "%]x["}, {"/e.txt", ""}, {"/p.txt", "%COL_2%]"}};
        for (const auto &[name, text] : files) {
            QFile f(d + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(text);
        }
        return d;
    }();
    return dir;
}

} // namespace

// The one-pass merge must give what the step-by-step merge gives, and a text
// without "[%" must come back unchanged. The same for the merge of a body,
// which merges percent-encoded macros in attribute values too: without an
// encoded '%' it must give what the plain merge gives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *p = reinterpret_cast<const char *>(data);
    const char *end = p + size;
    QStringList row;
    bool macroValues = false;
    while (row.size() < kMaxCells) {
        const void *cut = std::memchr(p, kCellEnd, static_cast<std::size_t>(end - p));
        if (!cut)
            break;
        QString cell = QString::fromUtf8(p, static_cast<const char *>(cut) - p);
        if (cell.contains(QLatin1String("[%"))) {
            cell.truncate(kMaxMacroValue);
            macroValues = true;
        }
        row.append(cell);
        p = static_cast<const char *>(cut) + 1;
    }
    const QString text = QString::fromUtf8(p, end - p);
    if (macroValues && FindMacros(text).size() > kMaxMacrosWithMacroValues)
        return 0;
    const QString dir = (size & 1) ? folder() : QString();
    // The result of a merge, or nothing when it threw.
    const auto attempt = [&](QString (*merge)(const QString &, const QStringList &, const QString &)) {
        try {
            return std::optional<QString>(merge(text, row, dir));
        } catch (const TarvoloError &) {
            return std::optional<QString>();
        }
    };
    const std::optional<QString> merged = attempt(&MergeMacros);
    if (merged != attempt(&MergeMacrosStepwise))
        std::abort();
    if (!text.contains(QLatin1String("[%")) && merged != text)
        std::abort();
    const std::optional<QString> body = attempt(&MergeBodyMacros);
    if (body != attempt(&MergeBodyMacrosStepwise))
        std::abort();
    if (!text.contains(QLatin1String("%25")) && body != merged)
        std::abort();
    return 0;
}
