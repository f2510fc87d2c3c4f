/*
 * Checks the convert command, which turns a template into an HTML file with its pictures beside it
 * and prints a JSON object with the path ("html") and the picture names ("images"). The tests
 * start the program through runCli, parse its stdout and then open the files it names, so the
 * printed paths have to be usable after the program has ended. The last test also converts a
 * template inside the test process, to show that the two processes do not share an output folder.
 */
#include "core/TemplateConversion.h"
#include "support/TestSupport.h"
#include "util/TempDirectory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The HTML refers to its pictures by bare name, so template.html and the pictures must stay in one
// folder. Numbers run through all formats in document order: img1.png, then img2.jpg.
TEST(CliConvert, PrintsTheTemplateHtmlPathAndPictureNames)
{
    const QString docx = testTempDir() + QStringLiteral("/letter.docx");
    writeFile(docx, readFile(testDataPath(QStringLiteral("templates/sample.docx"))));
    const ProcessResult r = runCli({QStringLiteral("convert"), docx});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    const QString html = json[QStringLiteral("html")].toString();
    EXPECT_TRUE(html.startsWith(testTempDir())) << html.toStdString(); // inside the test's TMPDIR
    EXPECT_TRUE(html.endsWith(QStringLiteral("/template.html")));
    EXPECT_TRUE(readFile(html).contains("src=\"img2.jpg\""));
    EXPECT_EQ(json[QStringLiteral("images")].toArray(),
              (QJsonArray{QStringLiteral("img1.png"), QStringLiteral("img2.jpg")}));
}

TEST(CliConvert, AWriterTemplateGivesItsPicturesInOrder)
{
    const QString odt = testTempDir() + QStringLiteral("/letter.odt");
    writeFile(odt, readFile(testDataPath(QStringLiteral("templates/odt-features.odt"))));
    const ProcessResult r = runCli({QStringLiteral("convert"), odt});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    const QString html = json[QStringLiteral("html")].toString();
    // The link around the second picture has to survive the conversion along with the picture.
    EXPECT_TRUE(readFile(html).contains("<a href=\"https://example.com/\"><img src=\"img2.jpg\""));
    EXPECT_EQ(json[QStringLiteral("images")].toArray(),
              (QJsonArray{QStringLiteral("img1.png"), QStringLiteral("img2.jpg")}));
}

// The command-line program has no GUI application object: metafiles are
// drawn all the same.
TEST(CliConvert, MetafilePicturesBecomePngWithoutAWindowSystem)
{
    for (const char *name : {"wordpad-bitmap.rtf", "wordpad-vector.rtf"}) {
        const QString rtf = testTempDir() + QStringLiteral("/") + QLatin1String(name);
        writeFile(rtf, readFile(testDataPath(QStringLiteral("metafile/") + QLatin1String(name))));
        const ProcessResult r = runCli({QStringLiteral("convert"), rtf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(json[QStringLiteral("images")].toArray(), QJsonArray{QStringLiteral("img1.png")}) << name;
        const QString html = json[QStringLiteral("html")].toString();
        // Cutting the path behind its last slash gives the folder the pictures lie in:
        // "/x/template.html" leaves "/x/".
        const QImage picture(html.left(html.lastIndexOf(u'/') + 1) + QStringLiteral("img1.png"), "PNG");
        // A picture that cannot be loaded has the size 0x0, so this also proves that the file
        // exists and can be read.
        EXPECT_EQ(picture.size(), QLatin1String(name) == QLatin1String("wordpad-bitmap.rtf") ? QSize(4, 3) : QSize(200, 100));
    }

    // Text needs fonts, which the program has offscreen, even outside any
    // session (no display, no runtime folder), and it says nothing of that.
    const QString rtf = testTempDir() + QStringLiteral("/text.rtf");
    // The metafile is put into the RTF as hex digits. Its goal size is given in twips, 1440 to the
    // inch: at 96 pixels to the inch a pixel is 15 twips, so 1500 by 750 becomes the 100 by 50
    // expected below.
    writeFile(rtf, "{\\rtf1\\ansi{\\pict\\emfblip\\picwgoal1500\\pichgoal750 "
                       + readFile(testDataPath(QStringLiteral("metafile/text.emf"))).toHex() + "}\\par}");
    const ProcessResult r = runCli({QStringLiteral("convert"), rtf}, 120000,
                                   {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY="),
                                    QStringLiteral("XDG_RUNTIME_DIR=")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QByteArray());
    const QString html = QJsonDocument::fromJson(r.out).object()[QStringLiteral("html")].toString();
    const QImage picture(html.left(html.lastIndexOf(u'/') + 1) + QStringLiteral("img1.png"), "PNG");
    ASSERT_EQ(picture.size(), QSize(100, 50));
    // Counts pixels that are more than half opaque and have a green value above 100; each true
    // condition adds 1. A picture left transparent gives 0. The low limit of 20 out of 5000 leaves
    // room for different fonts and smoothing.
    int green = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            green += picture.pixelColor(x, y).alpha() > 128 && picture.pixelColor(x, y).green() > 100;
    EXPECT_GT(green, 20) << "the text is drawn";
}

// A .docx is a zip archive, so this text fails before any content is read. stdout stays empty, so
// a caller never takes a failure for a result, and the message names the file.
TEST(CliConvert, ADamagedTemplateExitsWithTheMessage)
{
    const QString docx = testTempDir() + QStringLiteral("/broken.docx");
    writeFile(docx, "not a zip");
    const ProcessResult r = runCli({QStringLiteral("convert"), docx});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(docx)) << r.err.toStdString();
}

// Two programs sending at once must never read each other's letter: the CLI
// converting one template leaves this process's converted template alone.
TEST(CliConvert, AnotherProcessConvertsIntoAFolderOfItsOwn)
{
    const QString ours = testTempDir() + QStringLiteral("/ours.html");
    const QString theirs = testTempDir() + QStringLiteral("/theirs.html");
    writeFile(ours, "<p>Dear [%COL_1%], ours</p>");
    writeFile(theirs, "<p>theirs</p>");
    QStringList images;
    // This has to run before the program does: only then would a shared folder show, as the second
    // conversion would overwrite template.html.
    ConvertTemplateToHtml(ours, images);
    const QString ourHtml = GetTempDirectory() + QStringLiteral("template.html");

    const ProcessResult r = runCli({QStringLiteral("convert"), theirs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString theirHtml = QJsonDocument::fromJson(r.out).object()[QStringLiteral("html")].toString();
    EXPECT_NE(theirHtml, ourHtml);
    EXPECT_EQ(readFile(theirHtml), "<p>theirs</p>");
    // The macro is still there, since converting does not merge.
    EXPECT_EQ(readFile(ourHtml), "<p>Dear [%COL_1%], ours</p>");
}
