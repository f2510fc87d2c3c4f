#include "platform/base/Error.h"
#include "platform/workbook/OdsFile.h"
#include "ZipParts.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The input as the spreadsheet body of an otherwise sound package (with date,
// time and duration styles, one of them a column's), so the fuzzer reaches the
// table scanner without first having to invent a ZIP file.
QByteArray wrapAsContent(const std::uint8_t *data, std::size_t size)
{
    static const char kHead[] =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"><office:automatic-styles>"
        "<number:date-style style:name=\"N1\"><number:year/></number:date-style>"
        "<number:date-style style:name=\"N2\"><number:year/><number:hours/></number:date-style>"
        "<number:time-style style:name=\"N3\" number:truncate-on-overflow=\"false\"><number:hours/></number:time-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:parent-style-name=\"ce3b\"/>"
        "<style:style style:name=\"ce3b\" style:family=\"table-cell\" style:data-style-name=\"N3\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"L\">"
        "<table:table-column table:default-cell-style-name=\"ce1\"/>";
    static const char kTail[] = "</table:table></office:spreadsheet></office:body></office:document-content>";
    std::string content(kHead, sizeof kHead - 1);
    content.append(reinterpret_cast<const char *>(data), size);
    content.append(kTail, sizeof kTail - 1);
    return zipParts({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
bool isValidUtf8(std::string_view s)
{
    const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return q.toUtf8() == QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Characters XML cannot hold are written as U+FFFD.
bool xmlSafe(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return s.find("\xEF\xBF\xBE") == std::string_view::npos && s.find("\xEF\xBF\xBF") == std::string_view::npos;
}

} // namespace

// Reads the input as an ODS package (when it starts as a ZIP file does) or as
// the rows of a table in a sound package; when it reads, writing the table back
// into that package must read again to the same cells and kinds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const bool package = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const QByteArray bytes = package ? QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))
                                     : wrapAsContent(data, size);
    WorkbookTable table;
    try {
        table = parseOds(bytes, QStringLiteral("fuzz.ods"));
    } catch (const TarvoloError &) {
        return 0;
    }
    if (table.cells.rowCount() > 2000)
        return 0; // writing big tables back only slows the search down
    const QString path = QStringLiteral("/tmp/fuzz-ods-%1.ods").arg(getpid());
    try {
        writeOdsFile(table, path);
    } catch (const TarvoloError &) {
        return 0; // e.g. a content part that no longer inflates
    }
    const WorkbookTable again = readOdsFile(path);
    for (std::size_t r = 0; r < table.cells.rowCount(); ++r)
        for (std::size_t c = 0; c < table.cells.cellCount(r); ++c) {
            const std::string_view text = table.cells.cellUtf8(r, c);
            if (text.empty() || !isValidUtf8(text) || !xmlSafe(text))
                continue;
            if (text != again.cells.cellUtf8(r, c))
                std::abort();
            const CellKind kind = table.cells.cellKind(r, c);
            if (kind != CellKind::Text && kind != again.cells.cellKind(r, c))
                std::abort();
        }
    return 0;
}
