/*
 * Tests reading and writing of .xlsx lists on real files in temporary folders. Input comes from
 * stored fixtures or from packages built on the spot by Python's zipfile, mostly out of one
 * minimal set of parts whose sheet body and sheet target are filled in per case. Reads are
 * compared with literal rows, and failures with a fragment of the expected message. Written files
 * are read back with the same reader, and several are also examined by Python scripts with
 * openpyxl or zipfile, so that a mistake shared by reader and writer still shows.
 */
#include "WorkbookTestUtil.h"

#include "platform/base/Error.h"
#include "platform/workbook/WorkbookOrigin.h"
#include "platform/workbook/XlsxFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Builds a package with Python's zipfile from {name: text} pairs.
QString makePackage(const QString &name, const QString &pythonDictOfParts)
{
    // Callers reuse file names such as wide.xlsx, so each package goes into a subfolder made for
    // it.
    const QString path = makeTempSubdir() + u'/' + name;
    // The dictionary is pasted in as Python source, not passed as data, so a caller may put
    // expressions in it. The path travels as an argument and needs no quoting.
    const ProcessResult r = runPython(QStringLiteral("import sys, zipfile\n"
                                                     "parts = %1\n"
                                                     "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                                     "    for k, v in parts.items(): z.writestr(k, v)\n")
                                          .arg(pythonDictOfParts),
                                      {path});
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
}

// A Python dictionary literal: %1 is the sheet's relationship target and %2 the content of the
// worksheet element. Both land inside single-quoted Python strings, so a single quote in the body
// ends the string. Two tests below use that to splice in a generator expression instead of
// spelling out thousands of rows.
const char *const kMinimalParts =
    "{'[Content_Types].xml': '<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>',"
    " '_rels/.rels': '<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>',"
    " 'xl/workbook.xml': '<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"L\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>',"
    " 'xl/_rels/workbook.xml.rels': '<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"%1\"/></Relationships>',"
    " 'xl/worksheets/sheet1.xml': '<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%2</worksheet>'}";

// The target changes only the relationship; the sheet part keeps its name. That is how a test can
// point the workbook at a path that is not in the package.
QString minimalPackage(const QString &sheetBody, const QString &target = QStringLiteral("worksheets/sheet1.xml"))
{
    // The two-argument arg() fills both places in one pass, so a percent sign and digit in the
    // target or body are not taken for a placeholder.
    return makePackage(QStringLiteral("m.xlsx"), QString::fromLatin1(kMinimalParts).arg(target, sheetBody));
}

// openpyxl's view of the last sheet: one JSON row per sheet row, each cell
// as [type name, str(value)].
QJsonArray openpyxlRows(const QString &path)
{
    // The type name goes along because the text alone is ambiguous: the number 1 and the string
    // "1" both print as 1. iter_rows() gives rows of equal width, so cells missing from a short
    // row arrive as NoneType.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, json, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[-1]\n"
        "rows = [[[type(c.value).__name__, str(c.value)] for c in row] for row in ws.iter_rows()]\n"
        "print(json.dumps(rows))\n"),
                                      {path});
    // When the script fails, its output parses to an empty array, and the caller's check of the
    // row count stops the test.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

// Builds the same pair of type name and text that openpyxlRows() returns for a cell, so the two
// compare directly.
QJsonArray cell(const char *type, const QString &value) { return QJsonArray{QString::fromLatin1(type), value}; }

} // namespace

TEST(XlsxFile, ReadsEveryKindOfCellFromOpenpyxl)
{
    const WorkbookTable t = readListFile(fixture(QStringLiteral("kinds.xlsx")));
    // Rows keep their own lengths: a gap inside a row becomes an empty text, and a blank row
    // between others stays as an empty one. Long numbers are expected with 15 significant digits,
    // as in 1.23456789012346E17.
    const Rows expected{
        {"anna@example.com", "Zoë 東京", "1234.5", "2024-03-01", "1", "2024-03-01 14:05:09", "14:05:10", "0.3"},
        {"bob@example.com", "", "-42", "1E20", "1E-5", "1.23456789012346E17", "0"},
        {"ragged"},
        {"25:3:7", "", "after a gap"},
        {},
        {"0000-00-00", "0.123456789012346", "100000000000000"},
    };
    EXPECT_EQ(rowsOf(t.cells), expected);
    // The text does not show the kind: the Boolean in column 4 reads "1", just as a number would.
    EXPECT_EQ(t.cells.cellKind(0, 3), CellKind::Date);
    EXPECT_EQ(t.cells.cellKind(0, 4), CellKind::Boolean);
    EXPECT_EQ(t.cells.cellKind(3, 0), CellKind::Duration);
    EXPECT_EQ(t.cells.cellKind(0, 2), CellKind::Number);
    // The origin travels with the table into writeListFile() in the rewrite tests; a table made
    // from nothing has a null one.
    EXPECT_TRUE(dynamic_cast<const XlsxOrigin *>(t.origin.get()));
}

TEST(XlsxFile, ReadsStringsFormatsAndThe1904System)
{
    const WorkbookTable t = readListFile(fixture(QStringLiteral("handmade.xlsx")));
    // The 1904 system counts from 1904-01-01 as day 0, which is 1462 days after the start of the
    // usual count. So 2024-03-01 is serial 43890 here and 45352 there, and 2027-03-16 is serial
    // 45000 here. Ignoring the workbook's setting would show each of these dates about four years
    // early.
    const Rows expected{
        {"plain", "Bold and plain", "東京", "inline", "plainx", "#DIV/0!", "1", "0"},
        {"1904-01-01", "2024-03-01", "25:3:7", "12:00:00", "3.5", "12345.678", "2", "2024-03-01 06:00:00"},
        {},
        {"no ref", "7", "", QStringLiteral("a & b <c> \u263A")},
        {"2027-03-16", "01:01:12", "2027-03-16 18:00:00", "2027-03-16", "line\r\nbreak_x0041_", "tab\there", "",
         "2024-03-01 14:05:09"},
        {"2027-03-16", "0.5"},
    };
    EXPECT_EQ(rowsOf(t.cells), expected);
}

// openpyxlRows() takes worksheets[-1] to match this rule; change both together.
TEST(XlsxFile, ListIsTheLastWorksheetNotTheActiveOne)
{
    EXPECT_EQ(rowsOf(readListFile(fixture(QStringLiteral("two-sheets.xlsx"))).cells), (Rows{{"second sheet"}}));
}

TEST(XlsxFile, FormulaValuesStoredByLibreOffice)
{
    // These are the results of the formulas, not their source text, and an error result such as
    // #DIV/0! is read as plain text.
    const Rows expected{{"3", "abcd", "1", "#DIV/0!", "2024-03-01", "25:3:7", "xxx"}, {"plain"}};
    EXPECT_EQ(rowsOf(readListFile(fixture(QStringLiteral("formulas.xlsx"))).cells), expected);
}

TEST(XlsxFile, SheetReferencesAndOrder)
{
    struct Case {
        const char *body;
        Rows rows;
    };
    // A cell that starts at B1 leaves an empty A1 before it. Rows and cells without a reference
    // take the next position, and the lower-case "c2" still means the third column, hence two
    // empty texts before "3". A first row numbered 3 yields two empty rows ahead of it, while rows
    // 5 and 6, which hold no values, add nothing at the end.
    const Case cases[] = {
        // A dimension that claims a billion cells costs nothing.
        {"<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>x</t></is></c></row></sheetData>",
         {{"", "x"}}},
        {"<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"c2\"><v>3</v></c></row></sheetData>",
         {{"1", "2"}, {"", "", "3"}}},
        {"<sheetData><row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"5\"/><row r=\"6\"><c r=\"A6\"/></row></sheetData>",
         {{}, {}, {"1"}}},
        {"<sheetData/>", {}},
        {"<sheetData><row r=\"1\"><c r=\"A1\"><v><![CDATA[12]]></v></c><!-- note --><c r=\"B1\" t=\"inlineStr\"><is><t><![CDATA[a&b<c]]></t></is></c></row></sheetData>",
         {{"12", "a&b<c"}}},
    };
    // The body is printed on failure, since it is the only thing that tells the cases apart.
    for (const Case &c : cases)
        EXPECT_EQ(rowsOf(readListFile(minimalPackage(QString::fromLatin1(c.body))).cells), c.rows) << c.body;
}

TEST(XlsxFile, DamagedPackagesGiveAnErrorNamingTheFile)
{
    // Truncated: the central directory is gone.
    const QByteArray whole = readFile(fixture(QStringLiteral("kinds.xlsx")));
    const QString truncated = makeTempSubdir() + QStringLiteral("/truncated.xlsx");
    // The central directory sits at the end of a ZIP file, so keeping the first half is certain to
    // lose it.
    writeFile(truncated, whole.left(whole.size() / 2));
    expectReadError(truncated, QStringLiteral("ZIP"));

    const QString notZip = makeTempSubdir() + QStringLiteral("/text.xlsx");
    writeFile(notZip, "anna@example.com,Anna\n");
    expectReadError(notZip, QStringLiteral("ZIP"));

    // The target is relative to xl/, so the first "../" reaches the package root and the second
    // already leaves it.
    expectReadError(minimalPackage(QStringLiteral("<sheetData/>"), QStringLiteral("../../../etc/passwd")),
                    QStringLiteral("outside the package"));
    expectReadError(minimalPackage(QStringLiteral("<sheetData><row r=\"2\"/><row r=\"1\"/></sheetData>")),
                    QStringLiteral("out of order"));
    // The minimal package has no shared string part, so index 3, like every other index, refers to
    // nothing.
    expectReadError(minimalPackage(QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row></sheetData>")),
                    QStringLiteral("shared string"));
    // The template still appends the closing worksheet tag, so the sheet stops with its cell, row
    // and sheetData elements open.
    expectReadError(minimalPackage(QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>")),
                    QStringLiteral("ends inside"));
    // The last row is 1048576, which is 2 to the power of 20; this asks for the one after it.
    expectReadError(minimalPackage(QStringLiteral("<sheetData><row r=\"1048577\"><c><v>1</v></c></row></sheetData>")),
                    QStringLiteral("last row"));
    // The folder exists but the file is never written, so it is the opening that fails and not the
    // parsing.
    const QString missing = makeTempSubdir() + QStringLiteral("/missing.xlsx");
    expectReadError(missing, QStringLiteral("Cannot open"));
}

TEST(XlsxFile, CellsFarApartAreBounded)
{
    // 5000 rows with one cell in the last column would take 82 million cells.
    const QString path = makePackage(
        QStringLiteral("wide.xlsx"),
        QString::fromLatin1(kMinimalParts)
            .arg(QStringLiteral("worksheets/sheet1.xml"), QStringLiteral("<sheetData>' + ''.join('<row><c r=\"XFD%d\"><v>1</v></c></row>' % i for i in range(1, 5001)) + '</sheetData>")));
    QElapsedTimer timer;
    // Started only after the package is built, so Python's time does not count. The limit is one
    // minute, far above what an early refusal needs, so a slow machine does not fail the test.
    timer.start();
    expectReadError(path, QStringLiteral("more than"));
    EXPECT_LT(timer.elapsed(), 60000);
}

TEST(XlsxFile, ASheetWhoseCellsLookOverTheCapButFitIsReadWhole)
{
    // 520 rows ending in the last column (8.5 million cells) in the first
    // kilobytes of the sheet, then 1.5 MB of rows without values and a last
    // cell: the start promises far more cells than the cap, so the rest is
    // counted before it is stored, and the sheet is read again as it fits.
    const QString path = makePackage(
        QStringLiteral("wide.xlsx"),
        QString::fromLatin1(kMinimalParts)
            .arg(QStringLiteral("worksheets/sheet1.xml"),
                 QStringLiteral("<sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c></row>' + "
                                "''.join('<row><c r=\"XFD%d\" t=\"inlineStr\"><is><t>v%d</t></is></c></row>' % (i, i) "
                                "for i in range(2, 522)) + "
                                "''.join('<row><c r=\"A%d\" s=\"0\"/></row>' % i for i in range(522, 60001)) + "
                                "'<row><c r=\"B60001\" t=\"inlineStr\"><is><t>last</t></is></c></row></sheetData>")));
    const WorkbookTable table = readXlsxFile(path);
    // An ASSERT, because the checks below index rows up to 60000.
    ASSERT_EQ(table.cells.rowCount(), 60001u);
    EXPECT_EQ(table.cells.cellUtf8(0, 0), "first");
    EXPECT_EQ(table.cells.cellCount(0), 1u);
    // The first, a middle and the last of the wide rows. Indexes start at 0 and sheet rows at 1,
    // so index 300 is row 301 and must hold "v301".
    for (const std::size_t row : {std::size_t(1), std::size_t(300), std::size_t(520)}) {
        ASSERT_EQ(table.cells.cellCount(row), 16384u) << row;
        EXPECT_EQ(table.cells.cellUtf8(row, 16383), "v" + std::to_string(row + 1)) << row;
        EXPECT_TRUE(table.cells.cellUtf8(row, 0).empty()) << row;
    }
    // Index 521 is row 522, the first with only a style: such a cell is not stored, yet its row
    // still counts.
    EXPECT_EQ(table.cells.cellCount(521), 0u);
    ASSERT_EQ(table.cells.cellCount(60000), 2u);
    EXPECT_EQ(table.cells.cellUtf8(60000, 1), "last");
}

TEST(XlsxFile, ZipBombsAreStopped)
{
    // A sheet of 64 MB of blanks whose declared size is patched: once to
    // claim 3 GB (refused before inflating), once to claim 100 bytes (stopped
    // as soon as it inflates past that).
    const QString dir = makeTempSubdir();
    // The sizes are patched in both the local header (offset 22, name at 30) and the central
    // directory (offset 24, name at 46), so the two agree and only the data contradicts them.
    // Comparing the name confines the change to the sheet's records. 3 << 30 is 3,221,225,472,
    // which still fits the unsigned 32-bit field.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, zipfile, struct\n"
        "d = sys.argv[1]\n"
        "parts = %1\n"
        "parts['xl/worksheets/sheet1.xml'] = '<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>' + ' ' * (64 << 20) + '</sheetData></worksheet>'\n"
        "with zipfile.ZipFile(d + '/bomb.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for k, v in parts.items(): z.writestr(k, v)\n"
        "data = bytearray(open(d + '/bomb.xlsx', 'rb').read())\n"
        "name = b'xl/worksheets/sheet1.xml'\n"
        "def patch(size):\n"
        "    out = bytearray(data)\n"
        "    for sig, off in ((b'PK\\x03\\x04', 22), (b'PK\\x01\\x02', 24)):\n"
        "        i = 0\n"
        "        while True:\n"
        "            i = out.find(sig, i)\n"
        "            if i < 0: break\n"
        "            nameoff = i + (30 if sig == b'PK\\x03\\x04' else 46)\n"
        "            if out[nameoff:nameoff + len(name)] == name: out[i + off:i + off + 4] = struct.pack('<I', size)\n"
        "            i += 4\n"
        "    return out\n"
        "open(d + '/huge.xlsx', 'wb').write(patch(3 << 30))\n"
        "open(d + '/lying.xlsx', 'wb').write(patch(100))\n")
                                          .arg(QString::fromLatin1(kMinimalParts).arg(QStringLiteral("worksheets/sheet1.xml"), QString())),
                                      {dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The two messages differ on purpose: the first comes from the check of the declared size, the
    // second from the count kept while inflating.
    expectReadError(dir + QStringLiteral("/huge.xlsx"), QStringLiteral("larger than"));
    expectReadError(dir + QStringLiteral("/lying.xlsx"), QStringLiteral("more than its declared size"));
}

TEST(XlsxFile, NewWorkbookReadsBackThroughOpenpyxlAndUs)
{
    const QString path = makeTempSubdir() + QStringLiteral("/new.xlsx");
    // With no origin there is no package to carry over, so the writer has to make every part
    // itself.
    WorkbookTable table{everyKindTable(), nullptr};
    writeListFile(table, path);

    const WorkbookTable back = readListFile(path);
    EXPECT_EQ(rowsOf(back.cells), rowsOf(table.cells));
    // Equal texts could hide a lost kind, so the eight cells of the first row are compared by kind
    // as well.
    for (std::size_t c = 0; c < 8; ++c)
        EXPECT_EQ(back.cells.cellKind(0, c), table.cells.cellKind(0, c)) << c;

    const QJsonArray rows = openpyxlRows(path);
    // An ASSERT, since rows up to index 4 are read below.
    ASSERT_EQ(rows.size(), 5);
    const QJsonArray first = rows[0].toArray();
    EXPECT_EQ(first[0].toArray(), cell("str", QStringLiteral("anna@example.com")));
    EXPECT_EQ(first[1].toArray(), cell("str", QStringLiteral("Zoë 東京 😀")));
    EXPECT_EQ(first[2].toArray(), cell("float", QStringLiteral("1234.5")));
    // openpyxl reads a date without a time as a datetime at midnight.
    EXPECT_EQ(first[3].toArray(), cell("datetime", QStringLiteral("2024-03-01 00:00:00")));
    EXPECT_EQ(first[4].toArray(), cell("bool", QStringLiteral("True")));
    EXPECT_EQ(first[5].toArray(), cell("datetime", QStringLiteral("2024-03-01 14:05:09")));
    EXPECT_EQ(first[6].toArray(), cell("time", QStringLiteral("14:05:09")));
    // The duration 25:03:07 is longer than a day, so Python prints it as one day and 1:03:07. Read
    // as a time of day it would have lost the 24 hours.
    EXPECT_EQ(first[7].toArray(), cell("timedelta", QStringLiteral("1 day, 1:03:07")));
    const QJsonArray second = rows[1].toArray();
    // An empty text must leave no string behind in the sheet: openpyxl sees no value at all.
    EXPECT_EQ(second[1].toArray(), cell("NoneType", QStringLiteral("None")));
    EXPECT_EQ(second[2].toArray(), cell("float", QStringLiteral("-1e+20")));
    EXPECT_EQ(second[4].toArray(), cell("bool", QStringLiteral("False")));
    // The blanks at both ends must survive as well as the markup characters and quotes.
    EXPECT_EQ(second[5].toArray(), cell("str", QStringLiteral(" padded & <tagged> \"q\" ")));
    EXPECT_EQ(rows[3].toArray()[0].toArray(), cell("str", QStringLiteral("line\r\nbreak\ttab")));
    // openpyxl leaves _xHHHH_ escapes as they are; Excel and LibreOffice
    // resolve them, and so do we (checked above).
    EXPECT_EQ(rows[4].toArray()[0].toArray(), cell("str", QStringLiteral("bell_x0007_ _x005F_x0041_ _xFFFE_")));
}

TEST(XlsxFile, RewriteChangesOnlyTheListSheet)
{
    const QString path = makeTempSubdir() + QStringLiteral("/kinds.xlsx");
    // Writing replaces the file at this path, so the test works on a copy and compares it with the
    // untouched fixture afterwards.
    QFile::copy(fixture(QStringLiteral("kinds.xlsx")), path);
    WorkbookTable table = readListFile(path);
    // Drop the first contact, as the removal of invalid contacts does.
    CellTable kept;
    // Starting at 1 leaves out the first row. endRow() is called for rows without cells too, or
    // the blank rows would vanish and the later ones move up.
    for (std::size_t r = 1; r < table.cells.rowCount(); ++r) {
        for (std::size_t c = 0; c < table.cells.cellCount(r); ++c)
            kept.appendCell(table.cells.cellUtf8(r, c), table.cells.cellKind(r, c));
        kept.endRow();
    }
    // Only the cells are replaced. The origin stays in the table, so this write starts from the
    // existing workbook.
    table.cells = kept;
    writeListFile(table, path);

    EXPECT_EQ(rowsOf(readListFile(path).cells), rowsOf(kept));
    // Every other entry: same content, and stored as it was (same CRC and
    // compressed size, so copied rather than packed again).
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, zipfile\n"
        "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2])\n"
        "sheet = 'xl/worksheets/sheet3.xml'\n"
        "assert sorted(a.namelist()) == sorted(b.namelist()), (a.namelist(), b.namelist())\n"
        "for i in a.infolist():\n"
        "    j = b.getinfo(i.filename)\n"
        "    if i.filename == sheet: continue\n"
        "    assert a.read(i) == b.read(j), i.filename\n"
        "    assert (i.CRC, i.compress_size, i.compress_type) == (j.CRC, j.compress_size, j.compress_type), i.filename\n"
        "assert a.read(sheet) != b.read(sheet)\n"
        "import openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[2])\n"
        "print(wb.sheetnames, wb['Notes']['A1'].value, wb['Notes']['A1'].font.b, wb['Notes']['A1'].comment.text,"
        " wb['Prices']['C2'].value, wb['List']['A1'].value, wb['List'].column_dimensions['A'].width, wb['List'].freeze_panes)\n"),
                                      {fixture(QStringLiteral("kinds.xlsx")), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "['Notes', 'Prices', 'List'] not the list True a comment =B2*2 bob@example.com 30.0 A2");
}

TEST(XlsxFile, RewriteKeepsTheDateSystemAndStyles)
{
    const QString path = makeTempSubdir() + QStringLiteral("/handmade.xlsx");
    QFile::copy(fixture(QStringLiteral("handmade.xlsx")), path);
    // QFile::copy() copies the permissions too, so the copy of a read-only fixture could not be
    // written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const WorkbookTable table = readListFile(path);
    writeListFile(table, path);
    // Dates written by one date system and read by the other would be 1462 days off here.
    EXPECT_EQ(rowsOf(readListFile(path).cells), rowsOf(table.cells));
}

TEST(XlsxFile, RewriteTakesTheListOutOfTheCalculationChain)
{
    // The list sheet's formulas become values, so the chain must not name
    // them; a chain left empty goes with its relationship and content type.
    struct Case {
        const char *fixture;
        const char *check;
    };
    // Each check is pasted into the script below, so it must end with a newline and set "same",
    // the entries that have to be unchanged. In the first case one entry of another sheet remains
    // in the chain; in the second nothing remains, so the relationships and content types may
    // change as well.
    const Case cases[] = {
        {"calc-chain.xlsx",
         "assert b.read('xl/calcChain.xml').decode().endswith('<calcChain xmlns=\\\"http://schemas.openxmlformats.org/"
         "spreadsheetml/2006/main\\\"><c r=\\\"A1\\\" i=\\\"5\\\"/></calcChain>'), b.read('xl/calcChain.xml')\n"
         "same = set(a.namelist()) - {'xl/worksheets/sheet2.xml', 'xl/calcChain.xml'}\n"},
        {"calc-chain-list-only.xlsx",
         "assert 'xl/calcChain.xml' not in b.namelist()\n"
         "assert b'calcChain' not in b.read('xl/_rels/workbook.xml.rels')\n"
         "assert b'calcChain' not in b.read('[Content_Types].xml')\n"
         "same = set(a.namelist()) - {'xl/worksheets/sheet2.xml', 'xl/calcChain.xml', 'xl/_rels/workbook.xml.rels',"
         " '[Content_Types].xml'}\n"},
    };
    for (const Case &c : cases) {
        const QString path = makeTempSubdir() + QStringLiteral("/list.xlsx");
        QFile::copy(fixture(QString::fromLatin1(c.fixture)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const WorkbookTable table = readListFile(path);
        // Checked before the write too, so that a difference afterwards can be blamed on the
        // writer.
        EXPECT_EQ(rowsOf(table.cells), (Rows{{"4", "ab"}}));
        writeListFile(table, path);
        EXPECT_EQ(rowsOf(readListFile(path).cells), (Rows{{"4", "ab"}}));
        // Loading the result with openpyxl comes last and needs no assertion: an exception makes
        // the exit code non-zero.
        const ProcessResult r = runPython(QStringLiteral("import sys, zipfile, openpyxl\n"
                                                         "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2])\n"
                                                         "%1"
                                                         "for n in same: assert a.read(n) == b.read(n), n\n"
                                                         "openpyxl.load_workbook(sys.argv[2])\n")
                                              .arg(QString::fromLatin1(c.check)),
                                          {fixture(QString::fromLatin1(c.fixture)), path});
        EXPECT_EQ(r.exitCode, 0) << c.fixture << r.err.toStdString();
    }
}

TEST(XlsxFile, LargeSheetsReadWholeAndTheirDamageIsFound)
{
    // Over 4 MB of sheet: inflated on a second thread while it is parsed.
    const QString dir = makeTempSubdir();
    // The second copy gets 12345 as the sheet's CRC in both the local header (offset 14) and the
    // central directory (offset 16). Its data and sizes stay right, so only the checksum can give
    // it away.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, zipfile, zlib, struct\n"
        "d = sys.argv[1]\n"
        "parts = %1\n"
        "rows = ''.join('<row r=\"%d\"><c r=\"A%d\" t=\"inlineStr\"><is><t>contact%d@example.com</t></is></c>"
        "<c r=\"B%d\"><v>%d</v></c></row>' % (i, i, i, i, i * 3) for i in range(1, 60001))\n"
        "parts['xl/worksheets/sheet1.xml'] = '<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>' + rows + '</sheetData></worksheet>'\n"
        "assert len(parts['xl/worksheets/sheet1.xml']) > (5 << 20)\n"
        "with zipfile.ZipFile(d + '/big.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for k, v in parts.items(): z.writestr(k, v)\n"
        "data = bytearray(open(d + '/big.xlsx', 'rb').read())\n"
        "name = b'xl/worksheets/sheet1.xml'\n"
        "for sig, off in ((b'PK\\x03\\x04', 14), (b'PK\\x01\\x02', 16)):\n"
        "    i = 0\n"
        "    while True:\n"
        "        i = data.find(sig, i)\n"
        "        if i < 0: break\n"
        "        nameoff = i + (30 if sig == b'PK\\x03\\x04' else 46)\n"
        "        if data[nameoff:nameoff + len(name)] == name: data[i + off:i + off + 4] = struct.pack('<I', 12345)\n"
        "        i += 4\n"
        "open(d + '/badcrc.xlsx', 'wb').write(data)\n")
                                          .arg(QString::fromLatin1(kMinimalParts).arg(QStringLiteral("worksheets/sheet1.xml"), QString())),
                                      {dir});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const WorkbookTable table = readListFile(dir + QStringLiteral("/big.xlsx"));
    ASSERT_EQ(table.cells.rowCount(), 60000u);
    for (const std::size_t row : {std::size_t(0), std::size_t(31337), std::size_t(59999)}) {
        EXPECT_EQ(table.cells.cellText(row, 0), QStringLiteral("contact%1@example.com").arg(row + 1));
        EXPECT_EQ(table.cells.cellText(row, 1), QString::number((row + 1) * 3));
    }
    // A checksum is known only once everything is inflated, so the error must still be raised
    // after the rows themselves have parsed well.
    expectReadError(dir + QStringLiteral("/badcrc.xlsx"), QStringLiteral("checksum"));
}
