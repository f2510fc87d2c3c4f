/*
 * Checks the conversions between spreadsheet numbers and the texts a table holds. A format code or
 * built-in id is classified, the class and the day system decide how appendSerialText writes a
 * serial and which CellKind it returns, and serialFromText takes that text and kind back to a
 * serial. Plain numbers go through generalNumberText and numberFromText. Tables of fixed cases pin
 * the edges, and seeded random values compare the number routines with Python's repr and
 * std::from_chars.
 */
#include "platform/workbook/NumberFormat.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

TEST(WorkbookNumberFormat, GeneralNumberText)
{
    // Texts have at most 15 significant digits, and exponents carry no plus sign or padding. The
    // fixed form is used from 0.0001 up to below 1E15. The last case has 16 digits and rounds up
    // to 1E15, so the choice of form has to follow the rounding.
    const std::pair<double, const char *> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {-42, "-42"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100000000000000, "100000000000000"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1.5e20, "-1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {12345.678, "12345.678"},
        {0.1234567890123456, "0.123456789012346"},
        {9.999999999999999e14, "1E15"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(generalNumberText(value), text) << value;
}

TEST(WorkbookNumberFormat, ClassifiesFormatCodes)
{
    using C = NumberFormatClass;
    // Letters count only outside quotes, backslash escapes and colour brackets, so a quoted h
    // leaves a number. m means minutes next to h or s and months otherwise, and brackets around h
    // or mm make an elapsed time that may pass 24 hours.
    const std::pair<const char *, C> cases[] = {
        {"General", C::Number},
        {"0.00", C::Number},
        {"#,##0.00 \"days\"", C::Number},
        {"[Blue]0.00\\ \"h\"", C::Number},
        {"0.00E+00", C::Number},
        {"0%", C::Number},
        {"yyyy-mm-dd", C::Date},
        {"\"Due \"dd/mm/yyyy;[Red]@", C::Date},
        {"[$-409]d-mmm-yy;@", C::Date},
        {"mmm yyyy", C::Date},
        {"hh:mm:ss", C::Time},
        {"mm:ss", C::Time},
        {"h:mm AM/PM", C::Time},
        {"yyyy-mm-dd hh:mm", C::DateTime},
        {"[h]:mm:ss", C::Duration},
        {"[mm]:ss", C::Duration},
        {"\\y\\e\\s 0", C::Number},
        {"[Red][<0]0;0", C::Number},
    };
    for (const auto &[code, cls] : cases)
        EXPECT_EQ(classifyFormatCode(code), cls) << code;

    const std::pair<int, C> builtins[] = {{0, C::Number}, {2, C::Number}, {14, C::Date}, {17, C::Date},
                                          {18, C::Time},  {21, C::Time},  {22, C::DateTime}, {45, C::Time},
                                          {46, C::Duration}, {47, C::Time}, {49, C::Number}};
    for (const auto &[id, cls] : builtins)
        EXPECT_EQ(classifyBuiltinFormat(id), cls) << id;
}

TEST(WorkbookNumberFormat, SerialTexts)
{
    using C = NumberFormatClass;
    struct Case {
        double serial;
        C cls;
        bool date1904;
        const char *text;
        CellKind kind;
    };
    // Times round to whole seconds and carry: 0.99999999 of a day becomes 86400 seconds, hence
    // midnight of day 1. The 1900 system counts a 29 February 1900 as serial 60, so 1 March is 61.
    // A serial outside the dates that can be written falls back to number text and
    // CellKind::Number, as 2958466 does one day after 9999-12-31. Durations are not padded: 90187
    // seconds are 25:3:7.
    const Case cases[] = {
        {45352, C::Date, false, "2024-03-01", CellKind::Date},
        {45352 + 50709 / 86400.0, C::DateTime, false, "2024-03-01 14:05:09", CellKind::DateTime},
        {(50709 + 0.6) / 86400, C::Time, false, "14:05:10", CellKind::Time},
        {0.49998, C::Time, false, "11:59:58", CellKind::Time},
        {0.99999999, C::DateTime, false, "1900-01-01 00:00:00", CellKind::DateTime},
        {1.0438310185185185, C::Duration, false, "25:3:7", CellKind::Duration},
        {-0.5, C::Duration, false, "-12:0:0", CellKind::Duration},
        {0, C::Date, false, "0000-00-00", CellKind::Date},
        {0, C::DateTime, false, "0000-00-00 00:00:00", CellKind::DateTime},
        {0, C::Time, false, "00:00:00", CellKind::Time},
        {1, C::Date, false, "1900-01-01", CellKind::Date},
        {59, C::Date, false, "1900-02-28", CellKind::Date},
        {60, C::Date, false, "1900-02-29", CellKind::Date},
        {61, C::Date, false, "1900-03-01", CellKind::Date},
        {2958465, C::Date, false, "9999-12-31", CellKind::Date},
        {2958466, C::Date, false, "2958466", CellKind::Number},
        {-1, C::Date, false, "-1", CellKind::Number},
        {0, C::Date, true, "1904-01-01", CellKind::Date},
        {43890, C::Date, true, "2024-03-01", CellKind::Date},
        {-1, C::Date, true, "1903-12-31", CellKind::Date},
        {-1.25, C::DateTime, true, "1903-12-30 18:00:00", CellKind::DateTime},
        {-0.25, C::Time, true, "18:00:00", CellKind::Time},
        {-1460, C::Date, true, "1900-01-01", CellKind::Date},
        {-695055, C::Date, true, "0001-01-01", CellKind::Date},
        {-695056, C::Date, true, "-695056", CellKind::Number},
        {1234.5, C::Number, false, "1234.5", CellKind::Number},
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(appendSerialText(out, c.serial, c.cls, c.date1904), c.kind) << c.serial;
        EXPECT_EQ(out, c.text) << c.serial;
    }
}

TEST(WorkbookNumberFormat, TextBackToSerial)
{
    struct Case {
        const char *text;
        CellKind kind;
        bool date1904;
        std::optional<double> serial;
    };
    // 1903-12-31 shows the two systems: it is -1 counted from 1904, but 1461 counted from 1900,
    // which is 1460 real days plus the 29 February that 1900 never had. Text in another shape than
    // the reader writes, such as 2024-3-1, gives no value, and neither does 24:00:00 or a day such
    // as 2024-02-30.
    const Case cases[] = {
        {"2024-03-01", CellKind::Date, false, 45352},
        {"2024-03-01", CellKind::Date, true, 43890},
        {"1903-12-31", CellKind::Date, true, -1},
        {"1903-12-30 18:00:00", CellKind::DateTime, true, -1.25},
        {"1903-12-31", CellKind::Date, false, 1461},
        {"1899-12-31", CellKind::Date, true, -1461},
        {"0000-12-31", CellKind::Date, true, std::nullopt},
        {"1900-01-01", CellKind::Date, false, 1},
        {"1900-02-29", CellKind::Date, false, 60},
        {"1900-03-01", CellKind::Date, false, 61},
        {"0000-00-00", CellKind::Date, false, 0},
        {"2024-02-30", CellKind::Date, false, std::nullopt},
        {"2024-3-1", CellKind::Date, false, std::nullopt},
        {"12:00:00", CellKind::Time, false, 0.5},
        {"24:00:00", CellKind::Time, false, std::nullopt},
        {"2024-03-01 12:00:00", CellKind::DateTime, false, 45352.5},
        {"36:0:0", CellKind::Duration, false, 1.5},
        {"-12:0:0", CellKind::Duration, false, -0.5},
        {"1:60:0", CellKind::Duration, false, std::nullopt},
        {"text", CellKind::Text, false, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto v = serialFromText(c.text, c.kind, c.date1904);
        ASSERT_EQ(v.has_value(), c.serial.has_value()) << c.text;
        if (v)
            EXPECT_NEAR(*v, *c.serial, 1e-9) << c.text;
    }
    // Every text the reader makes goes back to the same text.
    for (double serial = 1; serial < 2958465; serial += 9973.123456) {
        for (const auto cls : {NumberFormatClass::Date, NumberFormatClass::DateTime, NumberFormatClass::Time,
                               NumberFormatClass::Duration}) {
            std::string text;
            const CellKind kind = appendSerialText(text, serial, cls, false);
            const auto back = serialFromText(text, kind, false);
            ASSERT_TRUE(back) << text;
            std::string again;
            appendSerialText(again, *back, cls, false);
            // Texts are compared and not serials, because a date drops the time of day, a time
            // drops the day, and seconds are rounded.
            EXPECT_EQ(again, text);
        }
    }
    EXPECT_EQ(numberFromText("1E20"), 1e20);
    EXPECT_EQ(numberFromText("-0.5"), -0.5);
    EXPECT_FALSE(numberFromText("+1"));
    EXPECT_FALSE(numberFromText("1,5"));
    EXPECT_FALSE(numberFromText("inf"));
}

TEST(WorkbookNumberFormat, GeneralNumberTextAgreesWithPythonShortestDigits)
{
    // Short decimals take a quick road; every value must print as Python's
    // shortest round-trip repr does wherever that needs at most 15 digits.
    std::mt19937_64 rng(11);
    std::vector<double> values;
    const double pow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int i = 0; i < 3000; ++i) {
        // At most 11 digits, divided by 1 to 1e8, so these are short decimals; the uniform values
        // below mostly need 16 or 17 digits.
        const double m = static_cast<double>(rng() % 100000000000ull) * ((rng() & 1) ? 1 : -1);
        values.push_back(m / pow10[rng() % 9]);
        const double magnitude = std::pow(10.0, static_cast<double>(rng() % 16) - 6);
        values.push_back(std::uniform_real_distribution<double>(-magnitude, magnitude)(rng));
    }
    QStringList hex;
    for (const double v : values) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%a", v); // exact, read back by float.fromhex
        hex.append(QString::fromLatin1(buf));
    }
    const QString input = makeTempSubdir() + QStringLiteral("/values.txt");
    writeFile(input, hex.join(u' ').toUtf8());
    // Python prints a dash for a value it would write with an exponent, with more than 15 digits,
    // or outside the range of the fixed form, so every input still has its own line and the
    // indexes match. A trailing .0 is cut because generalNumberText writes whole numbers without
    // it.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys\n"
        "for h in open(sys.argv[1]).read().split():\n"
        "    v = float.fromhex(h)\n"
        "    r = repr(v)\n"
        "    digits = r.lstrip('-').replace('.', '').lstrip('0').split('e')[0]\n"
        "    if 'e' in r or len(digits.rstrip('0')) > 15 or abs(v) >= 1e15 or (v != 0 and abs(v) < 1e-4):\n"
        "        print('-')\n"
        "    else:\n"
        "        print(r[:-2] if r.endswith('.0') else r)\n"),
                                      {input});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList expected = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(values.size()));
    int compared = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (expected[static_cast<qsizetype>(i)] == QStringLiteral("-"))
            continue;
        ++compared;
        EXPECT_EQ(QString::fromStdString(generalNumberText(values[i])), expected[static_cast<qsizetype>(i)])
            << hex[static_cast<qsizetype>(i)].toStdString();
    }
    // The short decimals can give at most 3000 comparisons, so passing the bound takes some of the
    // uniform values as well.
    EXPECT_GT(compared, 3000);
}

TEST(WorkbookNumberFormat, PlainDecimalsReadAsTheGeneralParserReadsThem)
{
    std::mt19937_64 rng(5);
    const char alphabet[] = "0123456789.-e+ ";
    int plain = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        const std::size_t length = 1 + rng() % 19;
        for (std::size_t j = 0; j < length; ++j)
            s.push_back(alphabet[(rng() % 100) < 85 ? rng() % 10 : 10 + rng() % 5]);
        double quick = 0, general = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), general);
        // from_chars may stop partway, as after the 12 in 12+3, so success alone does not mean
        // that the whole string is a number.
        const bool whole = r.ec == std::errc() && r.ptr == s.data() + s.size();
        // parsePlainDecimal may turn down any string, but what it accepts has to be a number to
        // from_chars too, with the very same double.
        if (parsePlainDecimal(s, quick)) {
            ++plain;
            ASSERT_TRUE(whole) << s;
            // Needed besides the next check, as -0.0 and 0.0 compare equal.
            ASSERT_EQ(std::signbit(quick), std::signbit(general)) << s;
            ASSERT_EQ(quick, general) << s;
        }
    }
    // Guards against a parser that refuses everything, which would pass the loop unchecked.
    EXPECT_GT(plain, 10000);
}
