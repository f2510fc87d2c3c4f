#pragma once

#include <QString>
#include <QStringView>

// Number formats of list labels and note marks, as word processors name them.
namespace wordproc {

// What separates a list label from the paragraph's text.
enum class LabelSuffix { Tab, Space, Nothing };

enum class NumberFormat { Decimal, DecimalZero, UpperRoman, LowerRoman, UpperLetter, LowerLetter, Ordinal, Bullet, None };

// "5", "05", "V", "v", "E", "e", "5th"; a bullet or none gives no text.
// Letters repeat past z ("aa"), as Word and LibreOffice count.
QString formatNumber(NumberFormat format, int n);

// A w:numFmt value of WordprocessingML; formats not known here are decimal.
NumberFormat numberFormatByName(QStringView name);

// An OpenDocument style:num-format ("1", "a", "A", "i", "I", ""); others are decimal.
NumberFormat numberFormatOfOdf(QStringView format);

// An RTF \levelnfcN or \pnXXX code.
NumberFormat numberFormatOfRtf(int code);

} // namespace wordproc
