#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Text of SpreadsheetML cells: XML entities, line-end normalisation and the
// _xHHHH_ escapes that Office uses for characters XML cannot hold.
namespace workbookxml {

// A workbook that cannot be read; the message says why, for the user.
class Damaged : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Appends raw element text decoded: entities resolved, CR LF and lone CR
// turned into LF, and with `officeEscapes` the _xHHHH_ escapes resolved.
void appendDecodedText(std::string &out, std::string_view raw, bool officeEscapes);

// Appends UTF-8 text escaped for XML. CR becomes a character reference
// (readers would turn a raw one into LF), characters XML cannot hold become
// _xHHHH_ escapes, a literal "_x" that looks like an escape is protected,
// and invalid UTF-8 becomes U+FFFD. Attributes get no _xHHHH_ escapes.
void appendEscapedText(std::string &out, std::string_view text, bool attribute = false);

// True when leading or trailing blanks must be kept with xml:space.
bool needsSpacePreserve(std::string_view text);

void appendUtf8(std::string &out, char32_t cp);

} // namespace workbookxml
