#include "platform/wordproc/Dib.h"

#include "platform/wordproc/LittleEndian.h"

#include <algorithm>
#include <cstdlib>

namespace wordproc {

namespace {

// Pictures larger than this are refused before anything is allocated.
constexpr std::int64_t kMaxPixels = std::int64_t(40) << 20;
constexpr std::int32_t kMaxSide = 32768;

std::uint32_t bitsOffsetOf(const QByteArray &dib)
{
    const std::uint32_t headerSize = readU32(dib, 0);
    std::uint32_t offset = headerSize;
    if (headerSize == 12) {
        const int bits = readU16(dib, 10);
        if (bits <= 8)
            offset += 3u << bits;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        const int bits = readU16(dib, 14);
        const std::uint32_t compression = readU32(dib, 16);
        std::uint32_t colours = readU32(dib, 32);
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        offset += std::min<std::uint32_t>(colours, 65536) * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            offset += compression == 3 ? 12 : 16;
    } else {
        offset = 40;
    }
    return offset;
}

} // namespace

QByteArray bmpFileOfDib(const QByteArray &dib, std::uint32_t bitsOffset)
{
    QByteArray out("BM");
    out.reserve(dib.size() + 14);
    appendU32(out, static_cast<std::uint32_t>(dib.size() + 14));
    appendU32(out, 0);
    appendU32(out, bitsOffset + 14);
    out += dib;
    return out;
}

QByteArray bmpFileOfDib(const QByteArray &dib)
{
    return bmpFileOfDib(dib, bitsOffsetOf(dib));
}

QImage imageOfDib(const QByteArray &dib)
{
    const std::uint32_t headerSize = readU32(dib, 0);
    std::int64_t width = 0, height = 0, bits = 0, compression = 0;
    if (headerSize == 12) {
        width = readU16(dib, 4);
        height = readU16(dib, 6);
        bits = readU16(dib, 10);
    } else if (headerSize >= 40 && headerSize <= 1024) {
        width = static_cast<std::int32_t>(readU32(dib, 4));
        height = std::abs(std::int64_t(static_cast<std::int32_t>(readU32(dib, 8))));
        bits = readU16(dib, 14);
        compression = readU32(dib, 16);
    } else {
        return QImage();
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return QImage();
    const std::uint32_t offset = bitsOffsetOf(dib);
    // Uncompressed rows must all be there; compressed ones are checked by the reader.
    if (compression == 0 || compression == 3) {
        const std::int64_t stride = (width * bits + 31) / 32 * 4;
        if (bits == 0 || std::int64_t(offset) + stride * height > dib.size())
            return QImage();
    }
    return QImage::fromData(bmpFileOfDib(dib, offset), "BMP");
}

} // namespace wordproc
