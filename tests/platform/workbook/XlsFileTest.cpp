/*
 * Checks reading and writing of .xls workbooks from three sides: fixtures made by other programs,
 * tables of ours read back both by readListFile and by xlrd, and damaged or rearranged files that
 * need a fixed answer. Most of the last group start from a file we wrote and patch it in place:
 * le32 reads record headers and sector numbers, and putLe overwrites fields without changing the
 * file's size, so later offsets still hold. A workbook stream is a chain of records, each with a
 * two-byte id, a two-byte length and that many bytes.
 */
#include "WorkbookTestUtil.h"

#include "platform/base/Error.h"
#include "platform/workbook/WorkbookOrigin.h"
#include "platform/workbook/XlsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

// xlrd's view of every sheet: {name: [[[ctype, value], ...], ...]}, dates
// as tuples from xldate_as_tuple.
QJsonObject xlrdSheets(const QString &path)
{
    // xlrd refuses to turn small serials of the 1900 system into dates, because that system counts
    // a false 29 February. Such cells come back as whole seconds, so the duration 25:3:7 gives
    // 90187.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, json, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "out = {}\n"
        "for s in b.sheets():\n"
        "    rows = []\n"
        "    for i in range(s.nrows):\n"
        "        row = []\n"
        "        for c in s.row(i):\n"
        "            v = c.value\n"
        "            if c.ctype == xlrd.XL_CELL_DATE:\n"
        "                try: v = list(xlrd.xldate_as_tuple(v, b.datemode))\n"
        "                except xlrd.xldate.XLDateError: v = round(v * 86400)\n"
        "            row.append([c.ctype, v])\n"
        "        rows.append(row)\n"
        "    out[s.name] = rows\n"
        "print(json.dumps(out))\n"),
                                      {path});
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. If Python fails, the
    // caller gets an empty object.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

QString writtenTemp(const QString &name, const QByteArray &bytes)
{
    const QString path = makeTempSubdir() + u'/' + name;
    writeFile(path, bytes);
    return path;
}

QByteArray ourSmallXls()
{
    const QString path = makeTempSubdir() + QStringLiteral("/small.xls");
    // A null origin means there are no earlier sheets to carry over, so the table goes into a
    // workbook of its own.
    writeListFile(WorkbookTable{everyKindTable(), nullptr}, path);
    return readFile(path);
}

std::uint32_t le32(const QByteArray &b, int at)
{
    std::uint32_t v;
    // Copied because records start at any offset, where a direct 32-bit load could be misaligned.
    // The caller makes sure that four bytes are left.
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

void putLe(QByteArray &b, int at, std::uint32_t v, int bytes)
{
    // Lowest byte first; bits above the given bytes are dropped. Writing through b[] detaches a
    // shared QByteArray, so the array it was copied from stays as it was.
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST(XlsFile, ReadsEveryKindOfCellFromXlwt)
{
    const WorkbookTable t = readListFile(fixture(QStringLiteral("kinds.xls")));
    // 6000 characters outside Latin-1 take 12000 bytes, more than one record holds, so this string
    // has to be put together from several.
    const QString wide(6000, QChar(0x0416));
    const Rows expected{
        {"anna@example.com", "Zoë 東京", "1234.5", "2024-03-01", "1", "2024-03-01 14:05:09", "14:05:09", "0.3"},
        {"bob@example.com", "", "-42", "1E20", "1.23456789012346E17", "0"},
        {"ragged"},
        {"25:3:7", "", "after a gap"},
        {},
        {"0000-00-00", "2024-03-01", wide},
    };
    EXPECT_EQ(rowsOf(t.cells), expected);
    EXPECT_EQ(t.cells.cellKind(0, 3), CellKind::Date);
    EXPECT_EQ(t.cells.cellKind(3, 0), CellKind::Duration);
    EXPECT_EQ(t.cells.cellKind(0, 4), CellKind::Boolean);
    const auto *origin = dynamic_cast<const XlsOrigin *>(t.origin.get());
    ASSERT_TRUE(origin);
    ASSERT_EQ(origin->sheets.size(), 2u);
    EXPECT_EQ(origin->sheets[0].name, QStringLiteral("Notes"));
    EXPECT_EQ(origin->sheets[0].cells.rowCount(), 1503u);
    EXPECT_EQ(origin->sheets[0].cells.cellText(1000, 0), QStringLiteral("filler string number 00999"));
    EXPECT_EQ(origin->sheets[0].cells.cellText(1502, 0), wide);
}

TEST(XlsFile, FormulaValuesStoredByLibreOffice)
{
    const Rows expected{{"3", "abcd", "1", "#DIV/0!", "2024-03-01", "25:3:7", "xxx"}, {"plain"}};
    EXPECT_EQ(rowsOf(readListFile(fixture(QStringLiteral("formulas.xls"))).cells), expected);
}

TEST(XlsFile, NewWorkbookReadsBackThroughXlrdAndUs)
{
    const QString path = writtenTemp(QStringLiteral("new.xls"), ourSmallXls());
    const CellTable table = everyKindTable();
    const WorkbookTable back = readListFile(path);
    EXPECT_EQ(rowsOf(back.cells), rowsOf(table));
    for (std::size_t c = 0; c < 8; ++c)
        EXPECT_EQ(back.cells.cellKind(0, c), table.cellKind(0, c)) << c;

    const QJsonArray rows = xlrdSheets(path).value(QStringLiteral("Sheet1")).toArray();
    ASSERT_EQ(rows.size(), 5);
    const QByteArray first = QJsonDocument(rows[0].toArray()).toJson(QJsonDocument::Compact);
    // Each pair starts with xlrd's cell type: 0 empty, 1 text, 2 number, 3 date, 4 boolean.
    EXPECT_EQ(first, QStringLiteral("[[1,\"anna@example.com\"],[1,\"Zoë 東京 😀\"],[2,1234.5],[3,[2024,3,1,0,0,0]],"
                                    "[4,1],[3,[2024,3,1,14,5,9]],[3,[0,0,0,14,5,9]],[3,90187]]")
                         .toUtf8());
    const QByteArray second = QJsonDocument(rows[1].toArray()).toJson(QJsonDocument::Compact);
    // The row has six cells, and xlrd fills it up to the sheet's width of eight with empty ones.
    EXPECT_EQ(second, QByteArray("[[1,\"bob@example.com\"],[0,\"\"],[2,-1e+20],[3,[0,0,0,0,0,0]],[4,0],"
                                 "[1,\" padded & <tagged> \\\"q\\\" \"],[0,\"\"],[0,\"\"]]"));
    EXPECT_EQ(rows[3].toArray()[0].toArray()[1].toString(), QStringLiteral("line\r\nbreak\ttab"));
    EXPECT_EQ(rows[4].toArray()[0].toArray()[1].toString(), QStringLiteral("bell\x07 _x0041_ \xFFFE"));
}

TEST(XlsFile, LongSharedStringTableCrossesRecordBoundaries)
{
    // Thousands of strings, some wide and longer than one record, so the
    // table needs CONTINUE records that split characters.
    CellTable t;
    for (int i = 0; i < 3000; ++i) {
        t.appendCell(QStringLiteral("contact %1 — Jörg").arg(i));
        // Every 500th row gets 9000 characters of two bytes each, 18000 bytes. Odd rows hold a
        // plain xxx, so both character widths occur.
        t.appendCell(QString(i % 500 == 0 ? 9000 : 3, QChar(i % 2 ? u'x' : QChar(0x263A))));
        t.endRow();
    }
    const QString path = makeTempSubdir() + QStringLiteral("/long.xls");
    writeListFile(WorkbookTable{t, nullptr}, path);
    EXPECT_EQ(rowsOf(readListFile(path).cells), rowsOf(t));
    const ProcessResult r = runPython(QStringLiteral("import sys, xlrd\n"
                                                     "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                                     "print(s.nrows, s.cell_value(2999, 0), len(s.cell_value(2500, 1)), s.cell_value(2500, 1)[:2])\n"),
                                      {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out.trimmed()), QStringLiteral("3000 contact 2999 — Jörg 9000 \u263A\u263A"));
}

TEST(XlsFile, RewriteKeepsTheOtherSheets)
{
    const QString path = makeTempSubdir() + QStringLiteral("/kinds.xls");
    QFile::copy(fixture(QStringLiteral("kinds.xls")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    WorkbookTable table = readListFile(path);
    CellTable changed;
    changed.appendCell(QStringLiteral("only@example.com"));
    changed.appendCell(QStringLiteral("2024-03-01"), CellKind::Date);
    changed.endRow();
    // Only the cells are replaced; the origin read with them stays in table, and through it the
    // writer knows the other sheets.
    table.cells = changed;
    writeListFile(table, path);

    const WorkbookTable back = readListFile(path);
    // The extra parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(rowsOf(back.cells), (Rows{{"only@example.com", "2024-03-01"}}));
    const auto *origin = dynamic_cast<const XlsOrigin *>(back.origin.get());
    ASSERT_TRUE(origin);
    ASSERT_EQ(origin->sheets.size(), 2u);
    const WorkbookTable original = readListFile(fixture(QStringLiteral("kinds.xls")));
    const auto *before = dynamic_cast<const XlsOrigin *>(original.origin.get());
    EXPECT_EQ(rowsOf(origin->sheets[0].cells), rowsOf(before->sheets[0].cells));

    const QJsonObject sheets = xlrdSheets(path);
    // QJsonObject sorts its keys, so this checks the names and not the order of the sheets.
    EXPECT_EQ(sheets.keys(), (QStringList{"List", "Notes"}));
    EXPECT_EQ(sheets.value(QStringLiteral("Notes")).toArray().size(), 1503);
}

TEST(XlsFile, TooManyRowsIsAnErrorAndTheOldFileStays)
{
    const QString path = makeTempSubdir() + QStringLiteral("/big.xls");
    writeFile(path, "old");
    CellTable t;
    for (int i = 0; i < 65537; ++i) {
        t.appendCell(std::string_view("x"));
        t.endRow();
    }
    try {
        writeListFile(WorkbookTable{t, nullptr}, path);
        ADD_FAILURE() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("big.xls"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("65536 rows"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(path), "old");
}

TEST(XlsFile, DamagedWorkbooksGiveAnErrorNamingTheFile)
{
    const QByteArray good = ourSmallXls();
    // Our files hold the workbook stream from sector 0 (file offset 512),
    // the directory right after it, then the FAT.
    const int stream = 512;
    // The header takes the first 512 bytes, so sector n starts at 512 * (n + 1). The FAT has four
    // bytes for each sector, naming the sector that follows it, so the entry of sector 3 lies 12
    // bytes into the FAT.
    const int firstFat = static_cast<int>(le32(good, 0x4C));

    QByteArray lying = good;
    putLe(lying, stream + 2, 0xFFFF, 2); // the first record claims 65535 bytes
    expectReadError(writtenTemp(QStringLiteral("lying.xls"), lying), QStringLiteral("past the end"));

    QByteArray loop = good;
    putLe(loop, 512 * (firstFat + 1) + 4 * 3, 1, 4); // sector 3 leads back to sector 1
    expectReadError(writtenTemp(QStringLiteral("loop.xls"), loop), QStringLiteral("sector loop"));

    QByteArray outside = good;
    // Sector 2 now leads to sector 8388607, which would start at 4 GiB, far beyond this small
    // file.
    putLe(outside, 512 * (firstFat + 1) + 4 * 2, 0x7FFFFF, 4);
    expectReadError(writtenTemp(QStringLiteral("outside.xls"), outside), QStringLiteral("compound file"));

    expectReadError(writtenTemp(QStringLiteral("cut.xls"), good.left(1000)), QStringLiteral("compound file"));
    expectReadError(writtenTemp(QStringLiteral("text.xls"), "anna@example.com\n"), QStringLiteral("Excel 97-2003"));

    QByteArray biff5 = good; // the stream named as Excel 5.0 names it
    // Directory entries are 128 bytes, and the first is the root, so the stream's is the second.
    // Its new name takes ten bytes, four letters and a terminator at two bytes each, and the
    // length field at 0x40 has to agree.
    const int dir = 512 * (static_cast<int>(le32(good, 0x30)) + 1) + 128;
    const char16_t book[] = u"Book";
    biff5.replace(dir, 10, QByteArray(reinterpret_cast<const char *>(book), 10));
    putLe(biff5, dir + 0x40, 10, 2);
    expectReadError(writtenTemp(QStringLiteral("old.xls"), biff5), QStringLiteral("Excel 5.0/95"));

    QByteArray badSst = good;
    int sst = stream; // walk the records to the shared string table
    // The low half of the header is the id and the high half the length, so each step skips the
    // four header bytes and the content.
    while (sst + 4 < good.size() && (le32(good, sst) & 0xFFFF) != 0x00FC)
        sst += 4 + static_cast<int>(le32(good, sst) >> 16);
    ASSERT_LT(sst + 12, good.size());
    putLe(badSst, sst + 8, 0x00FFFFFF, 4); // millions of strings promised in a short record: read what is there
    EXPECT_EQ(rowsOf(readListFile(writtenTemp(QStringLiteral("sst.xls"), badSst)).cells), rowsOf(everyKindTable()));
}

TEST(XlsFile, ShortLastSectorFoundByFuzzing)
{
    // The FAT list points into a last sector that the file cuts short.
    try {
        // Either outcome passes, a table or an error naming the file; another exception or a crash
        // does not.
        readListFile(fixture(QStringLiteral("fuzz-short-sector.xls")));
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("fuzz-short-sector.xls"))) << e.message().toStdString();
    }
}

TEST(XlsFile, CellsFarApartAreBounded)
{
    // 1200 rows, each cell moved to column 60000: 72 million cells with the gaps.
    CellTable t;
    for (int i = 0; i < 1200; ++i) {
        t.appendCell(std::string_view("x"));
        t.endRow();
    }
    const QString path = makeTempSubdir() + QStringLiteral("/wide.xls");
    writeListFile(WorkbookTable{t, nullptr}, path);
    QByteArray bytes = readFile(path);
    int patched = 0;
    for (int at = 512; at + 4 <= bytes.size();) {
        const std::uint32_t head = le32(bytes, at);
        const int id = static_cast<int>(head & 0xFFFF), len = static_cast<int>(head >> 16);
        if (id == 0x00FD) {
            // The cell record starts with its row, then its column, two bytes each, so the column
            // is at offset 2 after the header. 1200 rows of 60001 cells make 72,001,200, above the
            // limit of 67,108,864.
            putLe(bytes, at + 4 + 2, 60000, 2);
            ++patched;
        }
        // The first end record closes the workbook's global part, before any cell. The next one
        // after the cells closes the sheet, and beyond the stream come other sectors, which must
        // not be walked as records.
        if (id == 0x000A && patched > 0)
            break;
        at += 4 + len;
    }
    ASSERT_EQ(patched, 1200);
    writeFile(path, bytes);
    expectReadError(path, QStringLiteral("more than 67,108,864 cells"));
}

TEST(XlsFile, CellsOutOfOrderAreSortedAndTheLastOfTwinsWins)
{
    // Spreadsheet programs write cells row by row; other writers need not.
    // Three one-cell rows "a", "b", "c" get their row numbers patched.
    struct Case {
        const char *what;
        std::uint16_t rows[3];
        Rows expected;
    };
    // The patched numbers go to a, b and c in that order. With {2, 2, 0} both a and b claim row 2
    // and the later b stays, c takes row 0, and row 1 reads as an empty row.
    const Case cases[] = {
        {"in order", {0, 1, 2}, {{"a"}, {"b"}, {"c"}}},
        {"reversed", {2, 1, 0}, {{"c"}, {"b"}, {"a"}}},
        {"a cell given twice", {2, 2, 0}, {{"c"}, {}, {"b"}}},
        {"late first row", {1, 3, 0}, {{"c"}, {"a"}, {}, {"b"}}},
        {"rows before the first cell", {2, 3, 4}, {{}, {}, {"a"}, {"b"}, {"c"}}},
    };
    CellTable t;
    for (const char *text : {"a", "b", "c"}) {
        t.appendCell(std::string_view(text));
        t.endRow();
    }
    const QString path = makeTempSubdir() + QStringLiteral("/order.xls");
    writeListFile(WorkbookTable{t, nullptr}, path);
    const QByteArray original = readFile(path);
    for (const Case &c : cases) {
        QByteArray bytes = original;
        int patched = 0;
        for (int at = 512; at + 4 <= bytes.size() && patched < 3;) {
            const std::uint32_t head = le32(bytes, at);
            if ((head & 0xFFFF) == 0x00FD)
                putLe(bytes, at + 4, c.rows[patched++], 2);
            at += 4 + static_cast<int>(head >> 16);
        }
        ASSERT_EQ(patched, 3);
        writeFile(path, bytes);
        EXPECT_EQ(rowsOf(readListFile(path).cells), c.expected) << c.what;
    }
}
