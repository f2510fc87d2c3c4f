#include "lists/InvalidContactRemoval.h"
#include "lists/ListFilter.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>

namespace {

// Lists are made and read back by Python's csv module, openpyxl and
// xlwt/xlrd, so neither side of a check is our own workbook code. A workbook
// gets a first sheet "Notes" besides its list sheet "Contacts" (the last one).
const char *const kMakeList = R"(
import sys, json, csv
path, rows = sys.argv[1], json.loads(sys.argv[2])
def val(v):
    return int(v[1:]) if isinstance(v, str) and v.startswith('#') else v
if path.endswith('.csv'):
    with open(path, 'w', encoding='utf-8', newline='') as f:
        csv.writer(f, lineterminator='\r\n').writerows(rows)
elif path.endswith('.xlsx'):
    import openpyxl
    wb = openpyxl.Workbook()
    wb.active.title = 'Notes'
    wb.active.append(['keep', 'me'])
    ws = wb.create_sheet('Contacts')
    for r in rows: ws.append([val(v) for v in r])
    wb.save(path)
else:
    import xlwt
    wb = xlwt.Workbook(encoding='utf-8')
    notes = wb.add_sheet('Notes')
    notes.write(0, 0, 'keep'); notes.write(0, 1, 'me')
    ws = wb.add_sheet('Contacts')
    for i, r in enumerate(rows):
        for j, v in enumerate(r): ws.write(i, j, val(v))
    wb.save(path)
)";

// {path: {sheet name: rows}} for each path given; numbers come back as "#n",
// trailing empty cells and rows are dropped, a CSV file is the one sheet "csv".
const char *const kReadList = R"(
import sys, json, csv
def norm(rows):
    out = []
    for r in rows:
        r = ['#%d' % v if isinstance(v, (int, float)) and not isinstance(v, bool) else ('' if v is None else str(v)) for v in r]
        while r and r[-1] == '': r.pop()
        out.append(r)
    while out and not out[-1]: out.pop()
    return out
def read(path):
    if path.endswith('.csv'):
        with open(path, encoding='utf-8-sig', newline='') as f:
            return {'csv': norm(list(csv.reader(f)))}
    if path.endswith('.xlsx'):
        import openpyxl
        wb = openpyxl.load_workbook(path)
        return {ws.title: norm([[c.value for c in row] for row in ws.iter_rows()]) for ws in wb.worksheets}
    import xlrd
    wb = xlrd.open_workbook(path)
    return {s.name: norm([[c.value if c.ctype != xlrd.XL_CELL_EMPTY else None for c in s.row(i)] for i in range(s.nrows)]) for s in wb.sheets()}
print(json.dumps({p: read(p) for p in sys.argv[1:]}))
)";

using Rows = std::vector<std::vector<QString>>;

QJsonArray toJson(const Rows &rows)
{
    QJsonArray out;
    for (const auto &r : rows) {
        QJsonArray row;
        for (const QString &v : r)
            row.append(v);
        out.append(row);
    }
    return out;
}

Rows fromJson(const QJsonArray &a)
{
    Rows out;
    for (const auto &r : a) {
        std::vector<QString> row;
        for (const auto &v : r.toArray())
            row.push_back(v.toString());
        out.push_back(row);
    }
    return out;
}

void makeList(const QString &path, const Rows &rows)
{
    const ProcessResult r = runPython(QString::fromLatin1(kMakeList),
                                      {path, QString::fromUtf8(QJsonDocument(toJson(rows)).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// The sheets of each file as a peer reads them.
QJsonObject readFiles(const QStringList &paths)
{
    const ProcessResult r = runPython(QString::fromLatin1(kReadList), paths);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

// The list's rows: the CSV file's, or the workbook's sheet "Contacts".
Rows listRows(const QJsonObject &sheets, const QString &path)
{
    return fromJson(sheets.value(path.endsWith(QLatin1String(".csv")) ? QStringLiteral("csv") : QStringLiteral("Contacts"))
                        .toArray());
}

// Ten contacts; a number in the third column where the kind can hold one.
Rows tenContacts(const QString &ext)
{
    Rows rows;
    for (int i = 1; i <= 10; ++i) {
        const QString n = QString::number(i);
        rows.push_back({QStringLiteral("Name ") + n, QStringLiteral("p") + n + QStringLiteral("@example.com"),
                        ext == QLatin1String("csv") ? n : QStringLiteral("#") + n});
    }
    return rows;
}

Rows pick(const Rows &rows, const std::vector<int> &indices)
{
    Rows out;
    for (int i : indices)
        out.push_back(rows[static_cast<std::size_t>(i)]);
    return out;
}

struct Case {
    const char *name;
    TListRows invalid;
    std::vector<int> expectRemoved; // indices into the original rows, in order
};

class RemoveInvalidContactsTest : public ::testing::TestWithParam<const char *>
{
protected:
    QString ext() const { return QString::fromLatin1(GetParam()); }
};

} // namespace

TEST_P(RemoveInvalidContactsTest, MovesExactlyTheListedRowsAndKeepsTheRestInOrder)
{
    // Row numbers 2, 5, 9; three adjacent rows; the last row; every row; and
    // an index given twice, which moves its row once.
    const std::vector<Case> cases{
        {"spread", {1, 4, 8}, {1, 4, 8}},
        {"adjacent", {3, 4, 5}, {3, 4, 5}},
        {"first and last", {0, 9}, {0, 9}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"index twice", {2, 2, 7}, {2, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = makeTempSubdir();
        const QString list = dir + QStringLiteral("/members.") + ext();
        const Rows rows = tenContacts(ext());
        makeList(list, rows);

        const QString removedPath = dir + QStringLiteral("/removed.") + ext();
        RemoveInvalidContacts(list, c.invalid, removedPath);

        const QJsonObject files = readFiles({list, removedPath});
        // The new file is built in memory: one sheet, numbers still numbers.
        const QJsonObject removed = files.value(removedPath).toObject();
        ASSERT_EQ(removed.size(), 1);
        EXPECT_EQ(fromJson(removed.begin()->toArray()), pick(rows, c.expectRemoved));
        std::vector<int> keptIdx;
        for (int i = 0; i < 10; ++i)
            if (std::find(c.expectRemoved.begin(), c.expectRemoved.end(), i) == c.expectRemoved.end())
                keptIdx.push_back(i);
        const QJsonObject sheets = files.value(list).toObject();
        EXPECT_EQ(listRows(sheets, list), pick(rows, keptIdx));
        if (ext() != QLatin1String("csv")) {
            EXPECT_EQ(sheets.keys(), (QStringList{QStringLiteral("Contacts"), QStringLiteral("Notes")}));
            EXPECT_EQ(fromJson(sheets.value(QStringLiteral("Notes")).toArray()),
                      (Rows{{QStringLiteral("keep"), QStringLiteral("me")}}));
        }
    }
}

TEST_P(RemoveInvalidContactsTest, RowsAreNamedByIndexNotByContent)
{
    // Two identical contacts: removing the second must keep the first.
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/members.") + ext();
    const Rows rows{{QStringLiteral("Twin"), QStringLiteral("not an address")},
                    {QStringLiteral("Ann"), QStringLiteral("ann@example.com")},
                    {QStringLiteral("Twin"), QStringLiteral("not an address")}};
    makeList(list, rows);

    const QString removedPath = dir + QStringLiteral("/removed.csv");
    RemoveInvalidContacts(list, {2}, removedPath);

    const QJsonObject files = readFiles({list, removedPath});
    EXPECT_EQ(listRows(files.value(list).toObject(), list), pick(rows, {0, 1}));
    EXPECT_EQ(listRows(files.value(removedPath).toObject(), removedPath), pick(rows, {2}));
}

TEST_P(RemoveInvalidContactsTest, RefusedRemovalsWriteNothing)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/members.") + ext();
    makeList(list, tenContacts(ext()));
    const QByteArray before = readFile(list);

    struct Refusal {
        const char *name;
        TListRows invalid;
        QString newPath;
        QString messagePart;
    };
    const std::vector<Refusal> refusals{
        {"the list itself", {1}, list, QStringLiteral("cannot be saved into the list data file")},
        {"the list by another spelling", {1}, dir + QStringLiteral("/./members.") + ext(),
         QStringLiteral("cannot be saved into the list data file")},
        {"unknown kind", {1}, dir + QStringLiteral("/removed.txt"), QStringLiteral("removed.txt")},
        {"row past the end", {1, 10}, dir + QStringLiteral("/removed.csv"), QStringLiteral("has no row 11")},
        {"folder missing", {1}, dir + QStringLiteral("/nowhere/removed.csv"), QStringLiteral("removed.csv")},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            RemoveInvalidContacts(list, r.invalid, r.newPath);
            ADD_FAILURE() << "no error";
        } catch (const TarvoloError &e) {
            EXPECT_TRUE(e.message().contains(r.messagePart)) << e.message().toStdString();
        }
        EXPECT_EQ(readFile(list), before);
        if (r.newPath != list && !r.newPath.contains(QLatin1String("/./")))
            EXPECT_FALSE(QFile::exists(r.newPath));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoveInvalidContactsTest, ::testing::Values("csv", "xlsx", "xls"),
                         [](const auto &info) { return std::string(info.param); });

// The list and its filtered copy are written as the list was: its encoding,
// separator, byte-order mark and line ends. The file of removed contacts is a
// new file: in the list's encoding and separator, with the mark and CR LF.
TEST(ListDialect, FilesWrittenFromAListKeepItsEncodingSeparatorMarkAndLineEnds)
{
    struct Case {
        const char *name;
        QByteArray list;                // rows: "bad;Zoë", "ok@x.de;Müller", "also bad;Ana"
        QByteArray removed, kept;       // the rows removed (1 and 3) and the row kept, which the filter keeps too
    };
    const auto utf16 = [](const QString &text) {
        return QByteArray("\xFF\xFE", 2)
               + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    const Case cases[] = {
        {"Windows-1252, semicolons", "bad;Zo\xEB\r\nok@x.de;M\xFCller\r\nalso bad;Ana\r\n",
         "bad;Zo\xEB\r\nalso bad;Ana\r\n", "ok@x.de;M\xFCller\r\n"},
        {"UTF-16LE, tabs", utf16(QStringLiteral("bad\tZoë\r\nok@x.de\tMüller\r\nalso bad\tAna\r\n")),
         utf16(QStringLiteral("bad\tZoë\r\nalso bad\tAna\r\n")), utf16(QStringLiteral("ok@x.de\tMüller\r\n"))},
        {"UTF-8 without a mark, LF", "bad,Zo\xC3\xAB\nok@x.de,M\xC3\xBCller\nalso bad,Ana\n",
         "\xEF\xBB\xBF" "bad,Zo\xC3\xAB\r\nalso bad,Ana\r\n", "ok@x.de,M\xC3\xBCller\n"},
        {"UTF-8 with a mark, CR LF", "\xEF\xBB\xBF" "bad,Zo\xC3\xAB\r\nok@x.de,M\xC3\xBCller\r\nalso bad,Ana\r\n",
         "\xEF\xBB\xBF" "bad,Zo\xC3\xAB\r\nalso bad,Ana\r\n", "\xEF\xBB\xBF" "ok@x.de,M\xC3\xBCller\r\n"},
        {"UTF-8 without a mark, CR", "bad,Zo\xC3\xAB\rok@x.de,M\xC3\xBCller\ralso bad,Ana\r",
         "\xEF\xBB\xBF" "bad,Zo\xC3\xAB\r\nalso bad,Ana\r\n", "ok@x.de,M\xC3\xBCller\r"},
        // The CR LF inside the quoted value is no row end: the rows end with LF.
        {"UTF-8 with a mark, LF, a line break in a value", "\xEF\xBB\xBF\"bad\r\nline\",Zo\xC3\xAB\nok@x.de,M\xC3\xBCller\nalso bad,Ana\n",
         "\xEF\xBB\xBF" "bad line,Zo\xC3\xAB\r\nalso bad,Ana\r\n", "\xEF\xBB\xBF" "ok@x.de,M\xC3\xBCller\n"},
        // A "sep=" line stays in front; the new file has it too, ended by CR LF.
        {"Windows-1252, sep=; line", "sep=;\r\nbad;Zo\xEB\r\nok@x.de;M\xFCller\r\nalso bad;Ana\r\n",
         "sep=;\r\nbad;Zo\xEB\r\nalso bad;Ana\r\n", "sep=;\r\nok@x.de;M\xFCller\r\n"},
        {"UTF-8 with a mark, quoted SEP=| line, LF", "\xEF\xBB\xBF\"SEP=|\"\nbad|Zo\xC3\xAB\nok@x.de|M\xC3\xBCller\nalso bad|Ana\n",
         "\xEF\xBB\xBF\"SEP=|\"\r\nbad|Zo\xC3\xAB\r\nalso bad|Ana\r\n", "\xEF\xBB\xBF\"SEP=|\"\nok@x.de|M\xC3\xBCller\n"},
        {"UTF-16LE, sep=tab line", utf16(QStringLiteral("sep=\t\r\nbad\tZoë\r\nok@x.de\tMüller\r\nalso bad\tAna\r\n")),
         utf16(QStringLiteral("sep=\t\r\nbad\tZoë\r\nalso bad\tAna\r\n")), utf16(QStringLiteral("sep=\t\r\nok@x.de\tMüller\r\n"))},
    };
    for (const Case &c : cases) {
        const QString dir = makeTempSubdir();
        const QString list = dir + QStringLiteral("/list.csv");
        writeFile(list, c.list);
        ApplyListFilter(list, dir + QStringLiteral("/filtered.csv"), ParseListFilter(QStringLiteral(" {COL_1} {equals} {ok@x.de} \r\n")));
        EXPECT_EQ(readFile(dir + QStringLiteral("/filtered.csv")), c.kept) << c.name;
        RemoveInvalidContacts(list, {0, 2}, dir + QStringLiteral("/removed.csv"));
        EXPECT_EQ(readFile(dir + QStringLiteral("/removed.csv")), c.removed) << c.name;
        EXPECT_EQ(readFile(list), c.kept) << c.name;
    }
}

// The "sep=" line of a list, with a title row after it, stays byte for byte;
// the rows after it read as before with any CSV reader told the separator.
TEST(ListDialect, RemovalKeepsTheSeparatorLine)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/list.csv");
    writeFile(list, "\"Sep=;\"\nCustomers 2026\r\nname;email\r\nBad, B.;not an address\r\nAnna;anna@example.com\r\n");
    RemoveInvalidContacts(list, {2}, dir + QStringLiteral("/removed.csv"));
    const char *const readBack = R"(
import sys, json, csv
out = []
for p in sys.argv[1:]:
    with open(p, encoding='utf-8-sig', newline='') as f:
        first = f.readline()
        out.append([first, list(csv.reader(f, delimiter=';'))])
print(json.dumps(out))
)";
    const ProcessResult r = runPython(QString::fromUtf8(readBack), {list, dir + QStringLiteral("/removed.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).toJson(QJsonDocument::Compact),
              QByteArray(R"([["\"Sep=;\"\n",[["Customers 2026"],["name","email"],["Anna","anna@example.com"]]],)"
                         R"(["\"Sep=;\"\r\n",[["Bad, B.","not an address"]]]])"));
}

// A large list as Unix programs write it (UTF-8 without a mark, LF, read on
// two threads) loses only its removed rows: every other byte stays, no mark
// and no CR is added.
TEST(ListDialect, RemovalFromALargeLfListKeepsEveryOtherByte)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/big.csv");
    QByteArray original, expected, removedRows;
    const std::set<int> invalid{3, 70000, 99998};
    for (int i = 0; i < 100000; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray row = "Name " + n + (invalid.count(i) ? ",not an address" : ",p" + n + "@example.com")
                               + ",\"Street " + n + ", Town\",\"say \"\"hi\"\"\"\n";
        original += row;
        (invalid.count(i) ? removedRows : expected) += row;
    }
    ASSERT_GT(original.size(), 4 << 20) << "large enough to be read on two threads";
    writeFile(list, original);
    const QString removed = dir + QStringLiteral("/removed.csv");
    RemoveInvalidContacts(list, TListRows(invalid.begin(), invalid.end()), removed);
    EXPECT_TRUE(readFile(list) == expected) << "the rewritten list differs from the list without its removed rows";
    removedRows.replace("\n", "\r\n");
    EXPECT_TRUE(readFile(removed) == "\xEF\xBB\xBF" + removedRows);
}

// A list edited after it was checked is refused before anything is written;
// without a file for them the removed rows are dropped.
TEST(ListDialect, ARemovalNeedsTheListAsItWasChecked)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/list.csv");
    const QString removed = dir + QStringLiteral("/removed.csv");
    writeFile(list, "bad,Ann\nok@x.de,Bob\n");
    ListFileStamp stamp = ListFileStamp::of(list);
    writeFile(list, "new@x.de,Cy\nbad,Ann\nok@x.de,Bob\n");
    try {
        RemoveInvalidContacts(list, {0}, removed, &stamp);
        ADD_FAILURE() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("has changed since it was checked"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(list), QByteArray("new@x.de,Cy\nbad,Ann\nok@x.de,Bob\n"));
    EXPECT_FALSE(QFile::exists(removed));

    stamp = ListFileStamp::of(list);
    RemoveInvalidContacts(list, {1}, QString(), &stamp);
    EXPECT_EQ(readFile(list), QByteArray("new@x.de,Cy\nok@x.de,Bob\n"));
    EXPECT_FALSE(QFile::exists(removed));
}

// An ODS list made by LibreOffice loses its removed rows and nothing else:
// every part but content.xml is copied as stored, and content.xml differs only
// in the list table's rows. The removed contacts go to a new ODS file.
TEST(OdsRemoval, KeepsEveryOtherPartOfTheSpreadsheet)
{
    const QString dir = makeTempSubdir();
    const QString original = testDataPath(QStringLiteral("workbook/kinds.ods"));
    const QString list = dir + QStringLiteral("/kinds.ods");
    ASSERT_TRUE(QFile::copy(original, list));
    const QString removed = dir + QStringLiteral("/removed.ods");
    RemoveInvalidContacts(list, {2, 1}, removed);

    const TListTable kept = LoadListTable(list);
    ASSERT_EQ(kept.cells.rowCount(), 9u);
    EXPECT_EQ(kept.cells.cellText(0, 0), QStringLiteral("email"));
    EXPECT_EQ(kept.cells.cellText(1, 0), QStringLiteral("1E20"));
    const TListTable gone = LoadListTable(removed);
    ASSERT_EQ(gone.cells.rowCount(), 2u);
    EXPECT_EQ(gone.cells.rowValues(0).mid(0, 5),
              (QStringList{"bob@example.com", " leadand\nlines", "-42", "1.5", "1850-07-14"}));
    EXPECT_EQ(gone.cells.rowValues(1).mid(0, 5),
              (QStringList{"anna@example.com", "Zoë  東京", "1234.5", "0.25", "2024-03-01"}));

    const ProcessResult r = runPython(QStringLiteral(
        "import sys, zipfile\n"
        "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2])\n"
        "assert a.namelist() == b.namelist()\n"
        "for i in a.infolist():\n"
        "    j = b.getinfo(i.filename)\n"
        "    if i.filename != 'content.xml':\n"
        "        assert a.read(i) == b.read(j), i.filename\n"
        "        assert (i.CRC, i.compress_size, i.compress_type) == (j.CRC, j.compress_size, j.compress_type)\n"
        "old = a.read('content.xml').decode(); new = b.read('content.xml').decode()\n"
        "cut = old.index('<table:table-row', old.index('table:name=\"List\"'))\n"
        "assert new[:cut] == old[:cut] and 'not the list' in new[:cut]\n"
        "assert 'anna@example.com' not in new and 'bob@example.com' not in new\n"
        "print('ok')\n"),
                                      {original, list});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "ok");
}
