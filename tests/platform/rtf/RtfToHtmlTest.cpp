/*
 * Checks the conversion of RTF to HTML with fixture files and with short RTF bodies written in the
 * tests. A body is usually wrapped by rtfDoc and passed through convert, which returns the HTML
 * and the pictures handed to the callback. The HTML is then judged in two ways: by searching the
 * raw string where exact markup matters, and by loading it into a QTextDocument where the text,
 * formats and margins a reader gets matter. The tests share constants but no changing state, so
 * they can run in any order; the file-based ones need the fixtures under the test data path.
 */
#include "platform/base/Error.h"
#include "platform/rtf/RtfToHtml.h"

#include "support/Checks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace {

struct Picture {
    // Holds the leading dot too, as in ".png", which is how the converter passes it.
    QString extension;
    // A copy made before convert empties the callback's array, so it still holds the picture after
    // the conversion.
    QByteArray bytes;
};

struct Converted {
    QString html;
    std::vector<Picture> pictures;
};

// Converts as a send does: the callback keeps every picture and empties it.
Converted convert(const QByteArray &rtf, bool takePictures = true)
{
    Converted out;
    // The callback gets the bytes and the extension by reference, so what it does to them reaches
    // the converter. The three int parameters are ignored by these tests.
    out.html = convertRtfToHtml(rtf, [&](QByteArray &bytes, QString &extension, int, int, int) {
        out.pictures.push_back({extension, bytes});
        // Emptying the bytes tells the converter that the picture has been taken: its img then
        // carries kPicturePlaceholder as the source. With takePictures false the bytes stay and
        // the source becomes a data address with the whole picture in it, which
        // PictureKindsGetTheirFiles relies on.
        if (takePictures)
            bytes.clear();
    });
    return out;
}

// Wraps a body in one shared header, so tests can refer to its tables by number. Font 0 is the
// default, font 1 is Symbol, font 2 has a Cyrillic character set and font 3 a Japanese one. The
// first colour entry is empty, so \cf1 means #c00000 and \highlight2 means #ffff00. Changing the
// order of the fonts or colours shifts the meaning of these numbers in many tests. The body must
// close the groups it opens, because just the outer one is closed here.
QByteArray rtfDoc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
           "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset204 Arial Cyr;}"
           "{\\f3\\fnil\\fcharset128 MS Mincho;}}"
           "{\\colortbl ;\\red192\\green0\\blue0;\\red255\\green255\\blue0;}\n"
           + body + "}";
}

// Writes picture data as hex lines of 64 digits, 32 bytes each, so the reader also has to skip the
// line breaks inside the data. The 69 bytes of kPng make 138 digits: two full lines and one of 10.
QByteArray hex(const QByteArray &bytes)
{
    QByteArray out;
    const QByteArray h = bytes.toHex();
    // The last line may be shorter, since mid stops at the end of the array; empty input gives no
    // line.
    for (qsizetype i = 0; i < h.size(); i += 64)
        out += h.mid(i, 64) + "\r\n";
    return out;
}

// The text a reader of the HTML sees, as Qt's own HTML importer reads it.
QString plainText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    // Changes some characters on the way: a no-break space comes back as a plain space, a br as a
    // newline and an image as U+FFFC. A test that must tell these apart has to look at the HTML
    // itself.
    return doc.toPlainText();
}

// Returns the character format of the first whole-word, case-sensitive match. The found cursor
// stands at the end of the word, so this is the format of its last letter. A word used here should
// occur once in the document, or an earlier match is tested instead.
QTextCharFormat formatOfWord(QTextDocument &doc, const QString &word)
{
    const QTextCursor c = doc.find(word, 0, QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
    // A missing word is reported but does not stop the test: the null cursor then yields a default
    // format, and the caller's own check may fail as well.
    EXPECT_FALSE(c.isNull()) << qPrintable(word);
    return c.charFormat();
}

QStringList imgSources(const QString &html)
{
    QStringList out;
    // Finds an img only when src is its first attribute and in double quotes, so the tests that
    // count sources also fix this form of the tag.
    static const QRegularExpression re(QStringLiteral("<img src=\"([^\"]*)\""));
    // The sources come out in document order, with repeats kept, so the list can be compared with
    // the order of the pictures.
    for (auto it = re.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// A small valid picture for tests in which the image content does not matter. Its bytes are
// compared exactly, and some tests append a byte to it to tell copies apart.
const QByteArray kPng = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415408d763f8cf"
    "c000000301010018dd8db00000000049454e44ae426082");

// ---- Fixtures from independent producers ---------------------------------

struct FixtureCase {
    // Name inside the rtf folder of the test data. The part before the first dot also becomes the
    // name of the test case.
    const char *file;
    QStringList words;      // visible words in reading order
    QStringList macros;     // must appear verbatim in the HTML
    // Written the way it stands in the HTML, so an ampersand in the address appears here as &amp;.
    const char *link;       // href of the hyperlink
    const char *marked;     // the highlighted word
    QStringList pictures;   // fixture pictures, in document order
};

// Adds nothing to the gtest base; it exists so that TEST_P can run the same checks for each
// FixtureCase.
class RtfFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RtfFixture, WordsMacrosEmphasisAndPicturesSurvive)
{
    const FixtureCase &fc = GetParam();
    Converted out = convert(readFile(testDataPath(QStringLiteral("rtf/") + QLatin1String(fc.file))));

    expectInOrder(plainText(out.html), fc.words);
    // Searched in the raw HTML and not in the plain text: a macro with a tag in its middle would
    // still read correctly in plainText, but a later search and replace in the HTML would miss it.
    for (const QString &m : fc.macros)
        EXPECT_TRUE(out.html.contains(m)) << qPrintable(m);
    EXPECT_TRUE(out.html.contains(QLatin1String("href=\"") + QLatin1String(fc.link) + QLatin1Char('"')));
    // the page says how template.html is written (UTF-8), then the style rules
    EXPECT_TRUE(out.html.startsWith(QLatin1String("<meta charset=\"utf-8\">\n<style>")));

    QTextDocument doc;
    doc.setHtml(out.html);
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOfWord(doc, QStringLiteral("italic")).fontItalic());
    EXPECT_TRUE(formatOfWord(doc, QStringLiteral("underlined")).fontUnderline());
    // The word "words" is unformatted text in the fixtures. Checking it shows that bold and italic
    // end with their runs and do not spread over the rest of the paragraph.
    EXPECT_NE(formatOfWord(doc, QStringLiteral("words")).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatOfWord(doc, QStringLiteral("words")).fontItalic());
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("red")).foreground().color(), QColor(0xC0, 0, 0));
    EXPECT_EQ(formatOfWord(doc, QString::fromLatin1(fc.marked)).background().color(), QColor(0xFF, 0xFF, 0));

    // Pictures: byte-identical, in document order, one per picture (a WMF
    // fallback of the same picture is not a picture of its own).
    ASSERT_EQ(out.pictures.size(), static_cast<std::size_t>(fc.pictures.size()));
    // The size check above ends the test on a mismatch, so the index is valid in both lists.
    for (qsizetype i = 0; i < fc.pictures.size(); ++i) {
        const QString &name = fc.pictures[i];
        // Takes the extension with its dot from the fixture name: "red.png" gives ".png".
        EXPECT_EQ(out.pictures[i].extension, name.mid(name.lastIndexOf(u'.')));
        EXPECT_EQ(out.pictures[i].bytes, readFile(testDataPath(QStringLiteral("rtf/") + name))) << qPrintable(name);
    }
    const QStringList sources = imgSources(out.html);
    // QStringList(n, value) builds n equal entries, so two fixture pictures require exactly two
    // img tags, both with the placeholder. A picture left as a data address or an extra img for a
    // fallback fails here.
    EXPECT_EQ(sources, QStringList(fc.pictures.size(), QString::fromLatin1(kPicturePlaceholder)));
}

// The entries are filled by position, so their order must follow the fields of FixtureCase. The
// last argument names the cases: "letter_lo.rtf" becomes "letter_lo". Test names may hold just
// ASCII letters, digits and underscores, and two files must not share the part before the first
// dot.
INSTANTIATE_TEST_SUITE_P(
    Producers, RtfFixture,
    ::testing::Values(
        FixtureCase{"wordpad.rtf",
                    {"Welcome letter", "Dear [%COL_1%], thank you", "[%COL_3%] items", "This line has bold",
                     "italic", "underlined", "struck", "dark red", "marked words", QStringLiteral(u"Café crème € 5 & <more>"),
                     "tabbed", "next line", QStringLiteral(u"•"), "First point", QStringLiteral(u"•"),
                     "Second point with [%FILE_notes.txt%]", "Visit", "our shop", "today", "Item", "Price", "Tea",
                     "3.50", "Regards, [%COL_2%]"},
                    {"[%COL_1%]", "[%COL_2%]", "[%COL_3%]", "[%FILE_notes.txt%]"},
                    "https://example.com/offer?id=[%COL_1%]&amp;ref=wp", "marked",
                    {"red.png", "green.jpg"}},
        FixtureCase{"letter_lo.rtf",
                    {"Quarterly Letter", "Dear", "[%COL_2%]", "here is your summary", "Some words are", "bold",
                     "italic", "underlined", "red", "highlighted", "Your items", QStringLiteral(u"•"), "Green tea",
                     "Black coffee", "Mint [%COL_3%]", "1.", "Order", "2.", "Pay", "Name", "Count", "Price", "Tea",
                     "2", "3.50", "Total", "7.00", "Visit", "our shop", "today", "First picture", "Second picture",
                     "Sent on [%DATE%] with", "[%FILE_notes.txt%]"},
                    {"[%COL_1%]", "[%COL_2%]", "[%COL_3%]", "[%DATE%]", "[%FILE_notes.txt%]"},
                    "https://example.com/offer?id=[%COL_1%]&amp;ref=lo", "highlighted",
                    {"red.png", "green.jpg"}}),
    [](const auto &info) { return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString(); });

TEST(RtfToHtml, LibreOfficeTableKeepsGridAndMergedCell)
{
    const QString html = convert(readFile(testDataPath(QStringLiteral("rtf/letter_lo.rtf")))).html;
    EXPECT_EQ(html.count(QLatin1String("<table")), 1);
    EXPECT_EQ(html.count(QLatin1String("<tr>")), 3);
    // The blank after "<col" keeps a tag such as colgroup out of the count.
    EXPECT_EQ(html.count(QLatin1String("<col ")), 3);
    // "Total" spans the first two columns of the last row.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td width=\"\\d+\" colspan=\"2\"[^>]*>(<[^>]*>)*Total"))));
    EXPECT_TRUE(html.contains(QLatin1String("border:1px solid #000000")));
}

// ---- Merge macros stay one piece of text ----------------------------------

TEST(RtfToHtml, MacroSplitByProducerMarkupComesOutWhole)
{
    const QByteArray pieces[] = {
        "[%CO{\\lang1031 L_1%]}",
        "{\\insrsid1 [%CO}{\\insrsid2\\charrsid7 L_1%]}",
        "[%COL\\'5f1%]",
        "[%C{}OL_1%]",
        "[%COL_{\\*\\bkmkstart x}1{\\*\\bkmkend x}%]",
        "[%COL\\u95?1%]",
        "{\\f0 [%CO}\\lang1033\\noproof L_1{\\langfe1041 %]}",
        "[%CO\r\nL_1%]",
        "{\\b0 [%COL_}{\\i0 1%]}",
    };
    for (const QByteArray &piece : pieces) {
        // The surrounding words make the match strict: the text before, inside and after the macro
        // must come out as one run without any tag between.
        const QString html = convert(rtfDoc("\\pard\\f0 Hello " + piece + " there\\par")).html;
        EXPECT_TRUE(html.contains(QLatin1String("Hello [%COL_1%] there"))) << piece.constData() << "\n"
                                                                            << qPrintable(html);
    }
}

TEST(RtfToHtml, TextIsEscaped)
{
    const QString html = convert(rtfDoc("\\pard a & b <c> \\{d\\} \\\\e\\par")).html;
    EXPECT_TRUE(html.contains(QLatin1String("a &amp; b &lt;c&gt; {d} \\e"))) << qPrintable(html);
    EXPECT_EQ(plainText(html).trimmed(), QStringLiteral("a & b <c> {d} \\e"));
}

// ---- Characters and code pages --------------------------------------------

TEST(RtfToHtml, CodePagesAndUnicode)
{
    const struct {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"\\pard caf\\'e9 \\'80\\par", QStringLiteral(u"café €")},
        {"\\pard\\f2 \\'cf\\'f0\\'e8\\par", QStringLiteral(u"При")},
        {"\\pard\\f3 \\'82\\'a0\\'93\\'fa\\par", QStringLiteral(u"あ日")},
        {"\\pard \\u8364?\\u-10179?\\u-8704?\\par", QStringLiteral(u"€😀")},
        {"\\pard\\uc2 \\u1055\\'3f\\'3fx\\uc0\\u1056 y\\par", QStringLiteral(u"ПxРy")},
        {"\\pard{\\uc1\\u1057\\'3f}\\'3f\\par", QStringLiteral(u"С?")},
        {"\\pard\\f1 \\'b7\\'61\\f0  \\u61623?\\par", QStringLiteral(u"•α •")},
        // text both in the code page and in Unicode: once, from the Unicode part
        {"\\pard a{\\upr{b\\'e9}{\\*\\ud{\\uc0\\u1055\\u1088}}}c\\par", QStringLiteral(u"aПрc")},
        {"\\pard a\\~b\\emdash c\\endash d\\lquote e\\rquote\\ldblquote f\\rdblquote\\bullet\\par",
         QStringLiteral(u"a b—c–d‘e’“f”•")},
    };
    for (const auto &c : cases) {
        const QString html = convert(rtfDoc(c.rtf)).html;
        EXPECT_EQ(plainText(html).trimmed(), c.text) << c.rtf.constData();
    }
    // Needs the raw HTML, because plainText turns the no-break space into a plain one and the case
    // above cannot tell them apart.
    EXPECT_TRUE(convert(rtfDoc("\\pard a\\~b\\par")).html.contains(QStringLiteral(u"a\u00A0b")));
    // The document's code page comes from \ansicpg.
    const QString cyr = convert("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \\'c4\\'e0\\par}").html;
    // Font 0 names no character set here, so c4 and e0 are read in the document's code page 1251
    // and give two Cyrillic letters.
    EXPECT_EQ(plainText(cyr).trimmed(), QStringLiteral(u"Да"));
    // With \mac the bytes follow the Macintosh character set, in which 8e is é; code page 1252 has
    // another letter at that place.
    const QString mac = convert("{\\rtf1\\mac \\'8e\\par}").html;
    EXPECT_EQ(plainText(mac).trimmed(), QStringLiteral(u"é"));
}

// Characters of Symbol, Wingdings and Webdings, in runs of those fonts or in
// SYMBOL fields, reach the reader as the characters they look like; a field's
// stored result is not shown beside them.
TEST(RtfToHtml, SymbolFontCharactersBecomeWhatTheyLookLike)
{
    // A header of its own, because rtfDoc has no Wingdings or Webdings. It leaves the outer group
    // open; the loop below adds the closing brace after the case's text.
    const QByteArray fonts = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                             "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset2 Wingdings;}"
                             "{\\f3\\fnil\\fcharset2 Webdings;}}\n\\pard ";
    const struct {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\f1 a\\'b4\\'b0\\'ae}", QStringLiteral(u"α×°→")},
        {"{\\f1\\u945 ?}{\\f2 J\\'fc}{\\f3 a}", QStringLiteral(u"α☺✓✔")},
        {"x{\\field{\\*\\fldinst SYMBOL 174 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt {\\f1\\'ae}}}y",
         QStringLiteral(u"x→y")},
        {"{\\field{\\*\\fldinst SYMBOL 97}{\\fldrslt a}}{\\field{\\*\\fldinst SYMBOL 0xFC \\\\f Wingdings}}",
         QStringLiteral(u"α✓")},
        {"{\\field{\\*\\fldinst SYMBOL 169 \\\\f \"Arial\"}{\\fldrslt c}}{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}}",
         QStringLiteral(u"©€")},
    };
    for (const auto &c : cases) {
        const QString html = convert(fonts + c.rtf + "\\par}").html;
        EXPECT_EQ(plainText(html).trimmed(), c.text) << c.rtf.constData();
    }
}

// ---- Formatting -----------------------------------------------------------

TEST(RtfToHtml, CharacterAndParagraphFormatting)
{
    // Sizes in the input are twips, 1440 to the inch, except \fs, which counts half points. The
    // HTML and Qt use pixels at 96 to the inch, so 15 twips make one pixel. Each word has
    // formatting in its own group, which shows that a group's end restores the format before it.
    const QString html = convert(rtfDoc(
        "\\pard\\qc\\li720\\ri360\\sb240\\sa120 {\\b\\i\\ul\\strike all} {\\fs40 big} {\\cf1 dark} "
        "{\\highlight2 lit} {\\super up} {\\sub down} {\\v hidden}{\\caps caps}\\par"
        "\\pard\\qr right\\par\\pard\\qj\\fi-360\\li360 just\\par")).html;
    QTextDocument doc;
    doc.setHtml(html);
    const QTextCharFormat all = formatOfWord(doc, QStringLiteral("all"));
    EXPECT_EQ(all.fontWeight(), QFont::Bold);
    EXPECT_TRUE(all.fontItalic());
    EXPECT_TRUE(all.fontUnderline());
    EXPECT_TRUE(all.fontStrikeOut());
    // \fs40 is 40 half points, so 20 points.
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("big")).fontPointSize(), 20.0);
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("dark")).foreground().color(), QColor(0xC0, 0, 0));
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("lit")).background().color(), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("up")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("down")).verticalAlignment(), QTextCharFormat::AlignSubScript);
    // Hidden text has to be left out of the HTML's text altogether, not merely styled away.
    EXPECT_FALSE(doc.toPlainText().contains(QLatin1String("hidden")));
    // Capitals are made by a style, so the letters in the text stay as they were typed.
    EXPECT_TRUE(html.contains(QLatin1String("text-transform:uppercase")));

    const QTextBlock first = doc.find(QStringLiteral("all")).block();
    // The mask drops the vertical flags, which share the same alignment value.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // 720 twips are 36 points, or 48 pixels; \sb240 below is 12 points, or 16 pixels. These
    // convert to whole pixels, which allows an exact comparison of floating-point values.
    EXPECT_EQ(first.blockFormat().leftMargin(), 36.0 * 96 / 72);
    EXPECT_EQ(first.blockFormat().topMargin(), 12.0 * 96 / 72);
    EXPECT_EQ(doc.find(QStringLiteral("right")).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    const QTextBlockFormat just = doc.find(QStringLiteral("just")).block().blockFormat();
    EXPECT_EQ(just.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // \fi-360 is -18 points, or -24 pixels: a first line hanging to the left of the \li360 margin.
    EXPECT_EQ(just.textIndent(), -18.0 * 96 / 72);
}

// Right-to-left paragraphs (Hebrew, Arabic) keep their direction; \\pard and
// \\ltrpar end it.
TEST(RtfToHtml, RightToLeftParagraphsKeepTheirDirection)
{
    const QString html = convert(rtfDoc("\\pard\\rtlpar\\qr \\u1513?\\u1500?\\u1493?\\u1501? shalom\\par"
                                        "\\pard after pard\\par\\rtlpar again\\par\\ltrpar back\\par")).html;
    QTextDocument doc;
    doc.setHtml(html);
    // Searches for the text anywhere in a word and takes the first match. For "pard" that is the
    // paragraph "after pard", which follows the reset by \pard.
    const auto direction = [&doc](const char *word) {
        return doc.find(QLatin1String(word)).block().blockFormat().layoutDirection();
    };
    EXPECT_EQ(direction("shalom"), Qt::RightToLeft) << html.toStdString();
    // The direction is set a second time after having been reset, this time without a \pard before
    // it, and the next paragraph ends it with \ltrpar.
    EXPECT_EQ(direction("again"), Qt::RightToLeft);
    EXPECT_NE(direction("pard"), Qt::RightToLeft);
    EXPECT_NE(direction("back"), Qt::RightToLeft);
    // The Hebrew letters must stay in the order in which they are stored; the display order is
    // left to whoever draws the paragraph.
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("\u05e9\u05dc\u05d5\u05dd shalom")));
}

TEST(RtfToHtml, LineBreaksTabsAndEmptyParagraphs)
{
    // One blank after a control word belongs to that word. In "\par  lead" the first blank is
    // therefore eaten and the second is text, which HTML would drop at the start of a paragraph if
    // it were not written as &nbsp;.
    const QString html = convert(rtfDoc("\\pard one\\line two\\tab three\\par\\par  lead\\par")).html;
    EXPECT_TRUE(html.contains(QLatin1String("one<br>two<span class=\"tab\">\t</span>three")));
    EXPECT_TRUE(html.contains(QLatin1String("<p>&nbsp;</p>"))); // the empty paragraph is kept
    EXPECT_TRUE(html.contains(QLatin1String("<p>&nbsp;lead</p>"))); // a leading space does not collapse
    // Three paragraphs give four lines, because the br inside the first one also becomes a
    // newline. The kept empty paragraph shows as a single blank.
    EXPECT_EQ(plainText(html).split(u'\n'), QStringList({"one", "two\tthree", " ", " lead"}));
}

TEST(RtfToHtml, ParagraphStylesGiveTheStartingFormat)
{
    // s5 names its base first and adds to it (LibreOffice); s6 lists its
    // properties before its base (Word) and keeps them.
    const QString html = convert(rtfDoc("{\\stylesheet{\\s0\\fs22\\sa200\\cf1 Normal;}"
                                        "{\\s5\\sbasedon0\\snext5\\qc\\b List;}"
                                        "{\\s6\\fs40\\sa0\\sbasedon0 Heading;}}"
                                        "\\pard\\plain\\s5 styled {\\i more}\\par"
                                        "\\pard\\plain\\s6 head\\par"
                                        "\\pard\\plain plain\\par")).html;
    QTextDocument doc;
    doc.setHtml(html);
    // Nothing but the style number is given in the text, so everything checked for this word comes
    // from the stylesheet: bold from s5 itself, 11 points (\fs22) and the red colour from its base
    // s0.
    const QTextCharFormat styled = formatOfWord(doc, QStringLiteral("styled"));
    EXPECT_EQ(styled.fontPointSize(), 11.0);
    EXPECT_EQ(styled.fontWeight(), QFont::Bold);
    EXPECT_EQ(styled.foreground().color(), QColor(0xC0, 0, 0));
    // Formatting in a group adds to the style's format and does not replace it.
    EXPECT_TRUE(formatOfWord(doc, QStringLiteral("more")).fontItalic());
    const QTextBlockFormat block = doc.find(QStringLiteral("styled")).block().blockFormat();
    EXPECT_EQ(block.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The space after comes from the base style: 200 twips are 13.33 pixels, and the HTML holds
    // whole pixels, so 13.
    EXPECT_EQ(block.bottomMargin(), 13);
    EXPECT_EQ(formatOfWord(doc, QStringLiteral("head")).fontPointSize(), 20.0);
    // s6 sets \sa0 before it names its base. The base's \sa200 must not overwrite it, although it
    // is read later.
    EXPECT_EQ(doc.find(QStringLiteral("head")).block().blockFormat().bottomMargin(), 0);
    // \pard and \plain without a style number bring back the unstyled format, so the bold of the
    // earlier style does not linger.
    EXPECT_NE(formatOfWord(doc, QStringLiteral("plain")).fontWeight(), QFont::Bold);
    EXPECT_FALSE(doc.toPlainText().contains(QLatin1String("Normal")));
}

TEST(RtfToHtml, ContextualSpacingBetweenParagraphsOfOneStyle)
{
    // Spacing between two neighbours is dropped when they have the same style and ask for it. 300
    // twips are 20 pixels. The gap between "one" and "two" (both s2) goes on both sides, the gap
    // between "two" and "three" stays, and so does the one after "three", whose successor names no
    // style. The space after a paragraph can thus be settled just when the next one is known.
    const QString html = convert(rtfDoc("\\pard\\s2\\sa300\\contextualspace one\\par"
                                        "\\pard\\s2\\sb300\\sa300\\contextualspace two\\par"
                                        "\\pard\\s3\\sb300\\sa300\\contextualspace three\\par"
                                        "\\pard\\sb300 four\\par")).html;
    QTextDocument doc;
    doc.setHtml(html);
    auto block = [&doc](const char *word) { return doc.find(QString::fromLatin1(word)).block().blockFormat(); };
    EXPECT_EQ(block("one").bottomMargin(), 0);
    EXPECT_EQ(block("two").topMargin(), 0);
    EXPECT_EQ(block("two").bottomMargin(), 20); // the next paragraph has another style
    EXPECT_EQ(block("three").topMargin(), 20);
    EXPECT_EQ(block("three").bottomMargin(), 20);
    EXPECT_EQ(block("four").topMargin(), 20);
}

TEST(RtfToHtml, HyperlinkFields)
{
    // Three kinds of fields: an address with a tooltip switch, a jump inside the document through
    // \l, and a field that is no link. The first instruction sits in an extra group, and its
    // doubled backslashes are RTF escapes for one backslash in the instruction.
    const QString html = convert(rtfDoc(
        "\\pard {\\field{\\*\\fldinst {HYPERLINK \"mailto:a@b.example?subject=x&y\" \\\\o \"tip\"}}"
        "{\\fldrslt {\\ul mail}{ us}}} and "
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt up}} and "
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par")).html;
    // The result consists of an underlined and a plain run, yet it has to become one link around
    // both and not two links side by side. The tooltip is dropped, and the ampersand in the
    // address is escaped.
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"mailto:a@b.example?subject=x&amp;y\"><u>mail</u> us</a>")))
        << qPrintable(html);
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"#top\">up</a>")));
    // The PAGE field is not evaluated: its stored result 7 is shown as ordinary text.
    EXPECT_EQ(plainText(html).trimmed(), QStringLiteral("mail us and up and 7"));
}

// ---- Tracked changes ------------------------------------------------------

TEST(RtfToHtml, TrackedDeletionsAreLeftOutAndInsertionsStay)
{
    // LibreOffice's save of a price changed from 100 to 90 and of a macro
    // with a deleted letter inside it.
    const QString saved = plainText(convert(readFile(testDataPath(QStringLiteral("templates/lo-features.rtf")))).html);
    EXPECT_TRUE(saved.contains(QLatin1String("The price is 90 EUR, dear [%COL_1%]."))) << qPrintable(saved);

    // The same complete picture that other tests expect to come out; here it stands inside a
    // deleted run.
    const QByteArray picture = "{\\pict\\pngblip\\picw1\\pich1 " + hex(kPng) + "}";
    const struct {
        QByteArray body;
        const char *text;
    } cases[] = {
        {"price {\\deleted\\revauthdel1 100}{\\revised\\revauth1 90} EUR\\par", "price 90 EUR"},
        {"[%CO{\\deleted X}L_1%]\\par", "[%COL_1%]"},
        {"a\\deleted b\\deleted0 c\\par", "ac"},
        {"unicode {\\deleted \\u8364?\\'80}kept\\par", "unicode kept"},
        // a deleted paragraph mark joins two paragraphs
        {"first{\\deleted \\par}second\\par", "firstsecond"},
        {"pic{\\deleted " + picture + "}gone\\par", "picgone"},
    };
    for (const auto &c : cases) {
        const Converted out = convert(rtfDoc("\\pard " + c.body));
        EXPECT_EQ(plainText(out.html).trimmed(), QString::fromUtf8(c.text)) << c.body.constData();
        // A deleted picture must not reach the callback at all, or a caller that stores pictures
        // would keep one that no img refers to.
        EXPECT_TRUE(out.pictures.empty()) << c.body.constData();
    }
}

// ---- Notes ----------------------------------------------------------------

TEST(RtfToHtml, NotesFollowTheBodyNumberedAsTheirMarks)
{
    // LibreOffice: two footnotes and an endnote, each mark a \\chftn before
    // the note's group.
    const QString html = convert(readFile(testDataPath(QStringLiteral("templates/lo-features.rtf")))).html;
    // The dot does not match a newline, so the three marks must stand on the same line of the HTML
    // and in this order. Footnotes and endnotes are counted apart: the endnote starts its own
    // series with a small roman i.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("note<sup>1</sup>.*another<sup>2</sup>.*endnote<sup>i</sup>"))))
        << html.toStdString();
    // The rule separates the notes from the body.
    const qsizetype rule = html.indexOf(QLatin1String("<hr>"));
    // Stops the test when the rule is missing, since indexOf then gives -1 and the part taken
    // below would not be the notes. It also requires the rule to come after the body's last words.
    ASSERT_GT(rule, html.indexOf(QLatin1String("Regards")));
    QString notes = plainText(html.mid(rule));
    // Blanks are removed so that the gap between a mark and its text does not matter; newlines
    // stay, as the lines are split on them.
    notes.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}]")));
    EXPECT_EQ(notes.split(u'\n', Qt::SkipEmptyParts),
              QStringList({"1Firstfootnotetext.", "2Secondfootnotetext.", "iTheendnotetext."}));

    // Word's way (the mark in a group of its own), numbering words, a note in
    // a note, a deleted note, text after the note in the same paragraph.
    const QByteArray word =
        "\\ftnnalc\\aftnnar\\aftnstart4\\pard a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} one"
        "{\\footnote inner}\\par two\\par}b{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} end}c"
        "{\\deleted{\\super\\chftn}{\\footnote gone}}\\par";
    // The settings ask for letters on footnotes (\ftnnalc), Arabic numbers on endnotes (\aftnnar)
    // and a first endnote number of 4. The note with \ftnalt is an endnote. The body therefore
    // reads a, mark a, b, mark 4, c.
    const QString made = convert(rtfDoc(word)).html;
    QString text = plainText(made);
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}]")));
    // The expected list also shows what must be absent: the note inside a note, and the deleted
    // note with its mark. The footnote's second paragraph is a line of its own without a number.
    EXPECT_EQ(text.split(u'\n', Qt::SkipEmptyParts), QStringList({"aab4c", "aone", "two", "4end"})) << made.toStdString();
}

// ---- Lists ----------------------------------------------------------------

TEST(RtfToHtml, ListsFromTheListTableWhenNoMarkerIsWritten)
{
    const QByteArray lists =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'04\\'00.\\'01);}"
        "{\\levelnumbers\\'01\\'03;}}\\listid10}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1}\\listid20}}"
        "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid20\\listoverridecount0\\ls2}}\n";
    // "beta" and "sub two" have no \pard, so they keep the list settings of the paragraph before
    // and count on.
    const QString html = convert(rtfDoc(lists +
                                        "\\pard\\ls1\\fi-360\\li720 alpha\\par beta\\par"
                                        "\\pard\\ls1\\ilvl1 sub one\\par sub two\\par"
                                        "\\pard\\ls1 gamma\\par"
                                        "\\pard\\ls2 dot\\par"))
                             .html;
    const QStringList lines = plainText(html).split(u'\n');
    // Must hold before the lines are read by index.
    ASSERT_EQ(lines.size(), 6) << qPrintable(html);
    // The count begins at 3 because of \levelstartat3.
    EXPECT_EQ(lines[0], QStringLiteral("3. alpha"));
    EXPECT_EQ(lines[1], QStringLiteral("4. beta"));
    EXPECT_EQ(lines[2], QStringLiteral("4.a) sub one"));
    EXPECT_EQ(lines[3], QStringLiteral("4.b) sub two"));
    // The sub-items do not disturb the outer count: after 4 with its a and b comes 5.
    EXPECT_EQ(lines[4], QStringLiteral("5. gamma"));
    EXPECT_EQ(lines[5], QStringLiteral(u"• dot"));
    // The label gets the width of the hanging indent: \fi-360 is 24 pixels, which lines up the
    // text after labels of different lengths.
    EXPECT_TRUE(html.contains(QLatin1String("<span class=\"lm\" style=\"min-width:24px\">")));
}

TEST(RtfToHtml, ListsAndHeadingsAsLibreOfficeShowsThem)
{
    // LibreOffice's save of a document and its own text export of it: list
    // labels with prefixes and suffixes, numbered headings, bullets.
    auto compact = [](QString text) {
        // Besides blanks and no-break spaces this drops U+FEFF, the byte order mark a text file
        // may begin with, which would otherwise stick to the first expected line.
        text.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}\\x{FEFF}]")));
        return text;
    };
    QStringList expected;
    for (const QString &line : QString::fromUtf8(readFile(testDataPath(QStringLiteral("templates/lo-features.txt"))))
                                   .split(u'\n', Qt::SkipEmptyParts)) {
        // Lines with nothing but blanks carry no text to look for. The line about the price
        // belongs to the tracked change, which has a test of its own.
        if (!compact(line).isEmpty() && !line.contains(QLatin1String("price")))
            expected << compact(line);
    }
    const QString html = convert(readFile(testDataPath(QStringLiteral("templates/lo-features.rtf")))).html;
    // Both sides go through compact, so differences in spacing cannot fail the comparison. That
    // also hides spacing errors, which is why one label is checked uncompacted below.
    expectInOrder(compact(plainText(html)), expected);
    // the blank inside a label stays, the ones around it go
    EXPECT_TRUE(plainText(html).contains(QStringLiteral("Step 1) Open the box"))) << html.toStdString();
}

TEST(RtfToHtml, WrittenMarkersWinOverTheListTable)
{
    // Both ways of storing a finished marker are covered: \listtext and the older \pntext with a
    // Symbol bullet. The list table would label the first paragraph "1.", so "(i)" shows which
    // source was used. The \pn group describes the older list and must not print its own bullet.
    const QString html = convert(rtfDoc(
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
        "\\pard{\\listtext\\pard\\plain (i)\\tab}\\ls1\\fi-360\\li720\\fs20 first\\par\\fs24 "
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}second\\par")).html;
    const QStringList lines = plainText(html).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // The tab that ends the marker shows as one blank between label and text.
    EXPECT_EQ(lines[0], QStringLiteral("(i) first"));
    // A marker written with \plain is drawn like its paragraph's mark.
    QTextDocument doc;
    doc.setHtml(html);
    // \plain inside the marker resets the size there, yet the marker is expected at the 10 points
    // that \fs20 gives the paragraph.
    EXPECT_EQ(doc.find(QStringLiteral("(i)")).charFormat().fontPointSize(), 10.0);
    EXPECT_EQ(lines[1], QStringLiteral(u"• second"));
}

// ---- Tables ---------------------------------------------------------------

TEST(RtfToHtml, TablesWithWidthsAndMergedCells)
{
    // Row 1: three cells; row 2: the first two as one wide cell (Word's way),
    // the third merged down into row 3 (\clvmgf/\clvmrg); row 4 uses the
    // old \clmgf/\clmrg way.
    const QString html = convert(rtfDoc(
        "\\trowd\\trgaph108\\cellx1440\\cellx2880\\cellx4320\\pard\\intbl a\\cell b\\cell c\\cell\\row"
        "\\trowd\\cellx2880\\clvmgf\\cellx4320\\pard\\intbl wide\\cell tall\\cell\\row"
        "\\trowd\\cellx1440\\cellx2880\\clvmrg\\cellx4320\\pard\\intbl d\\cell e\\cell\\cell\\row"
        "\\trowd\\clmgf\\cellx1440\\clmrg\\cellx2880\\cellx4320\\pard\\intbl old\\cell\\cell f\\cell\\row"
        "\\pard after\\par")).html;
    EXPECT_EQ(html.count(QLatin1String("<tr>")), 4);
    // The cell edges at 1440, 2880 and 4320 twips make three columns of 96 pixels. The grid is
    // built from the edges of all four rows, since the second row has no edge at 1440.
    EXPECT_EQ(html.count(QLatin1String("<col style=\"width:96px\">")), 3);
    // This cell has no merge words: its right edge at 2880 alone makes it cover two columns, so
    // 192 pixels.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td width=\"192\" colspan=\"2\"><p>wide</p>"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td width=\"96\" rowspan=\"2\"><p>tall</p>"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td width=\"192\" colspan=\"2\"><p>old</p>"))));
    // Cells by row: three, then the wide and the tall one, then d and e, then the merged one and
    // f. A cell merged into another, whether from above or from the left, gets no td; an extra one
    // would push the row out of its columns.
    EXPECT_EQ(html.count(QLatin1String("<td")), 3 + 2 + 2 + 2);
    expectInOrder(plainText(html), {"a", "b", "c", "wide", "tall", "d", "e", "old", "f", "after"});
    EXPECT_LT(html.indexOf(QLatin1String("</table>")), html.indexOf(QLatin1String("after")));
}

// A table in a cell (\\itap 2, \\nestcell, \\nestrow, its row definition in
// \\nesttableprops) stays a table inside that cell, as Word writes it.
TEST(RtfToHtml, NestedTablesStayInTheirCell)
{
    // The row definition comes after the cells it describes. The \nonesttables group is meant for
    // readers that do not know nested tables; reading it here would add a stray paragraph.
    const QByteArray innerRow = "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}";
    const QString html = convert(rtfDoc(
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 outer\\cell"
        "\\pard\\intbl\\itap2 ia\\nestcell ib\\nestcell" + innerRow
        + "\\pard\\intbl\\itap2 ic\\nestcell id\\nestcell" + innerRow
        + "\\pard\\intbl\\itap1 below\\cell\\trowd\\cellx3000\\cellx6000\\row"
          "\\pard after\\par")).html;
    ASSERT_EQ(html.count(QLatin1String("<table")), 2) << qPrintable(html);
    // Searching from one past the first table finds the inner one, and the first closing tag after
    // it is the inner table's own.
    const qsizetype inner = html.indexOf(QLatin1String("<table"), html.indexOf(QLatin1String("<table")) + 1);
    const qsizetype innerEnd = html.indexOf(QLatin1String("</table>"), inner);
    const QString innerHtml = html.mid(inner, innerEnd - inner);
    EXPECT_EQ(innerHtml.count(QLatin1String("<tr")), 2);
    EXPECT_EQ(innerHtml.count(QLatin1String("<td")), 4);
    expectInOrder(innerHtml, {"ia", "ib", "ic", "id"});
    // the inner table sits in the outer row's second cell, before that cell's own text
    EXPECT_EQ(html.left(inner).count(QLatin1String("<td")), 2);
    EXPECT_GT(html.indexOf(QLatin1String("below")), innerEnd);
    // The 8 is the length of "</table>". The first "</td>" after the inner table closes the outer
    // cell, so "below" has to stand between the two.
    EXPECT_LT(html.indexOf(QLatin1String("below")), html.indexOf(QLatin1String("</td>"), innerEnd + 8));
    // One outer row and two inner ones. More would mean that an inner row had ended up in the
    // outer table as well.
    EXPECT_EQ(html.count(QLatin1String("<tr")), 3);
    expectInOrder(plainText(html), {"outer", "ia", "ib", "ic", "id", "below", "after"});
}

TEST(RtfToHtml, CellParagraphsAndWord2000RowProperties)
{
    // Word 2000 and later repeat the row properties after the cells.
    const QString html = convert(rtfDoc(
        "\\pard\\intbl one\\par two\\cell{\\b three}\\cell"
        "\\pard\\intbl{\\trowd\\trleft-108\\clcbpat2\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\\cellx2000\\cellx4000\\row}"
        "\\pard text\\par")).html;
    // The row starts at -108, so its first cell is 2108 twips or 140.5 pixels wide, rounded to
    // 141, and the second is 2000 twips or 133. The border of 30 twips is 2 pixels. Border and
    // fill stand before the first \cellx, so they belong to the first cell alone. As all this is
    // read after the text of the cells, the text has to be held back until \row.
    EXPECT_TRUE(html.contains(QLatin1String("<td width=\"141\" style=\"border-bottom:2px solid #c00000;background-color:#ffff00;\">"
                                            "<p>one</p>\n<p>two</p>\n</td><td width=\"133\"><p><b>three</b></p>")))
        << qPrintable(html);
}

// ---- Text boxes -----------------------------------------------------------

// The lines a reader sees, blanks at their ends left out.
QStringList visibleLines(const QString &html)
{
    QStringList lines;
    for (const QString &line : plainText(html).split(u'\n'))
        lines << line.trimmed();
    // Just the blank lines at the end go. Those in the middle are kept and compared, as between
    // "Second cell" and "Last paragraph.".
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A text box is a block of its own after the paragraph that anchors it, once,
// with the formatting of its paragraphs: LibreOffice's save of a text frame and
// a drawn shape with text, and boxes written the way Word writes them.
TEST(RtfToHtml, TextBoxesFollowTheirAnchorParagraph)
{
    const struct {
        const char *file;
        QStringList lines;
        // Texts to look up in the result: bold takes a whole word for formatOfWord, while the
        // other two are found by a plain search and may hold several words. The text in red is
        // expected to be italic too.
        const char *bold, *centred, *red;
    } cases[] = {
        {"textboxes_lo.rtf",
         {"Before the box.", "Anchor starts and anchor ends.", "Boxed title", "Second red words for [%COL_1%]",
          "Shape anchor here.", "Shape words", "After the box."},
         "Boxed", "Boxed title", "red"},
        {"textboxes_word.rtf",
         {"First paragraph.", "Anchor before the shape and after it.", "Word box title", "Box line for [%COL_2%]",
          "Group anchor.", "Left member", "Right member", "Picture-frame anchor.", "Frame text", "Word 6 anchor.",
          "Old drawing text", "Cell anchor", "Cell box", "Second cell", "", "Last paragraph."},
         "Word", "Word box title", "[%COL_2%]"},
    };
    // The trace adds the file name to any failure inside the loop, whose checks are the same for
    // both files.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Converted out = convert(readFile(testDataPath(QStringLiteral("rtf/") + QLatin1String(c.file))));
        EXPECT_EQ(visibleLines(out.html), c.lines) << qPrintable(out.html);
        EXPECT_TRUE(out.pictures.empty()); // the fallback picture of a shape in \shppict stays out

        QTextDocument doc;
        doc.setHtml(out.html);
        EXPECT_EQ(formatOfWord(doc, QString::fromLatin1(c.bold)).fontWeight(), QFont::Bold);
        const QTextCursor centred = doc.find(QString::fromLatin1(c.centred));
        // Needed before the cursor is used: a null one would report default formats and hide that
        // the text is missing.
        ASSERT_FALSE(centred.isNull());
        EXPECT_TRUE(centred.blockFormat().alignment() & Qt::AlignHCenter);
        const QTextCursor red = doc.find(QString::fromLatin1(c.red));
        ASSERT_FALSE(red.isNull());
        EXPECT_EQ(red.charFormat().foreground().color(), QColor(0xC0, 0, 0));
        EXPECT_TRUE(red.charFormat().fontItalic());
    }
    // A box anchored in a cell stays in that cell.
    const QString word = convert(readFile(testDataPath(QStringLiteral("rtf/textboxes_word.rtf")))).html;
    EXPECT_TRUE(word.contains(QLatin1String("<p>Cell anchor</p>\n<p>Cell box</p>\n</td>"))) << qPrintable(word);
}

TEST(RtfToHtml, TextBoxCases)
{
    const QByteArray pict = "{\\pict\\pngblip " + hex(kPng) + "}";
    const struct {
        const char *what;
        QByteArray body;
        QStringList lines;
        // Rows may leave out the last two fields. This one is then null and the search is skipped,
        // and pictures is 0, so such a row also demands that no picture comes out.
        const char *absent; // not in the HTML
        int pictures;
    } cases[] = {
        {"mid-paragraph", "\\pard one {\\shp{\\*\\shpinst{\\shptxt \\pard box\\par}}}two\\par", {"one two", "box"}},
        {"no closing marks", "\\pard end{\\shp{\\*\\shpinst{\\shptxt last}}}", {"end", "last"}},
        {"the shown text replaces the fallback",
         "\\pard a{\\shp{\\*\\shpinst{\\shptxt B\\par}}{\\shprslt FALLBACK}}\\par", {"a", "B"}, "FALLBACK"},
        {"a shape without text shows its fallback drawing object",
         "\\pard a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx"
         "{\\dptxbxtext old\\par}\\dpx0}}}\\par",
         {"a", "old"}},
        {"hidden and deleted anchors take their boxes along",
         "\\pard a{\\v{\\shp{\\*\\shpinst{\\shptxt HIDDEN\\par}}{\\shprslt FALLBACK}}}b"
         "{\\deleted{\\shp{\\*\\shpinst{\\shptxt GONE\\par}}}}\\par",
         {"ab"}, "FALLBACK"},
        {"anchor formatting stays out of the box",
         "\\pard\\qc\\li720 centred{\\shp{\\*\\shpinst{\\shptxt plain\\par}}}\\par", {"centred", "plain"},
         "class=\"p1\">plain"},
        {"a link around the shape does not take the box",
         "\\pard{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt link{\\shp{\\*\\shpinst{\\shptxt boxed\\par}}}}}"
         "\\par",
         {"link", "boxed"}, "<a href=\"http://x/\">boxed"},
        {"a box in a box", "\\pard a{\\shp{\\*\\shpinst{\\shptxt outer{\\shp{\\*\\shpinst{\\shptxt inner\\par}}}\\par}}}\\par",
         {"a", "outer", "inner"}},
        {"a footnote in a box",
         "\\pard a{\\shp{\\*\\shpinst{\\shptxt box{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} fn\\par}\\par}}}\\par",
         {"a", "box1", "", "1 fn"}},
        {"a box in a footnote",
         "\\pard a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} fn{\\shp{\\*\\shpinst{\\shptxt nb\\par}}}\\par}\\par",
         {"a1", "", "1 fn", "nb"}},
        {"LibreOffice's text of a drawn shape",
         "\\pard a{\\shp{\\*\\shpinst{\\sp{\\sn gtextUNICODE}{\\sv Word\\u233?Art}}}}\\par", {"a", "WordéArt"}},
        {"the pictures of a group's shapes replace the group's fallback",
         "\\pard a{\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + pict + "}}}}"
         "{\\shp{\\*\\shpinst{\\shptxt member\\par}}}}{\\shprslt FALLBACK}}\\par",
         {QStringLiteral(u"a\uFFFC"), "member"}, "FALLBACK", 1},
        {"a shape in \\shppict replaces the \\nonshppict picture",
         "\\pard a{\\*\\shppict{\\shp{\\*\\shpinst{\\shptxt framed\\par}}}}{\\nonshppict" + pict + "}\\par",
         {"a", "framed"}},
    };
    // An empty line in a row's expected text is the gap between the body and the notes. U+FFFC in
    // the group row is the picture as plainText shows it. The mid-paragraph row shows the order in
    // which text is written: the anchor paragraph is finished first, "one two", and the box
    // follows it.
    for (const auto &c : cases) {
        const Converted out = convert(rtfDoc(c.body));
        EXPECT_EQ(visibleLines(out.html), c.lines) << c.what << "\n" << qPrintable(out.html);
        // Looks in the HTML, because the unwanted thing may be markup: the anchor's paragraph
        // class on the box, or the anchor's link around it.
        if (c.absent)
            EXPECT_FALSE(out.html.contains(QLatin1String(c.absent))) << c.what;
        EXPECT_EQ(out.pictures.size(), static_cast<std::size_t>(c.pictures)) << c.what;
    }
}

// ---- Pictures -------------------------------------------------------------

TEST(RtfToHtml, PictureKindsGetTheirFiles)
{
    const QByteArray jpeg = readFile(testDataPath(QStringLiteral("rtf/green.jpg")));
    // Metafiles this reader cannot draw keep their own kind: an EMF without a
    // frame, a WMF of an unknown version.
    const QByteArray emf = QByteArray::fromHex("01000000") + QByteArray(36, '\0') + " EMF" + QByteArray(40, '\x11');
    // 2x2 24-bit DIB, bottom-up, with a red and a blue row.
    const QByteArray dib = QByteArray::fromHex("28000000" "02000000" "02000000" "0100" "1800" "00000000"
                                               "10000000" "00000000" "00000000" "00000000" "00000000"
                                               "0000ff0000ff0000" "ff0000ff00000000");
    // Windows metafile: header, SETWINDOWORG(0,0), SETWINDOWEXT(200 x 100), EOF.
    const QByteArray wmf = QByteArray::fromHex("010009000002110000000000080000000000"
                                               "050000000b0200000000"
                                               "050000000c026400c800"
                                               "030000000000");
    // The order of the pictures here is the order of the extensions expected below. The last one
    // has raw bytes: \bin gives their exact number, and one blank separates it from them. It names
    // no picture kind, so its type has to be found from its content.
    const QByteArray rtf = rtfDoc(
        "\\pard {\\pict\\pngblip\\picw1\\pich1 " + hex(kPng) + "}"
        "{\\pict\\jpegblip\\picwgoal480\\pichgoal360\\picscalex50\\picscaley50 " + hex(jpeg) + "}"
        "{\\pict\\emfblip\\picw2000\\pich1000 " + hex(emf) + "}"
        "{\\pict\\dibitmap0\\picw2\\pich2 " + hex(dib) + "}"
        "{\\pict\\wmetafile8\\picw3528\\pich1764\\picwgoal2000\\pichgoal1000 " + hex(wmf) + "}"
        "{\\pict\\picw1\\pich1\\bin" + QByteArray::number(kPng.size()) + " " + kPng + "}\\par");
    // With false the callback leaves the bytes in place, so the same run also shows the data
    // addresses.
    const Converted out = convert(rtf, false);
    ASSERT_EQ(out.pictures.size(), 6u);
    const char *extensions[] = {".png", ".jpg", ".emf", ".bmp", ".wmf", ".png"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out.pictures[i].extension, QLatin1String(extensions[i])) << i;
    EXPECT_EQ(out.pictures[0].bytes, kPng);
    EXPECT_EQ(out.pictures[1].bytes, jpeg);
    EXPECT_EQ(out.pictures[2].bytes, emf);
    EXPECT_EQ(out.pictures[5].bytes, kPng);

    // The DIB became a .bmp file that an image reader opens.
    const QByteArray &bmp = out.pictures[3].bytes;
    // A DIB lacks the 14-byte header that makes it a file. The header is put in front and the DIB
    // follows unchanged.
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(bmp.mid(14), dib);
    const QImage image = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(2, 2));
    // The rows are stored bottom-up: the red one comes first in the data and ends up as the lower
    // row, y = 1.
    EXPECT_EQ(image.pixelColor(0, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));

    // The metafile got a placeable header: key, bounding box from the
    // window extent, units per inch from the shown size, checksum.
    const QByteArray &placeable = out.pictures[4].bytes;
    ASSERT_EQ(placeable.size(), wmf.size() + 22);
    EXPECT_EQ(placeable.mid(22), wmf);
    // Reads a 16-bit number with its low byte first. The casts to quint8 keep bytes above 0x7f
    // from turning negative.
    auto word = [&placeable](int at) {
        return static_cast<quint16>(static_cast<quint8>(placeable[at]) | (static_cast<quint8>(placeable[at + 1]) << 8));
    };
    EXPECT_EQ(word(0), 0xCDD7);
    EXPECT_EQ(word(2), 0x9AC6);
    EXPECT_EQ(word(10), 200);
    EXPECT_EQ(word(12), 100);
    // 200 units are shown 2000 twips wide, which is 2000 / 1440 inch, so 144 units to the inch.
    EXPECT_EQ(word(14), 200 * 1440 / 2000);
    quint16 checksum = 0;
    // The checksum is the XOR of the ten words before it, at offsets 0 to 18, and is stored at 20.
    for (int at = 0; at < 20; at += 2)
        checksum ^= word(at);
    EXPECT_EQ(word(20), checksum);

    // Pictures the callback leaves alone stay complete data addresses.
    const QStringList sources = imgSources(out.html);
    ASSERT_EQ(sources.size(), 6);
    EXPECT_EQ(sources[0], QLatin1String("data:image/png;base64,") + QString::fromLatin1(kPng.toBase64()));
    EXPECT_EQ(sources[1], QLatin1String("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64()));
    // Shown size of the JPEG: the goal of 480 by 360 twips scaled to 50 percent is 240 by 180
    // twips, or 16 by 12 pixels.
    EXPECT_TRUE(out.html.contains(QLatin1String("width=\"16\" height=\"12\"")));
}

TEST(RtfToHtml, WordPadMetafilePicturesBecomePng)
{
    // The size of the PNG and the shown size are separate things: the bitmap stays 4 by 3 pixels
    // and is shown at 80 by 60, while the drawing is rendered at the 200 by 100 at which it is
    // shown.
    const struct {
        const char *file;
        QSize size;
        std::vector<std::pair<QPoint, QColor>> pixels; // an alpha of 0: nothing drawn there
        const char *shown;
    } cases[] = {
        // a pasted bitmap: the metafile's one bitmap, at its own pixel size
        {"wordpad-bitmap.rtf", {4, 3},
         {{{0, 0}, QColor(255, 0, 0)}, {{3, 0}, QColor(255, 255, 0)}, {{1, 1}, QColor(255, 0, 255)},
          {{3, 2}, QColor(128, 128, 128)}},
         "width=\"80\" height=\"60\""},
        // a drawing: drawn at the size it is shown
        {"wordpad-vector.rtf", {200, 100},
         {{{50, 50}, QColor(255, 0, 0)}, {{150, 70}, QColor(0, 0, 255)}, {{5, 5}, QColor(0, 0, 0, 0)}},
         "width=\"200\" height=\"100\""},
    };
    for (const auto &c : cases) {
        const Converted out = convert(readFile(testDataPath(QStringLiteral("metafile/") + QLatin1String(c.file))));
        ASSERT_EQ(out.pictures.size(), 1u) << c.file;
        EXPECT_EQ(out.pictures[0].extension, QStringLiteral(".png")) << c.file;
        const QImage image = QImage::fromData(out.pictures[0].bytes, "PNG");
        ASSERT_EQ(image.size(), c.size) << c.file;
        for (const auto &[at, colour] : c.pixels) {
            // For a clear pixel just the alpha is compared. Its red, green and blue have no
            // visible meaning, and comparing whole colours would make them count.
            if (colour.alpha() == 0)
                EXPECT_EQ(image.pixelColor(at).alpha(), 0) << c.file;
            else
                EXPECT_EQ(image.pixelColor(at), colour) << c.file << " " << at.x() << "," << at.y();
        }
        EXPECT_TRUE(out.html.contains(QLatin1String(c.shown))) << c.file;
        expectInOrder(plainText(out.html), {QStringLiteral("Before the picture"), QStringLiteral("After the picture")});
    }
}

TEST(RtfToHtml, DeviceDependentBitmapBecomesBmp)
{
    // 3x2 monochrome DDB, rows top-down padded to 16 bits: 101 / 010.
    const QByteArray ddb = QByteArray::fromHex("a000" "4000");
    // In one row three pixels take three bits but fill two bytes, as \wbmwidthbytes2 says. a0
    // starts with the bits 101 and 40 with 010.
    const Converted out = convert(rtfDoc("{\\pict\\wbitmap0\\picw3\\pich2\\wbmbitspixel1\\wbmplanes1"
                                         "\\wbmwidthbytes2 " + hex(ddb) + "}\\par"));
    ASSERT_EQ(out.pictures.size(), 1u);
    EXPECT_EQ(out.pictures[0].extension, QLatin1String(".bmp"));
    const QImage image = QImage::fromData(out.pictures[0].bytes, "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(3, 2));
    // A set bit is white and a clear one black, and the first stored row is the top one, unlike in
    // the DIB above.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
}

TEST(RtfToHtml, EachPictureOnceInDocumentOrder)
{
    // Capital letters tag the pictures that must come out. Small ones tag other forms of the same
    // picture, or the one in the page header, and must not appear.
    auto png = [](char tag) {
        QByteArray b = kPng;
        b.append(tag); // trailing bytes tell the pictures apart
        return hex(b);
    };
    const QByteArray rtf = rtfDoc(
        "\\pard one{\\*\\shppict{\\pict\\pngblip " + png('A') + "}}{\\nonshppict{\\pict\\wmetafile8 " + png('a') + "}}"
        " two{\\nonshppict{\\pict\\pngblip " + png('B') + "}}"
        " three{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png('C')
        + "}}}}{\\shprslt{\\*\\do\\dobxcolumn}{\\pict\\wmetafile8 " + png('c') + "}}}"
        " four{\\object\\objemb{\\*\\objdata 0102}{\\result{\\pict\\pngblip " + png('D') + "}}}"
        "{\\header {\\pict\\pngblip " + png('h') + "}}\\par");
    const Converted out = convert(rtf);
    // B counts although it stands in \nonshppict, because no \shppict before it offers the same
    // picture. The forms tagged a and c are dropped in favour of A and C.
    ASSERT_EQ(out.pictures.size(), 4u);
    const char tags[] = {'A', 'B', 'C', 'D'};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.pictures[i].bytes.back(), tags[i]);
        EXPECT_EQ(out.pictures[i].extension, QLatin1String(".png"));
    }
    const QString html = out.html;
    // The placeholders are all alike, so their places between the words show that each img stands
    // where its picture was.
    expectInOrder(html, {"one", kPicturePlaceholder, "two", kPicturePlaceholder, "three", kPicturePlaceholder, "four",
                         kPicturePlaceholder});
    EXPECT_EQ(imgSources(html).size(), 4);
}

TEST(RtfToHtml, PictureCallbackErrorsPassThrough)
{
    const QByteArray rtf = rtfDoc("{\\pict\\pngblip " + hex(kPng) + "}\\par");
    try {
        // Stands for a caller that cannot store a picture. The whole message is compared below, so
        // the converter must let the error through without adding to it or wrapping it.
        convertRtfToHtml(rtf, [](QByteArray &, QString &, int, int, int) {
            throw TarvoloError(QStringLiteral("Cannot write \"img1.png\"."));
        });
        // Reached just when the error was swallowed; without it the test would pass without having
        // checked anything.
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot write \"img1.png\"."));
    }
}

// ---- Skipped destinations -------------------------------------------------

TEST(RtfToHtml, DestinationsThatAreNotTextAreSkipped)
{
    // The visible text "body1  end" comes from the body, the stored field result and two blanks,
    // one on each side of the skipped groups. The footnote has no \chftn, so its text follows the
    // body without a number.
    const QString html = convert(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial{\\*\\falt Helv};}}{\\colortbl;\\red1\\green2\\blue3;}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\title TITLE}{\\author AUTHOR}}{\\*\\generator GEN;}"
        "{\\header HEAD}{\\footer FOOT}{\\*\\unknownthing UNKNOWN}{\\*\\bkmkstart BOOK}"
        "\\pard body{\\footnote NOTE}{\\*\\fldinst INSTR}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} {\\v HIDDEN}"
        "{\\*\\themedata 0102}{\\xmlnstbl{\\xmlns1 URL}}{\\*\\atnid ME}{\\annotation NOTE2} end\\par}").html;
    // headers and footers stay out; a footnote follows the body
    EXPECT_EQ(plainText(html).trimmed().split(u'\n', Qt::SkipEmptyParts), QStringList({"body1  end", "NOTE"}));
}

// ---- Damaged input --------------------------------------------------------

TEST(RtfToHtml, DamagedInputEndsWithErrorOrDefinedResult)
{
    // Far more open groups than any real document has. The reader has to give up with an error and
    // must not exhaust the stack.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    const struct {
        QByteArray rtf;
        // Null means that an error is expected. The empty string is a real expectation: the input
        // is accepted and shows nothing.
        const char *text;  // visible text, when a result is expected
        const char *error; // part of the message, when an error is expected
    } cases[] = {
        {"{\\rtf1 {\\b unclosed group", "unclosed group", nullptr},
        {"{\\rtf1 closed early}}} and after}", "closed early", nullptr},
        {"{\\rtf1 a{\\pict\\pngblip\\bin99999999 0102}", "a\uFFFC", nullptr}, // the picture holds "0102}"
        {"{\\rtf1 a\\bin-5 b\\par}", "ab", nullptr},
        {"{\\rtf1 a\\bin99999999999999999999999 \\par}", "a", nullptr},
        {"{\\rtf1 \\fs99999999999999999999\\li-99999999999999999 big\\u99999999999 \\par}", "big", nullptr},
        {"{\\rtf1 \\uc99999999\\u65 skip\\par}", "A", nullptr},
        {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz1 long\\par}", "long", nullptr},
        {"{\\rtf1 end\\'", "end", nullptr},
        {"{\\rtf1 end\\", "end", nullptr},
        {"{\\rtf1 {\\*", "", nullptr},
        {"{\\rtf1 \\trowd\\cellx-5\\cellx-9\\pard\\intbl x\\cell y\\row}", "x\ny", nullptr},
        {deep, nullptr, "nested more than"},
        {"", nullptr, "not an RTF document"},
        {"<html>hello</html>", nullptr, "not an RTF document"},
    };
    for (const auto &c : cases) {
        try {
            const QString html = convert(c.rtf).html;
            // Catches a conversion that succeeded where an error was due. The check in the handler
            // below covers the opposite case, so each row must end in the way it names.
            ASSERT_TRUE(c.text) << "expected an error for " << c.rtf.left(60).constData();
            EXPECT_EQ(plainText(html).trimmed(), QString::fromUtf8(c.text)) << c.rtf.left(60).constData();
        } catch (const TarvoloError &e) {
            ASSERT_TRUE(c.error) << c.rtf.left(60).constData() << ": " << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.error))) << e.what();
        }
    }
}

TEST(RtfToHtml, ManyPicturesAndDeepSkippedGroupsStayBounded)
{
    // Deep nesting inside a skipped destination costs nothing.
    const QByteArray skipped = "{\\rtf1 {\\*\\junk " + QByteArray(200000, '{') + QByteArray(200000, '}') + "} ok\\par}";
    // The same kind of nesting as the failing case, but twice as deep and inside an ignored
    // destination: here it must not count towards the limit, and the text after it is still read.
    EXPECT_EQ(plainText(convert(skipped).html).trimmed(), QStringLiteral("ok"));

    QByteArray many = "{\\rtf1 ";
    // One picture more than the 10000 that the message names. The data is a single byte, which
    // keeps the input small and shows that the number of pictures is what counts.
    for (int i = 0; i < 10001; ++i)
        many += "{\\pict\\pngblip 00}";
    many += "}";
    try {
        convert(many);
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("10000 pictures"))) << e.what();
    }
}

TEST(RtfToHtml, FileErrorsNameTheFile)
{
    const QString dir = makeTempSubdir();
    const QString missing = dir + QStringLiteral("/missing.rtf");
    try {
        // A file that cannot be opened must be reported with its path, since the caller may show
        // nothing but this message.
        convertRtfFile(missing, {});
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.what();
    }
    const QString damaged = dir + QStringLiteral("/damaged.rtf");
    // 5000 open groups are enough to pass the nesting limit. If that limit were raised above this
    // number, the test would no longer get its error.
    writeFile(damaged, "{\\rtf1 " + QByteArray(5000, '{'));
    try {
        convertRtfFile(damaged, {});
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        // The message needs both parts, the reason from the converter and the path added for the
        // file, so that a user knows which file is damaged and how.
        EXPECT_TRUE(e.message().contains(damaged)) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String("nested"))) << e.what();
    }
    const QString good = dir + QStringLiteral("/good.rtf");
    writeFile(good, rtfDoc("\\pard fine\\par"));
    // The same call on a good file succeeds, which shows that the errors above come from the files
    // and not from the empty second argument.
    EXPECT_EQ(plainText(convertRtfFile(good, {})).trimmed(), QStringLiteral("fine"));
}

} // namespace
