#include "platform/base/Error.h"
#include "platform/workbook/XlsxFile.h"
#include "ZipParts.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The input as the worksheet of an otherwise sound package (with shared
// strings and a date style), so the fuzzer reaches the sheet scanner without
// first having to invent a ZIP file.
QByteArray wrapAsSheet(const std::uint8_t *data, std::size_t size)
{
    static const char kTypes[] = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    static const char kRootRels[] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    static const char kWorkbook[] =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"L\" "
        "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const char kWorkbookRels[] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    static const char kStrings[] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>anna@example.com</t></si>"
        "<si><r><t>Ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh></si><si><t xml:space=\"preserve\"> a&amp;b </t></si></sst>";
    static const char kStyles[] =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\">"
        "<numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts><cellXfs count=\"4\"><xf numFmtId=\"0\"/>"
        "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>";
    const auto text = [](const char *literal, std::size_t n) { return std::string_view(literal, n - 1); };
    return zipParts({{"[Content_Types].xml", text(kTypes, sizeof kTypes)},
                     {"_rels/.rels", text(kRootRels, sizeof kRootRels)},
                     {"xl/workbook.xml", text(kWorkbook, sizeof kWorkbook)},
                     {"xl/_rels/workbook.xml.rels", text(kWorkbookRels, sizeof kWorkbookRels)},
                     {"xl/sharedStrings.xml", text(kStrings, sizeof kStrings)},
                     {"xl/styles.xml", text(kStyles, sizeof kStyles)},
                     {"xl/worksheets/sheet1.xml", std::string_view(reinterpret_cast<const char *>(data), size)}});
}

} // namespace

// Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
static bool isValidUtf8(std::string_view s)
{
    const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return q.toUtf8() == QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Reads the input as an XLSX package (when it starts as a ZIP file does) or as
// the worksheet of a sound package; when it reads, writing the table back into
// that package must read again to the same cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const bool package = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const QByteArray bytes = package ? QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))
                                     : wrapAsSheet(data, size);
    WorkbookTable table;
    try {
        table = parseXlsx(bytes, QStringLiteral("fuzz.xlsx"));
    } catch (const TarvoloError &) {
        return 0;
    }
    if (table.cells.rowCount() > 2000)
        return 0; // writing big tables back only slows the search down
    const QString path = QStringLiteral("/tmp/fuzz-xlsx-%1.xlsx").arg(getpid());
    try {
        writeXlsxFile(table, path);
    } catch (const TarvoloError &) {
        return 0; // e.g. a sheet part that no longer inflates
    }
    const WorkbookTable again = readXlsxFile(path);
    for (std::size_t r = 0; r < table.cells.rowCount(); ++r)
        for (std::size_t c = 0; c < table.cells.cellCount(r); ++c)
            if (table.cells.cellKind(r, c) == CellKind::Text && isValidUtf8(table.cells.cellUtf8(r, c))
                && table.cells.cellUtf8(r, c) != again.cells.cellUtf8(r, c))
                std::abort();
    return 0;
}
