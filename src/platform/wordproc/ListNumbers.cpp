#include "platform/wordproc/ListNumbers.h"

#include <algorithm>
#include <utility>

namespace wordproc {

namespace {

QString romanNumber(int n)
{
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    static const std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                         {1, "i"}};
    QString out;
    for (const auto &[value, text] : parts) {
        while (n >= value) {
            out += QLatin1String(text);
            n -= value;
        }
    }
    return out;
}

QString letterNumber(int n)
{
    if (n <= 0)
        return QString::number(n);
    const int repeat = (n - 1) / 26 + 1;
    return QString(std::min(repeat, 10), QChar(u'a' + (n - 1) % 26));
}

QString ordinalNumber(int n)
{
    const int lastTwo = n % 100;
    const char *suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return QString::number(n) + QLatin1String(suffix);
}

} // namespace

QString formatNumber(NumberFormat format, int n)
{
    switch (format) {
    case NumberFormat::Decimal: return QString::number(n);
    case NumberFormat::DecimalZero: return n >= 0 && n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
    case NumberFormat::UpperRoman: return romanNumber(n).toUpper();
    case NumberFormat::LowerRoman: return romanNumber(n);
    case NumberFormat::UpperLetter: return letterNumber(n).toUpper();
    case NumberFormat::LowerLetter: return letterNumber(n);
    case NumberFormat::Ordinal: return ordinalNumber(n);
    case NumberFormat::Bullet:
    case NumberFormat::None: break;
    }
    return QString();
}

NumberFormat numberFormatByName(QStringView name)
{
    static const std::pair<const char *, NumberFormat> names[] = {
        {"decimal", NumberFormat::Decimal},         {"decimalZero", NumberFormat::DecimalZero},
        {"upperRoman", NumberFormat::UpperRoman},   {"lowerRoman", NumberFormat::LowerRoman},
        {"upperLetter", NumberFormat::UpperLetter}, {"lowerLetter", NumberFormat::LowerLetter},
        {"ordinal", NumberFormat::Ordinal},         {"bullet", NumberFormat::Bullet},
        {"none", NumberFormat::None}};
    for (const auto &[text, format] : names) {
        if (name == QLatin1String(text))
            return format;
    }
    return NumberFormat::Decimal;
}

NumberFormat numberFormatOfOdf(QStringView format)
{
    if (format.isEmpty())
        return NumberFormat::None;
    if (format == u"a")
        return NumberFormat::LowerLetter;
    if (format == u"A")
        return NumberFormat::UpperLetter;
    if (format == u"i")
        return NumberFormat::LowerRoman;
    if (format == u"I")
        return NumberFormat::UpperRoman;
    return NumberFormat::Decimal;
}

NumberFormat numberFormatOfRtf(int code)
{
    switch (code) {
    case 1: return NumberFormat::UpperRoman;
    case 2: return NumberFormat::LowerRoman;
    case 3: return NumberFormat::UpperLetter;
    case 4: return NumberFormat::LowerLetter;
    case 5: return NumberFormat::Ordinal;
    case 22: return NumberFormat::DecimalZero;
    case 23: return NumberFormat::Bullet;
    case 255: return NumberFormat::None;
    default: return NumberFormat::Decimal;
    }
}

} // namespace wordproc
