#pragma once

#include "platform/tasks/TaskMessage.h"

#include <QObject>
#include <QString>

#include <any>
#include <functional>
#include <memory>

// Worker tasks that share nothing with their owner: named parameters go in
// before the start, messages travel both ways through queues, and a stop
// request is an atomic flag.

namespace tasks_detail {
struct TaskCore;
struct TaskState;
struct MonitorLink;
} // namespace tasks_detail

class TaskControl;

// What the task sees of itself, on its own thread.
class TaskContext
{
public:
    explicit TaskContext(std::shared_ptr<tasks_detail::TaskCore> core, std::any *threadData);

    QString name() const;
    // A parameter set by the owner before the start; empty when not set.
    TaskValue param(const QString &name) const;
    // The data of the pool thread the task runs on (empty for a task with a
    // thread of its own, or a pool without a factory).
    std::any &threadData() { return *m_threadData; }

    // To the owner. Waits while the outgoing queue is full, unless the task
    // has been asked to stop or its owner has gone.
    void send(quint16 id, TaskValue value = {});

    // From the owner: the next message without waiting, or within timeoutMs
    // (a negative time-out waits until a message or a stop request comes).
    bool tryReceive(TaskMessage &message);
    bool waitForMessage(TaskMessage &message, int timeoutMs);

    bool stopRequested() const;
    // Ends the task after the current step, as a stop request from inside.
    void finish();

private:
    std::shared_ptr<tasks_detail::TaskCore> m_core;
    std::any *m_threadData;
};

// A task's work as an object: initialize runs first, then the task waits for
// messages and named requests until it is stopped or finishes itself.
class TaskWorker
{
public:
    virtual ~TaskWorker() = default;
    // Returning false ends the task at once.
    virtual bool initialize(TaskContext &) { return true; }
    virtual void onMessage(TaskContext &, const TaskMessage &) {}
    virtual void onRequest(TaskContext &, const QString &) {}
};

// Delivers the messages and the ends of the tasks attached to it on the thread
// it lives on (the UI thread), one at a time, in the order each task sent them;
// a task's end comes after all its messages.
class TaskEventMonitor : public QObject
{
    Q_OBJECT
public:
    explicit TaskEventMonitor(QObject *parent = nullptr);
    ~TaskEventMonitor() override;

    std::shared_ptr<tasks_detail::MonitorLink> link() const { return m_link; }

signals:
    void taskMessage(const TaskControl &task, const TaskMessage &message);
    void taskTerminated(const TaskControl &task);

private:
    std::shared_ptr<tasks_detail::MonitorLink> m_link;
};

// The owner's handle of a task; copies refer to the same task. Dropping the
// last handle of a task with a thread of its own asks it to stop and waits
// for it.
class TaskControl
{
public:
    TaskControl() = default;

    static TaskControl create(std::unique_ptr<TaskWorker> worker, const QString &name = QString());
    static TaskControl createRoutine(std::function<void(TaskContext &)> routine, const QString &name = QString());

    bool isValid() const { return d != nullptr; }
    QString name() const;

    // Before the start only.
    TaskControl &setParameter(const QString &name, TaskValue value);
    TaskControl &setQueueSize(std::size_t messages);
    TaskControl &monitorWith(TaskEventMonitor &monitor);

    // Starts the task on a thread of its own.
    TaskControl &run();

    // Posting never waits; to a finished task it has no effect.
    void post(quint16 id, TaskValue value = {}) const;
    // Asks a worker to run its named request.
    void invoke(const QString &request) const;
    // Signals the task to end; does not wait.
    void stop() const;
    // Drops the messages sent and not yet taken, and every later one; the
    // end is not reported either. Call it on the monitor's thread.
    void discardMessages() const;
    // Lets a task with a thread of its own run on unobserved: dropping the
    // last handle then asks it to stop but no longer waits for it. For the
    // end of the program, whose exit ends the thread and its connections.
    void detach() const;
    // Waits for the end (a negative time-out waits without limit).
    bool waitFor(int timeoutMs) const;
    bool isFinished() const;
    // Messages sent by the task and not yet taken by the owner.
    std::size_t pendingMessages() const;
    // Whether the task is held back by a full outgoing queue.
    bool isWaitingToSend() const;
    // The message of an error that escaped the task's work, if any.
    QString fatalError() const;

    // Reading the task's messages without a monitor.
    bool tryReceive(TaskMessage &message) const;
    bool waitForMessage(TaskMessage &message, int timeoutMs) const;

    bool operator==(const TaskControl &other) const { return d == other.d; }

private:
    friend class TaskPool;
    friend struct tasks_detail::TaskCore;
    explicit TaskControl(std::shared_ptr<tasks_detail::TaskState> state) : d(std::move(state)) {}
    std::shared_ptr<tasks_detail::TaskCore> core() const;

    std::shared_ptr<tasks_detail::TaskState> d;
};
