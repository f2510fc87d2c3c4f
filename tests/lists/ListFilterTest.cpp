/*
 * Takes the list filter from its condition text to the written copy. ParseListFilter turns the
 * text into a TListFilter, ListFilterMatches decides one trimmed cell by it, and ApplyListFilter
 * puts a whole list file through it and writes the kept rows to the path that GetFilteredListPath
 * gives. The first tests check parsing and matching by tables of cases. The later ones work on
 * real CSV and XLSX files, in this process and through the command line. Columns in a condition
 * count from 1, so COL_1 is the first cell of a row.
 */
#include "lists/EmailAddr.h"
#include "lists/ListFilter.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "support/TestSupport.h"
#include "util/TempDirectory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One condition text and the four fields expected from it. A missing value is listed as "" and a
// missing column as 0.
struct ParseCase {
    const char *condition;
    int col;
    const char *op;
    const char *v1;
    const char *v2;
};

// One condition and one cell, with the verdict expected for the row that holds the cell.
struct MatchCase {
    const char *condition;
    const char *cell; // as it stands in the list; the filter trims it
    bool keep;
};

// The tables hold UTF-8 bytes, some written as escapes. Decoding them here makes the condition and
// the cell reach the filter as UTF-16, the form in which it compares texts.
QString q(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// Covers how groups in braces are found and handed out by position: column, operator, first value,
// second value. Text between groups, such as the "and" of a range, is skipped.
TEST(ListFilter, ParsesTheBuildersConditionText)
{
    // Blanks inside braces belong to the value, so { Sm } gives " Sm " and not "Sm". In {COL_$1F}
    // the dollar sign marks hexadecimal, and 1F is 31.
    const ParseCase cases[] = {
        {" {COL_3} {equals} {London} \r\n", 3, "equals", "London", ""},
        {" {COL_2} {between} {10} and {20}\r\n", 2, "between", "10", "20"},
        {" {COL_2} {starts with} { Sm } \r\n", 2, "starts with", " Sm ", ""},
        // A right brace inside a value cuts it.
        {" {COL_1} {equals} {a}b} \r\n", 1, "equals", "a", ""},
        // An empty upper value is no group of its own.
        {" {COL_2} {between} {10} and {}\r\n", 2, "between", "10", ""},
        // Groups are counted over the whole text; prefixes are not read.
        {" {COL_1} {equals} {x} \r\n#OR# {COL_2} {equals} {y} \r\n", 1, "equals", "x", "COL_2"},
        // Only the first "COL_" goes; the rest is read as an integer.
        {" {COL_$1F} {less than} {5} \r\n", 31, "less than", "5", ""},
        {" {7} {equals} {x} \r\n", 7, "equals", "x", ""},
        // No group at all: the empty clause.
        {"\r\n", 0, "", "", ""},
    };
    for (const ParseCase &c : cases) {
        // All cases share the expectations below, so the trace is what tells which condition
        // failed.
        SCOPED_TRACE(c.condition);
        const TListFilter f = ParseListFilter(q(c.condition));
        EXPECT_EQ(f.FCol, c.col);
        // QString's == treats null and empty as equal, so a field that was not set passes against
        // "".
        EXPECT_EQ(f.FOperator, q(c.op));
        EXPECT_EQ(f.FValue1, q(c.v1));
        EXPECT_EQ(f.FValue2, q(c.v2));
    }
}

// The first group must read as an integer once "COL_" is gone. If it does not, parsing throws and
// gives no filter.
TEST(ListFilter, AColumnThatIsNoIntegerFailsWithTheConversionText)
{
    // A group holds at least one character. In " {} {equals} {x}" the brace after the opening one
    // is therefore taken as content and the group runs on to the next right brace, which makes the
    // column text "} {equals". 99999999999 is all digits but lies beyond 2147483647, the largest
    // 32-bit integer.
    const struct {
        const char *condition;
        const char *message;
    } cases[] = {
        {" {} {equals} {x} \r\n", "'} {equals' is not a valid integer value for Integer type"},
        {" {COL_x} {equals} {x} \r\n", "'x' is not a valid integer value for Integer type"},
        {" {COL_99999999999} {equals} {x} \r\n", "'99999999999' is not a valid integer value for Integer type"},
        // A group never spans a line break, so the operator comes first.
        {" {COL_1\r\n} {equals} \r\n", "'equals' is not a valid integer value for Integer type"},
    };
    for (const auto &c : cases) {
        try {
            ParseListFilter(q(c.condition));
            // Records the failure without leaving the test, so the remaining conditions are still
            // tried.
            ADD_FAILURE() << c.condition << " was accepted";
        } catch (const TarvoloError &e) {
            // The message quotes the text that was read, so comparing all of it also shows which
            // group was taken for the column.
            EXPECT_EQ(e.message(), q(c.message));
        }
    }
}

// Leading blanks, a sign and a hexadecimal prefix ($, x or 0x) are accepted; trailing blanks,
// fractions and a prefix without digits are not. This decides whether a comparison runs on numbers
// or on texts.
TEST(ListFilter, ReadsIntegersAsTheFilterDoes)
{
    // In "-$10" the sign comes before the prefix: hexadecimal 10 is 16, so the result is -16.
    // 2147483647 is still read, while 2147483648 gives no value and does not wrap round to a
    // negative one.
    const struct {
        const char *text;
        // No value means the text is no integer, which keeps it apart from a real 0.
        std::optional<std::int32_t> value;
    } cases[] = {
        {"10", 10},         {"  -7", -7},      {"+3", 3},          {"$1F", 31},
        {"x10", 16},        {"0X10", 16},      {"-$10", -16},      {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},            {"2147483648", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"10 ", std::nullopt}, {"1.5", std::nullopt},
        {"$", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt}, {"0x", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadFilterInteger(q(c.text)), c.value);
    }
}

// Numbers are compared only when the cell and the bounds are all integers; otherwise all of them
// are compared as texts. The cases at the edges of a range are there because the operators differ
// in whether equality counts.
TEST(ListFilter, DecidesEachRowByTheOperator)
{
    // With {1} and {x} the cell 25 is a text: "1" sorts before "25" and "25" before "x", so it is
    // kept. With {10} and an empty upper value, "15" sorts after "", so it is dropped. "ca" is
    // outside a to c because a longer text sorts after its own beginning.
    const MatchCase cases[] = {
        // greater than: numbers strictly, texts with equality
        {" {COL_1} {greater than} {9} \r\n", "10", true},
        {" {COL_1} {greater than} {9} \r\n", "9", false},
        {" {COL_1} {greater than} {b} \r\n", "b", true},
        {" {COL_1} {greater than} {b} \r\n", "c", true},
        {" {COL_1} {greater than} {b} \r\n", "B", false},
        {" {COL_1} {greater than} {b} \r\n", "a", false},
        // less than
        {" {COL_1} {less than} {10} \r\n", "9", true},
        {" {COL_1} {less than} {10} \r\n", "10", false},
        {" {COL_1} {less than} {m} \r\n", "m", true},
        {" {COL_1} {less than} {m} \r\n", "a", true},
        {" {COL_1} {less than} {m} \r\n", "n", false},
        // between, bounds included
        {" {COL_1} {between} {10} and {20}\r\n", "10", true},
        {" {COL_1} {between} {10} and {20}\r\n", "15", true},
        {" {COL_1} {between} {10} and {20}\r\n", "20", true},
        {" {COL_1} {between} {10} and {20}\r\n", "9", false},
        {" {COL_1} {between} {10} and {20}\r\n", "21", false},
        {" {COL_1} {between} {10} and {20}\r\n", "abc", false},
        {" {COL_1} {between} {a} and {c}\r\n", "bz", true},
        {" {COL_1} {between} {a} and {c}\r\n", "c", true},
        {" {COL_1} {between} {a} and {c}\r\n", "ca", false},
        // a bound that is no integer makes it a text comparison
        {" {COL_1} {between} {1} and {x}\r\n", "25", true},
        {" {COL_1} {between} {10} and {}\r\n", "15", false},
        // equals on the trimmed cell, value as typed
        {" {COL_1} {equals} {London} \r\n", " London ", true},
        {" {COL_1} {equals} {London} \r\n", "london", false},
        {" {COL_1} {equals} { London} \r\n", " London", false},
        // starts with
        {" {COL_1} {starts with} {Lon} \r\n", "London", true},
        {" {COL_1} {starts with} {Lon} \r\n", "Lon", true},
        {" {COL_1} {starts with} {Lon} \r\n", "london", false},
        // contains, case-sensitive
        {" {COL_1} {contains} {ond} \r\n", "London", true},
        {" {COL_1} {contains} {OND} \r\n", "London", false},
        {" {COL_1} {contains} {don} \r\n", "Lon", false},
        // by UTF-16 code unit: an emoji's high surrogate (D83D) sorts before
        // U+FF21 although its code point is larger
        {" {COL_1} {greater than} {\xEF\xBC\xA1} \r\n", "\xF0\x9F\x98\x80", false},
        // an unknown operator, and the empty clause, keep nothing
        {" {COL_1} {like} {x} \r\n", "x", false},
        {"\r\n", "", false},
    };
    for (const MatchCase &c : cases) {
        // Many cases share a condition, so the cell is part of the trace. One operand has to be a
        // std::string, since two char pointers cannot be added.
        SCOPED_TRACE(std::string(c.condition) + " / " + c.cell);
        const TListFilter f = ParseListFilter(q(c.condition));
        // The cell is trimmed before the match while the condition's value keeps its blanks. So "
        // London " meets {London}, but no cell can equal { London}.
        EXPECT_EQ(ListFilterMatches(f, TrimCellText(q(c.cell))), c.keep);
    }
}

// Runs a whole CSV file through the filter and compares the copy byte by byte.
TEST(ListFilter, WritesTheKeptRowsOfACsvListToItsFilteredCopy)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/members.csv");
    // The title line is filtered like any other row and drops out, as "City" is not "London". The
    // cell with blanks around London is kept and comes out without them; "london" fails because
    // case counts.
    const QByteArray original = "City,Email\n"
                                "London,a@example.com\n"
                                "Paris,b@example.com\n"
                                " London ,c@example.com,\"x, y\"\n"
                                "Rome,d@example.com\n"
                                "london,e@example.com\n"
                                "Berlin,f@example.com\n"
                                "London,g@example.com\n"
                                "Oslo,h@example.com\n"
                                "Lisbon,i@example.com\n";
    writeFile(list, original);
    const QString filtered = GetFilteredListPath(list);
    // The copy goes to the temporary folder, not beside the list.
    EXPECT_EQ(filtered, GetTempDirectory() + QStringLiteral("members_filtered.csv"));

    ApplyListFilter(list, filtered, ParseListFilter(QStringLiteral(" {COL_1} {equals} {London} \r\n")));
    // Quoting and separators are the CSV writer's; rows keep their order and
    // all their cells, the file its lack of a mark and its LF line ends.
    EXPECT_EQ(readFile(filtered), QByteArray("London,a@example.com\n"
                                             "London,c@example.com,\"x, y\"\n"
                                             "London,g@example.com\n"));
    // Filtering must leave the user's own list as it was.
    EXPECT_EQ(readFile(list), original);

    // Keeping nothing still replaces the copy, with no rows.
    ApplyListFilter(list, filtered, ParseListFilter(QStringLiteral(" {COL_1} {equals} {Madrid} \r\n")));
    // Three rows here would mean that the copy from the first run was still standing.
    EXPECT_EQ(GetRowCount(LoadListTable(filtered)), 0);
}

// The suffix goes before the last dot of the file name, so a.b.xls becomes a.b_filtered.xls. A dot
// in a folder name does not count: /data.d/list has no extension and gets the bare suffix.
TEST(ListFilter, FilteredPathKeepsTheNameAndExtension)
{
    const QString tmp = GetTempDirectory();
    // The expectations below append a file name directly, so the folder has to end with a slash.
    EXPECT_TRUE(tmp.endsWith(u'/'));
    EXPECT_EQ(GetFilteredListPath(QStringLiteral("/data/clients.xlsx")), tmp + QStringLiteral("clients_filtered.xlsx"));
    EXPECT_EQ(GetFilteredListPath(QStringLiteral("/data/a.b.xls")), tmp + QStringLiteral("a.b_filtered.xls"));
    EXPECT_EQ(GetFilteredListPath(QStringLiteral("/data.d/list")), tmp + QStringLiteral("list_filtered"));
}

TEST(ListFilter, AnUnreadableListIsAnError)
{
    // The folder is there and only the file is missing, so the failure comes from reading the
    // list.
    const QString missing = makeTempSubdir() + QStringLiteral("/missing.csv");
    EXPECT_THROW(ApplyListFilter(missing, GetFilteredListPath(missing),
                                 ParseListFilter(QStringLiteral(" {COL_1} {equals} {x} \r\n"))),
                 TarvoloError);
}

TEST(ListFilter, CommandLineWritesTheCopyAndPrintsItsPath)
{
    const QString list = makeTempSubdir() + QStringLiteral("/l.csv");
    writeFile(list, "1,a@example.com\n15,b@example.com\n30,c@example.com\n");
    // The condition travels as one argument, with its braces, blanks and line break.
    const ProcessResult r = runCli({QStringLiteral("filter"), list, QStringLiteral("--condition"),
                                    QStringLiteral(" {COL_1} {between} {10} and {20}\r\n")});
    // Without a successful run there is no path to read, so the test stops here.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // In the program's own working folder, beside this process's one.
    const QString path = QJsonDocument::fromJson(r.out).object()[QStringLiteral("path")].toString();
    // Fixes the exact output, with the blank after the colon and the closing line feed. The path
    // is put in as it is, which holds while it has no characters that JSON escapes.
    EXPECT_EQ(r.out, "{\"path\": \"" + path.toUtf8() + "\"}\n");
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("l_filtered.csv"));
    // Sections up to the third from the end drop the last two. For /tmp/x/l_filtered.csv that
    // leaves /tmp, and for /tmp/y/ as well, because the closing slash adds an empty last section.
    // Both working folders therefore share a parent.
    EXPECT_EQ(path.section(u'/', 0, -3), GetTempDirectory().section(u'/', 0, -3));
    // 1 is below 10 and 30 is above 20, which leaves the middle row.
    EXPECT_EQ(readFile(path), QByteArray("15,b@example.com\n"));

    // A condition that cannot be parsed has to end in exit code 1 with the conversion text on the
    // error stream.
    const ProcessResult bad = runCli({QStringLiteral("filter"), list, QStringLiteral("--condition"),
                                      QStringLiteral(" {} {equals} {x} ")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains("is not a valid integer value for Integer type")) << bad.err.toStdString();
}

TEST(ListFilter, AnXlsxListGivesAOneSheetXlsxCopyWithItsNumbers)
{
    const QString list = makeTempSubdir() + QStringLiteral("/clients.xlsx");
    // The first, active sheet holds a row that is not part of the list, and the list itself is in
    // the second sheet. Reading the wrong sheet would therefore show in the result.
    const ProcessResult made = runPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.active.title = "Other"
wb.active.append(["not", "this", "sheet"])
ws = wb.create_sheet("List")
for row in (["Anna", 12, "a@example.com"], ["Bert", 9, "b@example.com"], ["Carl", 10.5, "c@example.com"],
            ["Dora", 100, "d@example.com"]):
    ws.append(row)
wb.save(sys.argv[1])
)"),
                                         {list});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString filtered = GetFilteredListPath(list);
    // 10.5 is no integer, so that row is compared as text: "10.5" >= "10".
    ApplyListFilter(list, filtered, ParseListFilter(QStringLiteral(" {COL_2} {greater than} {10} \r\n")));
    EXPECT_TRUE(filtered.endsWith(QStringLiteral("/clients_filtered.xlsx")));
    // Reads the copy with openpyxl, independently of the filter's own reader. Python prints
    // numbers without quotes, so a 12 that had turned into text would appear as '12'.
    const ProcessResult read = runPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(len(wb.worksheets), [[c.value for c in r] for r in wb.worksheets[0].iter_rows()])
)"),
                                         {filtered});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // Bert's 9 is missing because 9 and 10 are compared as numbers; as texts "9" would sort after
    // "10" and the row would stay. The leading 1 is the number of sheets.
    EXPECT_EQ(read.out.trimmed(), QByteArray("1 [['Anna', 12, 'a@example.com'], ['Carl', 10.5, 'c@example.com'], "
                                             "['Dora', 100, 'd@example.com']]"));
}
