/*
 * Runs tasks one after the other on a single thread, started by the first task scheduled. schedule
 * appends to a queue, and threadMain takes tasks from its front and passes each to executeTask
 * with the data the factory made. The mutex guards the queue, the running task and the closing
 * flag but is not held while a task runs, so schedule and stopAll need not wait for it.
 */
#include "platform/tasks/TaskPool.h"

#include "platform/tasks/TaskInternal.h"

#include <chrono>

using namespace tasks_detail;

struct TaskPool::Private {
    QString name;
    ThreadDataFactory factory;
    int idleTimeoutMs = 10000;

    mutable std::mutex mutex;
    std::condition_variable cond;
    std::deque<std::shared_ptr<TaskCore>> queue;
    std::shared_ptr<TaskCore> running;
    bool closing = false;
    std::unique_ptr<QThread> thread;

    void threadMain();
};

void TaskPool::Private::threadMain()
{
    std::any data;
    bool haveData = false;
    for (;;) {
        std::shared_ptr<TaskCore> core;
        {
            std::unique_lock lock(mutex);
            const bool woken = cond.wait_for(lock, std::chrono::milliseconds(idleTimeoutMs),
                                             [this] { return !queue.empty() || closing; });
            // The queue is looked at before closing, so a closing pool still works through it and
            // each waiting task gets its end.
            if (queue.empty()) {
                if (closing)
                    break;
                if (!woken && haveData) {
                    // Idle too long: let the thread's data (its connection) go.
                    lock.unlock();
                    // Destroyed outside the lock, as closing a connection may take time. The
                    // thread itself lives on, and the next task calls the factory again.
                    data.reset();
                    haveData = false;
                }
                continue;
            }
            core = queue.front();
            queue.pop_front();
            // Set under the same lock as the removal, so isIdle cannot see the task in neither
            // place.
            running = core;
        }
        if (!haveData && factory && !core->stopRequested) {
            try {
                data = factory();
                haveData = true;
            } catch (const TarvoloError &e) {
                // Without its worker the task only reports its end, with the error set here.
                // haveData stays false, so the next task tries the factory again.
                core->worker.reset();
                std::lock_guard lock(core->outMutex);
                core->error = e.message();
            } catch (const std::exception &e) {
                core->worker.reset();
                std::lock_guard lock(core->outMutex);
                core->error = QString::fromUtf8(e.what());
            }
        }
        executeTask(core, &data);
        // The end is reported before this, so isIdle may still be false just after waitFor
        // returns.
        std::lock_guard lock(mutex);
        running.reset();
    }
    // Made on this thread, so it ends on this thread.
    data.reset();
}

TaskPool::TaskPool(const QString &name, ThreadDataFactory factory, int idleTimeoutMs) : d(std::make_shared<Private>())
{
    d->name = name;
    d->factory = std::move(factory);
    d->idleTimeoutMs = idleTimeoutMs;
}

TaskPool::~TaskPool()
{
    {
        std::lock_guard lock(d->mutex);
        // Set before stopAll, so a task scheduled from now on is ended by schedule and cannot slip
        // in unstopped.
        d->closing = true;
    }
    stopAll();
    d->cond.notify_all();
    if (d->thread)
        d->thread->wait();
}

QString TaskPool::name() const { return d->name; }

void TaskPool::schedule(const TaskControl &task)
{
    const std::shared_ptr<TaskCore> core = task.core();
    // The flag is shared with TaskControl::run, so a task starts once, by whichever comes first.
    if (!core || core->started.exchange(true))
        return;
    std::unique_lock lock(d->mutex);
    if (d->closing) {
        // Never run, but ended, so that nobody waits for it.
        lock.unlock();
        core->worker.reset();
        executeTask(core, nullptr);
        return;
    }
    d->queue.push_back(core);
    if (!d->thread) {
        // A raw pointer is enough, because ~TaskPool waits for the thread before releasing d.
        Private *p = d.get();
        d->thread.reset(QThread::create([p] { p->threadMain(); }));
        d->thread->setObjectName(d->name);
        d->thread->start();
    }
    d->cond.notify_all();
}

void TaskPool::stopAll()
{
    std::deque<std::shared_ptr<TaskCore>> cores;
    {
        std::lock_guard lock(d->mutex);
        cores = d->queue;
        if (d->running)
            cores.push_back(d->running);
    }
    for (const auto &core : cores)
        core->requestStop();
}

bool TaskPool::isIdle() const
{
    std::lock_guard lock(d->mutex);
    return d->queue.empty() && !d->running;
}
