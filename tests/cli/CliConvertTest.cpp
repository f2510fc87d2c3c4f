#include "core/TemplateConversion.h"
#include "support/TestSupport.h"
#include "util/TempDirectory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    ConvertTemplateToHtml(ours, images);
    const QString ourHtml = GetTempDirectory() + QStringLiteral("template.html");

    const ProcessResult r = runCli({QStringLiteral("convert"), theirs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString theirHtml = QJsonDocument::fromJson(r.out).object()[QStringLiteral("html")].toString();
    EXPECT_NE(theirHtml, ourHtml);
    EXPECT_EQ(readFile(theirHtml), "<p>theirs</p>");
    EXPECT_EQ(readFile(ourHtml), "<p>Dear [%COL_1%], ours</p>");
}
