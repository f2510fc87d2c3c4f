#include "platform/docx/DocxToHtml.h"

#include "PackageBuilder.h"
#include "platform/base/Error.h"
#include "support/Checks.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct Picture {
    QByteArray bytes;
    QString extension;
    int width = 0;
    int height = 0;
};

// Converts and records every picture; takes the bytes unless `keepBytes`.
QString convert(const QString &path, QList<Picture> &pictures, bool keepBytes = false)
{
    return convertDocxFile(path, [&](QByteArray &bytes, QString &ext, int w, int h, int) {
        pictures.append({bytes, ext, w, h});
        if (!keepBytes)
            bytes.clear();
    });
}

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

QString visibleText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

const QString kPlaceholderSrc = QStringLiteral("src=\"data:image/bitmap;base64,\"");

// The sample as python-docx wrote it and as LibreOffice saved it again.
class SampleDocument : public ::testing::TestWithParam<const char *>
{
protected:
    QString path() const { return testDataPath(QStringLiteral("templates/") + QLatin1String(GetParam())); }
};

INSTANTIATE_TEST_SUITE_P(Producers, SampleDocument, ::testing::Values("sample.docx", "sample-lo.docx"));

TEST_P(SampleDocument, KeepsItsWordsInOrderAndDropsDeletedText)
{
    QList<Picture> pictures;
    const QString html = convert(path(), pictures);
    const QString text = visibleText(html);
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
    EXPECT_FALSE(text.contains(QLatin1String("REMOVED")));
}

TEST_P(SampleDocument, KeepsFormattingStructureAndWholeMacros)
{
    QList<Picture> pictures;
    const QString html = convert(path(), pictures);
    for (const char *expected :
         {"<b>bold</b>", "<i>italic</i>", "<u>underlined</u>", "color:#C00000\">red</span>",
          "background-color:#FFFF00\">highlight</span>", "font-size:16pt\">large type</span>",
          // the macro Word split over three runs with marks between them
          "<b>[%COL_1%]</b>", "Dear [%COL_2%], this is", "Visit [%COL_3%]", "Kind regards, [%COL_4%]",
          "<a href=\"https://example.com/offers?a=1&amp;b=2\">", "rowspan=\"2\"", "text-align:center",
          "border-top:0.5pt solid #000000"}) {
        EXPECT_TRUE(html.contains(QLatin1String(expected))) << expected;
    }
    EXPECT_EQ(html.count(QLatin1String("<h1")), 1);
    EXPECT_EQ(html.count(QLatin1String("<h2")), 1);
    const QRegularExpression bullets(QStringLiteral("<ul[^>]*>(.*?)</ul>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression numbers(QStringLiteral("<ol[^>]*>(.*?)</ol>"), QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(bullets.match(html).hasMatch());
    ASSERT_TRUE(numbers.match(html).hasMatch());
    EXPECT_EQ(bullets.match(html).captured(1).count(QLatin1String("<li")), 3);
    EXPECT_EQ(numbers.match(html).captured(1).count(QLatin1String("<li")), 2);
    // the document's theme font is the page's default font
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("body\\{font-family:'[A-Za-z ]+'"))));
}

TEST_P(SampleDocument, PicturesReachTheCallbackInOrderWithTheirOwnBytes)
{
    QList<Picture> pictures;
    const QString html = convert(path(), pictures);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].bytes, readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".png"));
    EXPECT_EQ(pictures[0].width, 96); // one inch wide
    EXPECT_EQ(pictures[0].height, 72);
    EXPECT_EQ(pictures[1].bytes, readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
    EXPECT_EQ(pictures[1].width, 72);
    EXPECT_EQ(html.count(kPlaceholderSrc), 2);
    EXPECT_EQ(html.count(QLatin1String("<img")), 2);
}

TEST(DocxToHtml, PicturesLeftWithTheirBytesBecomeCompleteDataAddresses)
{
    QList<Picture> pictures;
    const QString html = convert(testDataPath(QStringLiteral("templates/sample.docx")), pictures, true);
    const QByteArray png = readFile(testDataPath(QStringLiteral("templates/pic1.png")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) + u'"'));
    EXPECT_FALSE(html.contains(kPlaceholderSrc));
}

TEST(DocxToHtml, LegacyPicturesTextBoxesFieldsBreaksAndRevisions)
{
    QList<Picture> pictures;
    const QString html = convert(testDataPath(QStringLiteral("templates/features.docx")), pictures);
    // VML pictures take their turn in document order like drawing pictures
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[0].bytes, readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(pictures[1].bytes, readFile(testDataPath(QStringLiteral("templates/pic3.gif"))));
    EXPECT_EQ(pictures[1].extension, QStringLiteral(".gif"));
    EXPECT_EQ(pictures[1].width, 32); // 24pt
    EXPECT_EQ(pictures[1].height, 16);
    EXPECT_EQ(pictures[2].bytes, readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
    EXPECT_EQ(pictures[2].extension, QStringLiteral(".jpeg"));
    EXPECT_EQ(html.count(kPlaceholderSrc), 3);

    const QString text = visibleText(html);
    expectInOrder(text, {QStringLiteral("Before"), QStringLiteral("Anchor text after box."),
                         QStringLiteral("Boxed words"), QStringLiteral("See the field link."),
                         QStringLiteral("Line one\nline two"), QStringLiteral("tabbed\n"),
                         QStringLiteral("next page  two  spaces"), QStringLiteral("Visible & <kept>"),
                         QStringLiteral("tall"), QStringLiteral("wide"), QStringLiteral("b2"), QStringLiteral("a3"),
                         QStringLiteral("After")});
    EXPECT_EQ(text.count(QLatin1String("Boxed words")), 1); // the fallback copy is not shown again
    EXPECT_FALSE(text.contains(QLatin1String("DELETED")));
    EXPECT_FALSE(text.contains(QLatin1String("HIDDEN")));
    EXPECT_FALSE(text.contains(QLatin1String("HYPERLINK")));
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"https://example.org/field\">the field link</a>")));
    EXPECT_TRUE(html.contains(QLatin1String("page-break-before:always")));
    EXPECT_TRUE(html.contains(QLatin1String("<td rowspan=\"2\"")));
    EXPECT_TRUE(html.contains(QLatin1String("<td colspan=\"2\"")));
    EXPECT_TRUE(html.contains(QLatin1String("border-top:1pt solid #FF0000")));
    EXPECT_TRUE(html.contains(QLatin1String("background-color:#DDEEFF")));
    EXPECT_TRUE(html.contains(QLatin1String("<table width=\"100%\" style=\"width:100%\">")));
    EXPECT_TRUE(html.contains(QLatin1String("<td colspan=\"2\" width=\"267\"")));  // two grid columns, 4000 twips
}

TEST(DocxToHtml, AdjacentRunsMergeOnlyWhenTheyLookAlike)
{
    const QByteArray body =
        "<w:p><w:r><w:rPr><w:i/><w:lang w:val=\"de-DE\"/></w:rPr><w:t>[%</w:t></w:r>"
        "<w:proofErr w:type=\"spellStart\"/><w:bookmarkStart w:id=\"1\" w:name=\"x\"/>"
        "<w:r><w:rPr><w:i/><w:noProof/></w:rPr><w:t>FILE_a</w:t></w:r><w:bookmarkEnd w:id=\"1\"/>"
        "<w:commentRangeStart w:id=\"2\"/><w:ins w:id=\"3\"><w:r><w:rPr><w:i/></w:rPr><w:t>.txt%]</w:t></w:r></w:ins>"
        "<w:r><w:t xml:space=\"preserve\"> plain </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>[%DATE%]</w:t></w:r></w:p>";
    const QString html = convertData(buildDocx(body));
    EXPECT_TRUE(html.contains(QLatin1String("<i>[%FILE_a.txt%]</i> plain <b>[%DATE%]</b>"))) << html.toStdString();
}

TEST(DocxToHtml, ListsFollowNumberingLevelsAndContinueAfterAnInterruption)
{
    const QByteArray numbering =
        "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:abstractNum w:abstractNumId=\"5\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"upperRoman\"/>"
        "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"o\"/></w:lvl>"
        "</w:abstractNum><w:num w:numId=\"7\"><w:abstractNumId w:val=\"5\"/></w:num></w:numbering>";
    auto item = [](const char *text, int level) {
        return QByteArray("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"") + QByteArray::number(level)
               + "\"/><w:numId w:val=\"7\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const QByteArray body = item("one", 0) + item("sub", 1) + item("two", 0)
                            + "<w:p><w:r><w:t>between</w:t></w:r></w:p>" + item("three", 0);
    const QString html = convertData(buildDocx(body, {{QStringLiteral("word/numbering.xml"), numbering}}));
    QString compact = html;
    compact.remove(u'\n');
    EXPECT_TRUE(compact.contains(QLatin1String(
        "<ol start=\"3\" style=\"list-style-type:upper-roman\"><li>one<ul style=\"list-style-type:circle\"><li>sub"
        "</li></ul></li><li>two</li></ol><p>between</p><ol start=\"5\" style=\"list-style-type:upper-roman\"><li>three</li></ol>")))
        << compact.toStdString();
}

TEST(DocxToHtml, StylesGiveHeadingsDefaultFontAndInheritedFormatting)
{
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
    const QByteArray body =
        "<w:p><w:pPr><w:pStyle w:val=\"Bigger\"/></w:pPr><w:r><w:t>Head</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:rStyle w:val=\"Loud\"/></w:rPr><w:t>shout</w:t></w:r>"
        "<w:r><w:rPr><w:b w:val=\"0\"/><w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\"> calm</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Loop\"/></w:pPr><w:r><w:t>loop</w:t></w:r></w:p>";
    const QString html = convertData(buildDocx(body, {{QStringLiteral("word/styles.xml"), styles}}));
    EXPECT_TRUE(html.contains(QLatin1String("body{font-family:'Georgia',serif;font-size:12pt;color:#333333;}")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<h2 style=\"text-align:right\"><span style=\"font-size:20pt\"><b>Head</b></span></h2>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<p><s>SHOUT</s> calm</p>"))) << html.toStdString();
    // a style that is not based on Normal does not take Normal's colour
    EXPECT_TRUE(html.contains(QLatin1String("<p><span style=\"color:#000000\">loop</span></p>"))) << html.toStdString();
}

TEST(DocxToHtml, DamagedDocumentsEndWithAnErrorNamingTheFile)
{
    const QByteArray deep = QByteArray("<w:sdt><w:sdtContent>").repeated(100000) + "<w:p/>"
                            + QByteArray("</w:sdtContent></w:sdt>").repeated(100000);
    struct Case {
        const char *what;
        QByteArray data;
        const char *message;
    };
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
        const QString message = errorOf([&] { convertData(c.data); });
        EXPECT_TRUE(message.contains(QLatin1String("test.docx"))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.what << ": " << message.toStdString();
    }
    const QString missing = testTempDir() + QStringLiteral("/missing.docx");
    EXPECT_TRUE(errorOf([&] { convertDocxFile(missing, {}); }).contains(missing));
}

TEST(DocxToHtml, AZipBombStopsAtThePartLimit)
{
    // 300 MB of zeros deflate to about 300 KB
    const QString path = testTempDir() + QStringLiteral("/bomb.docx");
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
    const QString message = errorOf([&] { convertDocxFile(path, {}); });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("too large"))) << message.toStdString();
}

TEST(DocxToHtml, MissingOrLinkedPicturesAreLeftOutAndCallbackErrorsPassThrough)
{
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"gone\" Type=\"image\" Target=\"media/gone.png\"/>"
        "<Relationship Id=\"web\" Type=\"image\" Target=\"https://example.com/x.png\" TargetMode=\"External\"/>"
        "<Relationship Id=\"ok\" Type=\"image\" Target=\"media/noext\"/></Relationships>";
    auto pic = [](const char *attrName, const char *id) {
        return QByteArray("<w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape><v:imagedata ") + attrName
               + "=\"" + id + "\"/></v:shape></w:pict></w:r>";
    };
    const QByteArray body = "<w:p>" + pic("r:id", "gone") + pic("r:id", "web") + pic("r:id", "nothere")
                            + pic("r:id", "ok") + "</w:p>";
    const QByteArray gif = readFile(testDataPath(QStringLiteral("templates/pic3.gif")));
    const QByteArray data = buildDocx(body, {{QStringLiteral("word/_rels/document.xml.rels"), rels},
                                             {QStringLiteral("word/media/noext"), gif}});
    QList<Picture> pictures;
    const QString html = convertData(data, &pictures);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].extension, QStringLiteral(".gif")); // told by its content
    EXPECT_EQ(html.count(QLatin1String("<img")), 1);

    const QString message = errorOf([&] {
        convertDocxData(data, [](QByteArray &, QString &, int, int, int) { throw TarvoloError(QStringLiteral("disk full")); },
                        QStringLiteral("x.docx"));
    });
    EXPECT_EQ(message, QStringLiteral("disk full"));
}

} // namespace
