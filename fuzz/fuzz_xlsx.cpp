#include "platform/base/Error.h"
#include "platform/workbook/XlsxFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
static bool isValidUtf8(std::string_view s)
{
    const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return q.toUtf8() == QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Reads the input as an XLSX package; when it reads, writing the table back
// into that package must read again to the same cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    WorkbookTable table;
    try {
        table = parseXlsx(QByteArray(bytes), QStringLiteral("fuzz.xlsx"));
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
