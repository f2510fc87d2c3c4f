#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a CSV file is written: its text encoding, whether it starts with the
// encoding's byte-order mark, the character between cells and what ends a
// row. A list is written back the way it was read, so the program that made
// it opens it as before and its untouched rows keep their bytes. A new file
// gets the writing rules: the mark (UTF-8 and UTF-16 have one, Windows-1252
// none) and CR LF.
enum class CsvEncoding : std::uint8_t { Utf8, Windows1252, Utf16LE, Utf16BE };
enum class CsvLineEnd : std::uint8_t { CrLf, Lf, Cr };

struct CsvDialect {
    CsvEncoding encoding = CsvEncoding::Utf8;
    char separator = ',';
    // Whether the file starts (or is to start) with a byte-order mark.
    bool byteOrderMark = true;
    CsvLineEnd lineEnd = CsvLineEnd::CrLf;
    bool operator==(const CsvDialect &) const = default;

    // The encoding and separator of this one with the rules for a new file.
    CsvDialect forNewFile() const;
};

// "CRLF", "LF", "CR".
QString csvLineEndName(CsvLineEnd lineEnd);
// The bytes of a row end, in UTF-8.
const char *csvLineEndBytes(CsvLineEnd lineEnd);

// "UTF-8", "Windows-1252", "UTF-16LE", "UTF-16BE".
QString csvEncodingName(CsvEncoding encoding);

// Checks UTF-8 fed in pieces of any size; a sequence may be cut by a piece end.
class Utf8Check
{
public:
    // False from the first byte that cannot be UTF-8 on.
    bool feed(const char *data, std::size_t size);
    // Whether everything fed so far is whole, valid UTF-8.
    bool complete() const { return m_ok && m_need == 0; }
    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
    int m_need = 0;                // continuation bytes still due
    unsigned char m_lo = 0x80;     // range of the next continuation byte
    unsigned char m_hi = 0xBF;
};

// The number of bytes at the start of data (at most 3) that continue a
// sequence begun before it.
std::size_t leadingContinuationBytes(const char *data, std::size_t size);

// Windows-1252 bytes as UTF-8, appended. The five unassigned bytes become the
// control characters of the same number, as Windows maps them.
void appendWindows1252AsUtf8(std::string &out, const char *data, std::size_t size);

// UTF-8 text (damaged sequences already repaired) in the dialect's encoding,
// without a byte-order mark. Characters Windows-1252 lacks become '?'.
QByteArray encodeCsvText(std::string_view utf8, CsvEncoding encoding);
// UTF-16 without a byte-order mark, told by its zero bytes: text that is
// not UTF-16 has none, and in UTF-16 every ASCII character (digits,
// separators, line ends, the '@' of each address) has one, on the same side
// of each pair. head: the first bytes of the file.
std::optional<CsvEncoding> utf16WithoutMark(const char *head, std::size_t size);

// The byte-order mark a file of that encoding starts with.
QByteArray csvByteOrderMark(CsvEncoding encoding);
