/*
 * Keeps the window's thread processing events other than user input in a nested loop while a
 * worker thread runs the call, then rethrows the worker's exception in the caller.
 */
#include "ui/BusyWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include <atomic>
#include <thread>

void RunBusyVoid(const std::function<void()> &work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Queued: the loop lives on the window's thread.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // done is set before the quit is posted, so a quit from elsewhere only goes round again.
    while (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}
