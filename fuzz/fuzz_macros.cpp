#include "core/MergeMacros.h"
#include "platform/base/Error.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

// The text is merged against a fixed row and a folder with one file; the
// merge must never crash, and a text without "[%" must come back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/fuzz_macros");
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/a.txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write("file text [%COL_1%]");
        return dir;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList row{QStringLiteral(" Anna "), QStringLiteral("[%COL_1%]"), QString()};
    try {
        const QString merged = MergeMacros(text, row, folder);
        if (!text.contains(QLatin1String("[%")) && merged != text)
            std::abort();
    } catch (const TarvoloError &) {
    }
    return 0;
}
