#pragma once

#include "platform/workbook/CellTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a spreadsheet number format makes of a number: a plain number, or a
// date, time, date and time, or an elapsed duration ([h]:mm:ss).
enum class NumberFormatClass : std::uint8_t { Number, Date, Time, DateTime, Duration };

// Built-in format ids shared by BIFF8 and SpreadsheetML (0..163).
NumberFormatClass classifyBuiltinFormat(int id);
// A format code such as "yyyy-mm-dd" or "[Red]\"Due \"d/m/yy;@": quoted
// literals, escapes, colours, locales and conditions do not count.
NumberFormatClass classifyFormatCode(std::string_view code);

// The shortest general form with at most 15 significant digits: a point as
// decimal separator, no thousands separator, and an exponent ("1E20",
// "1.5E-7") only for very large or very small magnitudes.
void appendGeneralNumber(std::string &out, double value);
std::string generalNumberText(double value);

// Reads a number of up to 15 digits with an optional '-' and point (the way
// cells mostly hold numbers) exactly as std::from_chars would; false for any
// other text, which then needs the general parser.
bool parsePlainDecimal(std::string_view s, double &v);

// Appends the cell text of a serial date/time value under the given format
// class and returns the kind of the cell. Serial 0 is the zero date of the
// 1900 system. Values no calendar can show (negative dates of the 1900
// system, dates before year 1 or beyond year 9999, not finite) come out as
// numbers; negative serials of the 1904 system are dates before 1904.
CellKind appendSerialText(std::string &out, double serial, NumberFormatClass cls, bool date1904);

// The inverse for writers: the serial value of a cell text of a date, time,
// date-time or duration cell, or nothing when the text is not in that form.
std::optional<double> serialFromText(std::string_view text, CellKind kind, bool date1904);
// The number of a number cell's text, or nothing when it is not a number.
std::optional<double> numberFromText(std::string_view text);

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d);
