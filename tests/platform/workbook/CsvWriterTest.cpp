/*
 * Writes small tables to temporary files and checks what lands on disk: byte for byte, by reading
 * the file back with readCsvFile, and by parsing it with Python's csv module. The tables are built
 * by tableOf from nested lists, and writeCsvFile takes an optional dialect that settles encoding,
 * separator, mark and line end. The last two tests cover failure: a write that throws halfway must
 * leave the old file and its folder as they were, and a target path taken by a folder must end in
 * a TarvoloError.
 */
#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Cells go into the open row until endRow closes it, so an empty inner list gives a row without
// cells.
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
    // Quotes are doubled inside a quoted value. Each line break inside a value becomes one blank,
    // with \r\n counted as one break. Empty cells at the end of a row are dropped while one
    // between values stays, and a row without cells is a bare line end.
    EXPECT_EQ(readFile(path), QByteArray("\xEF\xBB\xBF"
                                         "plain,\"say \"\"hi\"\"\",\"a,b\"\r\n"
                                         "l1 l2 l3 l4,,x\r\n"
                                         "trailing\r\n"
                                         "\r\n"
                                         "Zo\xC3\xAB\r\n"));
}

// Another separator quotes every value that holds any of them, so that the
// first row reads back with the same one; the encoding brings its own mark.
TEST(CsvWriter, WritesInTheDialectOfTheList)
{
    const CellTable t = tableOf({{QStringLiteral("a,b"), QStringLiteral("c;d"), QStringLiteral("e\tf"),
                                  QStringLiteral("Zoë €"), QStringLiteral("日")}});
    struct Case {
        CsvDialect dialect;
        QByteArray bytes;
    };
    // Windows-1252 has codes for ë (EB) and € (80) but none for 日, which becomes a question mark.
    // The UTF-16 literals contain zero bytes, so their length is given: a mark of 2 bytes plus
    // five characters of 2 bytes, 12 in all.
    const Case cases[] = {
        {{CsvEncoding::Utf8, ','}, QByteArray("\xEF\xBB\xBF\"a,b\",c;d,e\tf,Zo\xC3\xAB \xE2\x82\xAC,\xE6\x97\xA5\r\n")},
        {{CsvEncoding::Utf8, ';'}, QByteArray("\xEF\xBB\xBF\"a,b\";\"c;d\";\"e\tf\";Zo\xC3\xAB \xE2\x82\xAC;\xE6\x97\xA5\r\n")},
        {{CsvEncoding::Windows1252, '\t', false}, QByteArray("\"a,b\"\t\"c;d\"\t\"e\tf\"\tZo\xEB \x80\t?\r\n")},
        {{CsvEncoding::Utf8, ',', false, CsvLineEnd::Lf},
         QByteArray("\"a,b\",c;d,e\tf,Zo\xC3\xAB \xE2\x82\xAC,\xE6\x97\xA5\n")},
        {{CsvEncoding::Utf16LE, ','}, QByteArray("\xFF\xFE\"\0a\0,\0b\0\"\0", 12)},
        {{CsvEncoding::Utf16BE, ','}, QByteArray("\xFE\xFF\0\"\0a\0,\0b\0\"", 12)},
    };
    const QString path = testTempDir() + QStringLiteral("/dialect.csv");
    for (const Case &c : cases) {
        writeCsvFile(t, path, c.dialect);
        // Only as many bytes as the case lists are compared, which lets the UTF-16 cases stop
        // after the first value.
        EXPECT_EQ(readFile(path).left(c.bytes.size()), c.bytes) << csvEncodingName(c.dialect.encoding).toStdString();
        // The reader is not told the dialect; it must work it out from the file and report the
        // same one.
        CsvDialect back;
        const CellTable again = readCsvFile(path, &back);
        EXPECT_EQ(back, c.dialect) << csvEncodingName(c.dialect.encoding).toStdString();
        EXPECT_EQ(again.cellText(0, 0), QStringLiteral("a,b"));
        EXPECT_EQ(again.cellText(0, 3), QStringLiteral("Zoë €"));
        EXPECT_EQ(again.cellText(0, 4), c.dialect.encoding == CsvEncoding::Windows1252 ? QStringLiteral("?")
                                                                                         : QStringLiteral("日"));
    }
}

TEST(CsvWriter, RoundTripThroughPythonCsv)
{
    const CellTable t = tableOf({
        {QStringLiteral("a@b.com"), QStringLiteral("O'Brien, \"Pat\"")},
        {QStringLiteral("ü@x.de"), QStringLiteral("日本")},
    });
    const QString path = testTempDir() + QStringLiteral("/py.csv");
    writeCsvFile(t, path);
    // The utf-8-sig codec strips the mark, which would otherwise stick to the first value, and
    // json.dumps escapes non-ASCII letters, so the output doesn't depend on the console's
    // encoding.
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
    // The callback fails after part of the content has been written, and its exception must reach
    // the caller.
    EXPECT_THROW(writeFileAtomically(path,
                                     [](QIODevice &out) {
                                         out.write("half of the new ");
                                         throw TarvoloError(QStringLiteral("disk full"));
                                     }),
                 TarvoloError);
    EXPECT_EQ(readFile(path), QByteArray("old content\r\n"));
    // The listing also shows that no temporary file stays behind.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("list.csv")});
}

TEST(CsvWriter, WritingOverAFolderFails)
{
    const QString dir = makeTempSubdir();
    QDir().mkpath(dir + QStringLiteral("/x.csv"));
    EXPECT_THROW(writeCsvFile(tableOf({{QStringLiteral("a")}}), dir + QStringLiteral("/x.csv")), TarvoloError);
}
