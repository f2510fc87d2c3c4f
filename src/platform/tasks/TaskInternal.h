#pragma once

// Shared by the task and pool implementations only.

#include "platform/tasks/Task.h"

#include <QHash>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace tasks_detail {

// Requests by name travel as messages with this id.
constexpr quint16 RequestMessageId = 0xFFFF;

struct MonitorLink {
    std::mutex mutex;
    TaskEventMonitor *monitor = nullptr;
};

struct OutEntry {
    TaskMessage message;
    bool end = false; // the task has ended; nothing follows
};

// Everything both sides of one task reach: the queues and the flags. The
// worker itself is touched only by the thread that runs it.
struct TaskCore : std::enable_shared_from_this<TaskCore> {
    QString name;
    QHash<QString, TaskValue> params; // fixed before the start
    std::unique_ptr<TaskWorker> worker;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> finishing{false};
    std::atomic<bool> ownerGone{false};
    std::atomic<bool> started{false};
    std::atomic<bool> discarding{false}; // the owner wants no more messages

    std::mutex inMutex;
    std::condition_variable inCond;
    std::deque<TaskMessage> in;

    std::mutex outMutex;
    std::condition_variable outCond; // room in the queue, or a new entry
    std::deque<OutEntry> out;
    std::size_t outCapacity = 1000;
    bool wakePending = false;
    bool senderWaiting = false; // the task waits for room in the queue
    // Entries taken out of the queue in one batch and not yet delivered;
    // touched only on the monitor's thread. A delivery that runs nested (a
    // handler that spins the event loop) goes on from here, so the order holds.
    std::deque<OutEntry> ready;
    bool ended = false;
    QString error;
    std::shared_ptr<MonitorLink> monitor;
    std::weak_ptr<TaskState> control;

    void push(OutEntry entry);
    // Delivers queued entries to the monitor; runs on the monitor's thread.
    static void deliver(const std::weak_ptr<TaskCore> &weak, TaskEventMonitor *monitor);
    // Asks the monitor's thread to deliver; outMutex is held.
    void wakeMonitorLocked();
    void requestStop();
};

struct TaskState {
    std::shared_ptr<TaskCore> core;
    std::unique_ptr<QThread> thread; // own thread, if any
    std::atomic<bool> detached{false};
    ~TaskState();
};

// Runs the task's worker to its end on the calling thread and reports the end.
void executeTask(const std::shared_ptr<TaskCore> &core, std::any *threadData);

} // namespace tasks_detail
