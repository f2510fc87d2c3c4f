/*
 * Converts CSV text between UTF-8 and the other file encodings, and helps to tell which encoding a
 * file has. Utf8Check validates bytes piece by piece, carrying a cut sequence over in its members,
 * while utf16WithoutMark judges by where zero bytes fall. One table of 32 code points serves
 * Windows-1252 both ways: indexed when reading, searched when writing. The remaining functions map
 * the enum values to names, line-end bytes and byte-order marks.
 */
#include "platform/workbook/CsvDialect.h"

#include <QList>
#include <QStringEncoder>

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Searches the table backwards: U+20AC is found at index 0 and becomes 0x80. ASCII and U+00A0 to
// U+00FF keep their number.
char toWindows1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString csvEncodingName(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case CsvEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case CsvEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case CsvEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    }
    return QString();
}

// The line end is left at the default of a fresh CsvDialect, CR LF, rather than copied from this
// one.
CsvDialect CsvDialect::forNewFile() const
{
    CsvDialect d;
    d.encoding = encoding;
    d.separator = separator;
    d.byteOrderMark = !csvByteOrderMark(encoding).isEmpty();
    return d;
}

QString csvLineEndName(CsvLineEnd lineEnd)
{
    switch (lineEnd) {
    case CsvLineEnd::CrLf:
        return QStringLiteral("CRLF");
    case CsvLineEnd::Lf:
        return QStringLiteral("LF");
    case CsvLineEnd::Cr:
        return QStringLiteral("CR");
    }
    return QString();
}

const char *csvLineEndBytes(CsvLineEnd lineEnd)
{
    switch (lineEnd) {
    case CsvLineEnd::Lf:
        return "\n";
    case CsvLineEnd::Cr:
        return "\r";
    case CsvLineEnd::CrLf:
        break;
    }
    return "\r\n";
}

// A lead byte sets how many continuation bytes are due and the range of the first. E2 82 AC sets
// m_need to 2, then counts it down to 0. The state lasts between calls, and after a failure later
// calls return false without reading.
bool Utf8Check::feed(const char *data, std::size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = p + size;
    while (m_ok && p < end) {
        if (m_need == 0) {
            // Most list text is ASCII: skip it sixteen bytes at a time.
#if defined(__SSE2__)
            while (end - p >= 16
                   && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))) == 0)
                p += 16;
#endif
            while (p < end && *p < 0x80)
                ++p;
            if (p == end)
                break;
            const unsigned char c = *p++;
            m_lo = 0x80;
            m_hi = 0xBF;
            // C0 and C1 are left out because they could only start overlong forms of ASCII
            // characters.
            if (c >= 0xC2 && c <= 0xDF) {
                m_need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_need = 2;
                if (c == 0xE0)
                    m_lo = 0xA0; // overlong
                else if (c == 0xED)
                    m_hi = 0x9F; // surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_need = 3;
                if (c == 0xF0)
                    m_lo = 0x90; // overlong
                else if (c == 0xF4)
                    m_hi = 0x8F; // past U+10FFFF
            } else {
                m_ok = false;
            }
            continue;
        }
        const unsigned char c = *p++;
        if (c < m_lo || c > m_hi) {
            m_ok = false;
            break;
        }
        // The narrowed range holds for the first continuation byte alone; the later ones may be 80
        // to BF.
        m_lo = 0x80;
        m_hi = 0xBF;
        --m_need;
    }
    return m_ok;
}

// Three is the most a valid sequence can have after its lead byte. A reader that checks two halves
// apart can hand these bytes to the check of the first half.
std::size_t leadingContinuationBytes(const char *data, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && n < 3 && (static_cast<unsigned char>(data[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

void appendWindows1252AsUtf8(std::string &out, const char *data, std::size_t size)
{
    out.reserve(out.size() + size + size / 8);
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        // Table values and Latin-1 all lie below U+10000, so two or three bytes are enough. E9
        // becomes C3 A9, and 80, which is U+20AC, becomes E2 82 AC.
        const char32_t u = b < 0xA0 ? kCp1252High[b - 0x80] : b;
        if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

QByteArray encodeCsvText(std::string_view utf8, CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8:
        return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
    case CsvEncoding::Windows1252: {
        QByteArray out;
        out.reserve(static_cast<qsizetype>(utf8.size()));
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        // Goes by code points, not UTF-16 units, so a character outside the basic plane becomes
        // one '?' instead of two.
        for (const char32_t u : text.toUcs4())
            out.append(toWindows1252(u));
        return out;
    }
    case CsvEncoding::Utf16LE:
    case CsvEncoding::Utf16BE: {
        QStringEncoder encoder(encoding == CsvEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                : QStringConverter::Utf16BE);
        return encoder.encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    }
    return QByteArray();
}

std::optional<CsvEncoding> utf16WithoutMark(const char *head, std::size_t size)
{
    const std::size_t pairs = size / 2;
    // Under four bytes there is too little to judge by. An odd last byte is left out of the count.
    if (pairs < 2)
        return std::nullopt;
    // Four ASCII characters in UTF-16LE give zeroSecond 4 and zeroFirst 0, so the first test below
    // holds. Data of nothing but zeros scores the same on both sides and matches neither.
    std::size_t zeroFirst = 0, zeroSecond = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        zeroFirst += head[2 * i] == 0;
        zeroSecond += head[2 * i + 1] == 0;
    }
    // One side at least a tenth zeros, the other almost none (U+0100 to
    // U+01FF, U+1000... put a zero there now and then).
    if (zeroSecond * 10 >= pairs && zeroFirst * 10 <= zeroSecond)
        return CsvEncoding::Utf16LE;
    if (zeroFirst * 10 >= pairs && zeroSecond * 10 <= zeroFirst)
        return CsvEncoding::Utf16BE;
    return std::nullopt;
}

// An empty result means that the encoding has no mark; forNewFile relies on this to set
// byteOrderMark.
QByteArray csvByteOrderMark(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF");
    case CsvEncoding::Windows1252:
        return QByteArray();
    case CsvEncoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case CsvEncoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    }
    return QByteArray();
}
