#pragma once

#include <QString>

// Fonts that draw pictures instead of letters (Symbol, Wingdings): their
// character codes are mapped to the Unicode characters they look like, so a
// bullet shows in any font.
namespace wordproc {

enum class SymbolFont { None, Symbol, Wingdings };
SymbolFont symbolFontByName(const QString &name);

// A byte of the font, or the low byte of a private-use code U+F0xx.
char16_t mapSymbolByte(SymbolFont font, unsigned char byte);

} // namespace wordproc
