/*
 * Checks that text set in a symbol font turns into the Unicode characters the font draws. The font
 * name is resolved to a SymbolFont first, and that value selects the mapping.
 */
#include "platform/wordproc/SymbolFonts.h"

#include <gtest/gtest.h>

namespace {

using wordproc::SymbolFont;

TEST(SymbolFonts, CharactersBecomeWhatTheFontDraws)
{
    const struct {
        const char *font;
        // A code may be the plain byte or 0xF000 plus it: U+00B0 and U+F0B0 both give the degree
        // sign in Symbol.
        QString text;
        QString expected;
    } cases[] = {
        {"Symbol", QStringLiteral(u"a b D W p"), QStringLiteral(u"α β Δ Ω π")},
        {"symbol", QStringLiteral(u"\u00B0\u00B4\u00AE\u00B3"), QStringLiteral(u"°×→≥")},
        {"Symbol", QStringLiteral(u"\uF0B0\uF0B4\uF0AE"), QStringLiteral(u"°×→")},
        {"Symbol", QStringLiteral(u"12+3=15, (x)"), QStringLiteral(u"12+3=15, (ξ)")},
        {"Symbol", QStringLiteral(u"\u00E6\u00EF\u00F2\u00FE"), QStringLiteral(u"⎛⎪∫⎭")}, // pieces of tall brackets
        {"Symbol", QStringLiteral(u"\u00A0\u00D6\u00E5\t"), QStringLiteral(u"€√∑\t")},
        {"Wingdings", QStringLiteral(u"J(*"), QStringLiteral(u"☺☎✉")},
        {"Wingdings", QStringLiteral(u"\uF0FC\uF0FB\uF0E8\uF0D8"), QStringLiteral(u"✓✗➔➢")},
        {"Wingdings", QStringLiteral(u"\u008C\u0081\u00AB"), QStringLiteral(u"❶①★")},
        {"Wingdings", QStringLiteral(u"C"), QStringLiteral(u"\U0001F44D")},
        {"Webdings", QStringLiteral(u"a\uF073\u00E9"), QStringLiteral(u"✔❓♿")},
        {"Webdings", QStringLiteral(u"\uF0FC"), QStringLiteral(u"\U0001F30D")},
        {"Wingdings 2", QStringLiteral(u"P "), QStringLiteral(u"• ")},
        {"Arial", QStringLiteral(u"a\uF061\u00B4"), QStringLiteral(u"aα\u00B4")}, // a text font: only private-use codes
        {"Symbol", QStringLiteral(u"\u4E2D"), QStringLiteral(u"\u4E2D")},
    };
    for (const auto &c : cases) {
        // Arial text keeps its plain a, yet U+F061 (byte 0x61) still becomes alpha, as it would in
        // Symbol.
        const SymbolFont font = wordproc::symbolFontByName(QString::fromLatin1(c.font));
        EXPECT_EQ(wordproc::symbolFontText(font, c.text), c.expected) << c.font << " " << c.text.toStdString();
    }
}

// Every letter of Symbol is a Greek one, so that no part of the table is
// shifted against its bytes.
TEST(SymbolFonts, SymbolLettersAreGreek)
{
    for (unsigned char b = 'A'; b <= 'z'; ++b) {
        // Six punctuation characters, 0x5B to 0x60, lie between Z and a.
        if (b > 'Z' && b < 'a')
            continue;
        const char32_t c = wordproc::mapSymbolByte(SymbolFont::Symbol, b);
        // The upper bound passes small omega, U+03C9, because Symbol has variant letters too, such
        // as the pi form U+03D6 on v.
        EXPECT_TRUE(c >= 0x0391 && c <= 0x03D6) << b;
    }
}

} // namespace
