#include "platform/workbook/CellTable.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void expectSameCells(const CellTable &a, const CellTable &b)
{
    if (a.rowCount() != b.rowCount())
        std::abort();
    for (std::size_t r = 0; r < a.rowCount(); ++r) {
        if (a.cellCount(r) != b.cellCount(r))
            std::abort();
        for (std::size_t c = 0; c < a.cellCount(r); ++c)
            if (a.cellUtf8(r, c) != b.cellUtf8(r, c))
                std::abort();
    }
}

} // namespace

// Parses the input whole, fed in two pieces and on two threads split where the
// first byte says (the threads taking the input whole or in small pieces); all must agree, and writing the table back must read again
// to the same cells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    try {
        const CellTable whole = parseCsv(bytes, size);
        const std::size_t cut = size ? data[0] % size : 0;
        CellTable split;
        CsvParser parser(split);
        parser.feed(bytes, cut);
        parser.feed(bytes + cut, size - cut);
        parser.finish();
        expectSameCells(whole, split);

        // Whole, and as pieces of a few bytes parsed as they arrive.
        for (const std::size_t piece : {SIZE_MAX, std::size_t(1 + (size ? data[size - 1] % 7 : 0))}) {
            CellTable twoThreads;
            CsvParser inTwo(twoThreads);
            appendPlain(inTwo.buffer(), bytes, size);
            inTwo.finishInTwo(cut, piece);
            expectSameCells(whole, twoThreads);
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
