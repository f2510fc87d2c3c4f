#include "core/TemplateConversion.h"

#include "core/MergeMacros.h"

#include "platform/base/Error.h"
#include "support/Checks.h"
#include "support/TestSupport.h"
#include "util/TempDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>
#include <QStandardPaths>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString copyFixture(const QString &fixture, const QString &newName)
{
    const QString target = makeTempSubdir(QStringLiteral("tpl")) + u'/' + newName;
    writeFile(target, readFile(testDataPath(QStringLiteral("templates/") + fixture)));
    return target;
}

QString templateHtmlOnDisk()
{
    return QString::fromUtf8(readFile(GetTempDirectory() + QStringLiteral("template.html")));
}

void expectSamplePictures(const QString &html, const QStringList &images)
{
    ASSERT_EQ(images, (QStringList{QStringLiteral("img1.png"), QStringLiteral("img2.jpg")}));
    EXPECT_EQ(readFile(GetTempDirectory() + images[0]), readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(readFile(GetTempDirectory() + images[1]), readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
    expectInOrder(html, {QStringLiteral("src=\"img1.png\""), QStringLiteral("src=\"img2.jpg\"")});
    EXPECT_FALSE(html.contains(QLatin1String(kPicturePlaceholder)));
}

TEST(TemplateConversion, WordTemplateGivesNumberedPicturesAndTemplateHtml)
{
    QStringList images{QStringLiteral("left over from an earlier job")};
    const QString html = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.docx"), QStringLiteral("letter.docx")), images);
    expectSamplePictures(html, images);
    EXPECT_EQ(templateHtmlOnDisk(), html);
    EXPECT_TRUE(html.contains(QLatin1String("<b>[%COL_1%]</b>")));

    // a second conversion in the same run numbers from 1 again
    const QString again = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.docx"), QStringLiteral("again.docx")), images);
    expectSamplePictures(again, images);
    EXPECT_FALSE(QFile::exists(GetTempDirectory() + QStringLiteral("img3.png")));
}

TEST(TemplateConversion, WriterTemplateGivesNumberedPicturesAndTemplateHtml)
{
    QStringList images{QStringLiteral("left over from an earlier job")};
    const QString html = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.odt"), QStringLiteral("letter.odt")), images);
    expectSamplePictures(html, images);
    EXPECT_EQ(templateHtmlOnDisk(), html);
    EXPECT_TRUE(html.contains(QLatin1String("<b>[%COL_1%]</b>")));
}

TEST(TemplateConversion, HtmlTemplateIsTakenUnchangedWithItsLocalPictures)
{
    const QString folder = makeTempSubdir(QStringLiteral("site"));
    const QString elsewhere = makeTempSubdir(QStringLiteral("elsewhere"));
    const QByteArray png = readFile(testDataPath(QStringLiteral("templates/pic1.png")));
    writeFile(folder + QStringLiteral("/pic.png"), png);
    writeFile(folder + QStringLiteral("/CAPS.png"), png);
    writeFile(elsewhere + QStringLiteral("/logo.gif"), readFile(testDataPath(QStringLiteral("templates/pic3.gif"))));
    writeFile(folder + QStringLiteral("/notes.txt"), "secret notes, not a picture");
    const QByteArray page = "\xEF\xBB\xBF<html><body><p>Gr\xC3\xBC\xC3\x9F" "e [%COL_1%]</p>"
                            "<img src=\"pic.png\">"
                            "<img src=\"file://" + elsewhere.toUtf8() + "/logo.gif\">"
                            "<img src=\"https://example.com/remote.png\">"
                            "<img src=\"missing.png\">"
                            "<IMG src=\"CAPS.png\">"
                            "<img src=\"notes.txt\"><img src=\"/etc/passwd\">"
                            "<!-- <img src=\"pic.png\"> -->"
                            "</body></html>";
    const QString templateFile = folder + QStringLiteral("/letter.html");
    writeFile(templateFile, page);

    QStringList images{QStringLiteral("stale")};
    const QString html = ConvertTemplateToHtml(templateFile, images);
    EXPECT_EQ(images, (QStringList{folder + QStringLiteral("/pic.png"), elsewhere + QStringLiteral("/logo.gif")}));
    EXPECT_EQ(html.toUtf8(), page); // byte-order mark included
    EXPECT_EQ(readFile(GetTempDirectory() + QStringLiteral("template.html")), page);

    QStringList collected;
    CollectTemplateImages(templateFile, collected);
    EXPECT_EQ(collected, images);
}

TEST(TemplateConversion, ExtensionsAreComparedExactlyInLowerCase)
{
    for (const char *name : {"LETTER.HTM", "letter.Docx", "letter.RTF", "letter.ODT", "letter.txt", "letter"}) {
        // a leftover from an earlier conversion must not survive
        writeFile(GetTempDirectory() + QStringLiteral("template.html"), "old");
        QStringList images{QStringLiteral("stale")};
        const QString html = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.docx"), QLatin1String(name)), images);
        EXPECT_TRUE(html.isEmpty()) << name;
        EXPECT_TRUE(images.isEmpty()) << name;
        EXPECT_TRUE(readFile(GetTempDirectory() + QStringLiteral("template.html")).isEmpty()) << name;
    }
}

TEST(TemplateConversion, DocTemplateIsConvertedByWhatItHolds)
{
    QStringList images;
    const QString fromDocx = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.docx"), QStringLiteral("a.doc")), images);
    expectSamplePictures(fromDocx, images);

    QStringList rtfImages;
    const QString asRtf = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.rtf"), QStringLiteral("b.rtf")), rtfImages);
    QStringList docImages;
    const QString rtfAsDoc = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.rtf"), QStringLiteral("b.doc")), docImages);
    EXPECT_EQ(rtfAsDoc, asRtf);
    EXPECT_EQ(docImages, rtfImages);
    EXPECT_GE(rtfImages.size(), 2);

    EXPECT_EQ(DetectWordFileKind("{\\rtf1\\ansi"), WordFileKind::Rtf);
    EXPECT_EQ(DetectWordFileKind("PK\x03\x04rest"), WordFileKind::Docx);
    EXPECT_EQ(DetectWordFileKind(QByteArray::fromHex("D0CF11E0A1B11AE100")), WordFileKind::Word97);
    EXPECT_EQ(DetectWordFileKind("hello"), WordFileKind::Unknown);
}

TEST(TemplateConversion, RtfTemplatePicturesAreNumberedInOrder)
{
    QStringList images;
    const QString html = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.rtf"), QStringLiteral("letter.rtf")), images);
    ASSERT_GE(images.size(), 2);
    QStringList refs;
    for (int k = 0; k < images.size(); ++k) {
        EXPECT_TRUE(images[k].startsWith(QStringLiteral("img%1.").arg(k + 1))) << images[k].toStdString();
        EXPECT_TRUE(QFile::exists(GetTempDirectory() + images[k]));
        refs << QStringLiteral("src=\"") + images[k] + u'"';
    }
    expectInOrder(html, refs);
    EXPECT_FALSE(html.contains(QLatin1String(kPicturePlaceholder)));
    EXPECT_EQ(templateHtmlOnDisk(), html);
}

TEST(TemplateConversion, ConvertedPagesSayTheCharsetTheyAreWrittenIn)
{
    // template.html is written as UTF-8 and read back as the system's text
    // (UTF-8 here): the page says so once, and the bytes agree.
    for (const char *name : {"lo-features.rtf", "lo-features.docx", "odt-features.odt"}) {
        QStringList images;
        const QString file = QString::fromLatin1(name);
        ConvertTemplateToHtml(copyFixture(file, QStringLiteral("letter") + file.mid(file.indexOf(u'.'))), images);
        const QByteArray bytes = readFile(GetTempDirectory() + QStringLiteral("template.html"));
        EXPECT_EQ(bytes.count("<meta charset="), 1) << name;
        EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\">")) << name;
        EXPECT_TRUE(bytes.contains(QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD").toUtf8())) << name;
        QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        strict.decode(bytes);
        EXPECT_FALSE(strict.hasError()) << name;
    }
}

TEST(TemplateConversion, WordPadMetafilePicturesBecomePngFiles)
{
    QStringList images;
    const QString rtf = makeTempSubdir(QStringLiteral("tpl")) + QStringLiteral("/pasted.rtf");
    writeFile(rtf, readFile(testDataPath(QStringLiteral("metafile/wordpad-vector.rtf"))));
    const QString html = ConvertTemplateToHtml(rtf, images);
    ASSERT_EQ(images, QStringList{QStringLiteral("img1.png")});
    EXPECT_TRUE(QImage(GetTempDirectory() + images[0], "PNG").size() == QSize(200, 100));
    EXPECT_TRUE(html.contains(QLatin1String("src=\"img1.png\"")));
}

TEST(TemplateConversion, BinaryWordDocumentWithoutLibreOfficeGivesTheAdvice)
{
    const QString doc = copyFixture(QStringLiteral("sample-word97.doc"), QStringLiteral("old.doc"));
    qputenv("PATH", QFile::encodeName(makeTempSubdir(QStringLiteral("emptybin"))));
    QStringList images;
    EXPECT_EQ(errorOf([&] { ConvertTemplateToHtml(doc, images); }),
              QStringLiteral("Binary Word 97-2003 documents need LibreOffice installed; save the template as .docx"));
}

namespace {

// LibreOffice's soffice with Writer, or why it cannot be used.
QString writerOrWhyNot(QString &soffice)
{
    soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return QStringLiteral("LibreOffice (soffice) is not installed");
    // soffice comes with every LibreOffice module; Word documents need Writer.
    if (!QFileInfo::exists(QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath()
                           + QStringLiteral("/libswlo.so")))
        return QStringLiteral("LibreOffice Writer is not installed");
    return QString();
}

} // namespace

TEST(TemplateConversion, BinaryWordDocumentGoesThroughLibreOffice)
{
    QString soffice;
    if (const QString why = writerOrWhyNot(soffice); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QStringList images;
    const QString html = ConvertTemplateToHtml(copyFixture(QStringLiteral("sample-word97.doc"), QStringLiteral("-old.doc")), images);
    QTextDocument doc;
    doc.setHtml(html);
    expectInOrder(doc.toPlainText(), {QStringLiteral("Quarterly Letter"), QStringLiteral("Dear [%COL_2%], this is bold"),
                                      QStringLiteral("Your code: [%COL_1%]"), QStringLiteral("First offer"),
                                      QStringLiteral("seasonal"), QStringLiteral("Kind regards, [%COL_4%]")});
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(readFile(GetTempDirectory() + images[0]), readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    // the working folder is gone afterwards
    EXPECT_TRUE(QDir(GetTempDirectory()).entryList({QStringLiteral("word97-*")}, QDir::Dirs).isEmpty());
}

TEST(TemplateConversion, ImageCallbackNamesFilesAndRefusesOddExtensions)
{
    QStringList images;
    const PrepareImageCallback callback = TemplateImageCallback(images);
    struct Case {
        const char *ext;
        const char *name;
    };
    const Case cases[] = {{".png", "img1.png"}, {"", "img2.bmp"}, {".p\"ng", "img3.bmp"}, {"/../x", "img4.bmp"},
                          {".JPEG", "img5.JPEG"}};
    for (const Case &c : cases) {
        QByteArray bytes = QByteArray("picture ") + c.name;
        QString ext = QString::fromLatin1(c.ext);
        callback(bytes, ext, 1, 1, 0);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(images.last(), QLatin1String(c.name));
        EXPECT_EQ(readFile(GetTempDirectory() + QLatin1String(c.name)), QByteArray("picture ") + c.name);
    }
}

TEST(TemplateConversion, FailuresNameTheTemplateOrPassOnTheWriteError)
{
    const QString missing = testTempDir() + QStringLiteral("/nowhere/letter.docx");
    QStringList images;
    EXPECT_TRUE(errorOf([&] { ConvertTemplateToHtml(missing, images); }).contains(missing));
    const QString missingHtml = testTempDir() + QStringLiteral("/nowhere/letter.html");
    EXPECT_TRUE(errorOf([&] { ConvertTemplateToHtml(missingHtml, images); }).contains(missingHtml));

    // a picture that cannot be written stops the conversion
    QDir().mkpath(GetTempDirectory() + QStringLiteral("img1.png"));
    EXPECT_FALSE(errorOf([&] {
                     ConvertTemplateToHtml(copyFixture(QStringLiteral("sample.docx"), QStringLiteral("x.docx")), images);
                 }).isEmpty());
}

} // namespace

// A link typed into a document with a macro in its target, saved as DOCX by
// LibreOffice (which writes "[%25COL_2%25]"), merges into a working link.
TEST(TemplateConversion, MacrosInLinkTargetsOfALibreOfficeDocument)
{
    QString soffice;
    if (const QString why = writerOrWhyNot(soffice); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString dir = makeTempSubdir(QStringLiteral("lolink"));
    writeFile(dir + QStringLiteral("/link.html"),
              "<html><body><p>Dear [%COL_1%], open <a href=\"https://example.org/u?id=[%COL_2%]&amp;n=[%COL_1%]\">"
              "your page</a> today, [%COL_3%].</p></body></html>");
    const ProcessResult lo = runProcess(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"),
                                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                 QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("--outdir"), dir,
                                                 dir + QStringLiteral("/link.html")},
                                        {}, 180000);
    ASSERT_TRUE(QFileInfo::exists(dir + QStringLiteral("/link.docx"))) << lo.err.toStdString();
    QStringList images;
    const QString html = ConvertTemplateToHtml(dir + QStringLiteral("/link.docx"), images);
    ASSERT_TRUE(html.contains(QStringLiteral("[%25COL_2%25]"))) << html.toStdString();
    const QString merged = MergeBodyMacros(
        html, {QStringLiteral("Anna Müller"), QStringLiteral("a&b c"), QStringLiteral("Friday")}, QString());
    EXPECT_TRUE(merged.contains(QStringLiteral("u?id=a%26b%20c&amp;n=Anna%20M%C3%BCller\""))) << merged.toStdString();
    EXPECT_TRUE(merged.contains(QStringLiteral("today, Friday."))) << merged.toStdString();
    EXPECT_FALSE(merged.contains(QStringLiteral("[%"))) << merged.toStdString();
}
