// Reads a list file the way the program does and prints the time taken, the
// table's size and the peak resident memory of the process, as JSON.

#include "platform/base/Error.h"
#include "platform/workbook/WorkbookTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_list_read FILE [REPEAT]\n");
        return 1;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int repeat = argc > 2 ? std::atoi(argv[2]) : 1;
    try {
        double best = 1e100;
        std::size_t rows = 0, cells = 0;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer timer;
            timer.start();
            const WorkbookTable table = readListFile(path);
            best = std::min(best, timer.nsecsElapsed() / 1e9);
            rows = table.cells.rowCount();
            cells = 0;
            for (std::size_t r = 0; r < rows; ++r)
                cells += table.cells.cellCount(r);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("{\"seconds\": %.4f, \"rows\": %zu, \"cells\": %zu, \"peak_rss_mb\": %.1f}\n", best, rows, cells,
                    usage.ru_maxrss / 1024.0);
    } catch (const TarvoloError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
