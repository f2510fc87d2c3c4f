#pragma once

#include <QString>
#include <QStringView>

// Fonts that draw pictures instead of letters (Symbol, Wingdings, Webdings):
// their character codes are mapped to the Unicode characters they look like,
// so that a reader without the font sees the same Greek letters, signs and
// pictures.
namespace wordproc {

// Pictures: another font of pictures whose codes are not mapped here
// (Wingdings 2 and 3): its characters become bullets.
enum class SymbolFont { None, Symbol, Wingdings, Webdings, Pictures };
SymbolFont symbolFontByName(QStringView name);

// The character a byte of the font draws; the byte is also the low byte of a
// private-use code U+F0xx, as Word writes these characters.
char32_t mapSymbolByte(SymbolFont font, unsigned char byte);

// The same as text: one UTF-16 unit, or two beyond the basic plane.
QString symbolCharacter(SymbolFont font, unsigned char byte);

// Text written in the font: its bytes (characters below U+0100) and private-use
// codes U+F000..U+F0FF become the characters they look like; others stay.
// In a text font (None) only private-use codes U+F020..U+F0FF change, as
// Symbol's: producers write them there for a character of a symbol font.
QString symbolFontText(SymbolFont font, QStringView text);

} // namespace wordproc
