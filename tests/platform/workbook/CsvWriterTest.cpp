#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

CellTable tableOf(const std::vector<std::vector<QString>> &rows)
{
    CellTable t;
    for (const auto &row : rows) {
        for (const QString &cell : row)
            t.appendCell(cell);
        t.endRow();
    }
    return t;
}

} // namespace

TEST(CsvWriter, WritesByTheRules)
{
    const CellTable t = tableOf({
        {QStringLiteral("plain"), QStringLiteral("say \"hi\""), QStringLiteral("a,b")},
        {QStringLiteral("l1\r\nl2\nl3\rl4"), QString(), QStringLiteral("x")},
        {QStringLiteral("trailing"), QString(), QString()},
        {},
        {QStringLiteral("Zoë")},
    });
    const QString path = testTempDir() + QStringLiteral("/out.csv");
    writeCsvFile(t, path);
    EXPECT_EQ(readFile(path), QByteArray("\xEF\xBB\xBF"
                                         "plain,\"say \"\"hi\"\"\",\"a,b\"\r\n"
                                         "l1 l2 l3 l4,,x\r\n"
                                         "trailing\r\n"
                                         "\r\n"
                                         "Zo\xC3\xAB\r\n"));
}

TEST(CsvWriter, RoundTripThroughPythonCsv)
{
    const CellTable t = tableOf({
        {QStringLiteral("a@b.com"), QStringLiteral("O'Brien, \"Pat\"")},
        {QStringLiteral("ü@x.de"), QStringLiteral("日本")},
    });
    const QString path = testTempDir() + QStringLiteral("/py.csv");
    writeCsvFile(t, path);
    const ProcessResult r = runPython(QStringLiteral("import csv,sys,json\n"
                                                     "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                                     "    print(json.dumps(list(csv.reader(f))))\n"),
                                      {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(),
              QStringLiteral("[[\"a@b.com\", \"O'Brien, \\\"Pat\\\"\"], [\"\\u00fc@x.de\", \"\\u65e5\\u672c\"]]"));
}

TEST(CsvWriter, FailedWriteLeavesOldFileIntact)
{
    const QString dir = makeTempSubdir();
    const QString path = dir + QStringLiteral("/list.csv");
    writeFile(path, "old content\r\n");
    EXPECT_THROW(writeFileAtomically(path,
                                     [](QIODevice &out) {
                                         out.write("half of the new ");
                                         throw TarvoloError(QStringLiteral("disk full"));
                                     }),
                 TarvoloError);
    EXPECT_EQ(readFile(path), QByteArray("old content\r\n"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("list.csv")});
}

TEST(CsvWriter, WritingOverAFolderFails)
{
    const QString dir = makeTempSubdir();
    QDir().mkpath(dir + QStringLiteral("/x.csv"));
    EXPECT_THROW(writeCsvFile(tableOf({{QStringLiteral("a")}}), dir + QStringLiteral("/x.csv")), TarvoloError);
}
