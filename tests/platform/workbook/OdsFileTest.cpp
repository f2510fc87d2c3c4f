/*
 * Checks reading and writing of ODS spreadsheets through readListFile and writeListFile, using
 * fixtures, packages built on the spot by makeOds, and small Python scripts that look inside the
 * resulting ZIP. Reading is compared with the XLSX export of the same sheet, stretched with huge
 * repeat counts, and tried on damaged input, where the error must name the reason. Writing is
 * checked both into an existing spreadsheet, where everything but the list's rows must survive,
 * and into a new one. Most comparisons take two halves, the texts from rowsOf and the kinds from
 * kindsOf, since equal text can hide a different kind of value.
 */
#include "WorkbookTestUtil.h"

#include "platform/base/Error.h"
#include "platform/workbook/OdsFile.h"
#include "platform/workbook/WorkbookOrigin.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace {

// An ODS package of the given content.xml body (inside office:spreadsheet),
// packed as LibreOffice packs it.
QString makeOds(const QString &spreadsheet, const QString &name = QStringLiteral("m.ods"))
{
    // The damage cases build several packages under the same default name before any is read, so
    // each needs a folder of its own.
    const QString path = makeTempSubdir() + u'/' + name;
    // Python's ZipFile stores entries uncompressed unless told otherwise, so mimetype comes first
    // and stored, and only content.xml is deflated. The body is pasted in without escaping:
    // callers must pass finished XML, and can pass unclosed tags to get a broken document.
    const ProcessResult r = runPython(
        QStringLiteral(
            "import sys, zipfile\n"
            "ns = ' '.join('xmlns:%s=\"urn:oasis:names:tc:opendocument:xmlns:%s:1.0\"' % p for p in\n"
            "   [('office','office'),('table','table'),('text','text'),('style','style'),('number','datastyle')])\n"
            "content = '<office:document-content ' + ns + '><office:body><office:spreadsheet>' + sys.argv[2] +\\\n"
            "          '</office:spreadsheet></office:body></office:document-content>'\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "    z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')\n"
            "    z.writestr('content.xml', content, compress_type=zipfile.ZIP_DEFLATED)\n"),
        {path, spreadsheet});
    // An ASSERT would return without a value, which this function can't do; after a failure the
    // test goes on with the path and fails again on reading.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
}

// The rows are inserted as they are, so they must already be XML.
QString table(const QString &rows) { return QStringLiteral("<table:table table:name=\"L\">") + rows + QStringLiteral("</table:table>"); }

// An empty cell counts as Text whatever kind the table gives it, so that two tables don't differ
// over cells that show nothing. Each inner list is as long as its row has cells.
std::vector<std::vector<CellKind>> kindsOf(const CellTable &t)
{
    std::vector<std::vector<CellKind>> kinds(t.rowCount());
    for (std::size_t r = 0; r < t.rowCount(); ++r)
        for (std::size_t c = 0; c < t.cellCount(r); ++c)
            kinds[r].push_back(t.cellUtf8(r, c).empty() ? CellKind::Text : t.cellKind(r, c));
    return kinds;
}

} // namespace

// Each fixture beside its XLSX export by LibreOffice: the cells must read the
// same, whatever kind of value they hold, but where the export loses what the
// spreadsheet holds (named in `lost`).
TEST(OdsFile, ReadsAsTheXlsxExportOfTheSameSheetReads)
{
    // A cell whose value the XLSX export doesn't keep, with the text that the ODS file gives for
    // it.
    struct Lost {
        std::size_t row, col;
        QString inOds;
    };
    const struct {
        const char *name;
        // The texts show the form of each kind: a duration may pass 24 hours and isn't padded
        // (25:3:7), a time of day is padded (14:05:10), a date with time keeps its midnight
        // (00:00:00), and a boolean reads as 1 or 0.
        Rows expectedStart; // a few rows, so that two empty reads cannot agree
        std::vector<Lost> lost;
    } cases[] = {
        {"kinds",
         {{"email", "name", "amount", "share", "joined", "seen", "at", "spent", "member"},
          {"anna@example.com", "Zoë  東京", "1234.5", "0.25", "2024-03-01", "2024-03-01 14:05:09", "14:05:10",
           "25:3:7", "1"},
          {"bob@example.com", " leadand\nlines", "-42", "1.5", "1850-07-14", "2024-03-01 00:00:00", "00:00:00",
           "2:0:0", "0"},
          {"1E20", "1E-5", "0.3", "1.23456789012346E17", "#DIV/0!", "abcd", "1"},
          {"merged", "", "", "after"},
          {"same", "same", "same", "same"}},
         // An XLSX workbook has no dates before 1900: the export holds a number.
         {{2, 4, QStringLiteral("1850-07-14")}}},
        {"handmade",
         {{"Bold and plain", "a   b\tc\nd\nsecond   paragraph", "2024-03-01", "25:3:7", "0.125", "7"},
          {"merged", "", "x & <y>", "x & <y>", "x & <y>", "1"},
          {},
          {"", "", "", "twice"},
          {"", "", "", "twice"}},
         // The export drops tabs and line breaks inside a paragraph.
         {{0, 1, QStringLiteral("a   b\tc\nd\nsecond   paragraph")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkbookTable ods = readListFile(fixture(QString::fromLatin1(c.name) + QStringLiteral(".ods")));
        const WorkbookTable xlsx = readListFile(fixture(QString::fromLatin1(c.name) + QStringLiteral("-export.xlsx")));
        // The cast gives null for an origin of another type, so this shows that the file was read
        // as ODS.
        ASSERT_TRUE(dynamic_cast<const OdsOrigin *>(ods.origin.get()));
        const Rows rows = rowsOf(ods.cells);
        Rows exported = rowsOf(xlsx.cells);
        auto odsKinds = kindsOf(ods.cells);
        auto exportedKinds = kindsOf(xlsx.cells);
        // The export must really differ at each listed cell, so an entry that is no longer needed
        // fails the test. Then text and kind are taken over from the ODS side, and the whole
        // tables can be compared at once. In the first case this replaces the export's number at
        // row 2, column 4 by 1850-07-14.
        for (const Lost &l : c.lost) {
            ASSERT_LT(l.row, exported.size());
            EXPECT_NE(exported[l.row][l.col], l.inOds);
            exported[l.row][l.col] = l.inOds;
            exportedKinds[l.row][l.col] = odsKinds[l.row][l.col];
        }
        EXPECT_EQ(rows, exported);
        // LibreOffice stores TRUE() as a number in ODS, as a boolean in XLSX.
        for (auto *kinds : {&odsKinds, &exportedKinds})
            for (auto &row : *kinds)
                std::replace(row.begin(), row.end(), CellKind::Boolean, CellKind::Number);
        EXPECT_EQ(odsKinds, exportedKinds);
        // The sheet may have more rows than are listed, but with fewer the iterator below would
        // run past the end.
        ASSERT_GE(rows.size(), c.expectedStart.size());
        EXPECT_EQ(Rows(rows.begin(), rows.begin() + static_cast<long>(c.expectedStart.size())), c.expectedStart);
    }
    // A true boolean, unlike TRUE(), is one.
    EXPECT_EQ(readListFile(fixture(QStringLiteral("handmade.ods"))).cells.cellKind(1, 5), CellKind::Boolean);
}

TEST(OdsFile, RepeatedCellsAndRowsAreReadWithoutBeingSpelledOut)
{
    // A million empty columns in every row, a million empty rows between
    // two that hold text, and a row of text repeated: the table holds only
    // what shows, and the trailing repeats are dropped.
    const QString empties = QStringLiteral("<table:table-cell table:number-columns-repeated=\"1000000\"/>");
    // The rows add up to 1 + 1,000,000 + 3 = 1,000,004, with the 40,000 empty ones at the end left
    // out. The b cells follow 16,382 empty columns and fill columns 16,382 and 16,383, counted
    // from zero. The empty cells after them reach far beyond the last column, which must not be an
    // error as long as they hold nothing.
    const QString path = makeOds(table(
        QStringLiteral("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a</text:p></table:table-cell>")
        + empties + QStringLiteral("</table:table-row><table:table-row table:number-rows-repeated=\"1000000\">") + empties
        + QStringLiteral("</table:table-row><table:table-row table:number-rows-repeated=\"3\">"
                         "<table:table-cell table:number-columns-repeated=\"16382\"/><table:table-cell table:number-columns-repeated=\"2\"><text:p>b</text:p></table:table-cell>")
        + empties + QStringLiteral("</table:table-row><table:table-row table:number-rows-repeated=\"40000\">")
        + empties + QStringLiteral("</table:table-row>")));
    const WorkbookTable t = readListFile(path);
    ASSERT_EQ(t.cells.rowCount(), 1000004u);
    EXPECT_EQ(rowsOf(t.cells).front(), QStringList{QStringLiteral("a")});
    // Row 500,000 lies within the repeated empty row, so it exists but has no cells.
    EXPECT_EQ(t.cells.cellCount(500000), 0u);
    EXPECT_EQ(t.cells.width(), 16384u); // the repeated pair ends at the last column
    // The two checks take opposite corners of the repeated block: the last of its three rows with
    // the second b, then the first row with the first b.
    EXPECT_EQ(t.cells.cellText(1000003, 16383), QStringLiteral("b"));
    EXPECT_EQ(t.cells.cellText(1000001, 16382), QStringLiteral("b"));
}

TEST(OdsFile, DamagedSpreadsheetsGiveAnErrorNamingTheFile)
{
    const QString text = QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell>");
    // Each of the first two cases puts text one step beyond a limit: 16,384 empty columns push it
    // into column 16,385, and 1,048,576 empty rows push it into row 1,048,577. In the third, every
    // row and column is within bounds, but 5,000 rows of 16,384 filled cells make 81,920,000, more
    // than the 67,108,864 allowed in total.
    const struct {
        const char *name;
        QString path;
        QString reason;
    } cases[] = {
        {"text past the last column",
         makeOds(table(QStringLiteral("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\"/>")
                       + text + QStringLiteral("</table:table-row>"))),
         QStringLiteral("more than 16384 cells")},
        {"text past the last row",
         makeOds(table(QStringLiteral("<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell/></table:table-row>"
                                      "<table:table-row>")
                       + text + QStringLiteral("</table:table-row>"))),
         QStringLiteral("last row")},
        {"too many cells",
         makeOds(table(QStringLiteral("<table:table-row table:number-rows-repeated=\"5000\"><table:table-cell "
                                      "table:number-columns-repeated=\"16384\" office:value-type=\"float\" "
                                      "office:value=\"1\"/></table:table-row>"))),
         QStringLiteral("67,108,864 cells")},
        {"cut short", makeOds(QStringLiteral("<table:table table:name=\"L\"><table:table-row>")), QStringLiteral("ends inside")},
        {"no table", makeOds(QString()), QStringLiteral("no table")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectReadError(c.path, c.reason);
    }
    // Comma-separated text under an .ods name must be refused for not being a ZIP, rather than
    // read as a list.
    const QString notZip = makeTempSubdir() + QStringLiteral("/text.ods");
    writeFile(notZip, "anna@example.com,Anna\n");
    expectReadError(notZip, QStringLiteral("ZIP"));
    // A text document is not a spreadsheet, whatever its name says.
    const QString odt = makeTempSubdir() + QStringLiteral("/letter.ods");
    // The ZIP can be opened and its content.xml is well formed, so the reason must be the type of
    // document and not damage.
    const ProcessResult r = runPython(QStringLiteral("import sys, zipfile\n"
                                                     "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                                     "    z.writestr('mimetype', 'application/vnd.oasis.opendocument.text')\n"
                                                     "    z.writestr('content.xml', '<a/>')\n"),
                                      {odt});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectReadError(odt, QStringLiteral("not a spreadsheet"));
}

TEST(OdsFile, RewriteChangesOnlyTheListsRows)
{
    // The test rewrites a copy, because the untouched fixture serves as the old side of the
    // comparison below.
    const QString path = makeTempSubdir() + QStringLiteral("/kinds.ods");
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("kinds.ods")), path));
    WorkbookTable table = readListFile(path);
    // Drop the second contact, as the removal of invalid contacts does.
    CellTable kept;
    for (std::size_t r = 0; r < table.cells.rowCount(); ++r) {
        if (r == 2)
            continue;
        for (std::size_t c = 0; c < table.cells.cellCount(r); ++c)
            kept.appendCell(table.cells.cellUtf8(r, c), table.cells.cellKind(r, c));
        kept.endRow();
    }
    // Only the cells are exchanged; the table keeps the origin it got on reading, unlike the new
    // spreadsheet in the next test, which is written with a null one.
    table.cells = kept;
    writeListFile(table, path);

    const WorkbookTable back = readListFile(path);
    EXPECT_EQ(rowsOf(back.cells), rowsOf(kept));
    EXPECT_EQ(kindsOf(back.cells), kindsOf(kept));
    // Every other entry is the same and stored as it was, in the same order;
    // in content.xml only the list's rows differ.
    const ProcessResult r = runPython(QStringLiteral(
        "import sys, zipfile\n"
        "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2])\n"
        "assert a.namelist() == b.namelist(), (a.namelist(), b.namelist())\n"
        "assert b.infolist()[0].filename == 'mimetype' and b.infolist()[0].compress_type == zipfile.ZIP_STORED\n"
        "for i in a.infolist():\n"
        "    j = b.getinfo(i.filename)\n"
        "    if i.filename == 'content.xml': continue\n"
        "    assert a.read(i) == b.read(j), i.filename\n"
        "    assert (i.CRC, i.compress_size, i.compress_type) == (j.CRC, j.compress_size, j.compress_type), i.filename\n"
        "old = a.read('content.xml').decode(); new = b.read('content.xml').decode()\n"
        "cut = old.index('<table:table-row', old.index('table:name=\"List\"'))\n"
        "assert new[:cut] == old[:cut]\n"
        "assert new.endswith(old[old.rindex('</table:table>'):])\n"
        "assert 'bob@example.com' in old and 'bob@example.com' not in new\n"
        "import xml.dom.minidom; xml.dom.minidom.parseString(new)\n"
        "print('ok')\n"),
                                      {fixture(QStringLiteral("kinds.ods")), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A failed assertion ends the script with a nonzero exit code, so this line is printed only
    // after every check has passed.
    EXPECT_EQ(r.out.trimmed(), "ok");
}

TEST(OdsFile, NewSpreadsheetReadsBack)
{
    const QString dir = makeTempSubdir();
    const QString path = dir + QStringLiteral("/new.ods");
    // Every kind of cell; a date before year 1 is no date an ODS file can
    // hold, so it goes in as text.
    CellTable cells = everyKindTable();
    // ODF collapses plain white space in a paragraph, so the blanks, the tab and the line break
    // come back only if they are written as elements of their own. The negative duration beyond 24
    // hours can't be mistaken for a time of day, while 23:59:59 must remain one.
    appendRow(cells, {{QStringLiteral(" two  blanks\tand\nlines "), CellKind::Text},
                      {QStringLiteral("-30:0:0"), CellKind::Duration},
                      {QStringLiteral("23:59:59"), CellKind::Time}});
    // Without an origin there is no spreadsheet to write back into, so the package is made from
    // nothing.
    writeListFile(WorkbookTable{cells, nullptr}, path);
    const WorkbookTable back = readListFile(path);
    Rows expected = rowsOf(cells);
    // Only this row changes its text. The sequence _x0041_ must come back as typed, not decoded to
    // the letter A.
    expected[4] = {QStringLiteral("bell\uFFFD _x0041_ \uFFFD")}; // characters XML cannot hold
    EXPECT_EQ(rowsOf(back.cells), expected);
    auto kinds = kindsOf(cells);
    // This cell keeps its text and changes only its kind.
    kinds[1][3] = CellKind::Text;
    EXPECT_EQ(kindsOf(back.cells), kinds);
    // Readers can tell the type of an ODS file from its first bytes only if mimetype is the first
    // entry and stored, which is compression type 0.
    const ProcessResult r = runPython(QStringLiteral("import sys, zipfile\n"
                                                     "z = zipfile.ZipFile(sys.argv[1]); first = z.infolist()[0]\n"
                                                     "print(first.filename, first.compress_type, z.read('mimetype').decode())\n"),
                                      {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "mimetype 0 application/vnd.oasis.opendocument.spreadsheet");
}

// Values without a style say by themselves what they are; written back into
// the same spreadsheet they read as they did.
TEST(OdsFile, UnstyledValuesAndTheirRewrite)
{
    // Both parts go into the XML unescaped, which lets the last cell below pass markup as its
    // shown text. Giving arg both values in one call fills the places together, so a percent sign
    // in the first can't be taken for a place.
    auto cell = [](const char *attrs, const char *shown) {
        return QStringLiteral("<table:table-cell %1><text:p>%2</text:p></table:table-cell>")
            .arg(QString::fromLatin1(attrs), QString::fromLatin1(shown));
    };
    const QString path = makeOds(table(
        QStringLiteral("<table:table-row>") + cell("office:value-type=\"date\" office:date-value=\"2024-03-01\"", "1.3.24")
        + cell("office:value-type=\"date\" office:date-value=\"2024-03-01T00:00:00\"", "1.3.24")
        + cell("office:value-type=\"time\" office:time-value=\"PT36H00M00S\"", "36:00")
        + cell("office:value-type=\"float\" office:value=\"not a number\"", "shown")
        + cell("office:value-type=\"string\" office:string-value=\"the value\"", "shown")
        + cell("office:value-type=\"currency\" office:value=\"-0.5\" office:currency=\"EUR\"", "-0,50 €")
        + cell("", "<text:span>no</text:span> type") + QStringLiteral("</table:table-row>")));
    WorkbookTable t = readListFile(path);
    // The attributes win over the shown text: both dates show 1.3.24, but the one with a time part
    // becomes a DateTime. Without a style, 36 hours are read as a time of day, 36 - 24 = 12:00:00.
    // A float whose value can't be parsed falls back to its shown text and the kind Text, a
    // currency is a plain Number, and a cell without a type is the text of its paragraph, with the
    // span's part joined in.
    const Rows expected{{"2024-03-01", "2024-03-01 00:00:00", "12:00:00", "shown", "the value", "-0.5", "no type"}};
    EXPECT_EQ(rowsOf(t.cells), expected);
    const std::vector<std::vector<CellKind>> kinds{{CellKind::Date, CellKind::DateTime, CellKind::Time, CellKind::Text,
                                                    CellKind::Text, CellKind::Number, CellKind::Text}};
    EXPECT_EQ(kindsOf(t.cells), kinds);
    // The table goes back unchanged, so the second read is held to the same texts and kinds as the
    // first.
    writeListFile(t, path);
    const WorkbookTable back = readListFile(path);
    EXPECT_EQ(rowsOf(back.cells), expected);
    EXPECT_EQ(kindsOf(back.cells), kinds);
}
