/*
 * Turns the picture bytes of an RTF document into the contents of a picture file, and works out
 * how large the picture is shown. makePictureFile goes by the declared kind, changes the bytes in
 * place and returns the matching extension, so data and extension have to be used together.
 * Bitmaps and metafiles first get the headers that RTF leaves out; metafiles are then drawn as PNG
 * at the size displayWidth and displayHeight give. No state is kept between calls.
 */
#include "platform/rtf/RtfPictures.h"

#include "platform/wordproc/Dib.h"
#include "platform/wordproc/LittleEndian.h"
#include "platform/wordproc/Metafile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace rtf {

namespace {

using wordproc::readU16;
using wordproc::readU32;
// The size test comes first, so that the comparison never reads past the end of short data.
bool startsWith(const QByteArray &d, const char *sig, int n)
{
    return d.size() >= n && std::equal(sig, sig + n, d.constData());
}

bool isPng(const QByteArray &d) { return startsWith(d, "\x89PNG\r\n\x1a\n", 8); }
bool isJpeg(const QByteArray &d) { return startsWith(d, "\xFF\xD8\xFF", 3); }
bool isPlaceableWmf(const QByteArray &d) { return readU32(d, 0) == 0x9AC6CDD7u; }
// An EMF opens with a record of type 1 and has its signature at byte 40; shorter data gives a
// shorter mid() and does not match.
bool isEmf(const QByteArray &d) { return readU32(d, 0) == 1 && d.mid(40, 4) == " EMF"; }

QString sniff(const QByteArray &d)
{
    if (isPng(d))
        return QStringLiteral(".png");
    if (isJpeg(d))
        return QStringLiteral(".jpg");
    if (startsWith(d, "GIF8", 4))
        return QStringLiteral(".gif");
    if (isPlaceableWmf(d))
        return QStringLiteral(".wmf");
    if (isEmf(d))
        return QStringLiteral(".emf");
    // The fallback when no signature matches; the bytes themselves stay as they are.
    return QStringLiteral(".bmp");
}

// Himetric units are hundredths of a millimetre, 2540 to the inch, against 1440 twips: 2540 gives
// 1440. The product is taken in 64 bits so that it cannot overflow.
int metafileToTwips(int himetric) { return static_cast<int>(std::int64_t(himetric) * 1440 / 2540); }

// RTF keeps a Windows metafile without the "placeable" header that files of
// that kind start with; the header gives the picture's size in inches.
void addPlaceableHeader(const PictureInfo &info, QByteArray &data)
{
    if (isPlaceableWmf(data))
        return;
    int orgX = 0, orgY = 0, extX = 0, extY = 0;
    // The metafile header states its own length in 16-bit words; 0 is read as the standard 9
    // words, 18 bytes.
    const qsizetype headerWords = readU16(data, 2);
    qsizetype at = headerWords > 0 ? headerWords * 2 : 18;
    for (int records = 0; records < 100000 && at + 6 <= data.size(); ++records) {
        const std::uint32_t words = readU32(data, at);
        const std::uint16_t function = readU16(data, at + 4);
        // A record has at least 3 words, 4 bytes of size and 2 of function. A smaller size could
        // leave the walk standing still, and function 0 ends the file.
        if (words < 3 || function == 0)
            break;
        if (function == 0x020B) { // SETWINDOWORG: y, x
            orgY = static_cast<std::int16_t>(readU16(data, at + 6));
            orgX = static_cast<std::int16_t>(readU16(data, at + 8));
        } else if (function == 0x020C) { // SETWINDOWEXT: y, x
            extY = static_cast<std::int16_t>(readU16(data, at + 6));
            extX = static_cast<std::int16_t>(readU16(data, at + 8));
            // The first extent ends the walk, so an origin counts only when it comes before it.
            break;
        }
        if (std::uint64_t(words) * 2 > std::uint64_t(data.size()))
            break;
        at += static_cast<qsizetype>(words) * 2;
    }
    int twipsX = info.goalWidth > 0 ? info.goalWidth : metafileToTwips(info.width);
    int twipsY = info.goalHeight > 0 ? info.goalHeight : metafileToTwips(info.height);
    int inch = 1440;
    if (extX != 0 && extY != 0 && twipsX > 0) {
        // Units per inch that make the window as wide as the picture should be: 2000 units over
        // 2880 twips (2 inches) give 1000. The header field has 16 bits, so a value out of range
        // drops the extent and the fallback below applies.
        const std::int64_t perInch = std::int64_t(std::abs(extX)) * 1440 / twipsX;
        if (perInch > 0 && perInch < 0xFFFF)
            inch = static_cast<int>(perInch);
        else
            extX = extY = 0;
    }
    // Without a usable extent the box is the size in twips at 1440 to the inch, held within a
    // signed 16-bit coordinate and at least 1.
    if (extX == 0 || extY == 0) {
        orgX = orgY = 0;
        extX = std::clamp(twipsX, 1, 0x7FFF);
        extY = std::clamp(twipsY, 1, 0x7FFF);
    }
    // Extents may be negative when an axis runs the other way: origin 0 and extent -500 give -500
    // to 0.
    const int left = std::min(orgX, orgX + extX), right = std::max(orgX, orgX + extX);
    const int top = std::min(orgY, orgY + extY), bottom = std::max(orgY, orgY + extY);
    QByteArray header;
    header.reserve(22);
    wordproc::appendU32(header, 0x9AC6CDD7u);
    wordproc::appendU16(header, 0);
    wordproc::appendU16(header, static_cast<std::uint16_t>(left));
    wordproc::appendU16(header, static_cast<std::uint16_t>(top));
    wordproc::appendU16(header, static_cast<std::uint16_t>(right));
    wordproc::appendU16(header, static_cast<std::uint16_t>(bottom));
    wordproc::appendU16(header, static_cast<std::uint16_t>(inch));
    wordproc::appendU32(header, 0);
    // The checksum is the XOR of the ten words before it, so it has to be computed last.
    std::uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= readU16(header, i);
    wordproc::appendU16(header, checksum);
    data.prepend(header);
}

// A DIB in RTF lacks the BITMAPFILEHEADER of a .bmp file.
void addBitmapFileHeader(QByteArray &data)
{
    if (!startsWith(data, "BM", 2))
        data = wordproc::bmpFileOfDib(data);
}

// A device-dependent bitmap (\wbitmap) is rows of pixels top-down, each row
// padded to 16 bits; a .bmp wants a header, a palette and rows padded to 32.
void convertDdb(const PictureInfo &info, QByteArray &data)
{
    // A plane count of 0 is taken as 1.
    const int bits = info.bitsPerPixel * std::max(1, info.planes);
    const int width = info.width, height = info.height;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535
        || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return;
    const qsizetype rowBits = qsizetype(width) * bits;
    // At 35 pixels of 1 bit, a row has 5 bytes of pixels, 6 in the source and 8 in the .bmp. A
    // width in bytes given by the document goes before the computed one.
    const qsizetype srcStride = info.widthBytes > 0 ? info.widthBytes : (rowBits + 15) / 16 * 2;
    const qsizetype dstStride = (rowBits + 31) / 32 * 4;
    // Ensures that the copy loop below stays inside data and that each source row holds all its
    // pixels.
    if (srcStride * height > data.size() || srcStride < (rowBits + 7) / 8)
        return;
    QByteArray bmp;
    const std::uint32_t colours = bits <= 8 ? 1u << bits : 0;
    bmp.reserve(40 + colours * 4 + dstStride * height);
    wordproc::appendU32(bmp, 40);
    wordproc::appendU32(bmp, static_cast<std::uint32_t>(width));
    wordproc::appendU32(bmp, static_cast<std::uint32_t>(-height)); // top-down rows
    wordproc::appendU16(bmp, 1);
    wordproc::appendU16(bmp, static_cast<std::uint32_t>(bits));
    wordproc::appendU32(bmp, 0);
    wordproc::appendU32(bmp, static_cast<std::uint32_t>(dstStride * height));
    wordproc::appendU32(bmp, 3780);
    wordproc::appendU32(bmp, 3780);
    wordproc::appendU32(bmp, colours);
    wordproc::appendU32(bmp, 0);
    // A DDB carries no palette: grey levels, black to white.
    for (std::uint32_t i = 0; i < colours; ++i) {
        // Spreads the levels evenly over 0 to 255: 1 bit gives 0 and 255, 4 bits give steps of 17.
        const auto level = static_cast<char>(colours > 1 ? i * 255 / (colours - 1) : 0);
        bmp.append(level).append(level).append(level).append('\0');
    }
    for (int row = 0; row < height; ++row) {
        // Copies only the bytes that hold pixels; the source's padding is dropped and zeros fill
        // the row up to 32 bits.
        bmp.append(data.constData() + row * srcStride, (rowBits + 7) / 8);
        bmp.append(QByteArray(dstStride - (rowBits + 7) / 8, '\0'));
    }
    data = wordproc::bmpFileOfDib(bmp, 40 + colours * 4);
}

} // namespace

QString makePictureFile(const PictureInfo &info, QByteArray &data)
{
    switch (info.kind) {
    // PNG and JPEG data may be declared as each other, so the signature decides; if it shows
    // neither, the declared kind stands.
    case PictureKind::Png:
        return isJpeg(data) ? QStringLiteral(".jpg") : QStringLiteral(".png");
    case PictureKind::Jpeg:
        return isPng(data) ? QStringLiteral(".png") : QStringLiteral(".jpg");
    case PictureKind::Emf:
    case PictureKind::Wmf: {
        // Mail readers show no metafiles: they go out as PNG, the file of
        // its own kind only when the metafile cannot be read.
        if (info.kind == PictureKind::Wmf)
            addPlaceableHeader(info, data);
        // The placeable header must be in place by now. If drawing fails, data still holds the
        // metafile, header included, and goes out under its own extension.
        const QByteArray png = wordproc::metafileToPng(data, QSize(displayWidth(info), displayHeight(info)));
        if (!png.isEmpty()) {
            data = png;
            return QStringLiteral(".png");
        }
        return info.kind == PictureKind::Wmf ? QStringLiteral(".wmf") : QStringLiteral(".emf");
    }
    case PictureKind::Dib:
        addBitmapFileHeader(data);
        return QStringLiteral(".bmp");
    case PictureKind::Ddb:
        convertDdb(info, data);
        return QStringLiteral(".bmp");
    case PictureKind::MacPict:
        // A PICT file starts with 512 bytes that applications may use.
        data.prepend(QByteArray(512, '\0'));
        return QStringLiteral(".pict");
    case PictureKind::Unknown:
        break;
    }
    return sniff(data);
}

namespace {

// Size in pixels at 96 to the inch. A goal in twips goes first, 15 to the pixel; otherwise
// metafile sizes count as himetric and other sizes as pixels. A goal of 2880 gives 192, and a
// scale of 50 makes it 96.
int displaySize(const PictureInfo &info, int goal, int size, int scale)
{
    std::int64_t px = 0;
    if (goal > 0)
        px = std::int64_t(goal) / 15;
    else if (info.kind == PictureKind::Wmf || info.kind == PictureKind::Emf || info.kind == PictureKind::MacPict)
        px = std::int64_t(size) * 96 / 2540;
    else
        px = size;
    // A scale of 0 or less leaves the size unscaled.
    if (scale > 0)
        px = px * scale / 100;
    return static_cast<int>(std::clamp<std::int64_t>(px, 0, 100000));
}

} // namespace

int displayWidth(const PictureInfo &info) { return displaySize(info, info.goalWidth, info.width, info.scaleX); }

int displayHeight(const PictureInfo &info) { return displaySize(info, info.goalHeight, info.height, info.scaleY); }


} // namespace rtf
