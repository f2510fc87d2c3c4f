// Times the address validation of a list through the event monitor, as the
// validation window receives it, or (mode "read") the reading of the list
// alone. Prints JSON: seconds, rows, messages received, the most messages
// ever waiting in the task's queue, and the peak resident memory.

#include "lists/EmailAddrValidation.h"
#include "lists/ListTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "validate") != 0)) {
        std::fprintf(stderr, "usage: bench_validate_list read|validate FILE [COLUMN_INDEX]\n");
        return 1;
    }
    const bool validate = std::strcmp(argv[1], "validate") == 0;
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int col = argc > 3 ? std::atoi(argv[3]) : 0;

    QElapsedTimer timer;
    timer.start();
    long long rows = 0, messages = 0;
    std::size_t maxPending = 0;
    if (!validate) {
        rows = GetRowCount(LoadListTable(path));
    } else {
        TaskEventMonitor monitor;
        QEventLoop loop;
        TaskControl task;
        QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &t, const TaskMessage &m) {
            ++messages;
            if ((messages & 1023) == 0)
                maxPending = std::max(maxPending, t.pendingMessages());
            if (m.id == MSG_VALIDATE_COMPLETE)
                rows = m.value.record<TEmailAddrValidationMSGDATA>().TotalValidated;
        });
        QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, &loop, &QEventLoop::quit);
        task = StartEmailAddrValidation(monitor, path, col);
        task.invoke(QStringLiteral("DoValidate"));
        loop.exec();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"seconds\": %.4f, \"rows\": %lld, \"messages\": %lld, \"max_pending\": %zu, \"peak_rss_mb\": %.1f}\n",
                seconds, rows, messages, maxPending, usage.ru_maxrss / 1024.0);
    return 0;
}
