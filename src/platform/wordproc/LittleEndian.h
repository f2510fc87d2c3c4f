#pragma once

#include <QByteArray>

#include <cstdint>

// Little-endian fields of Windows file formats (bitmaps, metafiles); a read
// past the end of the data gives zero.
namespace wordproc {

inline std::uint32_t readU32(const QByteArray &d, qsizetype at)
{
    if (at < 0 || at + 4 > d.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

inline std::uint16_t readU16(const QByteArray &d, qsizetype at)
{
    if (at < 0 || at + 2 > d.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(d.constData() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void appendU16(QByteArray &out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

inline void appendU32(QByteArray &out, std::uint32_t v)
{
    appendU16(out, v & 0xFFFF);
    appendU16(out, v >> 16);
}

} // namespace wordproc
