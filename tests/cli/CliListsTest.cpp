#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    EXPECT_EQ(cols[QStringLiteral("columns")].toArray().size(), 2);
    EXPECT_TRUE(cols[QStringLiteral("email_column")].isNull());

    writeFile(path, "x,anna@example.com\n");
    EXPECT_EQ(jsonOf(runCli({QStringLiteral("columns"), path}))[QStringLiteral("email_column")].toInt(-1), 1);
}

// "columns" tells how a CSV list is written; a workbook has no dialect.
TEST(CliLists, ColumnsReportTheDialectOfACsvList)
{
    const QString dir = makeTempSubdir();
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *dialect;
    };
    const Case cases[] = {
        {"l.csv", "a@b.com,x;y\n", R"({"byte_order_mark":true,"encoding":"UTF-8","separator":","})"},
        {"l.csv", "Zo\xEB;a@b.com\n", R"({"byte_order_mark":false,"encoding":"Windows-1252","separator":";"})"},
        {"l.csv", QByteArray("\xFE\xFF\0a\0\t\0b", 8),
         R"({"byte_order_mark":true,"encoding":"UTF-16BE","separator":"\t"})"},
        {"l.csv", QByteArray("\xFF\xFE" "a\0;\0b\0", 8),
         R"({"byte_order_mark":true,"encoding":"UTF-16LE","separator":";"})"},
        {"l.csv", QByteArray("a\0@\0b\0,\0x\0\n\0", 12),
         R"({"byte_order_mark":false,"encoding":"UTF-16LE","separator":","})"},
        {"l.xlsx", QByteArray(), "null"},
    };
    for (const Case &c : cases) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        if (c.bytes.isEmpty())
            QFile::copy(testDataPath(QStringLiteral("workbook/kinds.xlsx")), path);
        else
            writeFile(path, c.bytes);
        const ProcessResult r = runCli({QStringLiteral("columns"), path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonValue dialect = jsonOf(r)[QStringLiteral("dialect")];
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
