#include "platform/wordproc/Metafile.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

// Reads the input as a Windows metafile (WMF with or without the placeable
// header, or EMF) and makes it a PNG. The first byte chooses the size asked
// for: 0 the metafile's own, otherwise a small one. A result must be a PNG
// within the output limits.
// Text is drawn only in a graphical application: an offscreen one.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QSize asked = data[0] == 0 ? QSize() : QSize(data[0] % 97 + 1, data[0] / 3 + 1);
    const QByteArray metafile(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray png = wordproc::metafileToPng(metafile, asked);
    if (png.isEmpty())
        return 0;
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull() || image.width() > 32768 || image.height() > 32768
        || (image.width() > 4096 && qint64(image.width()) * image.height() > (qint64(40) << 20)))
        std::abort();
    return 0;
}
