/*
 * Feeds ODT packages to the converter and checks the HTML that comes back. Input is either a
 * fixture under templates/ or a package that buildOdt zips in memory from XML fragments, and both
 * go through convertData, which also collects the pictures. Results are compared in two ways: as
 * raw markup, where tags and style values matter, or as the text Qt shows for the HTML, where only
 * the reader's view matters. Where LibreOffice's own export of the same document exists, it serves
 * as the reference. The tests share no state, so they can run in any order.
 */
#include "platform/odt/OdtToHtml.h"

#include "../docx/PackageBuilder.h"
#include "platform/base/Error.h"
#include "support/Checks.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What the converter handed to the picture callback for one image, kept so that a test can look at
// it after the conversion. The callback's fifth argument is not recorded.
struct Picture {
    QByteArray bytes;
    // Includes the leading dot, as in ".png".
    QString extension;
    // Width and height are in CSS pixels, 96 to the inch.
    int width = 0;
    int height = 0;
};

// Converts package bytes held in memory. With a null pictures pointer the images are dropped,
// otherwise they are appended in the order the converter reports them, so a list that is already
// filled keeps its entries.
QString convertData(const QByteArray &data, QList<Picture> *pictures = nullptr)
{
    // The name given as the last argument stands in for a file name. The damaged-document test
    // looks for "test.odt" in the error text, so the two must stay the same.
    return convertOdtData(
        data,
        [&](QByteArray &bytes, QString &ext, int w, int h, int) {
            // The copy has to be taken before the clear below, because bytes is a reference to the
            // converter's own buffer. Once appended, the list's QByteArray keeps its data whatever
            // happens to the original.
            if (pictures)
                pictures->append({bytes, ext, w, h});
            // Emptying the buffer leaves the converter nothing to embed, so an image comes out as
            // src="data:image/bitmap;base64," with no payload. Several tests search for exactly
            // that string, and failure messages that print the HTML stay readable.
            bytes.clear();
        },
        QStringLiteral("test.odt"));
}

// The name is relative to templates/ in the test data directory.
QString convertFixture(const char *name, QList<Picture> *pictures = nullptr)
{
    return convertData(readFile(testDataPath(QStringLiteral("templates/") + QLatin1String(name))), pictures);
}

QString visibleText(const QString &html)
{
    // Qt's HTML import does the work, so entities are decoded, tags disappear and blocks become
    // lines. An image leaves the object replacement character U+FFFC in the text, which callers
    // strip where it would get in the way.
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The visible lines with all blanks removed: how far a label stands from its
// text is layout, the characters are the document's.
QString compactLines(const QString &html)
{
    QString text = visibleText(html);
    // Removes spaces, tabs and no-break spaces but keeps line feeds, so callers can still split
    // the result into lines.
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}]")));
    return text;
}

// The spans of every table cell in document order, nested tables included:
// "c2" for two columns, "r2" for two rows, "" for a plain cell.
QStringList cellSpans(const QString &html)
{
    // Goes by the opening tags, so the cells of a nested table come right after the cell that
    // holds them and before that cell's next sibling.
    QStringList out;
    // Group 1 is the attribute text of the tag, and both span patterns are applied to that group
    // alone, so a span in one cell cannot be credited to another.
    static const QRegularExpression td(QStringLiteral("<td([^>]*)>"));
    static const QRegularExpression colspan(QStringLiteral("colspan=\"(\\d+)\""));
    static const QRegularExpression rowspan(QStringLiteral("rowspan=\"(\\d+)\""));
    for (const QRegularExpressionMatch &m : td.globalMatch(html)) {
        QString spans;
        // Columns are written before rows, so a cell that spans both ways reads "c2r2" whatever
        // the order of its attributes.
        if (const auto c = colspan.match(m.captured(1)); c.hasMatch())
            spans += u'c' + c.captured(1);
        if (const auto r = rowspan.match(m.captured(1)); r.hasMatch())
            spans += u'r' + r.captured(1);
        // Appended even when empty, which makes the list's length the number of cells and lets a
        // comparison notice a missing plain cell.
        out << spans;
    }
    return out;
}

// Each heading as "level:text", tags and blanks removed.
QStringList headings(const QString &html)
{
    QStringList out;
    // The back reference \1 makes the closing tag match the opening level, and the lazy group
    // stops at the first such tag. The dot must match line breaks too, or a heading wrapped over
    // several lines of HTML would be missed.
    static const QRegularExpression heading(QStringLiteral("<h([1-6])[^>]*>(.*?)</h\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Dropping tags and blanks joins the number label to the title: a level 2 heading labelled
    // "1.1." with the title "Details" becomes "2:1.1.Details", however the label is spaced or
    // wrapped in markup.
    static const QRegularExpression tagOrBlank(QStringLiteral("<[^>]*>|&nbsp;|\\s"));
    for (const QRegularExpressionMatch &m : heading.globalMatch(html))
        out << m.captured(1) + u':' + m.captured(2).remove(tagOrBlank);
    return out;
}

// A package of the given content body (the inside of office:text) with
// optional automatic styles, office:styles, and more parts.
QByteArray buildOdt(const QByteArray &body, const QByteArray &automatic = {}, const QByteArray &common = {},
                    const QList<std::pair<QString, QByteArray>> &extra = {})
{
    // Both XML parts declare the same prefixes on their root element, so the fragments passed in
    // can use any of these without declaring them again.
    const QByteArray ns =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    // The fragments are pasted in unescaped, so a caller must pass well-formed XML. Automatic
    // styles go into content.xml and the common ones into styles.xml, which lets a test check how
    // the converter combines styles from two parts.
    QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
        {QStringLiteral("content.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + ns
                                            + "><office:automatic-styles>" + automatic
                                            + "</office:automatic-styles><office:body><office:text>" + body
                                            + "</office:text></office:body></office:document-content>"},
        {QStringLiteral("styles.xml"), "<office:document-styles " + ns + "><office:styles>" + common
                                           + "</office:styles></office:document-styles>"}};
    // Pictures and other parts are added under the path the body refers to, such as
    // "Pictures/a.png".
    parts += extra;
    return buildZip(parts);
}

// Fits tests on labels and line order. A test that cares about blanks must use visibleText
// instead, since they are removed here.
QString paragraphsOf(const QByteArray &body, const QByteArray &automatic = {}, const QByteArray &common = {})
{
    return compactLines(convertData(buildOdt(body, automatic, common)));
}

// ---- The features file LibreOffice made ------------------------------------

TEST(OdtToHtml, ShowsWhatLibreOfficeShowsLineByLine)
{
    const QString html = convertFixture("odt-features.odt");
    // LibreOffice's own text export of the same file. It shows hidden text
    // and tracked deletions, which a mail leaves out; the notes follow the body.
    QStringList expected;
    // The expected lines are derived from the export at run time, with the same blanks removed as
    // in compactLines so that both sides can be compared.
    for (QString line : QString::fromUtf8(readFile(testDataPath(QStringLiteral("templates/odt-features.txt"))))
                            .split(u'\n', Qt::SkipEmptyParts)) {
        // U+FEFF is stripped as well, because a text export may begin with a byte order mark that
        // would otherwise stick to the first line.
        line.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}\\x{FEFF}]")));
        // These two markers are cut out of their lines so that the visible rest is still compared.
        // A line that still holds SECRET afterwards is dropped whole by the next condition, as is
        // the price line, which has its own check below.
        line.remove(QStringLiteral("SECRET1")).remove(QStringLiteral("SECRET2"));
        if (!line.isEmpty() && !line.startsWith(QLatin1String("Theprice")) && !line.contains(QLatin1String("SECRET")))
            expected << line;
    }
    // Guards against a hollow pass: with an empty or badly shortened export there would be little
    // or nothing to look for. The comparison that follows removes line feeds from the converted
    // text, so the characters and their order count, not where lines break.
    ASSERT_GE(expected.size(), 35);
    // Pictures stand on lines of their own in Qt's plain text.
    expectInOrder(compactLines(html).remove(QChar(0xFFFC)).remove(u'\n'), expected);
    // Uses the text with its blanks kept, so this also shows that the spacing around the tracked
    // change and the macro survives.
    EXPECT_TRUE(visibleText(html).contains(QLatin1String("The price is 90 EUR, dear [%COL_1%].")));
    EXPECT_FALSE(html.contains(QLatin1String("SECRET")));
    EXPECT_FALSE(html.contains(QLatin1String("100")));
}

TEST(OdtToHtml, KeepsFormattingStylesAndWholeMacros)
{
    const QString html = convertFixture("odt-features.odt");
    // Many fragments start inside a style attribute and run on to the text. One like
    // color:#0000FF">blue</span> matches only when that declaration is the last in its attribute,
    // so a converter that wrote another property after it would fail here. The macro rows demand
    // that no tag falls between the opening and closing bracket.
    for (const char *expected :
         {"<b>bold</b>", "<i>italic</i>", "<u>underlined</u>", "<s>struck</s>", "color:#0000FF\">blue</span>",
          "font-size:18pt\">large</span>", "font-family:'Liberation Mono'", "background-color:#FFFF00\">marked</span>",
          "x<sup>2</sup>", "<b>strong</b>", "text-align:center\">Centred", "text-align:right\">Right",
          "text-align:justify\"><span style=\"color:#006600\">Justified green",
          // macros split over spans that look alike, marks and deletions between
          "dear [%COL_1%].", "Your code: [%COL_2%], tab", "Regards, [%COL_3%]",
          "<a href=\"https://example.com/offers?a=1&amp;b=2\">", "spaced,<br>next line",
          "body{font-family:'Liberation Serif',serif;font-size:12pt;}"}) {
        EXPECT_TRUE(html.contains(QLatin1String(expected))) << expected << "\n" << html.toStdString();
    }
    // [^\n]* keeps the match on one line of HTML, so the number and the title must both lie inside
    // the same heading element and in that order.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h1[^>]*>[^\\n]*1\\.[^\\n]*Introduction[^\\n]*</h1>"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h2[^>]*>[^\\n]*1\\.1\\.[^\\n]*Details[^\\n]*</h2>"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h1[^>]*>[^\\n]*2\\.[^\\n]*Closing[^\\n]*</h1>"))));
    // the one right-to-left paragraph says so
    EXPECT_EQ(html.count(QLatin1String("dir=\"rtl\"")), 1);
    // The letters must follow the paragraph tag directly, so this also fails if the direction is
    // put on an inner element or if other markup comes before the text.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<p dir=\"rtl\"[^>]*>\\x{05E9}\\x{05DC}\\x{05D5}\\x{05DD}"))));
}

TEST(OdtToHtml, NamedStylesInheritFromTheirParents)
{
    // Made by Writer from a Word document: "Letter Loud" is based on "Letter
    // Base", the character style "Quieter" on "Quiet".
    const QString html = convertFixture("odt-styles.odt");
    // 48px is half an inch at 96 pixels to the inch. The [^"]* on both sides lets the paragraph
    // carry other declarations without tying the test to their order.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<p style=\"[^\"]*margin-left:48px[^\"]*\"><i>Base quote</i></p>"))))
        << html.toStdString();
    // The derived style must show the same indent and italics as its base, together with its own
    // look. The pattern also fixes the nesting: colour span outside, then bold, then italic.
    EXPECT_TRUE(html.contains(QRegularExpression(
        QStringLiteral("<p style=\"[^\"]*margin-left:48px[^\"]*\"><span style=\"color:#C00000\"><b><i>Loud quote</i></b></span></p>"))))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("Plain <u><s>quieter</s></u>"))) << html.toStdString();
}

TEST(OdtToHtml, TablesAndNotesHaveTheShapeOfLibreOfficesOwnHtml)
{
    const QString html = convertFixture("odt-features.odt");
    const QString theirs = QString::fromUtf8(readFile(testDataPath(QStringLiteral("templates/odt-features.html"))));
    // Comparing with LibreOffice's HTML alone would pass if both lists were empty, so the next
    // line also pins the literal value: nine cells, the second two columns wide and the third two
    // rows high. The headings below are checked twice for the same reason.
    EXPECT_EQ(cellSpans(html), cellSpans(theirs));
    EXPECT_EQ(cellSpans(html), QStringList({"", "c2", "r2", "", "", "", "", "", ""}));
    EXPECT_EQ(html.count(QLatin1String("<table")), theirs.count(QLatin1String("<table")));
    EXPECT_EQ(headings(html), headings(theirs));
    EXPECT_EQ(headings(html), QStringList({"1:1.Introduction", "2:1.1.Details", "1:2.Closing"}));
    // The inner table must open directly after the cell tag, with no paragraph between them.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td[^>]*><table"))));
    EXPECT_TRUE(html.contains(QLatin1String("background-color:#DDDDDD")));
    EXPECT_TRUE(html.contains(QLatin1String("border-top:0.5pt solid #000000")));

    // The dot does not match a line feed here, so the three references must stand on one line of
    // HTML. Footnotes count 1, 2 while the endnote has a series of its own that starts at i.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("note<sup>1</sup>.*another<sup>2</sup>.*endnote<sup>i</sup>"))));
    const qsizetype rule = html.indexOf(QLatin1String("<hr>"));
    // indexOf gives -1 when there is no rule, and -1 is not greater than any position or another
    // -1, so a missing rule stops the test here before the value is used as an offset below.
    ASSERT_GT(rule, html.indexOf(QLatin1String("Regards")));
    // Only the HTML from the rule onwards is searched, so the same words in the body cannot
    // satisfy the check.
    expectInOrder(compactLines(html.mid(rule)), {QStringLiteral("1Firstfootnotetext."),
                                                 QStringLiteral("2Secondfootnotetext."),
                                                 QStringLiteral("iTheendnotetext.")});
}

TEST(OdtToHtml, PicturesReachTheCallbackInOrderWithTheirOwnBytes)
{
    QList<Picture> pictures;
    const QString html = convertFixture("odt-features.odt", &pictures);
    // Must be fatal, since the lines below index the list.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].bytes, readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".png"));
    EXPECT_EQ(pictures[0].width, 96); // one inch wide
    // 72 pixels is three quarters of an inch.
    EXPECT_EQ(pictures[0].height, 72);
    EXPECT_EQ(pictures[1].bytes, readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
    EXPECT_EQ(pictures[1].extension, QStringLiteral(".jpg"));
    EXPECT_EQ(pictures[1].width, 72);
    // Counts the emptied images, one for each picture the callback received, so a picture that was
    // reported but not written is noticed.
    EXPECT_EQ(html.count(QLatin1String("src=\"data:image/bitmap;base64,\"")), 2);
    EXPECT_TRUE(html.contains(QLatin1String("alt=\"Gradient\"")));
    // The link has to wrap the image tag directly.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<a href=\"https://example.com/\"><img "))));
}

TEST(OdtToHtml, TheSampleLetterSavedByLibreOfficeReadsAsItsWordOriginal)
{
    QList<Picture> pictures;
    const QString html = convertFixture("sample.odt", &pictures);
    // Blanks are kept in this comparison, so each piece also checks the spacing between
    // differently formatted runs of a sentence.
    expectInOrder(visibleText(html),
                  {QStringLiteral("Quarterly Letter"),
                   QStringLiteral("Dear [%COL_2%], this is bold, italic and underlined text in red with a "
                                  "highlight and large type."),
                   QStringLiteral("Your code: [%COL_1%]"), QStringLiteral("Our offers"), QStringLiteral("First offer"),
                   QStringLiteral("Call us"), QStringLiteral("Visit [%COL_3%]"), QStringLiteral("Product"),
                   QStringLiteral("Apples"), QStringLiteral("Pictures follow."),
                   QStringLiteral("Kind regards, [%COL_4%]")});
    EXPECT_FALSE(html.contains(QLatin1String("REMOVED")));
    for (const char *expected : {"<b>bold</b>", "<i>italic</i>", "<u>underlined</u>", "color:#C00000\">red</span>",
                                 "font-size:16pt\">large type</span>", "<b>[%COL_1%]</b>", "rowspan=\"2\""})
        EXPECT_TRUE(html.contains(QLatin1String(expected))) << expected << "\n" << html.toStdString();
    // Qt's plain text has no markers for HTML lists, so finding bullets and numbers here means the
    // converter wrote them as ordinary characters.
    expectInOrder(compactLines(html), {QStringLiteral(u"•Firstoffer"), QStringLiteral(u"•Secondoffer"),
                                       QStringLiteral("1.Callus"), QStringLiteral("2.Visit[%COL_3%]")});
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].bytes, readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(html.count(QLatin1String("<h1")), 1);
}

// ---- Hand-made cases ------------------------------------------------------

// One row a feature: the paragraph (or block) written, and what its HTML holds.
TEST(OdtToHtml, FeatureTable)
{
    // The styles are small building blocks that the rows below refer to by name. NB is a child of
    // B and sets the weight back to normal, R1 and R2 differ in name only, and Auto takes its
    // colour from Named, which lives in the other part.
    const QByteArray automatic =
        "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"700\"/></style:style>"
        "<style:style style:name=\"NB\" style:family=\"text\" style:parent-style-name=\"B\"><style:text-properties "
        "fo:font-weight=\"normal\" fo:font-style=\"oblique\"/></style:style>"
        "<style:style style:name=\"U0\" style:family=\"text\"><style:text-properties style:text-underline-style=\"none\"/></style:style>"
        "<style:style style:name=\"Half\" style:family=\"text\"><style:text-properties fo:font-size=\"50%\"/></style:style>"
        "<style:style style:name=\"Ff\" style:family=\"text\"><style:text-properties fo:font-family=\"&apos;Courier New&apos;, monospace\"/></style:style>"
        "<style:style style:name=\"Sub\" style:family=\"text\"><style:text-properties style:text-position=\"-33% 58%\"/></style:style>"
        "<style:style style:name=\"Sc\" style:family=\"text\"><style:text-properties fo:font-variant=\"small-caps\"/></style:style>"
        "<style:style style:name=\"R1\" style:family=\"text\"><style:text-properties fo:color=\"#112233\"/></style:style>"
        "<style:style style:name=\"R2\" style:family=\"text\"><style:text-properties fo:color=\"#112233\"/></style:style>"
        "<style:style style:name=\"Auto\" style:family=\"paragraph\" style:parent-style-name=\"Named\">"
        "<style:paragraph-properties fo:text-align=\"end\" fo:break-before=\"page\"/></style:style>"
        "<style:style style:name=\"Rtl\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"start\" "
        "style:writing-mode=\"rl-tb\" fo:margin-left=\"1in\"/></style:style>"
        "<style:style style:name=\"Sp\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"12pt\" "
        "fo:margin-bottom=\"0.5cm\" fo:line-height=\"200%\" fo:background-color=\"#ffeeee\"/></style:style>";
    // The 11pt default is what the relative size is worked out from: 50% of 11pt gives the 5.5pt
    // expected below. Title carries the outline level itself, for a heading element that states
    // none.
    const QByteArray common =
        "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"11pt\"/></style:default-style>"
        "<style:style style:name=\"Named\" style:family=\"paragraph\"><style:text-properties fo:color=\"#445566\"/></style:style>"
        "<style:style style:name=\"Title\" style:family=\"paragraph\" style:default-outline-level=\"3\"/>";
    // Lengths are expected in whole pixels: 1in is 96, 12pt is 12 / 72 * 96 = 16, and 0.5cm is
    // 18.9, rounded to 19. A line height of 200% comes out as 230%, a factor of 1.15. In the
    // right-to-left row the left margin of the document becomes a right margin and start alignment
    // needs no declaration. Outline level 8 has no HTML heading, as those end at h6, so it becomes
    // a paragraph.
    const struct {
        const char *feature;
        QByteArray body;
        // Searched for as a substring. Rows that give a whole paragraph element therefore also
        // show that no extra tag or style was added to it.
        const char *html;
    } cases[] = {
        {"numeric weight", "<text:p><text:span text:style-name=\"B\">w</text:span></text:p>", "<p><b>w</b></p>"},
        {"a child style undoes its parent's", "<text:p><text:span text:style-name=\"NB\">w</text:span></text:p>", "<p><i>w</i></p>"},
        {"no underline", "<text:p><text:span text:style-name=\"U0\">w</text:span></text:p>", "<p>w</p>"},
        {"relative size", "<text:p><text:span text:style-name=\"Half\">w</text:span></text:p>", "font-size:5.5pt\">w<"},
        {"font family", "<text:p><text:span text:style-name=\"Ff\">w</text:span></text:p>",
         "font-family:'Courier New','Liberation Mono',monospace\">w<"},
        {"subscript by percent", "<text:p>H<text:span text:style-name=\"Sub\">2</text:span>O</text:p>", "H<sub>2</sub>O"},
        {"small capitals", "<text:p><text:span text:style-name=\"Sc\">w</text:span></text:p>", "font-variant:small-caps\">w<"},
        {"spans that look alike are one piece", "<text:p>[%CO<text:span text:style-name=\"R1\">L_</text:span>"
         "<text:span text:style-name=\"R2\">1%]</text:span></text:p>", "<p>[%CO<span style=\"color:#112233\">L_1%]</span></p>"},
        {"automatic style over a named one", "<text:p text:style-name=\"Auto\">w</text:p>",
         "<p style=\"text-align:right;page-break-before:always\"><span style=\"color:#445566\">w</span></p>"},
        {"right to left, start side", "<text:p text:style-name=\"Rtl\">w</text:p>", "<p dir=\"rtl\" style=\"margin-right:96px\">w</p>"},
        {"spacing and shading", "<text:p text:style-name=\"Sp\">w</text:p>",
         "<p style=\"margin-top:16px;margin-bottom:19px;line-height:230%;background-color:#FFEEEE\">w</p>"},
        {"heading level of the style", "<text:h text:style-name=\"Title\">w</text:h>", "<h3>w</h3>"},
        {"deep heading", "<text:h text:outline-level=\"8\">w</text:h>", "<p>w</p>"},
        {"link, tab and line break", "<text:p><text:a xlink:href=\"mailto:a@b.c\">a<text:tab/>b<text:line-break/>c</text:a></text:p>",
         "<a href=\"mailto:a@b.c\">a<span style=\"white-space:pre\">\t</span>b<br>c</a>"},
        {"a tracked deletion's text is not the document's",
         "<text:tracked-changes><text:changed-region text:id=\"c\"><text:deletion><text:p>gone</text:p></text:deletion>"
         "</text:changed-region></text:tracked-changes><text:p>a<text:change text:change-id=\"c\"/>b</text:p>",
         "<body>\n<p>ab</p>"},
        {"an empty paragraph keeps its line", "<text:p/>", "<p><br></p>"},
        {"covered cells and a nested table",
         "<table:table><table:table-row><table:table-cell table:number-columns-spanned=\"2\"><text:p>a</text:p>"
         "</table:table-cell><table:covered-table-cell/></table:table-row><table:table-row><table:table-cell>"
         "<table:table><table:table-row><table:table-cell><text:p>n</text:p></table:table-cell></table:table-row>"
         "</table:table></table:table-cell><table:table-cell><text:p>b</text:p></table:table-cell></table:table-row>"
         "</table:table>",
         "<tr><td colspan=\"2\"><p>a</p>\n</td></tr>\n<tr><td><table>\n<tr><td><p>n</p>\n</td></tr>\n</table>\n</td>"
         "<td><p>b</p>\n</td></tr>"},
        {"a page-anchored picture stands alone",
         "<draw:frame svg:width=\"10px\" svg:height=\"5px\"><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>",
         "<p><img src=\"data:image/bitmap;base64,\" width=\"10\" height=\"5\" alt=\"\"></p>"},
        {"the body's size comes from the default style", "<text:p>w</text:p>", "body{font-size:11pt;}"},
    };
    // Added to the package of every row, though only the page-anchored picture refers to it.
    const QList<std::pair<QString, QByteArray>> picture{
        {QStringLiteral("Pictures/a.png"), readFile(testDataPath(QStringLiteral("templates/pic1.png")))}};
    for (const auto &c : cases) {
        const QString html = convertData(buildOdt(c.body, automatic, common, picture));
        // A failed row does not stop the loop, so one run reports every broken feature by its
        // name.
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.html))) << c.feature << "\n" << html.toStdString();
    }
}

TEST(OdtToHtml, ListNumbersFollowTheDocumentsOwnRules)
{
    // Level 1 of N counts in capital letters from 3, so its first label is "C.". Level 2 shows two
    // levels in parentheses: below C its first item is "(C.i)" and its second "(C.ii)", and the
    // next outer item goes on with "D.".
    const QByteArray styles =
        "<text:list-style style:name=\"N\"><text:list-level-style-number text:level=\"1\" style:num-format=\"A\" "
        "style:num-suffix=\".\" text:start-value=\"3\"/><text:list-level-style-number text:level=\"2\" "
        "style:num-format=\"i\" text:display-levels=\"2\" style:num-prefix=\"(\" style:num-suffix=\")\"/>"
        "</text:list-style>"
        "<text:list-style style:name=\"B\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"&#xF0B7;\">"
        "<style:text-properties style:font-name=\"Symbol\"/></text:list-level-style-bullet></text:list-style>";
    // Wrapping the text in a QByteArray makes each + a byte string concatenation; two plain
    // character pointers could not be added.
    auto item = [](const char *text) { return "<text:list-item><text:p>" + QByteArray(text) + "</text:p></text:list-item>"; };
    // In the second case a list with the same style starts again at C, and only continue-numbering
    // carries the count on to D. In the third an item's start value of 7 gives G and the following
    // item H, while the header and an item's second paragraph stand without a label.
    const struct {
        const char *what;
        QByteArray body;
        // Visible lines with all blanks removed, so a label and its text run together, as in
        // "C.a".
        QStringList lines;
    } cases[] = {
        {"start value, letters, nested levels with the upper number",
         "<text:list text:style-name=\"N\"><text:list-item><text:p>a</text:p><text:list>" + item("b") + item("c")
             + "</text:list></text:list-item>" + item("d") + "</text:list>",
         {"C.a", "(C.i)b", "(C.ii)c", "D.d"}},
        {"a new list starts again, a continued one goes on",
         "<text:list text:style-name=\"N\">" + item("a") + "</text:list><text:list text:style-name=\"N\">" + item("b")
             + "</text:list><text:list text:style-name=\"N\" text:continue-numbering=\"true\">" + item("c")
             + "</text:list>",
         {"C.a", "C.b", "D.c"}},
        {"an item's own start value, a header without a label, a second paragraph",
         "<text:list text:style-name=\"N\"><text:list-header><text:p>h</text:p></text:list-header>"
             "<text:list-item text:start-value=\"7\"><text:p>a</text:p><text:p>more</text:p></text:list-item>"
             + item("b") + "</text:list>",
         {"h", "G.a", "more", "H.b"}},
        {"a symbol font's bullet is the character it looks like",
         "<text:list text:style-name=\"B\">" + item("a") + "</text:list>", {QStringLiteral(u"•a")}},
        {"headings count by the outline style unless they are list headers",
         "<text:h text:outline-level=\"1\">a</text:h><text:h text:outline-level=\"2\">b</text:h>"
         "<text:h text:outline-level=\"2\" text:is-list-header=\"true\">c</text:h>"
         "<text:h text:outline-level=\"1\" text:restart-numbering=\"true\" text:start-value=\"9\">d</text:h>",
         {"1)a", "1.1.b", "c", "9)d"}},
    };
    // The two levels end in different characters on purpose. The first heading reads "1)" but the
    // second reads "1.1.", which shows that an upper number is joined with a dot and does not
    // bring its own suffix along.
    const QByteArray outline =
        "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" style:num-format=\"1\" "
        "style:num-suffix=\")\"/><text:outline-level-style text:level=\"2\" style:num-format=\"1\" "
        "text:display-levels=\"2\" style:num-suffix=\".\"/></text:outline-style>";
    for (const auto &c : cases) {
        // The outline style goes in with the common styles and the list styles with the automatic
        // ones, and each case gets both.
        const QString text = paragraphsOf(c.body, styles, outline);
        // Empty lines are dropped, so the comparison is about labels and text, not about the space
        // between blocks.
        QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(OdtToHtml, BlanksHiddenTextNotesAndSymbolsAsWriterShowsThem)
{
    // U is a child of the hidden style H but turns display back on, so its text must appear, in
    // capitals. It shows that a child style can undo hiding it inherited.
    const QByteArray automatic =
        "<style:style style:name=\"S\" style:family=\"text\"><style:text-properties style:font-name=\"Symbol\"/></style:style>"
        "<style:style style:name=\"H\" style:family=\"text\"><style:text-properties text:display=\"none\"/></style:style>"
        "<style:style style:name=\"U\" style:family=\"text\" style:parent-style-name=\"H\">"
        "<style:text-properties text:display=\"true\" fo:text-transform=\"uppercase\"/></style:style>";
    // With letters as the format and a start value of 1, the first endnote is marked B, not A: the
    // value counts from zero.
    const QByteArray common =
        "<text:notes-configuration text:note-class=\"endnote\" style:num-format=\"A\" text:start-value=\"1\"/>";
    // In the first case the blanks before a vanish, those between a and b collapse to one even
    // though they lie on both sides of a span's start, and the text:s element adds exactly two,
    // giving "a b  c". In the last the endnote is referenced first, yet the footnote's text is
    // listed before it.
    const struct {
        const char *what;
        QByteArray body;
        QStringList lines;
    } cases[] = {
        {"blanks collapse across spans and vanish at the start",
         "<text:p>  a \n  <text:span> b</text:span><text:s text:c=\"2\"/>c</text:p>", {QStringLiteral(u"a b  c")}},
        {"hidden spans, fields, paragraphs and sections",
         "<text:p>a<text:span text:style-name=\"H\">x</text:span><text:span text:style-name=\"U\">u</text:span>"
         "<text:hidden-text text:is-hidden=\"true\" text:string-value=\"y\">y</text:hidden-text>b</text:p>"
         "<text:p><text:hidden-paragraph text:is-hidden=\"true\"/>z</text:p>"
         "<text:section text:display=\"none\"><text:p>w</text:p></text:section><text:p>c</text:p>",
         {"aUb", "c"}},
        {"a symbol font's letters",
         "<text:p><text:span text:style-name=\"S\">a\xC2\xB0</text:span></text:p>",
         {QStringLiteral(u"α°")}},
        {"endnote numbering from the configuration, a custom footnote mark, comments left out",
         "<text:p>a<text:note text:note-class=\"endnote\"><text:note-citation>B</text:note-citation><text:note-body>"
         "<text:p>e</text:p></text:note-body></text:note><text:note text:note-class=\"footnote\">"
         "<text:note-citation text:label=\"*\">*</text:note-citation><text:note-body><text:p>f</text:p>"
         "</text:note-body></text:note><office:annotation><text:p>comment</text:p></office:annotation></text:p>",
         {"aB*", "*f", "Be"}},
    };
    for (const auto &c : cases) {
        const QString html = convertData(buildOdt(c.body, automatic, common));
        // The blanks are part of what is tested, so the text is not compacted here.
        QStringList lines = visibleText(html).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.replace(QChar(0x00A0), u' ').trimmed(); // Qt ends a block's text with a blank
        // The whole list is compared, so text that should be hidden shows up as an extra line or
        // extra letters.
        EXPECT_EQ(lines, c.lines) << c.what << "\n" << html.toStdString();
    }
}

TEST(OdtToHtml, APictureInSeveralFormsGoesOutInTheOneMailReadersShow)
{
    const QByteArray png = readFile(testDataPath(QStringLiteral("templates/pic1.png")));
    // The first frame offers an SVG and a PNG of the same picture, the next two point to a remote
    // address and to a part the package lacks, and the fourth carries its bytes inline as base64.
    // The last holds text instead of a picture.
    const QByteArray body =
        "<text:p><draw:frame svg:width=\"2cm\" svg:height=\"1cm\"><draw:image xlink:href=\"Pictures/a.svg\"/>"
        "<draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>"
        "<draw:frame><draw:image xlink:href=\"https://example.com/far.png\"/></draw:frame>"
        "<draw:frame><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame>"
        "<draw:frame><draw:image><office:binary-data>" + png.toBase64() + "</office:binary-data></draw:image></draw:frame>"
        "<draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>after</text:p>";
    QList<Picture> pictures;
    const QString html = convertData(buildOdt(body, {}, {},
                                              {{QStringLiteral("Pictures/a.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
                                               {QStringLiteral("Pictures/a.png"), png}}),
                                     &pictures);
    // Two of the four picture frames count: the remote and the missing one must not reach the
    // callback, nor may the first frame be reported once for each of its forms.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].bytes, png);
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".png"));
    // 2cm is 75.6 pixels and 1cm is 37.8, both rounded to the nearest whole number.
    EXPECT_EQ(pictures[0].width, 76);
    EXPECT_EQ(pictures[0].height, 38);
    EXPECT_EQ(pictures[1].bytes, png);
    // The inline image has no path to take an extension from, so it has to be found from the data.
    EXPECT_EQ(pictures[1].extension, QStringLiteral(".png"));
    // a text box follows the paragraph that holds it
    expectInOrder(visibleText(html), {QStringLiteral("after"), QStringLiteral("boxed")});
}

TEST(OdtToHtml, DamagedDocumentsEndWithAnErrorNamingTheFile)
{
    // 200 nested spans, all closed again, so the markup is well formed and only the depth can be
    // the reason for the error.
    QByteArray deep = "<text:p>";
    for (int i = 0; i < 200; ++i)
        deep += "<text:span>";
    deep += "x";
    for (int i = 0; i < 200; ++i)
        deep += "</text:span>";
    deep += "</text:p>";
    // Lists nest through their items, which may be handled by different code from spans, so the
    // depth limit is checked for them separately.
    QByteArray deepLists;
    for (int i = 0; i < 200; ++i)
        deepLists += "<text:list><text:list-item>";
    for (int i = 0; i < 200; ++i)
        deepLists += "</text:list-item></text:list>";
    // The spreadsheet package has no content part either, yet the error must speak of its type, so
    // the type has to be checked before the content is looked for. The broken XML row has no
    // mimetype part and must still get as far as the parser.
    const struct {
        const char *what;
        QByteArray data;
        // A piece of the message, enough to tell one kind of failure from another.
        const char *says;
    } cases[] = {
        {"not a ZIP file", "plain text", "not a readable ZIP package"},
        {"no content", buildZip({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"}}),
         "no content part"},
        {"a spreadsheet", buildZip({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"}}),
         "not a text document"},
        {"broken XML", buildZip({{QStringLiteral("content.xml"), "<office:document-content><office:body>"}}),
         "not valid XML"},
        {"no text body", buildZip({{QStringLiteral("content.xml"), "<office:document-content/>"}}), "no text body"},
        {"nested spans", buildOdt(deep), "nested too deeply"},
        {"nested lists", buildOdt(deepLists), "nested too deeply"},
    };
    for (const auto &c : cases) {
        // The HTML is not used; what counts is the message of the error the conversion ends with.
        const QString message = errorOf([&] { convertData(c.data); });
        EXPECT_TRUE(message.contains(QLatin1String("test.odt"))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << c.what << ": " << message.toStdString();
    }
    const QString missing = testTempDir() + QStringLiteral("/missing.odt");
    // Here the converter opens the file itself, so the message must hold the full path it was
    // given. An empty callback will do, as there is no document and so no picture to report.
    EXPECT_TRUE(errorOf([&] { convertOdtFile(missing, {}); }).contains(missing));
}

TEST(OdtToHtml, AZipBombStopsAtThePartLimit)
{
    // 100 MB of blanks inside a paragraph deflate to about 100 KB.
    const QByteArray big = "<office:document-content><office:body><office:text><text:p>"
                           + QByteArray(100 * 1024 * 1024, ' ') + "</text:p></office:text></office:body></office:document-content>";
    // The packed data is small, so the limit has to apply to the unpacked size: 100 MB of it
    // against 64 MB allowed.
    const QString message = errorOf([&] { convertData(buildZip({{QStringLiteral("content.xml"), big}})); });
    EXPECT_TRUE(message.contains(QLatin1String("larger than 64 MB"))) << message.toStdString();
}

TEST(OdtToHtml, RepeatedRowsAndCellsStayWithinBounds)
{
    // Taken literally, a million rows of a million cells would be 10^12 cells from a few hundred
    // bytes of XML, far more than could be written out.
    const QByteArray body =
        "<table:table><table:table-column table:number-columns-repeated=\"1000000\"/>"
        "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
        "table:number-columns-repeated=\"1000000\"/></table:table-row></table:table><text:p>end</text:p>";
    const QString html = convertData(buildOdt(body));
    // An upper bound, not an exact count, so the way the converter shortens the table is left
    // open.
    EXPECT_LE(html.count(QLatin1String("<td")), 201000);
    // Cutting the table short must not end the conversion: the paragraph after it still has to
    // appear.
    EXPECT_TRUE(html.contains(QLatin1String("end")));
}

} // namespace
