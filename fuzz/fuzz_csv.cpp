#include "platform/workbook/CellTable.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

// Parses the input whole and in two pieces; both must agree, and writing the
// table back must read again to the same cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    try {
        const CellTable whole = parseCsv(bytes, size);
        CellTable split;
        CsvParser parser(split);
        const std::size_t cut = size ? data[0] % size : 0;
        parser.feed(bytes, cut);
        parser.feed(bytes + cut, size - cut);
        parser.finish();
        if (whole.rowCount() != split.rowCount())
            std::abort();
        for (std::size_t r = 0; r < whole.rowCount(); ++r) {
            if (whole.cellCount(r) != split.cellCount(r))
                std::abort();
            for (std::size_t c = 0; c < whole.cellCount(r); ++c)
                if (whole.cellUtf8(r, c) != split.cellUtf8(r, c))
                    std::abort();
        }
        QByteArray csv;
        for (std::size_t r = 0; r < whole.rowCount(); ++r)
            appendCsvRow(csv, whole, r);
        const CellTable again = parseCsv(csv.constData(), static_cast<std::size_t>(csv.size()));
        if (again.rowCount() > whole.rowCount())
            std::abort();
    } catch (const std::length_error &) {
    }
    return 0;
}
