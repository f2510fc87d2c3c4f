#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

// Device-independent bitmaps (a BITMAPINFO and its bits, without the file
// header of a .bmp), as RTF documents and Windows metafiles hold them.
namespace wordproc {

// The bytes of a .bmp file for a DIB; the bits start after the info header,
// the bit-field masks and the colour table.
QByteArray bmpFileOfDib(const QByteArray &dib);

// The same when the caller knows where the bits start.
QByteArray bmpFileOfDib(const QByteArray &dib, std::uint32_t bitsOffset);

// The picture of a DIB, or a null image when its header is damaged, its size
// is beyond reason or its bits are missing.
QImage imageOfDib(const QByteArray &dib);

} // namespace wordproc
