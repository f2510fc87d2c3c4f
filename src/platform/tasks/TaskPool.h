#pragma once

#include "platform/tasks/Task.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>

// A pool of one worker thread that runs its tasks one after the other. The
// thread's data (for example an open connection) is made by the factory on
// that thread before it runs its first task, is handed to every task it runs,
// and is destroyed on that thread when it ends or after idling for
// idleTimeoutMs with nothing to run.
class TaskPool
{
public:
    using ThreadDataFactory = std::function<std::any()>;

    explicit TaskPool(const QString &name, ThreadDataFactory factory = {}, int idleTimeoutMs = 10000);
    // Asks every task to stop and waits for the thread to end.
    ~TaskPool();
    TaskPool(const TaskPool &) = delete;
    TaskPool &operator=(const TaskPool &) = delete;

    QString name() const;
    void schedule(const TaskControl &task);
    // Asks every scheduled or running task to stop; does not wait.
    void stopAll();
    // Whether the thread has ended (only after stopAll and the tasks' ends).
    bool isIdle() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};
