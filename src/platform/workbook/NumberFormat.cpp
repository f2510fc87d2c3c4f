/*
 * Turns spreadsheet serial numbers into date, time and duration text and back, tells from a format
 * id or code which of these a number stands for, and prints and reads plain numbers. The path out
 * is a classifier, then appendSerialText, which rounds to whole seconds, splits off the day and
 * falls back to appendGeneralNumber for values without a calendar form. The way back is
 * serialFromText, built on small parsers that move a shared position on as they read. Both
 * directions go through the civil-date functions and must treat the two quirks of the 1900 system,
 * its zero date and its phantom leap day, alike.
 */
#include "platform/workbook/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

// Counts years from March, so that a leap day falls at the end of the year and month lengths
// follow one formula, then adds whole 400-year eras of 146097 days. For 1970-01-01, y becomes
// 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is first lowered by 399; that rounds the
    // era down and keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11; (153 * month + 2) / 5 then gives the days
    // before that month: 0, 31, 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01, where era 0 begins, to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

namespace {

// Back from days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t z, int &y, unsigned &m, unsigned &d)
{
    // Undoes the steps of daysFromCivil in reverse order; dayFromText relies on the two being
    // exact inverses.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for doe 146096 the result is 145999 / 365 = 399, where it would otherwise be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months 10 and 11 of the March-based year are January and February, which belong to the next
    // civil year; hence the 1 added to y when m <= 2.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// The 1900 system needs two zero points because it counts a 1900-02-29 that never was. Serial 1 is
// 1900-01-01, one day after 1899-12-31, but serial 61 is 1900-03-01, which is 61 days after
// 1899-12-30.
const std::int64_t kDay18991230 = daysFromCivil(1899, 12, 30);
const std::int64_t kDay18991231 = daysFromCivil(1899, 12, 31);
// Must stay above kMinSerial1904, which is computed from it: constants of one source file are
// initialised in the order of their definitions.
const std::int64_t kDay19040101 = daysFromCivil(1904, 1, 1);
constexpr std::int64_t kMaxSerial1900 = 2958465; // 9999-12-31
// The same date has a serial 1462 lower in the 1904 system, so 9999-12-31 is 2957003 there.
constexpr std::int64_t kMaxSerial1904 = kMaxSerial1900 - 1462;
// The 1904 system counts dates before its start as negative serials, down to
// 0001-01-01; the 1900 system has nothing before its zero date.
const std::int64_t kMinSerial1904 = daysFromCivil(1, 1, 1) - kDay19040101;

// Writes the last two decimal digits and drops higher ones, so a four-digit year goes out as two
// halves.
inline void put2(std::string &out, unsigned v)
{
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

// Expects a day already checked against the system's range, as appendSerialText does; a year above
// 9999 would lose digits in put2.
void appendDate(std::string &out, std::int64_t day, bool date1904)
{
    if (!date1904 && day == 0) {
        out.append("0000-00-00");
        return;
    }
    if (!date1904 && day == 60) {
        // The 1900 system's phantom leap day, shown as the programs show it.
        out.append("1900-02-29");
        return;
    }
    // Serial 59 counts from 1899-12-31 and gives 1900-02-28; serial 61 counts from 1899-12-30 and
    // gives 1900-03-01. Serial 60 has been dealt with above, so the jump between the two bases
    // loses no real day.
    std::int64_t unixDay;
    if (date1904)
        unixDay = kDay19040101 + day;
    else
        unixDay = (day < 60 ? kDay18991231 : kDay18991230) + day;
    int y;
    unsigned m, d;
    civilFromDays(unixDay, y, m, d);
    put2(out, static_cast<unsigned>(y / 100));
    put2(out, static_cast<unsigned>(y % 100));
    out.push_back('-');
    put2(out, m);
    out.push_back('-');
    put2(out, d);
}

// Needs seconds from 0 to 86399; a negative value would turn into a huge unsigned one.
void appendClock(std::string &out, std::int64_t secondsOfDay)
{
    put2(out, static_cast<unsigned>(secondsOfDay / 3600));
    out.push_back(':');
    put2(out, static_cast<unsigned>(secondsOfDay / 60 % 60));
    out.push_back(':');
    put2(out, static_cast<unsigned>(secondsOfDay % 60));
}

void appendInt(std::string &out, std::int64_t v)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// ASCII letters only, whatever the locale, since the words of format codes looked for here are
// ASCII.
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// `word` must be given in lower case, since only the characters of s are folded; `at` must not lie
// beyond the end of s, or the subtraction below wraps around.
bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view word)
{
    if (s.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(s[at + i]) != word[i])
            return false;
    return true;
}

// Parses exactly `digits` decimal digits at s[pos].
bool takeDigits(std::string_view s, std::size_t &pos, std::size_t digits, unsigned &value)
{
    // Relies on pos <= s.size(). On failure pos stays where it was, while value may already hold
    // some of the digits.
    if (s.size() - pos < digits)
        return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos += digits;
    return true;
}

bool takeChar(std::string_view s, std::size_t &pos, char c)
{
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

// Reads "yyyy-mm-dd" at pos and gives the serial day, undoing appendDate. Text after the date is
// left for the caller, who decides whether a clock may follow.
std::optional<std::int64_t> dayFromText(std::string_view s, std::size_t &pos, bool date1904)
{
    unsigned y, m, d;
    if (!takeDigits(s, pos, 4, y) || !takeChar(s, pos, '-') || !takeDigits(s, pos, 2, m) || !takeChar(s, pos, '-')
        || !takeDigits(s, pos, 2, d))
        return std::nullopt;
    // The zero date exists in the 1900 system alone, as serial 0; it is caught before the month
    // check, which would refuse it.
    if (y == 0 && m == 0 && d == 0)
        return date1904 ? std::nullopt : std::optional<std::int64_t>(0);
    // Must come before the round trip below, which knows the real calendar and would refuse this
    // day.
    if (!date1904 && y == 1900 && m == 2 && d == 29)
        return 60;
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    // A day its month does not have shows up as a different date on the way back: 2023-02-30
    // returns as 2023-03-02, so the text is refused.
    const std::int64_t unixDay = daysFromCivil(y, m, d);
    int cy;
    unsigned cm, cd;
    civilFromDays(unixDay, cy, cm, cd);
    if (cm != m || cd != d)
        return std::nullopt;
    std::int64_t day;
    if (date1904)
        day = unixDay - kDay19040101;
    else if (unixDay - kDay18991230 < 61)
        day = unixDay - kDay18991231;
    else
        day = unixDay - kDay18991230;
    // The 1900 system starts at serial 1, since its zero date was answered above; the 1904 system
    // goes down to 0001-01-01.
    if (day < (date1904 ? kMinSerial1904 : 1))
        return std::nullopt;
    return day;
}

// Takes exactly "hh:mm:ss" within one day. The range checks stand last in the condition, so they
// read the three numbers only after all of them have been parsed.
std::optional<std::int64_t> clockFromText(std::string_view s, std::size_t &pos)
{
    unsigned h, m, sec;
    if (!takeDigits(s, pos, 2, h) || !takeChar(s, pos, ':') || !takeDigits(s, pos, 2, m) || !takeChar(s, pos, ':')
        || !takeDigits(s, pos, 2, sec) || h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return static_cast<std::int64_t>(h) * 3600 + m * 60 + sec;
}

// Reads as many digits as there are, since the hours of a duration may exceed two. from_chars
// accepts a minus sign, so a negative result is turned away here.
bool takeNumber(std::string_view s, std::size_t &pos, std::int64_t &v)
{
    const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr == s.data() + pos || v < 0)
        return false;
    pos = static_cast<std::size_t>(r.ptr - s.data());
    return true;
}

} // namespace

// Built-in ids come without a format code, so the class has to come from the id itself. An id not
// listed, including one outside the built-in range, counts as a plain number.
NumberFormatClass classifyBuiltinFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return NumberFormatClass::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47 || id == 55 || id == 56)
        return NumberFormatClass::Time;
    if (id == 22)
        return NumberFormatClass::DateTime;
    // This is [h]:mm:ss, whose hours run on past 24, unlike the clock formats 45 and 47 beside it.
    if (id == 46)
        return NumberFormatClass::Duration;
    return NumberFormatClass::Number;
}

// Walks the code once, passing over parts that are not placeholders, and notes which letters
// occur; the class is chosen only after the loop, since a later letter can change the meaning of
// an earlier "m". "mm:ss" becomes Time, "d/m/yy" Date and "yyyy-mm-dd hh:mm" DateTime.
NumberFormatClass classifyFormatCode(std::string_view code)
{
    bool date = false, time = false, month = false, elapsed = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
        case ';':
            i = code.size(); // only the first section decides
            continue;
        // Letters between quotes are literal text: the "d" in "\"Due \"" is no day. A quote that
        // is not closed takes in the rest of the code.
        case '"': {
            const std::size_t end = code.find('"', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
            continue;
        }
        // These three make the next character a literal, a width or a fill, so it is passed over
        // together with them.
        case '\\':
        case '_':
        case '*':
            ++i;
            continue;
        // Brackets hold colours, locales and conditions, but also elapsed units. Only a run of one
        // single letter out of h, m and s counts: [h] and [mm] do, [Red] does not.
        case '[': {
            const std::size_t end = code.find(']', i + 1);
            const std::string_view inner =
                code.substr(i + 1, (end == std::string_view::npos ? code.size() : end) - i - 1);
            if (!inner.empty()) {
                const char first = lower(inner[0]);
                bool same = first == 'h' || first == 'm' || first == 's';
                for (const char k : inner)
                    same = same && lower(k) == first;
                if (same)
                    elapsed = true;
            }
            i = end == std::string_view::npos ? code.size() : end;
            continue;
        }
        default:
            break;
        }
        switch (lower(c)) {
        case 'y':
        case 'd':
            date = true;
            break;
        case 'e':
            // 0.00E+00 is a scientific number, not the era year.
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-'))
                ++i;
            else
                date = true;
            break;
        case 'g':
            // "General" has to be passed over whole, for its "g" and "e" would otherwise be taken
            // for date letters. The loop's own ++i adds the seventh character to these six.
            if (startsWithNoCase(code, i, "general"))
                i += 6;
            else
                date = true;
            break;
        case 'b':
            if (i + 1 < code.size() && lower(code[i + 1]) == 'b')
                date = true;
            break;
        case 'h':
        case 's':
            time = true;
            break;
        // Left open until the end, since it can mean month or minutes.
        case 'm':
            month = true;
            break;
        case 'a':
            if (startsWithNoCase(code, i, "am/pm"))
                i += 4, time = true;
            else if (startsWithNoCase(code, i, "a/p"))
                i += 2, time = true;
            break;
        default:
            break;
        }
    }
    // An elapsed unit outranks the other letters: "[h]:mm:ss" also sets time through its "s" and
    // must still be a Duration.
    if (elapsed)
        return NumberFormatClass::Duration;
    // A lone "m" is a month; next to hours or seconds it is minutes.
    if (month && !time)
        date = true;
    if (date && time)
        return NumberFormatClass::DateTime;
    if (date)
        return NumberFormatClass::Date;
    if (time)
        return NumberFormatClass::Time;
    return NumberFormatClass::Number;
}

// Tries three ways, cheapest first: whole numbers as integers, numbers with up to six decimals by
// scaling, and the rest through to_chars with the digits laid out by hand. All three have to agree
// on the form, as the first two are shortcuts. Negative zero equals 0 and prints without a sign.
void appendGeneralNumber(std::string &out, double value)
{
    if (value == 0 || !std::isfinite(value)) {
        // Spreadsheets hold no infinities; a damaged file gets a plain zero.
        out.push_back('0');
        return;
    }
    // Below 1e15 a whole number has at most 15 digits and converts to an integer exactly; from
    // there on the exponent form applies.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        appendInt(out, static_cast<std::int64_t>(value));
        return;
    }
    // Most list numbers have a few decimals. The fewest decimals (up to six)
    // that read back as the value are its shortest digits, since below 1e9
    // no two such decimals share a double; printed plainly, as below.
    if (std::fabs(value) >= 1e-4 && std::fabs(value) < 1e9) {
        static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        // Starts at one decimal because whole numbers have left already. For 12.5, k = 1 gives m =
        // 125, and 125 / 10 equals the value, so "12.5" is printed.
        for (int k = 1; k <= 6; ++k) {
            const double m = std::nearbyint(value * kPow10[k]);
            // Both operands are exact here, so the quotient is the double that reading the printed
            // digits would give; equality therefore proves that the text reads back as the value.
            if (m / kPow10[k] != value)
                continue;
            std::uint64_t digits = static_cast<std::uint64_t>(std::fabs(m));
            char buf[24];
            // Filled from the end backwards: k decimals, the point, then at least one digit before
            // it, so 0.0625 (m = 625, k = 4) keeps its leading zero.
            char *p = buf + sizeof buf;
            for (int i = 0; i < k; ++i, digits /= 10)
                *--p = static_cast<char>('0' + digits % 10);
            *--p = '.';
            do {
                *--p = static_cast<char>('0' + digits % 10);
                digits /= 10;
            } while (digits > 0);
            if (value < 0)
                *--p = '-';
            out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
            return;
        }
    }
    char buf[48];
    // Shortest round-trip digits when they fit in 15, else rounded to 15.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char *ePos = static_cast<const char *>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
    // Counts the characters before the "e" without the sign and the point; a single digit has no
    // point. "-1.5e-07" has 4 such characters and 2 digits.
    std::size_t mantissaDigits = static_cast<std::size_t>(ePos - buf) - (value < 0) - (ePos - buf > 1 + (value < 0));
    if (mantissaDigits > 15) {
        // Fourteen decimals after the first digit make 15 significant ones. 0.1 + 0.2 needs 17
        // digits to round-trip; rounded it is 3.00000000000000e-01 and ends up as "0.3".
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        ePos = static_cast<const char *>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
    }
    // Collect digits and the decimal exponent.
    char digits[20];
    std::size_t n = 0;
    for (const char *p = buf; p < ePos; ++p)
        if (*p >= '0' && *p <= '9')
            digits[n++] = *p;
    // Rounding can leave zeros at the end; the first digit stays in any case.
    while (n > 1 && digits[n - 1] == '0')
        --n;
    int exponent = 0;
    // from_chars does not accept a plus sign, so it is stepped over.
    std::from_chars(ePos + 1 + (ePos[1] == '+'), r.ptr, exponent);

    if (value < 0)
        out.push_back('-');
    // Digits and exponent now decide the layout: 1e20 gives "1E20" and 1.5e-7 gives "1.5E-7",
    // while 0.0001 has exponent -4 and is still written plainly.
    if (exponent >= 15 || exponent < -4) {
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits + 1, n - 1);
        }
        out.push_back('E');
        appendInt(out, exponent);
    } else if (exponent >= 0) {
        // An exponent of 14 means 15 digits before the point. 123456789012345.6 is rounded to 15
        // digits and so comes out whole, as "123456789012346"; zeros stripped above are put back
        // when digits run short.
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (n <= intDigits) {
            out.append(digits, n);
            out.append(intDigits - n, '0');
        } else {
            out.append(digits, intDigits);
            out.push_back('.');
            out.append(digits + intDigits, n - intDigits);
        }
    } else {
        out.append("0.");
        // An exponent of -4 puts three zeros after the point, as in 0.0001234567.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, n);
    }
}

// A number of up to 15 digits with an optional sign and point, as cells
// mostly hold them. Such a number and its power of ten are exact doubles, so
// one division gives the correctly rounded value, as the general parser would.
bool parsePlainDecimal(std::string_view s, double &v)
{
    // 1e22 is the largest power of ten a double holds exactly; with at most 15 digits the index
    // stays at 15 or below.
    static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
                                        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        i = 1;
    std::uint64_t m = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count too. Fifteen digits stay below 2^53, so m converts to a double
            // without rounding.
            if (++digits > 15)
                return false;
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    // Refuses the empty text, a lone "-" and a lone ".".
    if (digits == 0)
        return false;
    // "12.50" gives m = 1250 with two decimals, so 1250 / 100 = 12.5. The sign goes on afterwards,
    // which keeps "-0" a negative zero.
    v = static_cast<double>(m) / kPow10[decimals < 0 ? 0 : decimals];
    if (negative)
        v = -v;
    return true;
}

std::string generalNumberText(double value)
{
    std::string s;
    appendGeneralNumber(s, value);
    return s;
}

// Nothing is appended before the value is known to fit its class, so a fallback to a plain number
// never follows half a date. The caller must take the kind from the return value, which may be
// Number whatever class was asked for.
CellKind appendSerialText(std::string &out, double serial, NumberFormatClass cls, bool date1904)
{
    // The bound of ten million days keeps the seconds far inside 64 bits, and llround needs a
    // finite value.
    if (cls == NumberFormatClass::Number || !std::isfinite(serial) || std::fabs(serial) > 1e7) {
        appendGeneralNumber(out, serial);
        return CellKind::Number;
    }
    // Whole seconds, rounded to the nearest; a time that rounds up to
    // midnight carries into the next day as the programs show it.
    const std::int64_t total = std::llround(serial * 86400.0);
    if (cls == NumberFormatClass::Duration) {
        // Works on the magnitude, so that the quotients and remainders are not negative and the
        // sign is written once.
        const std::int64_t t = total < 0 ? -total : total;
        if (total < 0)
            out.push_back('-');
        appendInt(out, t / 3600);
        out.push_back(':');
        appendInt(out, t / 60 % 60);
        out.push_back(':');
        appendInt(out, t % 60);
        return CellKind::Duration;
    }
    // Days are counted down from the epoch and the time of day up from
    // midnight, so -1.25 in the 1904 system is 1903-12-30 18:00.
    const std::int64_t day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    const std::int64_t seconds = total - day * 86400;
    // Checked on the rounded day, so a value that rounds up past the last day of 9999 comes out as
    // a number as well.
    if (day < (date1904 ? kMinSerial1904 : 0) || day > (date1904 ? kMaxSerial1904 : kMaxSerial1900)) {
        appendGeneralNumber(out, serial);
        return CellKind::Number;
    }
    switch (cls) {
    case NumberFormatClass::Date:
        appendDate(out, day, date1904);
        return CellKind::Date;
    // A time format drops the day: 1.5 shows as 12:00:00.
    case NumberFormatClass::Time:
        appendClock(out, seconds);
        return CellKind::Time;
    default:
        appendDate(out, day, date1904);
        out.push_back(' ');
        appendClock(out, seconds);
        return CellKind::DateTime;
    }
}

// Undoes appendSerialText. A form counts only when it uses up the whole text, so anything after it
// makes the result empty; kinds other than the four calendar ones have no serial.
std::optional<double> serialFromText(std::string_view text, CellKind kind, bool date1904)
{
    std::size_t pos = 0;
    switch (kind) {
    case CellKind::Date: {
        const auto day = dayFromText(text, pos, date1904);
        if (!day || pos != text.size())
            return std::nullopt;
        return static_cast<double>(*day);
    }
    case CellKind::DateTime: {
        const auto day = dayFromText(text, pos, date1904);
        if (!day || !takeChar(text, pos, ' '))
            return std::nullopt;
        const auto clock = clockFromText(text, pos);
        if (!clock || pos != text.size())
            return std::nullopt;
        // One day is 1, so the clock adds its share: 06:00:00 is 21600 / 86400 = 0.25.
        return static_cast<double>(*day) + static_cast<double>(*clock) / 86400.0;
    }
    case CellKind::Time: {
        const auto clock = clockFromText(text, pos);
        if (!clock || pos != text.size())
            return std::nullopt;
        return static_cast<double>(*clock) / 86400.0;
    }
    case CellKind::Duration: {
        const bool negative = takeChar(text, pos, '-');
        std::int64_t h, m, s;
        // Hours have no upper digit count but are held to 72,000,000, which is 3,000,000 days, so
        // the sum in seconds cannot overflow.
        if (!takeNumber(text, pos, h) || !takeChar(text, pos, ':') || !takeNumber(text, pos, m)
            || !takeChar(text, pos, ':') || !takeNumber(text, pos, s) || pos != text.size() || m > 59 || s > 59
            || h > 24 * 3000000)
            return std::nullopt;
        const double v = static_cast<double>(h * 3600 + m * 60 + s) / 86400.0;
        // The sign covers the whole duration, not just its hours.
        return negative ? -v : v;
    }
    default:
        return std::nullopt;
    }
}

// The number must fill the text. from_chars also reads "inf" and "nan", which the finite check
// refuses, and an overflowing "1e999" comes back as an error.
std::optional<double> numberFromText(std::string_view text)
{
    if (text.empty() || text[0] == '+')
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}
