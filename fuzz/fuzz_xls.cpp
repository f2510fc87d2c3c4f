#include "platform/base/Error.h"
#include "platform/workbook/XlsFile.h"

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

// Reads the input as an XLS workbook; when it reads, writing it back must
// read again to the same cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    WorkbookTable table;
    try {
        table = parseXls(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), QStringLiteral("fuzz.xls"));
    } catch (const TarvoloError &) {
        return 0;
    }
    const QString path = QStringLiteral("/tmp/fuzz-xls-%1.xls").arg(getpid());
    try {
        writeXlsFile(table, path);
    } catch (const TarvoloError &) {
        return 0; // e.g. a cell longer than an XLS cell can hold
    }
    const WorkbookTable again = readXlsFile(path);
    if (again.cells.rowCount() != table.cells.rowCount())
        std::abort();
    for (std::size_t r = 0; r < table.cells.rowCount(); ++r)
        for (std::size_t c = 0; c < table.cells.cellCount(r); ++c)
            if (table.cells.cellKind(r, c) == CellKind::Text && isValidUtf8(table.cells.cellUtf8(r, c))
                && table.cells.cellUtf8(r, c) != again.cells.cellUtf8(r, c))
                std::abort();
    return 0;
}
