#include "platform/base/Error.h"
#include "platform/rtf/RtfToHtml.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Converts the input as an RTF document; half of the pictures are taken by
// the callback, as a send does, the rest stay data addresses. Damaged input
// may fail with TarvoloError, never otherwise. Without the "{\rtf" start the
// converter would refuse every input at once, so it is put in front.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray rtf("{\\rtf1 ");
    rtf.append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    int pictures = 0;
    try {
        const QString html = convertRtfToHtml(rtf, [&](QByteArray &bytes, QString &extension, int, int, int) {
            if (extension.isEmpty() || extension[0] != u'.')
                std::abort();
            if (++pictures % 2)
                bytes.clear();
        });
        if (!html.startsWith(QLatin1String("<meta charset=\"utf-8\">\n<style>"))
            || !html.endsWith(QLatin1String("</body>")))
            std::abort();
        // Output stays within a fixed multiple of the input.
        if (html.size() > 4096 + 64 * rtf.size())
            std::abort();
    } catch (const TarvoloError &) {
    }
    return 0;
}
