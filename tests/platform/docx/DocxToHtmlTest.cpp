/*
 * Checks the conversion of Word documents into one HTML page. Some tests use sample files, others
 * build a package in memory from a body fragment and extra parts. Pictures are handed to a
 * callback in document order: if it empties the bytes the page keeps a placeholder address, and if
 * it leaves them the page carries the picture itself. Results are judged as raw HTML for tags and
 * styles and as visible text for words, order and list labels. Damaged input must end in an error
 * that names the document.
 */
#include "platform/docx/DocxToHtml.h"

#include "PackageBuilder.h"
#include "platform/base/Error.h"
#include "support/Checks.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What the callback was given for one picture. Width and height are the shown size in pixels at 96
// to the inch.
struct Picture {
    QByteArray bytes;
    QString extension;
    int width = 0;
    int height = 0;
};

// Converts and records every picture; takes the bytes unless `keepBytes`.
QString convert(const QString &path, QList<Picture> &pictures, bool keepBytes = false)
{
    // The callback gets the bytes by reference. They are copied into the list first, because
    // emptying them is how the callback tells the converter that it has taken the picture.
    return convertDocxFile(path, [&](QByteArray &bytes, QString &ext, int w, int h, int) {
        pictures.append({bytes, ext, w, h});
        if (!keepBytes)
            bytes.clear();
    });
}

// Converts a package held in memory. The bytes are emptied even when no list is given, so these
// pages carry placeholders. The name test.docx is the one that error messages must quote.
QString convertData(const QByteArray &data, QList<Picture> *pictures = nullptr)
{
    return convertDocxData(
        data,
        [&](QByteArray &bytes, QString &ext, int w, int h, int) {
            if (pictures)
                pictures->append({bytes, ext, w, h});
            bytes.clear();
        },
        QStringLiteral("test.docx"));
}

// Lets QTextDocument lay the page out and returns its text. Tags and styles disappear, entities
// become characters, non-breaking blanks become plain ones and each block starts a new line.
QString visibleText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The visible lines with all blanks removed: how far a label stands from its
// text is layout, the characters are the document's.
QString compactLines(const QString &html)
{
    // Line breaks are not removed, so a paragraph stays one line and callers can split the result
    // by lines.
    QString text = visibleText(html);
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}]")));
    return text;
}

// The address of a picture whose bytes were taken: a data address with nothing after the comma.
// Counting it gives the number of such pictures in a page.
const QString kPlaceholderSrc = QStringLiteral("src=\"data:image/bitmap;base64,\"");

// The sample as python-docx wrote it and as LibreOffice saved it again.
class SampleDocument : public ::testing::TestWithParam<const char *>
{
protected:
    // The parameter is the bare file name of the sample, which differs from run to run.
    QString path() const { return testDataPath(QStringLiteral("templates/") + QLatin1String(GetParam())); }
};

// Runs each test of this fixture once per file, so both producers' markup has to give the same
// result.
INSTANTIATE_TEST_SUITE_P(Producers, SampleDocument, ::testing::Values("sample.docx", "sample-lo.docx"));

TEST_P(SampleDocument, KeepsItsWordsInOrderAndDropsDeletedText)
{
    QList<Picture> pictures;
    const QString html = convert(path(), pictures);
    const QString text = visibleText(html);
    // The macros are checked as whole words of the text, since a macro cut apart could no longer
    // be filled in.
    expectInOrder(text, {QStringLiteral("Quarterly Letter"),
                         QStringLiteral("Dear [%COL_2%], this is bold, italic and underlined text in red with a "
                                        "highlight and large type."),
                         QStringLiteral("Your code: [%COL_1%]"), QStringLiteral("Our offers"),
                         QStringLiteral("First offer"), QStringLiteral("Second offer"), QStringLiteral("Third offer"),
                         QStringLiteral("Call us"), QStringLiteral("Visit [%COL_3%]"), QStringLiteral("Product"),
                         QStringLiteral("Price"), QStringLiteral("Note"), QStringLiteral("Apples"),
                         QStringLiteral("1.20"), QStringLiteral("seasonal"), QStringLiteral("Pears"),
                         QStringLiteral("2.40"), QStringLiteral("Pictures follow."),
                         QStringLiteral("Between the pictures."), QStringLiteral("Visit our web site for more."),
                         QStringLiteral("Kind regards, [%COL_4%]")});
    // This word stands in text deleted under tracked changes, which must not reach the page.
    EXPECT_FALSE(text.contains(QLatin1String("REMOVED")));
}

TEST_P(SampleDocument, KeepsFormattingStructureAndWholeMacros)
{
    QList<Picture> pictures;
    const QString html = convert(path(), pictures);
    // The fragments include the tags around the text, so they also fail when a tag falls inside a
    // macro or closes in the wrong place. The link address has its & written as &amp;, as an HTML
    // attribute needs.
    for (const char *expected :
         {"<b>bold</b>", "<i>italic</i>", "<u>underlined</u>", "color:#C00000\">red</span>",
          "background-color:#FFFF00\">highlight</span>", "font-size:16pt\">large type</span>",
          // the macro Word split over three runs with marks between them
          "<b>[%COL_1%]</b>", "Dear [%COL_2%], this is", "Visit [%COL_3%]", "Kind regards, [%COL_4%]",
          "<a href=\"https://example.com/offers?a=1&amp;b=2\">", "rowspan=\"2\"", "text-align:center",
          "border-top:0.5pt solid #000000"}) {
        EXPECT_TRUE(html.contains(QLatin1String(expected))) << expected;
    }
    // Counted without the closing bracket, because a heading tag may carry attributes.
    EXPECT_EQ(html.count(QLatin1String("<h1")), 1);
    EXPECT_EQ(html.count(QLatin1String("<h2")), 1);
    // list labels as LibreOffice shows them for this document
    expectInOrder(compactLines(html), {QStringLiteral(u"•Firstoffer"), QStringLiteral(u"•Secondoffer"),
                                       QStringLiteral(u"•Thirdoffer"), QStringLiteral("1.Callus"),
                                       QStringLiteral("2.Visit[%COL_3%]")});
    // the document's theme font is the page's default font
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("body\\{font-family:'[A-Za-z ]+'"))));
}

TEST_P(SampleDocument, PicturesReachTheCallbackInOrderWithTheirOwnBytes)
{
    QList<Picture> pictures;
    const QString html = convert(path(), pictures);
    // The lines below index the list, so a wrong count has to stop the test.
    ASSERT_EQ(pictures.size(), 2);
    // The bytes equal the source file, so the picture was passed on as stored and not encoded
    // again.
    EXPECT_EQ(pictures[0].bytes, readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".png"));
    EXPECT_EQ(pictures[0].width, 96); // one inch wide
    EXPECT_EQ(pictures[0].height, 72);
    EXPECT_EQ(pictures[1].bytes, readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
    EXPECT_EQ(pictures[1].width, 72);
    // As many placeholders as img tags means that no picture kept its data in the page.
    EXPECT_EQ(html.count(kPlaceholderSrc), 2);
    EXPECT_EQ(html.count(QLatin1String("<img")), 2);
}

// The counterpart of the placeholder: the callback looks at the bytes and leaves them in place.
TEST(DocxToHtml, PicturesLeftWithTheirBytesBecomeCompleteDataAddresses)
{
    QList<Picture> pictures;
    const QString html = convert(testDataPath(QStringLiteral("templates/sample.docx")), pictures, true);
    const QByteArray png = readFile(testDataPath(QStringLiteral("templates/pic1.png")));
    // The closing quote is part of the search, so the address has to end exactly where the Base64
    // text ends.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) + u'"'));
    EXPECT_FALSE(html.contains(kPlaceholderSrc));
}

// One document gathers older and rarer constructs: VML pictures, text boxes, fields, breaks,
// merged cells and tracked changes.
TEST(DocxToHtml, LegacyPicturesTextBoxesFieldsBreaksAndRevisions)
{
    QList<Picture> pictures;
    const QString html = convert(testDataPath(QStringLiteral("templates/features.docx")), pictures);
    // VML pictures take their turn in document order like drawing pictures
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[0].bytes, readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(pictures[1].bytes, readFile(testDataPath(QStringLiteral("templates/pic3.gif"))));
    EXPECT_EQ(pictures[1].extension, QStringLiteral(".gif"));
    // Sizes in points become pixels by 96/72, so 24 points are 32 pixels.
    EXPECT_EQ(pictures[1].width, 32); // 24pt
    EXPECT_EQ(pictures[1].height, 16);
    EXPECT_EQ(pictures[2].bytes, readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
    EXPECT_EQ(pictures[2].extension, QStringLiteral(".jpeg"));
    EXPECT_EQ(html.count(kPlaceholderSrc), 3);

    const QString text = visibleText(html);
    // The text of a box comes after the paragraph that holds its anchor, hence "Boxed words" after
    // "Anchor text after box." The entry "Visible & <kept>" shows that special characters are
    // escaped in the page and come back as typed.
    expectInOrder(text, {QStringLiteral("Before"), QStringLiteral("Anchor text after box."),
                         QStringLiteral("Boxed words"), QStringLiteral("See the field link."),
                         QStringLiteral("Line one\nline two"), QStringLiteral("tabbed\n"),
                         QStringLiteral("next page  two  spaces"), QStringLiteral("Visible & <kept>"),
                         QStringLiteral("tall"), QStringLiteral("wide"), QStringLiteral("b2"), QStringLiteral("a3"),
                         QStringLiteral("After")});
    EXPECT_EQ(text.count(QLatin1String("Boxed words")), 1); // the fallback copy is not shown again
    EXPECT_FALSE(text.contains(QLatin1String("DELETED")));
    EXPECT_FALSE(text.contains(QLatin1String("HIDDEN")));
    // HYPERLINK is the instruction part of a field. Only the result of the field is text for the
    // reader; the instruction turns into the link checked next.
    EXPECT_FALSE(text.contains(QLatin1String("HYPERLINK")));
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"https://example.org/field\">the field link</a>")));
    EXPECT_TRUE(html.contains(QLatin1String("page-break-before:always")));
    EXPECT_TRUE(html.contains(QLatin1String("<td rowspan=\"2\"")));
    EXPECT_TRUE(html.contains(QLatin1String("<td colspan=\"2\"")));
    EXPECT_TRUE(html.contains(QLatin1String("border-top:1pt solid #FF0000")));
    EXPECT_TRUE(html.contains(QLatin1String("background-color:#DDEEFF")));
    EXPECT_TRUE(html.contains(QLatin1String("<table width=\"100%\" style=\"width:100%\">")));
    // 20 twips are a point, so 4000 twips are 200 points, and 200 times 96/72 is 266.7, rounded to
    // 267 pixels.
    EXPECT_TRUE(html.contains(QLatin1String("<td colspan=\"2\" width=\"267\"")));  // two grid columns, 4000 twips
}

// WMF and EMF pictures cannot be relied on to show in an HTML page, so the callback has to receive
// them as PNG.
TEST(DocxToHtml, MetafilePicturesBecomePng)
{
    // A drawing of a WMF part and an OLE object's EMF fallback (VML), as Word
    // writes pasted drawings and embedded objects.
    const QByteArray body =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"1905000\" cy=\"952500\"/><wp:docPr id=\"1\" name=\"a\"/>"
        "<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rId1\"/></pic:blipFill></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
        "<w:r><w:object><v:shape style=\"width:75pt;height:37.5pt\"><v:imagedata r:id=\"rId2\"/></v:shape>"
        "</w:object></w:r></w:p>";
    // Ties the ids used in the body to the two picture parts. Without these entries the references
    // would lead nowhere.
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"media/image1.wmf\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"media/image2.emf\"/></Relationships>";
    QList<Picture> pictures;
    const QString html = convertData(
        buildDocx(body, {{QStringLiteral("word/_rels/document.xml.rels"), rels},
                         {QStringLiteral("word/media/image1.wmf"), readFile(testDataPath(QStringLiteral("metafile/vector.wmf")))},
                         {QStringLiteral("word/media/image2.emf"), readFile(testDataPath(QStringLiteral("metafile/bitmap.emf")))}}),
        &pictures);
    // One picture comes from the drawing and one from the VML shape in the object, in that order.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".png"));
    const QImage drawing = QImage::fromData(pictures[0].bytes, "PNG");
    // The drawing gives its size in EMU, 9525 to a pixel: 1905000 makes 200 and 952500 makes 100.
    ASSERT_EQ(drawing.size(), QSize(200, 100)); // drawn at the size it is shown
    // A pixel inside the drawing must have its colour, which an empty picture of the right size
    // would not.
    EXPECT_EQ(drawing.pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(pictures[1].extension, QStringLiteral(".png"));
    EXPECT_EQ(QImage::fromData(pictures[1].bytes, "PNG").size(), QSize(3, 2)); // the bitmap it wraps
    // The shown size is independent of the bitmap's 3 by 2 pixels: the shape is 75 points wide,
    // and 75 times 96/72 is 100.
    EXPECT_EQ(pictures[1].width, 100);
    EXPECT_EQ(html.count(kPlaceholderSrc), 2);
}

// Word often cuts a text into runs that look the same. They must be joined, or tags would split a
// macro.
TEST(DocxToHtml, AdjacentRunsMergeOnlyWhenTheyLookAlike)
{
    // The three italic runs differ only in language and proofing marks, which do not show, and
    // have bookmarks, a comment start and an insertion between them. They must come out as one
    // italic stretch. The plain and the bold run look different and stay apart.
    const QByteArray body =
        "<w:p><w:r><w:rPr><w:i/><w:lang w:val=\"de-DE\"/></w:rPr><w:t>[%</w:t></w:r>"
        "<w:proofErr w:type=\"spellStart\"/><w:bookmarkStart w:id=\"1\" w:name=\"x\"/>"
        "<w:r><w:rPr><w:i/><w:noProof/></w:rPr><w:t>FILE_a</w:t></w:r><w:bookmarkEnd w:id=\"1\"/>"
        "<w:commentRangeStart w:id=\"2\"/><w:ins w:id=\"3\"><w:r><w:rPr><w:i/></w:rPr><w:t>.txt%]</w:t></w:r></w:ins>"
        "<w:r><w:t xml:space=\"preserve\"> plain </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>[%DATE%]</w:t></w:r></w:p>";
    const QString html = convertData(buildDocx(body));
    EXPECT_TRUE(html.contains(QLatin1String("<i>[%FILE_a.txt%]</i> plain <b>[%DATE%]</b>"))) << html.toStdString();
}

// ---- Numbering ------------------------------------------------------------

QByteArray level(int ilvl, const char *format, const char *text, const QByteArray &extra = {})
{
    // Builds one list level. The text goes into the XML unescaped, so it must not hold & or <.
    // Settings passed as extra, such as w:start, follow the label text.
    return "<w:lvl w:ilvl=\"" + QByteArray::number(ilvl) + "\"><w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\""
           + text + "\"/>" + extra + "</w:lvl>";
}

QByteArray item(int numId, int ilvl, const char *text)
{
    // Builds a paragraph that belongs to level ilvl of list instance numId. The text is put in
    // unescaped.
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(ilvl) + "\"/><w:numId w:val=\""
           + QByteArray::number(numId) + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Labels have to be worked out by the converter, as the document stores only levels, formats and
// start values. In a label text, %1 stands for the number of level 0 and %2 for that of level 1.
// Instances that use the same definition share their counters, so an item of one can continue the
// numbers of another.
TEST(DocxToHtml, ListLabelsAreTheDocumentsOwnNumbers)
{
    // A paragraph without a list. It must take no number and must not reset the count.
    const QByteArray plain = "<w:p><w:r><w:t>between</w:t></w:r></w:p>";
    // In the first case level 0 starts at 5, so a is "5." and the items below it are "5.1." and
    // "5.2."; d raises level 0 to 6 and sets level 1 back, so e is "6.1.". In the case with (%1),
    // the override puts the shared counter at 10: c is "(10)", the next item of instance 1 reads
    // "10.a)", then follow "11." and "(12)". Among the formats, letter 27 is aa, the one after z.
    // With w:isLgl the Roman II appears as 2 in "2.1".
    const struct {
        const char *what;
        QByteArray definitions; // abstractNum 1, then any w:num beyond num 1 (which uses it)
        QByteArray body;
        QStringList lines; // visible, blanks removed
    } cases[] = {
        {"counters per level, lower levels restart, the list continues after other text",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.", "<w:start w:val=\"5\"/>")
             + level(1, "decimal", "%1.%2.") + "</w:abstractNum>",
         item(1, 0, "a") + item(1, 1, "b") + item(1, 1, "c") + item(1, 0, "d") + item(1, 1, "e") + plain
             + item(1, 0, "f"),
         {"5.a", "5.1.b", "5.2.c", "6.d", "6.1.e", "between", "7.f"}},
        {"prefix and suffix text", "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "Step %1)") + "</w:abstractNum>",
         item(1, 0, "open") + item(1, 0, "close"), {"Step1)open", "Step2)close"}},
        {"a second instance of one definition continues it; a start override restarts",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + "</w:abstractNum>"
             "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
             "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\">"
             "<w:startOverride w:val=\"10\"/></w:lvlOverride></w:num>",
         item(1, 0, "a") + item(1, 0, "b") + item(2, 0, "c") + item(3, 0, "d") + item(3, 0, "e"),
         {"1.a", "2.b", "3.c", "10.d", "11.e"}},
        {"instances of one definition share the upper levels' numbers, also after a start override",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + level(1, "decimal", "%1.%2.")
             + "</w:abstractNum>"
               "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\">"
               "<w:startOverride w:val=\"3\"/></w:lvlOverride></w:num>",
         item(2, 0, "a") + item(1, 1, "b") + item(1, 1, "c") + item(1, 0, "d") + item(2, 1, "e"),
         {"3.a", "3.1.b", "3.2.c", "4.d", "4.1.e"}},
        {"an override restarts the shared counters where its instance begins; the others continue from there",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + level(1, "lowerLetter", "%1.%2)")
             + "</w:abstractNum>"
               "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\">"
               "<w:lvl w:ilvl=\"0\"><w:start w:val=\"10\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"(%1)\"/>"
               "</w:lvl></w:lvlOverride></w:num>",
         item(1, 0, "a") + item(1, 1, "b") + item(2, 0, "c") + item(1, 1, "d") + item(1, 0, "e") + item(2, 0, "f"),
         {"1.a", "1.a)b", "(10)c", "10.a)d", "11.e", "(12)f"}},
        {"bullets keep their own characters on every level",
         "<w:abstractNum w:abstractNumId=\"1\">"
             + level(0, "bullet", "\xEF\x82\xB7", "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>")
             + level(1, "bullet", "o", "<w:rPr><w:rFonts w:ascii=\"Courier New\"/></w:rPr>")
             + level(2, "bullet", "\xEF\x82\xA7", "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr>")
             + level(3, "bullet", "\xE2\x97\xA6") + "</w:abstractNum>",
         item(1, 0, "a") + item(1, 1, "b") + item(1, 2, "c") + item(1, 3, "d"),
         {QStringLiteral(u"•a"), QStringLiteral(u"ob"), QStringLiteral(u"▪c"), QStringLiteral(u"◦d")}},
        {"number formats",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "lowerLetter", "%1)", "<w:start w:val=\"27\"/>")
             + level(1, "upperLetter", "%2.") + level(2, "lowerRoman", "%3.", "<w:start w:val=\"4\"/>")
             + level(3, "upperRoman", "%4.", "<w:start w:val=\"9\"/>") + level(4, "decimalZero", "%5.")
             + level(5, "none", "") + level(6, "ordinal", "%7") + "</w:abstractNum>",
         item(1, 0, "a") + item(1, 1, "b") + item(1, 2, "c") + item(1, 3, "d") + item(1, 4, "e") + item(1, 5, "f")
             + item(1, 6, "g"),
         {"aa)a", "A.b", "iv.c", "IX.d", "01.e", "f", "1stg"}},
        {"a level that never restarts, and legal numbering",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "upperRoman", "%1.")
             + level(1, "lowerLetter", "%2.", "<w:lvlRestart w:val=\"0\"/>")
             + level(2, "decimal", "%1.%3", "<w:isLgl/>") + "</w:abstractNum>",
         item(1, 0, "a") + item(1, 1, "b") + item(1, 0, "c") + item(1, 1, "d") + item(1, 2, "e"),
         {"I.a", "a.b", "II.c", "b.d", "2.1e"}},
        {"a definition that points at a list style numbers with that style's levels and counters",
         "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
             "<w:abstractNum w:abstractNumId=\"2\"><w:styleLink w:val=\"Outline\"/>"
             + level(0, "upperLetter", "%1.") + "</w:abstractNum>"
             "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>",
         item(2, 0, "a") + item(1, 0, "b"), {"A.a", "B.b"}},
        {"an item whose mark is deleted joins the next and takes no number of its own",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + "</w:abstractNum>",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr><w:rPr><w:del w:id=\"1\"/>"
         "</w:rPr></w:pPr><w:r><w:t>a</w:t></w:r></w:p>" + item(1, 0, "b") + item(1, 0, "c"),
         {"1.ab", "2.c"}},
        {"unknown instances and numId 0 number nothing",
         "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "decimal", "%1.") + "</w:abstractNum>",
         item(9, 0, "a") + item(0, 0, "b") + item(1, 0, "c"), {"a", "b", "1.c"}},
    };
    for (const auto &c : cases) {
        // Instance 1 is added for each case and points at definition 1, so the cases spell out
        // only further instances.
        const QByteArray numbering = "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                     + c.definitions + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
                                     + "</w:numbering>";
        // Each case is a conversion of its own, so no counter carries over from the case before.
        const QString html = convertData(buildDocx(c.body, {{QStringLiteral("word/numbering.xml"), numbering}}));
        // A line is the label and the text run together, since compactLines removes the blanks
        // between them.
        EXPECT_EQ(compactLines(html).split(u'\n', Qt::SkipEmptyParts), c.lines) << c.what;
    }
}

// Characters of Symbol, Wingdings and Webdings, as symbols (w:sym) or as runs
// in those fonts, reach the reader as the characters they look like.
TEST(DocxToHtml, SymbolFontCharactersBecomeWhatTheyLookLike)
{
    // A run of ordinary text that is set in the given font, so the letter typed is not the sign
    // shown.
    auto run = [](const char *font, const char *text) {
        return QByteArray("<w:r><w:rPr><w:rFonts w:ascii=\"") + font + "\" w:hAnsi=\"" + font + "\"/></w:rPr><w:t>" + text
               + "</w:t></w:r>";
    };
    // A single symbol, named by its font and a hexadecimal character code.
    auto sym = [](const char *font, const char *code) {
        return QByteArray("<w:r><w:sym w:font=\"") + font + "\" w:char=\"" + code + "\"/></w:r>";
    };
    // A code with or without the F0 in front is looked up in the symbol font: F061 in Symbol is α
    // and 00B0 is the degree sign. 03A9 is already the real Ω and stays, and so does © in Arial.
    // In the run case the "a" in Symbol becomes α while the "a" in Arial after it remains an a.
    const struct {
        QByteArray runs;
        QString text;
    } cases[] = {
        {sym("Symbol", "F061") + sym("Symbol", "F0B4") + sym("Symbol", "00B0"), QStringLiteral(u"α×°")},
        {sym("Wingdings", "F0FC") + sym("Wingdings", "F04A") + sym("Webdings", "F061"), QStringLiteral(u"✓☺✔")},
        {sym("Arial", "00A9") + sym("Symbol", "03A9"), QStringLiteral(u"©Ω")},
        {run("Symbol", "a \xC2\xB4 \xC2\xAE") + run("Arial", "a"), QStringLiteral(u"α × →a")},
        {run("Wingdings", "\xEF\x83\xA8J"), QStringLiteral(u"➔☺")},
    };
    for (const auto &c : cases) {
        const QString html = convertData(buildDocx("<w:p>" + c.runs + "</w:p>"));
        EXPECT_EQ(visibleText(html).trimmed(), c.text) << c.runs.constData();
        // The font names have to go as well. With real characters in the page, a symbol font would
        // show them as other signs again.
        EXPECT_FALSE(html.contains(QLatin1String("Symbol")) || html.contains(QLatin1String("dings"))) << qPrintable(html);
    }
}

// Compares the labels and the order of the text with what LibreOffice shows for the same file.
TEST(DocxToHtml, ListsHeadingsAndDirectionAsLibreOfficeShowsThem)
{
    const QString html = convertData(readFile(testDataPath(QStringLiteral("templates/lo-features.docx"))));
    // LibreOffice's own text export of the same file, line by line; it shows
    // tracked changes as text, so that line is left out.
    QStringList expected;
    // Brings each expected line into the form that compactLines gives. U+FEFF is removed too, as a
    // text file may begin with it as a byte order mark.
    for (QString line : QString::fromUtf8(readFile(testDataPath(QStringLiteral("templates/lo-features.txt"))))
                            .split(u'\n', Qt::SkipEmptyParts)) {
        line.remove(QRegularExpression(QStringLiteral("[ \\t\\x{00A0}\\x{FEFF}]")));
        // The blanks are gone by now, so the line to leave out is recognised by its run-together
        // beginning.
        if (!line.isEmpty() && !line.startsWith(QLatin1String("Theprice")))
            expected << line;
    }
    // With few or no expected lines the check below would prove nothing, so a short reference file
    // stops the test.
    ASSERT_GE(expected.size(), 15);
    expectInOrder(compactLines(html), expected);
    // numbered headings stay headings, with their numbers
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h1[^>]*>[^\\n]*1\\.[^\\n]*Introduction[^\\n]*</h1>"))))
        << html.toStdString();
    // The pattern does not cross a line break, so number and text must stand inside the same
    // heading tag.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h2[^>]*>[^\\n]*1\\.1\\.[^\\n]*Details[^\\n]*</h2>"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h1[^>]*>[^\\n]*2\\.[^\\n]*Closing[^\\n]*</h1>"))));
    // Labels are written as text. An li element would let the mail program or browser put in a
    // number of its own.
    EXPECT_EQ(html.count(QLatin1String("<li")), 0);
    // the one right-to-left paragraph says so; the others (w:bidi="0") do not
    EXPECT_EQ(html.count(QLatin1String("dir=\"rtl\"")), 1);
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<p dir=\"rtl\"[^>]*>[^\\n]*\\x{05E9}\\x{05DC}\\x{05D5}\\x{05DD}"))));
    // The page holds characters beyond ASCII, so it has to state its encoding.
    EXPECT_TRUE(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
}

// ---- Notes ----------------------------------------------------------------

TEST(DocxToHtml, NotesFollowTheBodyNumberedAsTheirMarks)
{
    // The sample has two footnotes and an endnote. Footnotes count 1, 2 and endnotes i, each with
    // a count of its own. The dot in the pattern does not match a line break, so the three marks
    // must follow one another on one line of the page.
    const QString html = convertData(readFile(testDataPath(QStringLiteral("templates/lo-features.docx"))));
    // the marks stay superscript numbers where they stood
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("note<sup>1</sup>.*another<sup>2</sup>.*endnote<sup>i</sup>"))))
        << html.toStdString();
    // The rule divides the body from the notes, so its position is where the notes begin.
    const qsizetype rule = html.indexOf(QLatin1String("<hr>"));
    // "Regards" belongs to the body and has to come first. If there were no rule, the position
    // would be -1, which is never greater.
    ASSERT_GT(rule, html.indexOf(QLatin1String("Regards")));
    expectInOrder(compactLines(html.mid(rule)),
                  {QStringLiteral("1Firstfootnotetext."), QStringLiteral("2Secondfootnotetext."),
                   QStringLiteral("iTheendnotetext.")});

    // Numbering from the settings, a custom mark, a reference without a note,
    // a note's own reference to another note; separators are never shown.
    const QByteArray ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    // Note 1 itself refers to note 2. The separator entry has a type and the id -1, and is no note
    // to show.
    const QByteArray footnotes =
        "<w:footnotes " + ns + "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
        "</w:footnote><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> one"
        "</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r></w:p></w:footnote><w:footnote w:id=\"2\"><w:p><w:r>"
        "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> two</w:t></w:r></w:p></w:footnote></w:footnotes>";
    // Footnotes are to count in capital letters from 3, so the first one is C.
    const QByteArray settings = "<w:settings " + ns + "><w:footnotePr><w:numFmt w:val=\"upperLetter\"/>"
                                "<w:numStart w:val=\"3\"/></w:footnotePr></w:settings>";
    // Three references: one to note 1, one to note 2 with its own mark typed after it, and one to
    // id 7, for which there is no note.
    const QByteArray body = "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                            "<w:r><w:footnoteReference w:customMarkFollows=\"1\" w:id=\"2\"/><w:t>*</w:t></w:r>"
                            "<w:r><w:footnoteReference w:id=\"7\"/></w:r><w:r><w:t>b</w:t></w:r></w:p>";
    const QString made = convertData(buildDocx(body, {{QStringLiteral("word/footnotes.xml"), footnotes},
                                                      {QStringLiteral("word/settings.xml"), settings}}));
    // The body reads a, the mark C, the typed * and b; the reference to id 7 leaves no trace.
    // Below the rule, note 1 is labelled C and note 2 takes the * that marks it in the body. The
    // reference inside note 1 adds no mark to its line.
    EXPECT_EQ(compactLines(made).split(u'\n', Qt::SkipEmptyParts), QStringList({"aC*b", "Cone", "*two"}))
        << made.toStdString();
}

// Formatting is collected from the document defaults, the chain of base styles, the character
// style and the run itself, and only what differs from the page's body rule is written out.
TEST(DocxToHtml, StylesGiveHeadingsDefaultFontAndInheritedFormatting)
{
    // Bigger is based on Big and Big on Normal, so its heading level, alignment and size are
    // inherited and only bold is its own. Sizes are in half points: 24 is 12pt and 40 is 20pt.
    // Outline levels count from 0, so 1 makes an h2.
    const QByteArray styles =
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Georgia\"/><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:rPr><w:color w:val=\"333333\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Big\"><w:basedOn w:val=\"Normal\"/><w:pPr><w:outlineLvl w:val=\"1\"/>"
        "<w:jc w:val=\"right\"/></w:pPr><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Bigger\"><w:basedOn w:val=\"Big\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Loud\"><w:rPr><w:caps/><w:strike/></w:rPr></w:style>"
        // a style that names itself as its base must not hang the converter
        "<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style>"
        "</w:styles>";
    // The run " calm" switches bold off and sets the size to the default. Neither changes its
    // look, so it must come out without any tag.
    const QByteArray body =
        "<w:p><w:pPr><w:pStyle w:val=\"Bigger\"/></w:pPr><w:r><w:t>Head</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:rStyle w:val=\"Loud\"/></w:rPr><w:t>shout</w:t></w:r>"
        "<w:r><w:rPr><w:b w:val=\"0\"/><w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\"> calm</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Loop\"/></w:pPr><w:r><w:t>loop</w:t></w:r></w:p>";
    const QString html = convertData(buildDocx(body, {{QStringLiteral("word/styles.xml"), styles}}));
    // Font and size come from the document defaults and the colour from Normal, the default
    // paragraph style. Together they form the rule for the whole page.
    EXPECT_TRUE(html.contains(QLatin1String("body{font-family:'Georgia',serif;font-size:12pt;color:#333333;}")))
        << html.toStdString();
    // The inherited colour is the page's own and is not repeated here.
    EXPECT_TRUE(html.contains(QLatin1String("<h2 style=\"text-align:right\"><span style=\"font-size:20pt\"><b>Head</b></span></h2>")))
        << html.toStdString();
    // w:caps turns the letters themselves into capitals, so the page needs no style for it.
    EXPECT_TRUE(html.contains(QLatin1String("<p><s>SHOUT</s> calm</p>"))) << html.toStdString();
    // a style that is not based on Normal does not take Normal's colour
    EXPECT_TRUE(html.contains(QLatin1String("<p><span style=\"color:#000000\">loop</span></p>"))) << html.toStdString();
}

// Each case breaks a different stage: the ZIP package, the main part, the XML, the body or an
// extra part. Each must end in an error with the document's name in it.
TEST(DocxToHtml, DamagedDocumentsEndWithAnErrorNamingTheFile)
{
    // 100000 pairs of nested elements around one paragraph. A reader that calls itself for each
    // level would run out of stack, so the depth has to be limited with an error.
    const QByteArray deep = QByteArray("<w:sdt><w:sdtContent>").repeated(100000) + "<w:p/>"
                            + QByteArray("</w:sdtContent></w:sdt>").repeated(100000);
    struct Case {
        const char *what;
        QByteArray data;
        const char *message;
    };
    // Empty data is reported as a package without its main part, not as a broken ZIP. Broken
    // numbering counts as an error as well, although the body itself is sound, and the message
    // names the part.
    const QList<Case> cases{
        {"not a zip", QByteArray("PK\x03\x04 this is not really a zip file at all", 40), "not a ZIP package"},
        {"empty", QByteArray(), "word/document.xml\" is missing"},
        {"no main part", buildZip({{QStringLiteral("word/other.xml"), "<x/>"}}), "word/document.xml\" is missing"},
        {"broken xml", buildZip({{QStringLiteral("word/document.xml"), "<w:document><w:body><w:p>"}}), "not valid XML"},
        {"no body", buildZip({{QStringLiteral("word/document.xml"), "<w:document/>"}}), "no document body"},
        {"nested deeply", buildDocx(deep), "nested too deeply"},
        {"broken numbering", buildDocx("<w:p/>", {{QStringLiteral("word/numbering.xml"), "<w:numbering"}}),
         "word/numbering.xml"},
    };
    for (const Case &c : cases) {
        // errorOf hands back the message, so the loop can go on with the next kind of damage.
        const QString message = errorOf([&] { convertData(c.data); });
        EXPECT_TRUE(message.contains(QLatin1String("test.docx"))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.what << ": " << message.toStdString();
    }
    // A missing file must be named by its full path. No picture is ever reached, so an empty
    // callback is enough.
    const QString missing = testTempDir() + QStringLiteral("/missing.docx");
    EXPECT_TRUE(errorOf([&] { convertDocxFile(missing, {}); }).contains(missing));
}

// A small file that unpacks to a huge part has to be stopped by the size limit before it fills the
// memory.
TEST(DocxToHtml, AZipBombStopsAtThePartLimit)
{
    // 300 MB of zeros deflate to about 300 KB
    const QString path = testTempDir() + QStringLiteral("/bomb.docx");
    // The entry is written in 300 blocks of 1 MiB, so Python need not hold it whole. Its size is
    // not known when it is opened, and force_zip64 allows for any size.
    const ProcessResult made = runPython(QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    with z.open('word/document.xml', 'w', force_zip64=True) as f:\n"
        "        f.write(b'<w:document xmlns:w=\"x\"><w:body>')\n"
        "        block = b' ' * (1 << 20)\n"
        "        for _ in range(300):\n"
        "            f.write(block)\n"),
        {path});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The XML in the part is never closed. The message must still speak of the size, which shows
    // that the limit applies before the XML is judged.
    const QString message = errorOf([&] { convertDocxFile(path, {}); });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("too large"))) << message.toStdString();
}

// A picture that cannot be had must not spoil the document, while an error raised by the callback
// must end the conversion.
TEST(DocxToHtml, MissingOrLinkedPicturesAreLeftOutAndCallbackErrorsPassThrough)
{
    // "gone" points at a part that is not in the package and "web" at an address outside it. "ok"
    // points at a part that exists but has no extension.
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"gone\" Type=\"image\" Target=\"media/gone.png\"/>"
        "<Relationship Id=\"web\" Type=\"image\" Target=\"https://example.com/x.png\" TargetMode=\"External\"/>"
        "<Relationship Id=\"ok\" Type=\"image\" Target=\"media/noext\"/></Relationships>";
    // Builds a run with a VML picture. The attribute that holds the relationship id is a
    // parameter.
    auto pic = [](const char *attrName, const char *id) {
        return QByteArray("<w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape><v:imagedata ") + attrName
               + "=\"" + id + "\"/></v:shape></w:pict></w:r>";
    };
    // The id "nothere" is not among the relationships at all. The one usable picture comes last,
    // so the three before it must be passed over without ending the conversion.
    const QByteArray body = "<w:p>" + pic("r:id", "gone") + pic("r:id", "web") + pic("r:id", "nothere")
                            + pic("r:id", "ok") + "</w:p>";
    const QByteArray gif = readFile(testDataPath(QStringLiteral("templates/pic3.gif")));
    const QByteArray data = buildDocx(body, {{QStringLiteral("word/_rels/document.xml.rels"), rels},
                                             {QStringLiteral("word/media/noext"), gif}});
    QList<Picture> pictures;
    const QString html = convertData(data, &pictures);
    // Only the usable picture may reach the callback.
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".gif")); // told by its content
    // The pictures left out leave no empty img tag behind.
    EXPECT_EQ(html.count(QLatin1String("<img")), 1);

    // A callback may fail while it stores a picture. Its error has to arrive word for word, with
    // no document name added.
    const QString message = errorOf([&] {
        convertDocxData(data, [](QByteArray &, QString &, int, int, int) { throw TarvoloError(QStringLiteral("disk full")); },
                        QStringLiteral("x.docx"));
    });
    EXPECT_EQ(message, QStringLiteral("disk full"));
}

} // namespace

// A deleted paragraph mark (tracked changes) joins its text to the next
// paragraph, which keeps its own look and number; before a table, or at the
// end, the paragraph stays as it is.
TEST(DocxToHtml, ADeletedParagraphMarkJoinsTheNextParagraph)
{
    // The deletion stands in the properties of the paragraph mark, so only the end of the
    // paragraph is deleted and its text stays.
    const QByteArray deletedMark = "<w:pPr><w:rPr><w:del w:id=\"1\" w:author=\"A\"/></w:rPr></w:pPr>";
    // The first paragraph is joined to the centred one, and the bookmark between them must not
    // prevent that. The paragraph before the table and the last one have no paragraph to join, so
    // their deleted marks change nothing.
    const QByteArray body =
        "<w:p>" + deletedMark + "<w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r></w:p>"
        "<w:bookmarkStart w:id=\"0\" w:name=\"x\"/>"
        "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>[%COL_1%],</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Second</w:t></w:r></w:p>"
        "<w:p>" + deletedMark + "<w:r><w:t>Before table</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p>" + deletedMark + "<w:r><w:t>Last</w:t></w:r></w:p>";
    const QString html = convertData(buildDocx(body));
    QStringList lines;
    // Blocks may leave empty lines and blanks at the edges. Both are dropped, so the comparison is
    // about text and order alone.
    for (const QString &line : visibleText(html).split(u'\n', Qt::SkipEmptyParts))
        lines << line.trimmed();
    // "Dear " and the macro share a line because of the join, and its blank is kept. The other
    // texts each keep a line of their own.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Dear [%COL_1%],"), QStringLiteral("Second"), QStringLiteral("Before table"),
                           QStringLiteral("cell"), QStringLiteral("Last")}))
        << html.toStdString();
    // No tag may stand between the paragraph's opening and "Dear", so the text taken over has to
    // begin the centred paragraph itself.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<p style=\"text-align:center\">[^<]*Dear"))))
        << "the joined paragraph takes the look of the one it joins";
}
