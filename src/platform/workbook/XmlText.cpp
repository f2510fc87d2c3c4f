/*
 * Converts cell text between raw XML and plain UTF-8, in both directions. Reading turns line ends
 * and entities into characters in one pass, then resolves the _xHHHH_ escapes on that result;
 * writing walks the text once and picks an escape for each character. Both directions recognise an
 * escape through the same test, so the writer protects just the strings the reader would resolve.
 * Nothing is kept between calls: each piece of output is appended to the caller's string.
 */
#include "platform/workbook/XmlText.h"

#include <charconv>
#include <cstring>

namespace workbookxml {

// Does no range check: the callers here swap surrogates and values above 0x10FFFF for U+FFFD
// first. U+20AC, for instance, takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "_xHHHH_" at s[i]: its code unit, or -1.
int officeEscapeAt(std::string_view s, std::size_t i)
{
    // The length test must come first, as it keeps s[i + 6] in bounds; i itself must not lie past
    // the end, or the unsigned subtraction wraps.
    if (s.size() - i < 7 || s[i] != '_' || (s[i + 1] != 'x' && s[i + 1] != 'X') || s[i + 6] != '_')
        return -1;
    int v = 0;
    for (std::size_t k = 2; k < 6; ++k) {
        const int h = hexValue(s[i + k]);
        if (h < 0)
            return -1;
        v = v * 16 + h;
    }
    return v;
}

void resolveOfficeEscapes(std::string &out, std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const int unit = s[i] == '_' ? officeEscapeAt(s, i) : -1;
        if (unit < 0) {
            out.push_back(s[i++]);
            continue;
        }
        // The result is never scanned again, so "_x005F_x0041_" yields "_" and then the plain text
        // "x0041_", not "A".
        i += 7;
        char32_t cp = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = i < s.size() ? officeEscapeAt(s, i) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Characters above U+FFFF take two escapes: _xD83D__xDE00_ gives 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                i += 7;
            } else {
                // Only the high half is consumed; an escape that follows it is read on its own in
                // the next turn.
                cp = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
}

void decodeEntities(std::string &out, std::string_view raw)
{
    std::size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\r') {
            out.push_back('\n');
            // No state outlives the call, so a CR and its LF must arrive in the same `raw`, as
            // must a whole entity. A CR written as &#13; does not pass here and stays a CR.
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c != '&') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t semi = raw.find(';', i + 1);
        if (semi == std::string_view::npos || semi - i > 12) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::string_view name = raw.substr(i + 1, semi - i - 1);
        bool known = true;
        if (name == "lt")
            out.push_back('<');
        else if (name == "gt")
            out.push_back('>');
        else if (name == "amp")
            out.push_back('&');
        else if (name == "quot")
            out.push_back('"');
        else if (name == "apos")
            out.push_back('\'');
        else if (name.size() > 1 && name[0] == '#') {
            std::uint32_t cp = 0;
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The end pointer test refuses trailing junk such as "&#12a;", and the error code
            // catches numbers too large for 32 bits.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
                known = false;
            else
                appendUtf8(out, (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? 0xFFFD : cp);
        } else {
            known = false;
        }
        if (known) {
            i = semi + 1;
        } else {
            // Only the '&' is copied; the loop then takes the rest as ordinary text, so "&foo;"
            // comes out unchanged.
            out.push_back(c);
            ++i;
        }
    }
}

// Length of a valid UTF-8 sequence at s[i] and its code point, or 0.
std::size_t utf8At(std::string_view s, std::size_t i, char32_t &cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    if (b0 < 0x80)
        return cp = b0, 1;
    // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF, so neither
    // range is accepted.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        len = 2, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        len = 3, cp = b0 & 0x0F;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        len = 4, cp = b0 & 0x07;
    else
        return 0;
    if (s.size() - i < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 would decode to 0) and encoded surrogates.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

// Writes the low 16 bits only, which suffices for what reaches it: control characters, U+FFFE and
// U+FFFF. 0x0B becomes "_x000B_".
void appendUnitEscape(std::string &out, unsigned unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(unit >> shift) & 0xF]);
    out.push_back('_');
}

} // namespace

void appendDecodedText(std::string &out, std::string_view raw, bool officeEscapes)
{
    const bool plain = std::memchr(raw.data(), '&', raw.size()) == nullptr
                       && std::memchr(raw.data(), '\r', raw.size()) == nullptr;
    const bool escapes = officeEscapes && std::memchr(raw.data(), '_', raw.size()) != nullptr;
    if (plain && !escapes) {
        out.append(raw);
        return;
    }
    if (!escapes) {
        decodeEntities(out, raw);
        return;
    }
    // Entities must go first: "_x0026_lt;" means the literal text "&lt;", and the reverse order
    // would turn it into "<".
    std::string decoded;
    decodeEntities(decoded, raw);
    resolveOfficeEscapes(out, decoded);
}

void appendEscapedText(std::string &out, std::string_view text, bool attribute)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            ++i;
            continue;
        case '<':
            out += "&lt;";
            ++i;
            continue;
        case '>':
            out += "&gt;";
            ++i;
            continue;
        case '"':
            out += attribute ? "&quot;" : "\"";
            ++i;
            continue;
        case '_':
            // Escaping the underscore alone is enough: "_x0041_" is written as "_x005F_x0041_" and
            // reads back as it was.
            if (!attribute && officeEscapeAt(text, i) >= 0)
                out += "_x005F_";
            else
                out.push_back('_');
            ++i;
            continue;
        default:
            break;
        }
        char32_t cp;
        const std::size_t len = utf8At(text, i, cp);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte, so valid text after a broken sequence survives; a cut-off E2
            // 82 gives two U+FFFD.
            ++i;
            continue;
        }
        const bool xmlChar = cp == 0x9 || cp == 0xA || (cp >= 0x20 && cp != 0xFFFE && cp != 0xFFFF);
        // Has to be tested before xmlChar, which is false for CR and would send it to the branch
        // for characters XML cannot hold.
        if (cp == 0xD) {
            out += "&#13;"; // a raw CR would be read back as LF
        } else if (!xmlChar) {
            if (attribute)
                out += "\xEF\xBF\xBD";
            else
                appendUnitEscape(out, static_cast<unsigned>(cp));
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
}

bool needsSpacePreserve(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

} // namespace workbookxml
