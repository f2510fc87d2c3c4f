#include "lists/ListFilter.h"
#include "platform/base/Error.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

// Parses the input as a condition text, then tests the parsed clause against
// a few cells and against its own values; neither may crash, and a parsed
// column must be what the integer reader makes of the first group.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TListFilter filter;
    try {
        filter = ParseListFilter(text);
    } catch (const TarvoloError &) {
        return 0;
    }
    const QString cells[] = {QString(), QStringLiteral("10"), QStringLiteral("abc"), filter.FValue1,
                             filter.FValue2, text};
    for (const QString &cell : cells)
        (void)ListFilterMatches(filter, cell);
    // "equals" must keep a cell equal to its own value.
    if (filter.FOperator == QLatin1String("equals") && !ListFilterMatches(filter, filter.FValue1))
        std::abort();
    // On plain decimal text the integer reader agrees with Qt's.
    const std::optional<std::int32_t> n = ReadFilterInteger(text);
    bool ok = false;
    const qlonglong q = text.toLongLong(&ok, 10);
    bool plain = !text.isEmpty();
    for (qsizetype i = 0; i < text.size() && plain; ++i)
        plain = (text[i] >= u'0' && text[i] <= u'9') || (i == 0 && text.size() > 1 && (text[i] == u'+' || text[i] == u'-'));
    if (plain && ok && q >= INT32_MIN && q <= INT32_MAX && (!n || *n != q))
        std::abort();
    if (n && plain && !ok)
        std::abort();
    return 0;
}
