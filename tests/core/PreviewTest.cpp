/*
 * Builds a TPreviewSource from a job's setup and checks the page files, recipients, subjects and
 * attachments it gives. Job lays down the template, the list and a text file; a test then adjusts
 * the setup or the files and only afterwards builds the source, whose constructor already does the
 * preparing and throws when that fails. The constructor's flag selects the template alone (false)
 * or a merge with the list's rows (true). Live pages of all rows go to one file in the working
 * folder, so a page has to be read before the next buildPage call.
 */
#include "core/Preview.h"

#include "lists/ListFilter.h"
#include "platform/base/Error.h"
#include "support/Checks.h"
#include "support/TestSupport.h"
#include "util/TempDirectory.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

QString text(const QString &path) { return QString::fromUtf8(readFile(path)); }

// A list whose first line holds titles, as many users' lists do.
const QByteArray kList = "Name,Email,City\r\n"
                         " Anna ,anna@example.com,London\r\n"
                         "Bob,bob@example.com,Paris\r\n"
                         "Cleo,cleo@example.com,London,extra\r\n";

// The files of one small job and the setup that points at them. dir has to come before setup and
// gets its value before the constructor's body runs, since every path there is put together from
// it.
struct Job {
    QString dir = makeTempSubdir(QStringLiteral("job"));
    TEmailerSetup setup;

    // The extension in templateName matters: the tests that pass another name rely on it to choose
    // how the template is read.
    Job(const QByteArray &templateHtml, const QString &templateName = QStringLiteral("letter.html"))
    {
        setup.EmailTemplateFile = dir + u'/' + templateName;
        writeFile(setup.EmailTemplateFile, templateHtml);
        setup.ListDataFile = dir + QStringLiteral("/clients.csv");
        writeFile(setup.ListDataFile, kList);
        // Counted from 0, while macros count from 1: this is the column a template calls
        // [%COL_2%].
        setup.ListDataFile_EmailColIndex = 1;
        setup.TextFileFolder = dir;
        writeFile(dir + QStringLiteral("/note.txt"), "Note for you");
    }
};

} // namespace

TEST(Preview, TemplateModeShowsTheTemplateWithItsPictureFoundFromTheWorkingFolder)
{
    Job job("<p>Dear [%COL_1%], [%DATE%]</p><img src=\"pic.png\"><img src=\"pic.png\"><img src=\"gone.png\">");
    writeFile(job.dir + QStringLiteral("/pic.png"), readFile(testDataPath(QStringLiteral("templates/pic1.png"))));

    const TPreviewSource source(job.setup, false);
    // No rows in template mode, yet buildPage(0) below still gives a page.
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.htmlTemplateFile(), GetTempDirectory() + QStringLiteral("template.html"));
    const TPreviewPage page = source.buildPage(0);
    EXPECT_EQ(page.PageFile, source.htmlTemplateFile());
    const QString html = text(page.PageFile);
    // Macros stay as typed; both references to the one picture get its full
    // path once; a missing picture is left alone.
    EXPECT_TRUE(html.contains(QStringLiteral("Dear [%COL_1%], [%DATE%]")));
    const QString full = QStringLiteral("src=\"%1/pic.png\"").arg(job.dir);
    // If each of the two references triggered a replacement of both, the folder would stand twice
    // in front of pic.png, and this text would not be found at all.
    EXPECT_EQ(html.count(full), 2) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"gone.png\"")));
    EXPECT_FALSE(QFileInfo::exists(PreviewPageFile()));
}

TEST(Preview, LiveModeMergesEachRowAsASendWould)
{
    // [%COL_4%] is filled only in Cleo's line and [%COL_9%] lies beyond the widest one: for Anna
    // the first becomes empty text, while the second stays as typed.
    Job job("<p>[%COL_1%] from [%COL_3%] [%COL_4%] [%COL_9%]: [%FILE_note.txt%]</p>");
    job.setup.EmailSubject = QStringLiteral("Hi [%Col_1%] [%FILE_note.txt%] [%DATE%]");

    const TPreviewSource source(job.setup, true);
    ASSERT_EQ(source.rowCount(), 4);
    // Cleo's line has a fourth value, "extra"; the others have three.
    EXPECT_EQ(source.colCount(), 4);
    EXPECT_EQ(source.listFile(), job.setup.ListDataFile);

    // The title line is a row like any other.
    TPreviewPage page = source.buildPage(0);
    EXPECT_EQ(page.To, QStringLiteral("Email"));
    EXPECT_EQ(page.PageFile, GetTempDirectory() + QStringLiteral("preview.html"));

    page = source.buildPage(1);
    EXPECT_EQ(page.To, QStringLiteral("anna@example.com"));
    // The subject never reads text files.
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_EQ(page.Subject, QStringLiteral("Hi Anna [%FILE_note.txt%] ") + today);
    // The two spaces before [%COL_9%] stand around Anna's empty fourth column. Her name has lost
    // the blanks it has in the list.
    EXPECT_EQ(text(page.PageFile), QStringLiteral("<p>Anna from London  [%COL_9%]: Note for you</p>"));

    // The widest row sets how many columns every row has; a changed text
    // file shows on the next page built.
    writeFile(job.dir + QStringLiteral("/note.txt"), "Changed note");
    page = source.buildPage(3);
    EXPECT_EQ(text(page.PageFile), QStringLiteral("<p>Cleo from London extra [%COL_9%]: Changed note</p>"));
}

TEST(Preview, RecipientIsEmptyWhenNoColumnIsChosen)
{
    // -1 is no choice; the four columns have indexes 0 to 3, so 4 is the first one past the end
    // and 7 is further out.
    for (int col : {-1, 4, 7}) {
        SCOPED_TRACE(col);
        Job job("<p>[%COL_1%]</p>");
        job.setup.ListDataFile_EmailColIndex = col;
        job.setup.EmailSubject = QStringLiteral("For [%COL_1%]");
        const TPreviewPage page = TPreviewSource(job.setup, true).buildPage(2);
        EXPECT_EQ(page.To, QString());
        EXPECT_EQ(page.Subject, QStringLiteral("For Bob"));
        EXPECT_EQ(text(page.PageFile), QStringLiteral("<p>Bob</p>"));
    }
}

TEST(Preview, LiveModeStepsThroughTheFilteredCopyOfTheList)
{
    // London matches Anna and Cleo, B only Bob. The last condition is a bare line break: it still
    // counts as a filter and lets no row through, instead of all four.
    const struct {
        const char *condition;
        int rows;
    } cases[] = {
        {" {COL_3} {equals} {London} \r\n", 2},
        {" {COL_1} {starts with} {B} \r\n", 1},
        {" {COL_3} {equals} {Rome} \r\n", 0},
        {"\r\n", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        Job job("<p>[%COL_1%]</p>");
        job.setup.ListDataFilterCondition = QString::fromUtf8(c.condition);
        const TPreviewSource source(job.setup, true);
        EXPECT_EQ(source.rowCount(), c.rows);
        EXPECT_EQ(source.listFile(), GetFilteredListPath(job.setup.ListDataFile));
        // Reads the copy back from disk, so that the file and the source's own count are both
        // checked.
        EXPECT_EQ(GetRowCount(LoadListTable(source.listFile())), c.rows);
        // The list itself is never changed.
        EXPECT_EQ(readFile(job.setup.ListDataFile), kList);
    }
}

TEST(Preview, UnrecognisedTemplateGivesABlankPageButStillMergesTheSubject)
{
    // The file exists and holds good HTML, so the blank page comes from its name alone.
    Job job("<p>[%COL_1%]</p>", QStringLiteral("NEWS.HTML"));
    job.setup.EmailSubject = QStringLiteral("[%COL_3%]");
    const TPreviewSource source(job.setup, true);
    const TPreviewPage page = source.buildPage(2);
    EXPECT_EQ(page.Subject, QStringLiteral("Paris"));
    EXPECT_EQ(text(page.PageFile), QString());
}

TEST(Preview, EmptyListHasNoRows)
{
    Job job("<p>x</p>");
    writeFile(job.setup.ListDataFile, "");
    EXPECT_EQ(TPreviewSource(job.setup, true).rowCount(), 0);
}

TEST(Preview, ConvertedPicturesAreShownFromTheWorkingFolderByFullPath)
{
    const struct {
        const char *fixture;
        const char *name;
    } cases[] = {
        {"sample.rtf", "letter.rtf"},
        {"sample.docx", "letter.docx"},
        {"sample.odt", "letter.odt"},
        // A ".doc" name holding a Word 2007 document goes through the same converter.
        {"sample.docx", "letter.doc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The empty letter.html is not used; the setup is pointed at the copied fixture next.
        Job job("");
        job.setup.EmailTemplateFile = job.dir + u'/' + QString::fromUtf8(c.name);
        const QString fixture = testDataPath(QStringLiteral("templates/") + QString::fromUtf8(c.fixture));
        writeFile(job.setup.EmailTemplateFile, readFile(fixture));
        const TPreviewSource source(job.setup, false);
        ASSERT_EQ(source.images(), (QStringList{QStringLiteral("img1.png"), QStringLiteral("img2.jpg")}));
        const QString html = text(source.buildPage(0).PageFile);
        // Ends in a slash, so file names are appended to it directly.
        const QString tmp = GetTempDirectory();
        const qsizetype first = html.indexOf(QStringLiteral("src=\"%1img1.png\"").arg(tmp));
        const qsizetype second = html.indexOf(QStringLiteral("src=\"%1img2.jpg\"").arg(tmp));
        // indexOf gives -1 for a missing text, so this and the next check together prove that both
        // pictures are there, in order.
        EXPECT_GE(first, 0) << html.toStdString();
        EXPECT_GT(second, first);
        EXPECT_EQ(readFile(tmp + QStringLiteral("img1.png")),
                  readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    }
}

TEST(Preview, PreparationFailuresNameTheirCause)
{
    Job job("<p>x</p>");
    TEmailerSetup missingTemplate = job.setup;
    missingTemplate.EmailTemplateFile = job.dir + QStringLiteral("/missing.html");
    TEmailerSetup missingList = job.setup;
    missingList.ListDataFile = job.dir + QStringLiteral("/missing.csv");
    TEmailerSetup badFilter = job.setup;
    // The first pair of braces is empty. The error below quotes what stands between the first
    // closing brace and the second.
    badFilter.ListDataFilterCondition = QStringLiteral(" {} {equals} {x} \r\n");

    EXPECT_TRUE(errorOf([&] { TPreviewSource(missingTemplate, false); }).contains(QStringLiteral("missing.html")));
    EXPECT_TRUE(errorOf([&] { TPreviewSource(missingList, true); }).contains(QStringLiteral("missing.csv")));
    EXPECT_EQ(errorOf([&] { TPreviewSource(badFilter, true); }),
              QStringLiteral("'} {equals' is not a valid integer value for Integer type"));
    // Template mode does not read the list at all.
    EXPECT_EQ(TPreviewSource(missingList, false).rowCount(), 0);
}

TEST(Preview, PageThatCannotBeWrittenFailsWithTheFileNamed)
{
    Job job("<p>[%COL_1%]</p>");
    // Built while the page can still be written, so the error below comes from buildPage and not
    // from the constructor.
    const TPreviewSource source(job.setup, true);
    // A folder in the page's place cannot be replaced by a file.
    QFile::remove(PreviewPageFile());
    ASSERT_TRUE(QDir().mkpath(PreviewPageFile()));
    const QString error = errorOf([&] { source.buildPage(1); });
    EXPECT_TRUE(error.contains(QStringLiteral("preview.html"))) << error.toStdString();
}

TEST(Preview, LiveModeListsTheShownContactsAttachments)
{
    Job job("<p>[%COL_1%]</p>");
    writeFile(job.dir + QStringLiteral("/terms.txt"), "all");
    writeFile(job.dir + QStringLiteral("/Paris.pdf"), "bob's");
    // The first name is merged for each row: Bob's gives Paris.pdf, which was written above, and
    // Anna's gives London.pdf, which does not exist.
    job.setup.EmailAttachments = {QStringLiteral("[%COL_3%].pdf"), job.dir + QStringLiteral("/terms.txt")};
    const TPreviewSource source(job.setup, true);
    EXPECT_EQ(source.buildPage(2).Attachments, (QStringList{QStringLiteral("Paris.pdf"), QStringLiteral("terms.txt")}));
    // A missing attachment throws nothing: it keeps its place in the list, with the reason in its
    // text.
    const QStringList london = source.buildPage(1).Attachments;
    ASSERT_EQ(london.size(), 2);
    EXPECT_TRUE(london[0].contains(QStringLiteral("London.pdf")) && london[0].contains(QStringLiteral("does not exist")))
        << london[0].toStdString();
}
