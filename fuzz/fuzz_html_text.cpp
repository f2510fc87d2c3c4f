#include "platform/html/HtmlToText.h"
#include "platform/mime/MimeEncoding.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

// The text part of a message: the HTML read as UTF-8 becomes text whose
// lines longer than the width have no blank to break at; that text and the
// raw bytes, quoted-printable encoded, keep every line within 76 characters,
// none beginning with a dot or ending in a blank.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = htmlToText(QString::fromUtf8(bytes), 40);
    for (const QString &line : text.split(u'\n'))
        if (line.size() > 40 && line.trimmed().contains(u' ') && !line.startsWith(u' '))
            std::abort();
    for (const QByteArray &in : {bytes, text.toUtf8()}) {
        const QByteArray encoded = Mime::encodeQuotedPrintable(in);
        for (QByteArray line : encoded.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.size() > 76 || line.startsWith('.') || line.endsWith(' ') || line.endsWith('\t')
                || line.contains('\r'))
                std::abort();
        }
    }
    return 0;
}
