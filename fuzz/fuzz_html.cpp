#include "platform/html/HtmlTagScanner.h"

#include <cstdint>
#include <cstdlib>

// Scans the input as UTF-8 and as Latin-1 text. Every reported tag must
// have a name and appear in the text as written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString texts[] = {QString::fromUtf8(bytes, qsizetype(size)), QString::fromLatin1(bytes, qsizetype(size))};
    for (const QString &text : texts) {
        const QList<HtmlTag> tags = scanHtmlTags(text);
        qsizetype from = 0;
        for (const HtmlTag &tag : tags) {
            if (tag.name.isEmpty() || tag.attributes.size() > kMaxHtmlAttributes)
                std::abort();
            const qsizetype at = text.indexOf(u'<' + tag.name, from);
            if (at < 0)
                std::abort();
            from = at + 1;
        }
    }
    return 0;
}
