#include "platform/base/Error.h"
#include "platform/workbook/CsvDialect.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>

#include <cstring>

#include <sys/stat.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(const CellTable &t)
{
    Rows rows;
    for (std::size_t r = 0; r < t.rowCount(); ++r) {
        rows.emplace_back();
        for (std::size_t c = 0; c < t.cellCount(r); ++c)
            rows.back().emplace_back(t.cellUtf8(r, c));
    }
    return rows;
}

Rows parse(const std::string &csv)
{
    return rowsOf(parseCsv(csv.data(), csv.size()));
}

// Feeds the input one byte at a time, so that every state meets a piece end.
Rows parseBytewise(const std::string &csv)
{
    CellTable t;
    CsvParser p(t);
    for (char c : csv)
        p.feed(&c, 1);
    p.finish();
    return rowsOf(t);
}

// The buffer parsed on two threads, the second starting after the first row
// break at or after `from`, each parsing as pieces of the input arrive.
Rows parseInTwo(const std::string &csv, std::size_t from, std::size_t piece = SIZE_MAX)
{
    CellTable t;
    CsvParser p(t);
    appendPlain(p.buffer(), csv.data(), csv.size());
    p.finishInTwo(from, piece);
    return rowsOf(t);
}

struct Case {
    const char *name;
    std::string input;
    Rows expected;
};

const Case kCases[] = {
    {"two lines", "a@b.com,Anna\r\nc@d.org,Bert\r\n", {{"a@b.com", "Anna"}, {"c@d.org", "Bert"}}},
    {"blanks, quoted comma, trailing comma", "  x  ,\"a,b\",\n", {{"x", "a,b"}}},
    {"doubled quote inside quotes", "\"say \"\"hi\"\"\",z\n", {{"say \"hi\"", "z"}}},
    {"line breaks inside quotes", "\"l1\r\nl2\nl3\",x\n", {{"l1\r\nl2\nl3", "x"}}},
    {"lone CR, LF and CRLF end rows", "a\rb\nc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
    {"no newline at end", "a,b", {{"a", "b"}}},
    {"blanks at the end of the input", "\xBB\t\t,\t\t", {{"\xBB"}}},
    {"empty rows at end dropped", "a\n\n\r\n,,\n  \n", {{"a"}}},
    {"empty row in the middle kept", "a\n\n,,\nb\n", {{"a"}, {}, {}, {"b"}}},
    {"empty cells in the middle kept", ",,x,,\n", {{"", "", "x"}}},
    {"quoted empty cell at end dropped", "a,\"\"\n", {{"a"}}},
    {"quote inside unquoted field is literal", "ab\"c,d\n", {{"ab\"c", "d"}}},
    {"blanks inside quotes kept", "\"  a  \" , b\n", {{"  a  ", "b"}}},
    {"text after closing quote kept", "\"ab\"cd,e\n", {{"abcd", "e"}}},
    {"unterminated quote runs to the end", "a,\"open,\nstill\n", {{"a", "open,\nstill\n"}}},
    {"byte-order mark skipped", "\xEF\xBB\xBFx,y\n", {{"x", "y"}}},
    {"tabs are blanks", "\t a \t,b\n", {{"a", "b"}}},
    {"empty input", "", {}},
    {"only separators", ",,,\n,\n\n", {}},
    {"no comment lines", "#a,b\n", {{"#a", "b"}}},
    {"ragged rows", "a,b,c\nd\ne,f,g,h\n", {{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}},
    // The first row's separator: a comma outside quotes wins, else semicolons
    // or tabs, whichever it holds more of (tabs on a tie).
    {"semicolons", "a; b ;c\r\nd;\"e;f\"\n", {{"a", "b", "c"}, {"d", "e;f"}}},
    {"quoted semicolon in a comma file", "\"x;y\",z\nu;v\n", {{"x;y", "z"}, {"u;v"}}},
    {"comma in quotes does not count", "\"a,b\";c\nd,e;f\n", {{"a,b", "c"}, {"d,e", "f"}}},
    {"a comma outside quotes decides", "a;b,c;d\n", {{"a;b", "c;d"}}},
    {"tabs, with spaces as blanks", "a\t b \t\tc\n\t\"d\te\"\n", {{"a", "b", "", "c"}, {"", "d\te"}}},
    {"more semicolons than tabs", "a;b;c\td\n", {{"a", "b", "c\td"}}},
    {"tabs on a tie", "a;b\tc\n", {{"a;b", "c"}}},
    {"empty rows before the first row", "\n  \r\n\"q\";r\n", {{}, {}, {"q", "r"}}},
    {"only semicolons in the first row", ";;\na;b\n", {{}, {"a", "b"}}},
    {"separator after the byte-order mark", "\xEF\xBB\xBF" "a;b\n", {{"a", "b"}}},
};

} // namespace

TEST(CsvReader, CasesWholeAndBytewise)
{
    for (const Case &c : kCases) {
        EXPECT_EQ(parse(c.input), c.expected) << c.name;
        EXPECT_EQ(parseBytewise(c.input), c.expected) << c.name << " (bytewise)";
    }
}

// Wherever the second thread starts, in a quoted cell or not, after CR or
// between empty rows, the table is the one parsed in one go.
TEST(CsvReader, ParsingOnTwoThreadsAgreesWithOneForEveryStart)
{
    std::vector<std::string> inputs;
    for (const Case &c : kCases)
        inputs.push_back(c.input);
    inputs.push_back("a,\"x\ny\nz\",b\r\nc,\"say \"\"hi\"\"\"  tail  ,d\n\n\ne\r\n\"q\"\"\n\"\"\",f\n");
    inputs.push_back("\xEF\xBB\xBF\n\n\"\n\",1\n\"a\"\"b\" c \n\n\n");
    inputs.push_back("\"never closed\n,a\nb,\"\"\n");
    inputs.push_back("x\r\n\r\n\r\n,,\n\"\"\n");
    for (const std::string &in : inputs) {
        const Rows whole = parse(in);
        for (std::size_t from = 0; from <= in.size() + 1; ++from)
            for (const std::size_t piece : {SIZE_MAX, std::size_t(2)})
                EXPECT_EQ(parseInTwo(in, from, piece), whole)
                    << "from " << from << " piece " << piece << " in " << ::testing::PrintToString(in);
    }
}

TEST(CsvReader, ARowErrorOnTheSecondThreadNamesTheRowOfTheFile)
{
    const std::string in = "a\nb\nc\n" + std::string(70000, ',') + "x\nd\n";
    for (const std::size_t from : {std::size_t(0), std::size_t(3)}) {
        CellTable t;
        CsvParser p(t);
        appendPlain(p.buffer(), in.data(), in.size());
        EXPECT_THROW(p.finishInTwo(from), std::length_error);
        EXPECT_EQ(p.rowsSeen(), 3u) << from;
    }
}

TEST(CsvReader, InvalidUtf8BecomesReplacementCharacter)
{
    const std::string input = "ok,\xC3\x28x,\xFF\n";
    const CellTable t = parseCsv(input.data(), input.size());
    ASSERT_EQ(t.rowCount(), 1u);
    EXPECT_EQ(t.cellText(0, 0), QStringLiteral("ok"));
    EXPECT_EQ(t.cellText(0, 1), QString::fromUtf8("\xEF\xBF\xBD(x"));
    EXPECT_EQ(t.cellText(0, 2), QString(QChar(0xFFFD)));
}

TEST(CsvReader, NonAsciiTextKept)
{
    const std::string input = "Zoë,日本語,\xF0\x9F\x98\x80\n";
    const CellTable t = parseCsv(input.data(), input.size());
    EXPECT_EQ(t.cellText(0, 0), QStringLiteral("Zoë"));
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("日本語"));
    EXPECT_EQ(t.cellText(0, 2), QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(CsvReader, FileAcrossReadPieces)
{
    // Bigger than one read piece, with a quoted field across the boundary.
    std::string input;
    for (int i = 0; i < 60000; ++i)
        input += "row" + std::to_string(i) + "@example.com,\"Name, " + std::to_string(i) + "\"\r\n";
    const QString path = testTempDir() + QStringLiteral("/big.csv");
    writeFile(path, QByteArray::fromStdString(input));
    const CellTable t = readCsvFile(path);
    ASSERT_EQ(t.rowCount(), 60000u);
    for (std::size_t r : {0u, 17476u, 59999u}) {
        EXPECT_EQ(t.cellText(r, 0), QStringLiteral("row%1@example.com").arg(r));
        EXPECT_EQ(t.cellText(r, 1), QStringLiteral("Name, %1").arg(r));
    }
}

TEST(CsvReader, ALargeFileReadOnTwoThreadsKeepsEveryRow)
{
    // Over the size read on two threads, with a quoted cell of many lines
    // across the middle so that the second thread's start is wrong once.
    for (const bool quotedMiddle : {false, true}) {
        std::string input;
        int rows = 0;
        while (input.size() < (6u << 20)) {
            if (quotedMiddle && rows == 60000)
                input += "middle@example.com,\"" + std::string(200000, '\n') + "\"\r\n";
            else
                input += "row" + std::to_string(rows) + "@example.com,\"Name, \"\"" + std::to_string(rows) + "\"\"\"\r\n";
            ++rows;
        }
        const QString path = testTempDir() + QStringLiteral("/large.csv");
        writeFile(path, QByteArray::fromStdString(input));
        const CellTable t = readCsvFile(path);
        EXPECT_EQ(rowsOf(t), parse(input)) << quotedMiddle;
        ASSERT_EQ(t.rowCount(), static_cast<std::size_t>(rows));
        EXPECT_EQ(t.cellText(rows - 1, 1), QStringLiteral("Name, \"%1\"").arg(rows - 1));
    }
}

TEST(CsvReader, DamagedAndHostileFilesGiveErrorsNamingTheFile)
{
    const QString dir = makeTempSubdir();
    const QString folder = dir + QStringLiteral("/folder.csv");
    QDir().mkpath(folder);
    const QString missing = dir + QStringLiteral("/missing.csv");
    const QString longCell = dir + QStringLiteral("/long.csv");
    {
        QFile f(longCell);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 40; ++i)
            f.write(block);
    }
    const QString wide = dir + QStringLiteral("/wide.csv");
    writeFile(wide, QByteArray(70000 * 2, ',') + "x\n");
    const QString fifo = dir + QStringLiteral("/pipe.csv");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    for (const QString &path : {folder, missing, longCell, wide, fifo}) {
        try {
            readCsvFile(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const TarvoloError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

TEST(CsvReader, ManyEmptyLinesCostNothing)
{
    // Trailing empty rows are dropped without being stored first.
    std::string input = "a\n" + std::string(5'000'000, '\n');
    const CellTable t = parseCsv(input.data(), input.size());
    EXPECT_EQ(t.rowCount(), 1u);
}

namespace {

struct DialectCase {
    const char *name;
    const char *python; // writes the file named sys.argv[1] with rows `rows`
    CsvDialect dialect;
};

// What spreadsheet programs save: "CSV" on Windows (the ANSI code page), a
// European locale (semicolons) and "Unicode text" (UTF-16, tabs).
const DialectCase kDialectCases[] = {
    {"Windows-1252, commas", "csv.writer(open(p, 'w', encoding='cp1252', newline='')).writerows(rows)",
     {CsvEncoding::Windows1252, ',', false}},
    {"Windows-1252, semicolons", "csv.writer(open(p, 'w', encoding='cp1252', newline=''), delimiter=';').writerows(rows)",
     {CsvEncoding::Windows1252, ';', false}},
    {"UTF-16LE, tabs", "f = open(p, 'w', encoding='utf-16-le', newline='')\nf.write('\ufeff')\n"
                       "csv.writer(f, delimiter='\t').writerows(rows)",
     {CsvEncoding::Utf16LE, '\t'}},
    {"UTF-16BE, tabs", "f = open(p, 'w', encoding='utf-16-be', newline='')\nf.write('\ufeff')\n"
                       "csv.writer(f, delimiter='\t').writerows(rows)",
     {CsvEncoding::Utf16BE, '\t'}},
    {"UTF-8, semicolons", "csv.writer(open(p, 'w', encoding='utf-8-sig', newline=''), delimiter=';').writerows(rows)",
     {CsvEncoding::Utf8, ';'}},
    // Database exports (bcp -w, say) write UTF-16 without a mark.
    {"UTF-16LE without a mark, commas", "csv.writer(open(p, 'w', encoding='utf-16-le', newline='')).writerows(rows)",
     {CsvEncoding::Utf16LE, ',', false}},
    {"UTF-16BE without a mark, tabs",
     "csv.writer(open(p, 'w', encoding='utf-16-be', newline=''), delimiter='\t').writerows(rows)",
     {CsvEncoding::Utf16BE, '\t', false}},
    // Unix programs write UTF-8 without a mark and end rows with LF; old Macs with CR.
    {"UTF-8 without a mark, LF", "csv.writer(open(p, 'w', encoding='utf-8', newline=''), lineterminator='\\n').writerows(rows)",
     {CsvEncoding::Utf8, ',', false, CsvLineEnd::Lf}},
    {"UTF-8 with a mark, LF", "csv.writer(open(p, 'w', encoding='utf-8-sig', newline=''), lineterminator='\\n').writerows(rows)",
     {CsvEncoding::Utf8, ',', true, CsvLineEnd::Lf}},
    {"Windows-1252, CR", "csv.writer(open(p, 'w', encoding='cp1252', newline=''), lineterminator='\\r').writerows(rows)",
     {CsvEncoding::Windows1252, ',', false, CsvLineEnd::Cr}},
    {"UTF-16LE, LF", "f = open(p, 'w', encoding='utf-16-le', newline='')\nf.write('\ufeff')\n"
                     "csv.writer(f, delimiter='\t', lineterminator='\\n').writerows(rows)",
     {CsvEncoding::Utf16LE, '\t', true, CsvLineEnd::Lf}},
};

const std::vector<std::vector<std::string>> kDialectRows = {
    {"zoë@example.com", "Zoë Müller", "€ 5 – Straße", "say \"hi\""},
    {"ana@example.org", "Ana Niño", "", "Œuvre ™"},
};

} // namespace

// Files as other programs write them read as their text, the way they were
// written is found, and a file written in that way has the same bytes.
TEST(CsvReader, EncodingsAndSeparatorsOfOtherPrograms)
{
    const QString dir = makeTempSubdir();
    QJsonArray rowsJson;
    for (const auto &row : kDialectRows) {
        QJsonArray r;
        for (const std::string &cell : row)
            r.append(QString::fromStdString(cell));
        rowsJson.append(r);
    }
    const QByteArray rowsText = QJsonDocument(rowsJson).toJson(QJsonDocument::Compact);
    for (const DialectCase &c : kDialectCases) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.name).replace(u' ', u'_') + ".csv";
        const ProcessResult r = runPython(QStringLiteral("import csv, json, sys\np = sys.argv[1]\nrows = json.loads(sys.argv[2])\n")
                                              + QString::fromUtf8(c.python) + u'\n',
                                          {path, QString::fromUtf8(rowsText)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        CsvDialect dialect;
        const CellTable t = readCsvFile(path, &dialect);
        EXPECT_EQ(rowsOf(t), kDialectRows) << c.name;
        EXPECT_EQ(dialect, c.dialect) << c.name;
        const QString again = dir + QStringLiteral("/again.csv");
        writeCsvFile(t, again, dialect);
        EXPECT_EQ(readFile(again), readFile(path)) << c.name;
    }
}

// UTF-16 without a mark is told by its zero bytes, whatever the script; text
// in any other encoding never has them.
TEST(CsvReader, Utf16WithoutAMarkIsToldByItsZeroBytes)
{
    struct Case {
        const char *name;
        QString text;
        QStringConverter::Encoding encoding;
        std::optional<CsvEncoding> expected;
    };
    const QString cyrillic = QStringLiteral("Иван Петров,ivan@example.ru\r\nАнна Смирнова,anna@example.ru\r\n");
    const QString cjk = QStringLiteral("山田太郎,taro@example.jp\r\n");
    const Case cases[] = {
        {"Cyrillic, little-endian", cyrillic, QStringConverter::Utf16LE, CsvEncoding::Utf16LE},
        {"Cyrillic, big-endian", cyrillic, QStringConverter::Utf16BE, CsvEncoding::Utf16BE},
        {"Japanese, little-endian", cjk, QStringConverter::Utf16LE, CsvEncoding::Utf16LE},
        {"Cyrillic in UTF-8", cyrillic, QStringConverter::Utf8, std::nullopt},
        {"Latin-1 letters in UTF-8", QStringLiteral("Zoë Müller,zoe@example.de\r\n"), QStringConverter::Utf8,
         std::nullopt},
        {"one character", QStringLiteral("a"), QStringConverter::Utf16LE, std::nullopt},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = QStringEncoder(c.encoding).encode(c.text);
        EXPECT_EQ(utf16WithoutMark(bytes.constData(), std::size_t(bytes.size())), c.expected) << c.name;
    }
}

// One byte that cannot be UTF-8 anywhere makes the whole file Windows-1252;
// a valid UTF-8 file reads as before. A large file is read in two halves
// checked apart: a character cut by the middle is checked as one.
TEST(CsvReader, OneByteThatIsNotUtf8MakesTheWholeFileWindows1252)
{
    const QString path = testTempDir() + QStringLiteral("/mixed.csv");
    struct Variant {
        const char *bytes;    // put in at the place
        std::ptrdiff_t shift; // from the place
        bool cp1252;
    };
    const Variant variants[] = {
        {"\xC3\xA9", -1, false}, // UTF-8 "é", across the middle of a large file
        {"\xE9", -1, true},      // Windows-1252 "é" just before it
        {"\xA9", 0, true},       // "©": a lone continuation byte right after it
    };
    for (const std::size_t size : {std::size_t(1000), std::size_t(6u << 20)}) {
        std::string base;
        while (base.size() < size)
            base += "row@example.com,Dupont Ren\xC3\xA9\r\n";
        base.resize(size);
        for (const std::size_t place : {std::size_t(1), size / 2, size - 2}) {
            for (const Variant &v : variants) {
                std::string input = base;
                const std::size_t at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(place) + v.shift);
                input.replace(at, std::strlen(v.bytes), v.bytes);
                // Every byte here is one Windows-1252 shares with Latin-1.
                const std::string expected =
                    v.cp1252 ? QString::fromLatin1(input.data(), static_cast<qsizetype>(input.size())).toStdString()
                             : input;
                writeFile(path, QByteArray::fromStdString(input));
                CsvDialect dialect;
                const CellTable t = readCsvFile(path, &dialect);
                EXPECT_EQ(dialect.encoding, v.cp1252 ? CsvEncoding::Windows1252 : CsvEncoding::Utf8)
                    << size << " " << at << " " << v.bytes;
                EXPECT_TRUE(rowsOf(t) == parse(expected)) << size << " " << at << " " << v.bytes;
            }
        }
    }
}
