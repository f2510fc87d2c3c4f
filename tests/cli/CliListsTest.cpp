/*
 * Checks the commands that read a contact list: read-list, columns and merge in detail, and the
 * rest for how they refuse a wrong list. Each test writes a small list or takes a workbook from
 * the test data, runs the program through runCli and reads its stdout as one JSON object with
 * jsonOf. A success puts its result on stdout with exit code 0; a failure leaves stdout empty,
 * explains itself on stderr and exits with 1.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text that is not JSON fails the test here and gives an empty object, so the caller's lookups
// then find missing values. EXPECT is used because GoogleTest's ASSERT macros cannot stand in a
// function that returns a value.
QJsonObject jsonOf(const ProcessResult &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

} // namespace

TEST(CliLists, ReadListAndColumns)
{
    const QString path = testTempDir() + QStringLiteral("/l.csv");
    // The first line ends in a comma, yet its row has 2 cells: the empty cell at the end is
    // dropped. In the third line the quotes are not at the start of the cell, so they belong to
    // the value. Rows keep their own lengths, here 2, 2 and 4.
    writeFile(path, "Name,Email,\nAnna,\"anna@example.com\"\nZoë \"Z\",z@example.com,x,y\n");
    const ProcessResult r = runCli({QStringLiteral("read-list"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray rows = jsonOf(r)[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray().size(), 2);
    EXPECT_EQ(rows[2].toArray()[0].toString(), QStringLiteral("Zoë \"Z\""));
    EXPECT_EQ(rows[2].toArray().size(), 4);

    const ProcessResult c = runCli({QStringLiteral("columns"), path});
    ASSERT_EQ(c.exitCode, 0) << c.err.toStdString();
    const QJsonObject cols = jsonOf(c);
    // The count is 2 and not the 4 of the longest row. The first row holds headings and no
    // address, so email_column is null although later rows have addresses.
    EXPECT_EQ(cols[QStringLiteral("columns")].toArray().size(), 2);
    EXPECT_TRUE(cols[QStringLiteral("email_column")].isNull());

    writeFile(path, "x,anna@example.com\n");
    // email_column counts from 0, unlike --column, which counts from 1: the address in the second
    // cell gives 1. The default of -1 keeps a null from looking like a column.
    EXPECT_EQ(jsonOf(runCli({QStringLiteral("columns"), path}))[QStringLiteral("email_column")].toInt(-1), 1);
}

// An ODS list reads as its cells show; columns finds its address column and
// reports no dialect.
TEST(CliLists, ReadListAndColumnsOfAnOdsList)
{
    const QString path = testDataPath(QStringLiteral("workbook/kinds.ods"));
    const ProcessResult r = runCli({QStringLiteral("read-list"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray rows = jsonOf(r)[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 11);
    // Numbers, dates and times arrive as JSON strings too, since a cell gives its text and not its
    // stored value.
    EXPECT_EQ(rows[1].toArray(), (QJsonArray{"anna@example.com", "Zoë  東京", "1234.5", "0.25", "2024-03-01",
                                             "2024-03-01 14:05:09", "14:05:10", "25:3:7", "1"}));
    const ProcessResult c = runCli({QStringLiteral("columns"), path});
    ASSERT_EQ(c.exitCode, 0) << c.err.toStdString();
    const QJsonObject cols = jsonOf(c);
    EXPECT_EQ(cols[QStringLiteral("columns")].toArray().size(), 9);
    EXPECT_TRUE(cols[QStringLiteral("dialect")].isNull());
}

// "columns" tells how a CSV list is written, the byte-order mark and any
// "sep=" line as the file has them; a workbook has no dialect.
TEST(CliLists, ColumnsReportTheDialectOfACsvList)
{
    const QString dir = makeTempSubdir();
    // Empty bytes mark the case that uses a workbook from the test data instead of a written file.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *dialect;
    };
    // Literals with zero bytes need their length, as a C string would end at the first one, and a
    // byte escape stands apart from a following "a", which would otherwise be read as another hex
    // digit. The two short UTF-16 lists have no line end at all and report CRLF. The byte 0xEB
    // before ";" is not valid UTF-8, so that list is taken as Windows-1252. Behind the quoted
    // "SEP=|" line the LF of the contact's row is reported, not the CRLF of the separator line.
    const Case cases[] = {
        {"l.csv", "a@b.com,x;y\n", R"({"byte_order_mark":false,"encoding":"UTF-8","line_end":"LF","separator":",","separator_line":null})"},
        {"l.csv", "\xEF\xBB\xBF" "a@b.com,x\r\nb,c\r\n",
         R"({"byte_order_mark":true,"encoding":"UTF-8","line_end":"CRLF","separator":",","separator_line":null})"},
        {"l.csv", "Zo\xEB;a@b.com\r", R"({"byte_order_mark":false,"encoding":"Windows-1252","line_end":"CR","separator":";","separator_line":null})"},
        {"l.csv", QByteArray("\xFE\xFF\0a\0\t\0b", 8),
         R"({"byte_order_mark":true,"encoding":"UTF-16BE","line_end":"CRLF","separator":"\t","separator_line":null})"},
        {"l.csv", QByteArray("\xFF\xFE" "a\0;\0b\0", 8),
         R"({"byte_order_mark":true,"encoding":"UTF-16LE","line_end":"CRLF","separator":";","separator_line":null})"},
        {"l.csv", QByteArray("a\0@\0b\0,\0x\0\n\0", 12),
         R"({"byte_order_mark":false,"encoding":"UTF-16LE","line_end":"LF","separator":",","separator_line":null})"},
        // The separator a "sep=" line names, and that line; a title row decides nothing.
        {"l.csv", "\"SEP=|\"\r\na|b@c.de\n",
         R"({"byte_order_mark":false,"encoding":"UTF-8","line_end":"LF","separator":"|","separator_line":"\"SEP=|\""})"},
        {"l.csv", "\xEF\xBB\xBF" "sep=\t\nx\ty\n",
         R"({"byte_order_mark":true,"encoding":"UTF-8","line_end":"LF","separator":"\t","separator_line":"sep=\t"})"},
        {"l.csv", "Customers 2026\r\nname;mail\r\n",
         R"({"byte_order_mark":false,"encoding":"UTF-8","line_end":"CRLF","separator":";","separator_line":null})"},
        {"l.xlsx", QByteArray(), "null"},
    };
    for (const Case &c : cases) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        // QFile::copy does not replace an existing file, so the path has to be free, which the
        // remove at the end of each round ensures.
        if (c.bytes.isEmpty())
            QFile::copy(testDataPath(QStringLiteral("workbook/kinds.xlsx")), path);
        else
            writeFile(path, c.bytes);
        const ProcessResult r = runCli({QStringLiteral("columns"), path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonValue dialect = jsonOf(r)[QStringLiteral("dialect")];
        // QJsonObject writes its keys in alphabetical order, so the expected texts list them that
        // way. A value that is neither an object nor null becomes "?", which matches no case.
        EXPECT_EQ(dialect.isObject() ? QJsonDocument(dialect.toObject()).toJson(QJsonDocument::Compact)
                                     : QByteArray(dialect.isNull() ? "null" : "?"),
                  QByteArray(c.dialect))
            << c.dialect;
        QFile::remove(path);
    }
}

// With --html the text is a body: a macro percent-encoded in a link target
// merges, percent-encoded.
TEST(CliLists, MergeABodyWithALinkMacro)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"), "anna@example.com,Anna Lee\n");
    // Without --row the first row is merged. [%25COL_2%25] is the macro with its percent signs
    // encoded, as it looks inside a link; "Anna Lee" becomes Anna%20Lee there and stays as it is
    // in the visible text.
    const ProcessResult r = runCli({QStringLiteral("merge"), QStringLiteral("--list"), dir + QStringLiteral("/l.csv"),
                                    QStringLiteral("--html"),
                                    QStringLiteral("<a href=\"u?n=[%25COL_2%25]\">[%COL_2%]</a>")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(jsonOf(r)[QStringLiteral("text")].toString(), QStringLiteral("<a href=\"u?n=Anna%20Lee\">Anna Lee</a>"));
}

// Fallbacks and conditions merge per row, as the live preview shows them.
TEST(CliLists, MergeFallbacksAndConditionsPerRow)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"), "anna@example.com,Anna,VIP\nbert@example.com,,basic\n");
    // The condition opens in one paragraph and ends in the next. For row 1 "VIP" equals "vip", as
    // case does not matter, and the part up to ELSE stays. For row 2 that part loses its words but
    // keeps its "</p><p>", so the tags still pair up: an empty paragraph, then Standard. Its empty
    // name takes the fallback "friend".
    const QString body = QStringLiteral("<p>Dear [%COL_2|friend%],</p><p>[%IF COL_3 = \"vip\"%]Gold</p>"
                                        "<p>lounge[%ELSE%]Standard[%END IF%]</p>");
    const char *expected[] = {"<p>Dear Anna,</p><p>Gold</p><p>lounge</p>", "<p>Dear friend,</p><p></p><p>Standard</p>"};
    for (int row = 1; row <= 2; ++row) {
        const ProcessResult r = runCli({QStringLiteral("merge"), QStringLiteral("--list"), dir + QStringLiteral("/l.csv"),
                                        QStringLiteral("--row"), QString::number(row), QStringLiteral("--html"), body});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(jsonOf(r)[QStringLiteral("text")].toString(), QLatin1String(expected[row - 1])) << row;
    }
}

TEST(CliLists, MergeARow)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"), "anna@example.com, Anna \nbert@example.com,Bert\n");
    writeFile(dir + QStringLiteral("/sig.txt"), "Regards");
    // Row 2 is Bert, and [%FILE_sig.txt%] is read from the folder given with --folder. The list
    // has two columns, so [%COL_3%] has no value to take and stays as written instead of becoming
    // empty.
    const ProcessResult r = runCli({QStringLiteral("merge"), QStringLiteral("--list"), dir + QStringLiteral("/l.csv"),
                                    QStringLiteral("--row"), QStringLiteral("2"), QStringLiteral("--folder"), dir,
                                    QStringLiteral("Hi [%COL_2%], [%FILE_sig.txt%] [%COL_3%]")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(jsonOf(r)[QStringLiteral("text")].toString(), QStringLiteral("Hi Bert, Regards [%COL_3%]"));

    // Words Qt reads as its own options are the user's here.
    for (const char *text : {"-reverse", "-platform", "-session"}) {
        const ProcessResult own = runCli({QStringLiteral("merge"), QStringLiteral("--list"),
                                          dir + QStringLiteral("/l.csv"), QStringLiteral("--row"), QStringLiteral("1"),
                                          QLatin1String(text)});
        ASSERT_EQ(own.exitCode, 0) << text << own.err.toStdString();
        EXPECT_EQ(jsonOf(own)[QStringLiteral("text")].toString(), QLatin1String(text));
    }
}

TEST(CliLists, ErrorsGoToStderrWithStatusOne)
{
    const QString missing = testTempDir() + QStringLiteral("/missing.csv");
    // Four ways to fail: a file that does not exist, a command without its list, a row that is no
    // number, and an unknown command.
    for (const QStringList &args : {QStringList{QStringLiteral("read-list"), missing},
                                    QStringList{QStringLiteral("columns")},
                                    QStringList{QStringLiteral("merge"), QStringLiteral("--row"), QStringLiteral("x")},
                                    QStringList{QStringLiteral("no-such-command")}}) {
        const ProcessResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_TRUE(runCli({QStringLiteral("read-list"), missing}).err.contains("missing.csv"));
}

// A text file, a folder or a missing document given as the list is refused
// by every command that reads a list, with the reason, instead of being read
// as a list of 0 contacts.
TEST(CliLists, EveryCommandRefusesWhatIsNotAList)
{
    // The reason in the message is compared too, because an exit code alone would not tell a
    // refused list from some other failure.
    const QString dir = makeTempSubdir();
    const QString text = dir + QStringLiteral("/contacts.txt");
    writeFile(text, "anna@example.com,Anna\n");
    const QString tmpl = dir + QStringLiteral("/t.html");
    writeFile(tmpl, "<p>Hi</p>");
    const QString kinds = QStringLiteral("Tarvolo reads lists from .csv, .xls, .xlsx and .ods files.");
    // The cases also fix which reason wins. gone.docx does not exist either, but its ending is
    // judged first, so the message is about the kinds of file; only gone.csv, with a fitting
    // ending, gets as far as "does not exist". A folder is named as such.
    const struct {
        QString list;
        QString reason;
    } lists[] = {
        {text, kinds},
        {dir, QStringLiteral("is a folder")},
        {dir + QStringLiteral("/gone.docx"), kinds},
        {dir + QStringLiteral("/gone.csv"), QStringLiteral("does not exist")},
    };
    for (const auto &l : lists) {
        // The options that check, send and build-message have in common; they are complete, so the
        // list is the one thing left to refuse.
        const QStringList job{QStringLiteral("--list"),    l.list, QStringLiteral("--column"),  QStringLiteral("1"),
                              QStringLiteral("--template"), tmpl,  QStringLiteral("--subject"), QStringLiteral("S")};
        // validate comes twice, since with --remove it would also change the list. send names a
        // server on the local machine, so even a run that went too far would not reach another
        // host.
        const QList<QStringList> commands{
            {QStringLiteral("read-list"), l.list},
            {QStringLiteral("columns"), l.list},
            {QStringLiteral("merge"), QStringLiteral("--list"), l.list, QStringLiteral("text")},
            {QStringLiteral("filter"), l.list, QStringLiteral("--condition"), QStringLiteral("{COL_1} {equals} {x}")},
            {QStringLiteral("validate"), l.list, QStringLiteral("--column"), QStringLiteral("1")},
            {QStringLiteral("validate"), l.list, QStringLiteral("--column"), QStringLiteral("1"), QStringLiteral("--remove")},
            QStringList{QStringLiteral("check")} + job,
            QStringList{QStringLiteral("send")} + job
                + QStringList{QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QStringLiteral("9"), QStringLiteral("--security"), QStringLiteral("none"),
                              QStringLiteral("--user"), QStringLiteral("me@example.com")},
            QStringList{QStringLiteral("build-message"), QStringLiteral("--row"), QStringLiteral("1")} + job
                + QStringList{QStringLiteral("--from"), QStringLiteral("me@example.com"), QStringLiteral("--out"),
                              dir + QStringLiteral("/m.eml")},
        };
        // Nine commands for each of the four lists make 36 runs; the joined arguments in each
        // message tell which one failed.
        for (const QStringList &args : commands) {
            const ProcessResult r = runCli(args);
            const std::string what = args.join(u' ').toStdString();
            EXPECT_EQ(r.exitCode, 1) << what;
            EXPECT_TRUE(r.out.isEmpty()) << what << ": " << r.out.toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(l.reason)) << what << ": " << r.err.toStdString();
        }
    }
    // After all runs the text file still has its content, even after validate --remove, and
    // build-message has written nothing.
    EXPECT_EQ(readFile(text), QByteArray("anna@example.com,Anna\n"));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/m.eml")));
}
