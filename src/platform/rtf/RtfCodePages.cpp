/*
 * Chooses how the bytes of RTF text become Unicode. Charset numbers lead to code pages and font
 * names to symbol fonts; symbol bytes are then mapped one at a time through tables, while ordinary
 * text goes through a decoder per code page. Decoders are created on first use and kept in
 * m_decoders, so their state carries over from one decode call to the next.
 */
#include "platform/rtf/RtfCodePages.h"

#include <array>

namespace rtf {

// An unlisted charset gives 0, which is no code page. If 0 were passed on to decode, bytes from
// 0x80 up would be read as windows-1252.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// "Symbol" must match as a whole, while Wingdings matches by prefix, so "Wingdings 2" is taken for
// it too. Case is ignored in both.
SymbolFont symbolFontByName(const QString &name)
{
    if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return SymbolFont::Symbol;
    if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return SymbolFont::Wingdings;
    return SymbolFont::None;
}

namespace {

// The Symbol font's letters and signs from 0x20 on; 0 where the byte keeps its
// Latin-1 meaning.
constexpr std::array<char16_t, 224> makeSymbolTable()
{
    // Indexed by byte minus 0x20, so the 224 entries cover 0x20 to 0xFF.
    std::array<char16_t, 224> t{};
    auto set = [&t](int byte, char16_t u) { t[static_cast<std::size_t>(byte - 0x20)] = u; };
    set(0x22, 0x2200); set(0x24, 0x2203); set(0x27, 0x220B); set(0x2A, 0x2217); set(0x2D, 0x2212);
    set(0x40, 0x2245);
    // Ordered by the Latin letter at the same byte, not by the Greek alphabet: the third entry,
    // for 'C' (0x43), is 0x03A7, the letter Chi. The lower-case list works the same way.
    const char16_t upper[] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
                              0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
                              0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
    const char16_t lower[] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
                              0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
                              0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    for (int i = 0; i < 26; ++i) {
        set(0x41 + i, upper[i]);
        set(0x61 + i, lower[i]);
    }
    set(0x5C, 0x2234); set(0x5E, 0x22A5); set(0x60, 0x203E); set(0x7E, 0x223C);
    // Consecutive bytes from 0xA0 on, so an entry added or dropped in the middle shifts all that
    // follow. The entry at index 23 belongs to 0xB7 and is the bullet 0x2022.
    const char16_t high[] = {
        0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
        0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
        0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118,
        0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
        0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
        0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211};
    for (int i = 0; i < static_cast<int>(sizeof high / sizeof high[0]); ++i)
        set(0xA0 + i, high[i]);
    set(0xF1, 0x232A);
    set(0xF2, 0x222B);
    return t;
}
// Built at compile time, where an index outside the table would be a compile error.
constexpr std::array<char16_t, 224> kSymbol = makeSymbolTable();

char16_t mapWingdings(unsigned char byte)
{
    switch (byte) {
    case 0x6C: return 0x25CF;
    case 0x6E: return 0x25A0;
    case 0x6F: return 0x25A1;
    case 0x71: return 0x2751;
    case 0x75: return 0x25C6;
    case 0x76: return 0x2756;
    case 0xA1: return 0x25CB;
    case 0xA4: return 0x25C9;
    case 0xA7: return 0x25AA;
    case 0xA8: return 0x25FB;
    case 0xD8: return 0x27A2;
    case 0xE8: return 0x2794;
    case 0xFB: return 0x2717;
    case 0xFC: return 0x2713;
    case 0xFE: return 0x2611;
    // Listed so that a space does not turn into the default bullet.
    case 0x20: return 0x20;
    // Whatever else Wingdings draws, in a list it is a bullet.
    default: return 0x2022;
    }
}

// For the windows-* names the pointer returned points into `buffer`, which must therefore outlive
// its use and stay unchanged meanwhile; 1251 gives "windows-1251". The fixed names leave the
// buffer alone.
const char *decoderName(int codePage, QByteArray &buffer)
{
    switch (codePage) {
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default:
        buffer = "windows-" + QByteArray::number(codePage);
        return buffer.constData();
    }
}

} // namespace

// Anything but Wingdings is looked up in the Symbol table, so SymbolFont::None has to be sorted
// out before the call.
char16_t mapSymbolByte(SymbolFont font, unsigned char byte)
{
    if (font == SymbolFont::Wingdings)
        return mapWingdings(byte);
    // Guards the subtraction: a control byte would give a negative index. Such bytes, and those
    // with a 0 entry, are returned unchanged.
    if (byte >= 0x20) {
        const char16_t u = kSymbol[byte - 0x20];
        if (u)
            return u;
    }
    return byte;
}

QStringDecoder &CodePageDecoders::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it != m_decoders.end())
        return it->second;
    QByteArray buffer;
    QStringDecoder decoder(decoderName(codePage, buffer));
    // The fallback is stored under the code page asked for, so an unsupported one is looked up
    // just once.
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return m_decoders.emplace(codePage, std::move(decoder)).first->second;
}

QString CodePageDecoders::decode(int codePage, const QByteArray &bytes)
{
    // Pure ASCII skips the decoder, except for code pages from 874 to 1249, which take in 932,
    // 936, 949 and 950, and for 1361, which lies above that range. There a byte such as 0x5C may
    // be the second half of a character whose first half ended the previous call.
    bool ascii = true;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Every code page RTF names agrees with ASCII below 0x80, except in the
    // middle of a DBCS character, which the decoder's state would show.
    if (ascii && (codePage < 874 || codePage >= 1250) && codePage != 1361)
        return QString::fromLatin1(bytes);
    return decoderFor(codePage).decode(bytes);
}

} // namespace rtf
