/*
 * Tests the check that looks through a mail job before it is sent and lists its problems. Most
 * tests take the faultless job from cleanJob, rewrite its files or change its fields, call
 * CheckJob and compare the kinds and rows it reports, in order. Others run the program's check
 * command and read its JSON, or turn a report made by hand into CSV. Row 0 marks a problem of the
 * job as a whole rather than of one contact; JSON shows it as null and CSV as an empty field.
 */
#include "core/JobCheck.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Kind = JobProblemKind;

// The folder is kept beside the job because the job holds only paths: a test rewrites a file in
// dir, and the next CheckJob sees the new content.
struct Planted {
    QString dir;
    TEmailerSetup job;
};

// A job with a clean list and template; tests plant one fault at a time.
Planted cleanJob()
{
    Planted p;
    p.dir = makeTempSubdir();
    writeFile(p.dir + QStringLiteral("/l.csv"), "Ann,ann@example.com,Paris\nBob,bob@example.com,Rome\n");
    writeFile(p.dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%] of [%COL_3%], [%DATE%]</p>[%FILE_notes..v2.txt%]");
    writeFile(p.dir + QStringLiteral("/notes..v2.txt"), "a name with two dots is still inside the folder");
    writeFile(p.dir + QStringLiteral("/a.txt"), "attached");
    p.job.ListDataFile = p.dir + QStringLiteral("/l.csv");
    // Counts from 0, so 1 is the second field, the one macros call COL_2 and the command line
    // calls column 2.
    p.job.ListDataFile_EmailColIndex = 1;
    p.job.EmailTemplateFile = p.dir + QStringLiteral("/t.html");
    p.job.EmailSubject = QStringLiteral("News for [%COL_1%]");
    p.job.EmailAttachments = {p.dir + QStringLiteral("/a.txt")};
    p.job.TextFileFolder = p.dir;
    return p;
}

// Keeps the order of the report, so comparing the result checks the sorting too. Details are left
// out and tested separately.
QList<std::pair<Kind, int>> kindsAndRows(const JobCheckReport &report)
{
    QList<std::pair<Kind, int>> out;
    for (const JobProblem &p : report.problems)
        out.append({p.kind, p.row});
    return out;
}

} // namespace

TEST(JobCheck, ACleanJobReportsNothing)
{
    const Planted p = cleanJob();
    const JobCheckReport report = CheckJob(p.job);
    EXPECT_EQ(report.contacts, 2);
    EXPECT_TRUE(report.problems.isEmpty()) << JobCheckReportCsv(report).toStdString();
    EXPECT_FALSE(report.blocking());
}

TEST(JobCheck, EachPlantedProblemIsReportedOnceWithItsRowBlockingOnesFirst)
{
    Planted p = cleanJob();
    // Row 2 has an invalid address, row 3 no name, row 4 the address of row 1 in other letter
    // case, and row 5 no city.
    writeFile(p.dir + QStringLiteral("/l.csv"), "Ann,ann@example.com,Paris\n"
                                                "Bob,not an address,Rome\n"
                                                ",cy@example.com,Oslo\n"
                                                "Dan,ANN@Example.com,Nice\n"
                                                "Eve,eve@example.com,\n");
    // This file exists, so of the two text files the template names only missing.txt is reported.
    writeFile(p.dir + QStringLiteral("/note.txt"), "a note");
    writeFile(p.dir + QStringLiteral("/t.html"),
              "<p>Dear [%COL_1%], [%COL_9%] [%FILE_missing.txt%] [%FILE_note.txt%] [%NAME%]</p>"
              "<img src=\"gone.png\"><img src=\"https://example.org/logo.png\"><p>[%COL_1%] again</p>");
    // The subject is nothing but the city, so row 5 gives two problems: an empty value and an
    // empty subject.
    p.job.EmailSubject = QStringLiteral("[%COL_3%]");
    p.job.EmailAttachments << p.dir + QStringLiteral("/not-there.pdf");

    // Starts at -1, so a progress callback that is never called cannot pass for one that has
    // finished.
    int lastDone = -1;
    JobCheckOptions options;
    options.progress = [&](int done, int total) {
        EXPECT_EQ(total, 5);
        lastDone = done;
    };
    const JobCheckReport report = CheckJob(p.job, options);
    EXPECT_EQ(lastDone, 5);
    EXPECT_EQ(report.contacts, 5);
    // Sorted by kind first and by row within a kind: the empty values of rows 3 and 5 come before
    // the duplicate in row 4. COL_1 stands twice in the template, but row 3 is listed for it once.
    const QList<std::pair<Kind, int>> expected{
        {Kind::UnknownColumn, 0},   {Kind::MissingTextFile, 0}, {Kind::MissingAttachment, 0},
        {Kind::MissingPicture, 0},  {Kind::SuspiciousMacro, 0}, {Kind::InvalidAddress, 2},
        {Kind::EmptyValue, 3},      {Kind::EmptyValue, 5},      {Kind::DuplicateAddress, 4},
        {Kind::EmptySubject, 5},    {Kind::RemotePicture, 0},
    };
    EXPECT_EQ(kindsAndRows(report), expected) << JobCheckReportCsv(report).toStdString();
    EXPECT_TRUE(report.blocking());
    for (const JobProblem &problem : report.problems)
        EXPECT_FALSE(problem.detail.isEmpty());
    // The indexes follow the expected list above: 0 is the unknown column, 1 the missing text file
    // and 8 the duplicate, whose detail points back to the row that had the address first.
    EXPECT_TRUE(report.problems[0].detail.contains(QLatin1String("[%COL_9%]")));
    EXPECT_TRUE(report.problems[1].detail.contains(QLatin1String("missing.txt")));
    EXPECT_TRUE(report.problems[8].detail.contains(QLatin1String("row 1")));
}

// A cell used only with a fallback, or tested by a condition, may be empty;
// a condition marker that does not pair up blocks the job and is named.
TEST(JobCheck, FallbacksAndConditions)
{
    Planted p = cleanJob();
    // Ann's COL_3 and COL_4 are empty while Bob has both, so an empty value can only be reported
    // for row 1.
    writeFile(p.dir + QStringLiteral("/l.csv"), "Ann,ann@example.com,,\nBob,bob@example.com,Rome,VIP\n");
    // The first marker is split by a closing tag and has its quotes written as entities. It must
    // still be read as a condition, since the report below finds no fault in the template.
    writeFile(p.dir + QStringLiteral("/t.html"),
              "<p>Dear [%COL_1%] of [%COL_3|your town%],</p>"
              "<p><b>[%IF</b> COL_4 = &quot;VIP&quot;%]gold</p><p>[%ELSE%]plain[%END IF%]</p>");
    p.job.TextFileFolder.clear();
    p.job.EmailSubject = QStringLiteral("News [%IF COL_3%]from [%COL_3%]");
    const JobCheckReport report = CheckJob(p.job);
    const QList<std::pair<Kind, int>> expected{{Kind::MacroSyntax, 0}, {Kind::EmptyValue, 1}};
    ASSERT_EQ(kindsAndRows(report), expected) << JobCheckReportCsv(report).toStdString();
    EXPECT_TRUE(report.blocking());
    EXPECT_EQ(report.problems[0].detail,
              QStringLiteral("[%IF COL_3%] in the subject: it has no [%END IF%]; it is sent as written"));
    // The subject's own use of COL_3 is the one without a fallback.
    EXPECT_TRUE(report.problems[1].detail.contains(QLatin1String("COL_3"))) << report.problems[1].detail.toStdString();

    // With the condition closed and a fallback given, Ann's empty cell is no longer a problem.
    p.job.EmailSubject = QStringLiteral("News [%IF COL_3%]from [%COL_3|there%][%END IF%]");
    EXPECT_TRUE(CheckJob(p.job).problems.isEmpty()) << JobCheckReportCsv(CheckJob(p.job)).toStdString();
    // A column used only in a condition is still checked. The second condition has an unquoted
    // value and no [%END IF%], yet is reported once.
    writeFile(p.dir + QStringLiteral("/t.html"), "<p>[%IF COL_9%]x[%END IF%] [%IF COL_1 = VIP%]</p>");
    const JobCheckReport bad = CheckJob(p.job);
    EXPECT_EQ(kindsAndRows(bad), (QList<std::pair<Kind, int>>{{Kind::UnknownColumn, 0}, {Kind::MacroSyntax, 0}}))
        << JobCheckReportCsv(bad).toStdString();
}

TEST(JobCheck, TheFilterDecidesTheContactsAndRowsAreThoseOfTheList)
{
    Planted p = cleanJob();
    writeFile(p.dir + QStringLiteral("/l.csv"), "Ann,ann@example.com,Paris\nBob,bad,Rome\nCy,cy@,Paris\n");
    // The spaces and the line break around the condition must not matter. It keeps rows 1 and 3,
    // so Bob's bad address is not reported, and Cy's is given as row 3 of the list, not as the
    // second contact.
    p.job.ListDataFilterCondition = QStringLiteral(" {COL_3} {equals} {Paris} \r\n");
    const JobCheckReport report = CheckJob(p.job);
    EXPECT_EQ(report.contacts, 2);
    EXPECT_EQ(kindsAndRows(report), (QList<std::pair<Kind, int>>{{Kind::InvalidAddress, 3}}));
}

TEST(JobCheck, TheLargestMessageIsMeasuredAgainstTheLimit)
{
    Planted p = cleanJob();
    // The template merges COL_3, so Bob's message alone grows past 20000 bytes and is the one
    // reported.
    writeFile(p.dir + QStringLiteral("/l.csv"),
              "Ann,ann@example.com,Paris\nBob,bob@example.com," + QByteArray(20000, 'x') + "\n");
    p.job.SvrSizeLimit = 20000;
    const JobCheckReport report = CheckJob(p.job);
    ASSERT_EQ(kindsAndRows(report), (QList<std::pair<Kind, int>>{{Kind::TooLarge, 2}}));
    EXPECT_TRUE(report.problems[0].detail.contains(QStringLiteral("the server's limit is 20000")));
    p.job.SvrSizeLimit = 100000;
    EXPECT_TRUE(CheckJob(p.job).problems.isEmpty());
    // Unknown: held against what most providers take.
    writeFile(p.dir + QStringLiteral("/l.csv"), "Bob,bob@example.com," + QByteArray(26 * 1024 * 1024, 'x') + "\n");
    // 0 means that the limit is not known. The usual limit of 26214400 is 25 MiB, and the 26 MiB
    // cell, 27262976 bytes, exceeds it before anything else is added.
    p.job.SvrSizeLimit = 0;
    const JobCheckReport big = CheckJob(p.job);
    ASSERT_EQ(kindsAndRows(big), (QList<std::pair<Kind, int>>{{Kind::TooLarge, 1}}));
    EXPECT_TRUE(big.problems[0].detail.contains(QStringLiteral("the usual limit is 26214400")));
}

TEST(JobCheck, CommandLinePrintsTheReportAsJson)
{
    Planted p = cleanJob();
    // The rows have two fields, so the template's COL_3 is an unknown column. The quoted second
    // field is one value with a comma in it, shown without its quotes in the detail.
    writeFile(p.dir + QStringLiteral("/l.csv"), "Ann,ann@example.com\nBob,\"bob, not\"\n");
    const ProcessResult r = runCli({QStringLiteral("check"), QStringLiteral("--list"), p.job.ListDataFile,
                                    QStringLiteral("--column"), QStringLiteral("2"), QStringLiteral("--template"),
                                    p.job.EmailTemplateFile, QStringLiteral("--subject"), QStringLiteral("Hi"),
                                    QStringLiteral("--attach"), p.dir + QStringLiteral("/gone.pdf"),
                                    QStringLiteral("--folder"), p.dir});
    // The job has blocking problems and the exit code is still 0: the verdict is in the "blocking"
    // value, not in the exit code.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(report[QStringLiteral("contacts")].toInt(), 2);
    EXPECT_TRUE(report[QStringLiteral("blocking")].toBool());
    const QJsonArray problems = report[QStringLiteral("problems")].toArray();
    ASSERT_EQ(problems.size(), 3) << r.out.toStdString();
    EXPECT_EQ(problems[0][QStringLiteral("kind")].toString(), QStringLiteral("unknown_column"));
    EXPECT_TRUE(problems[0][QStringLiteral("row")].isNull());
    EXPECT_EQ(problems[1][QStringLiteral("kind")].toString(), QStringLiteral("missing_attachment"));
    EXPECT_EQ(problems[2][QStringLiteral("kind")].toString(), QStringLiteral("invalid_address"));
    EXPECT_EQ(problems[2][QStringLiteral("row")].toInt(), 2);
    EXPECT_EQ(problems[2][QStringLiteral("detail")].toString(), QStringLiteral("bob, not"));
}

TEST(JobCheck, ReportAsCsv)
{
    JobCheckReport report;
    // The first detail holds quotes and a comma, so the CSV field is put in quotes and the inner
    // quotes are doubled; the plain "x" stays bare.
    report.problems = {{Kind::InvalidAddress, 4, QStringLiteral("a \"b\", c")}, {Kind::RemotePicture, 0, QStringLiteral("x")}};
    EXPECT_EQ(JobCheckReportCsv(report), QByteArray("kind,row,detail\r\ninvalid_address,4,\"a \"\"b\"\", c\"\r\n"
                                                    "remote_picture,,x\r\n"));
}

TEST(JobCheck, PersonalAttachmentsAreCheckedPerContactAndTheLargestCounts)
{
    Planted p = cleanJob();
    // The fourth field names each contact's own attachment, looked up in the folder given by
    // --folder. bob.pdf is never written, which makes row 2 the missing one.
    writeFile(p.dir + QStringLiteral("/l.csv"), "Ann,ann@example.com,Paris,ann.pdf\n"
                                                "Bob,bob@example.com,Rome,bob.pdf\n"
                                                "Cy,cy@example.com,Oslo,cy.pdf\n");
    writeFile(p.dir + QStringLiteral("/ann.pdf"), "small");
    // Cy merges the least text but has the largest file: his message is the largest.
    writeFile(p.dir + QStringLiteral("/cy.pdf"), QByteArray(20000, 'c'));
    // Cy's file has 20000 bytes, under the limit of 28000, so the size of the file alone would not
    // be reported. Base64 makes 4 characters of 3 bytes, which gives 26668 before line breaks,
    // headers and text.
    const ProcessResult r = runCli({QStringLiteral("check"), QStringLiteral("--list"), p.job.ListDataFile,
                                    QStringLiteral("--column"), QStringLiteral("2"), QStringLiteral("--template"),
                                    p.job.EmailTemplateFile, QStringLiteral("--subject"), QStringLiteral("Hi"),
                                    QStringLiteral("--attach"), QStringLiteral("[%COL_4%]"), QStringLiteral("--folder"),
                                    p.dir, QStringLiteral("--size-limit"), QStringLiteral("28000")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray problems = QJsonDocument::fromJson(r.out).object()[QStringLiteral("problems")].toArray();
    // Bob's missing file does not keep the other contacts from being measured: Cy's message is
    // still found too large.
    ASSERT_EQ(problems.size(), 2) << r.out.toStdString();
    EXPECT_EQ(problems[0][QStringLiteral("kind")].toString(), QStringLiteral("missing_attachment"));
    EXPECT_EQ(problems[0][QStringLiteral("row")].toInt(), 2);
    EXPECT_TRUE(problems[0][QStringLiteral("detail")].toString().contains(QStringLiteral("bob.pdf")));
    EXPECT_EQ(problems[1][QStringLiteral("kind")].toString(), QStringLiteral("too_large"));
    EXPECT_EQ(problems[1][QStringLiteral("row")].toInt(), 3);
}
