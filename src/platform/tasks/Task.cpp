/*
 * Runs a worker on its own thread and carries messages between it and its owner through two locked
 * queues in a shared core. What the owner posts is drained by the loop in executeTask. What the
 * worker sends passes through push into a bounded queue, which is emptied either by a monitor,
 * woken by a queued call on its thread, or by a direct waitForMessage. The end of a task travels
 * in that same queue and so arrives behind its messages. Locks nest in one order: inMutex, then
 * outMutex, then the monitor link's mutex.
 */
#include "platform/tasks/Task.h"

#include "platform/tasks/TaskInternal.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace tasks_detail {

namespace {

// How much one delivery round may take before the monitor's thread gets to
// its other events again (paint, input), so a flood of messages cannot
// freeze the window.
constexpr int DeliveryBudgetMs = 30;
constexpr std::size_t DeliveryBatch = 256;

} // namespace

void TaskCore::push(OutEntry entry)
{
    std::unique_lock lock(outMutex);
    // The end entry skips the wait, so a task can finish even when the queue is full and nobody
    // reads it.
    if (!entry.end) {
        // Waiting for room gives bounded memory against a slow receiver; a
        // task asked to stop, or whose owner has gone, must never hang here.
        senderWaiting = true;
        outCond.wait(lock, [this] {
            return out.size() < outCapacity || stopRequested.load() || ownerGone.load();
        });
        senderWaiting = false;
        // Without an owner or a monitor nobody is left to read a message. With a monitor it is
        // still queued, and deliver drops it there.
        if (ownerGone.load() && !monitor)
            return;
    }
    if (discarding.load()) {
        // executeTask sets ended without notifying, so this call is what wakes waitFor when the
        // end entry itself is discarded.
        outCond.notify_all();
        return;
    }
    out.push_back(std::move(entry));
    outCond.notify_all();
    wakeMonitorLocked();
}

// At most one delivery call is outstanding per task: wakePending stays set until deliver finds
// nothing left, so a burst of messages posts a single event. The link's mutex is held while
// posting, which keeps the monitor from being destroyed between the null check and the call.
void TaskCore::wakeMonitorLocked()
{
    if (wakePending || !monitor || out.empty())
        return;
    std::lock_guard linkLock(monitor->mutex);
    TaskEventMonitor *target = monitor->monitor;
    if (!target)
        return;
    wakePending = true;
    std::weak_ptr<TaskCore> weak = weak_from_this();
    QMetaObject::invokeMethod(
        target, [weak, target] { deliver(weak, target); }, Qt::QueuedConnection);
}

// Moves entries in batches from out to ready and emits them with no lock held, so a handler may
// post to the task, stop it or discard its messages without a deadlock.
void TaskCore::deliver(const std::weak_ptr<TaskCore> &weak, TaskEventMonitor *monitor)
{
    QElapsedTimer clock;
    clock.start();
    // wakePending stays set across a reschedule, so push does not post a second round beside this
    // one.
    const auto reschedule = [&weak, monitor] {
        std::weak_ptr<TaskCore> again = weak;
        QMetaObject::invokeMethod(
            monitor, [again, monitor] { deliver(again, monitor); }, Qt::QueuedConnection);
    };
    // The clock is read only when n is 63, 127, 191 and so on, which keeps its cost off the other
    // passes.
    for (int n = 0;; ++n) {
        const std::shared_ptr<TaskCore> core = weak.lock();
        if (!core)
            return;
        // Checked on each pass, so a discardMessages called from a handler takes effect before the
        // next entry.
        if (core->discarding.load()) {
            core->ready.clear();
            std::lock_guard lock(core->outMutex);
            core->out.clear();
            core->wakePending = false;
            core->outCond.notify_all();
            return;
        }
        // Let the thread breathe now and then; the rest comes in the next round.
        const bool overBudget = (n & 63) == 63 && clock.elapsed() > DeliveryBudgetMs;
        if (core->ready.empty()) {
            std::lock_guard lock(core->outMutex);
            if (core->out.empty()) {
                // Cleared under the lock that push holds while queuing: a later entry finds the
                // flag down and posts a new wake, so none is left lying.
                core->wakePending = false;
                return;
            }
            if (overBudget) {
                reschedule();
                return;
            }
            // One lock per batch instead of one per message.
            const std::size_t take = std::min<std::size_t>(core->out.size(), DeliveryBatch);
            std::move(core->out.begin(), core->out.begin() + static_cast<std::ptrdiff_t>(take),
                      std::back_inserter(core->ready));
            core->out.erase(core->out.begin(), core->out.begin() + static_cast<std::ptrdiff_t>(take));
            // Entries moved to ready no longer count against outCapacity, so a blocked sender can
            // go on before they are delivered. With 600 queued, successive batches take 256, 256
            // and 88.
            core->outCond.notify_all();
        } else if (overBudget) {
            reschedule();
            return;
        }
        // Taken out of ready before the signal, because a handler may clear ready through
        // discardMessages while it still uses the message.
        OutEntry entry = std::move(core->ready.front());
        core->ready.pop_front();
        const std::shared_ptr<TaskState> state = core->control.lock();
        if (!state)
            continue; // nobody holds the task any more
        // Keeps the state alive during the signal. If the handler drops the last other handle,
        // ~TaskState runs at the end of this pass, on this thread.
        const TaskControl task(state);
        if (entry.end)
            emit monitor->taskTerminated(task);
        else
            emit monitor->taskMessage(task, entry.message);
    }
}

void TaskCore::requestStop()
{
    {
        // The flag is atomic, yet it is set under inMutex: otherwise a receiver that had just
        // checked it and was about to sleep would miss the notification.
        std::lock_guard lock(inMutex);
        stopRequested = true;
    }
    inCond.notify_all();
    // Taking outMutex after setting the flag closes the same gap for a sender waiting in push.
    std::lock_guard lock(outMutex);
    outCond.notify_all();
}

TaskState::~TaskState()
{
    // A task that was never run, or that runs in a pool, has no thread here, so dropping its
    // handles does not stop it.
    if (!thread)
        return;
    core->ownerGone = true;
    core->requestStop();
    // Qt aborts the process when a running QThread is destroyed, hence the release instead of a
    // normal destruction.
    if (detached.load() && !thread->isFinished()) {
        // Its routine holds the core; the thread object is left to the
        // process's end.
        (void)thread.release();
        return;
    }
    // Lasts until the worker's current step returns, so long routines need to check stopRequested
    // themselves.
    thread->wait();
}

void executeTask(const std::shared_ptr<TaskCore> &core, std::any *threadData)
{
    std::any ownData; // a task with a thread of its own has no pool data
    TaskContext ctx(core, threadData ? threadData : &ownData);
    std::unique_ptr<TaskWorker> worker = std::move(core->worker);
    try {
        // A null worker goes straight to the end report; TaskPool uses this for tasks it cannot
        // run.
        if (worker && !core->stopRequested && worker->initialize(ctx)) {
            while (!ctx.stopRequested()) {
                TaskMessage message;
                // With no time limit this returns false only after a stop or finish, so the loop
                // condition then ends the loop.
                if (!ctx.waitForMessage(message, -1))
                    continue;
                // A value that is not a QString makes record throw, which ends the task with an
                // error.
                if (message.id == RequestMessageId)
                    worker->onRequest(ctx, message.value.record<QString>());
                else
                    worker->onMessage(ctx, message);
            }
        }
    } catch (const TarvoloError &e) {
        std::lock_guard lock(core->outMutex);
        core->error = e.message();
    } catch (const std::exception &e) {
        std::lock_guard lock(core->outMutex);
        core->error = QString::fromUtf8(e.what());
    }
    // The worker belongs to this thread: what it made here ends here.
    worker.reset();
    {
        // Set after the worker is destroyed and error is stored, so an owner coming back from
        // waitFor can rely on both.
        std::lock_guard lock(core->outMutex);
        core->ended = true;
    }
    OutEntry end;
    end.end = true;
    core->push(std::move(end));
}

} // namespace tasks_detail

using namespace tasks_detail;

namespace {

// Runs the whole routine inside initialize and returns false, so executeTask never enters its
// message loop. Posted messages reach the routine only if it receives them itself.
class RoutineWorker : public TaskWorker
{
public:
    explicit RoutineWorker(std::function<void(TaskContext &)> routine) : m_routine(std::move(routine)) {}
    bool initialize(TaskContext &ctx) override
    {
        m_routine(ctx);
        return false;
    }

private:
    std::function<void(TaskContext &)> m_routine;
};

} // namespace

// ---- TaskContext ----

TaskContext::TaskContext(std::shared_ptr<TaskCore> core, std::any *threadData)
    : m_core(std::move(core)), m_threadData(threadData)
{
}

QString TaskContext::name() const { return m_core->name; }

// Reads without a lock, relying on setParameter to ignore changes once the task has started. An
// unknown name gives an empty value.
TaskValue TaskContext::param(const QString &name) const { return m_core->params.value(name); }

void TaskContext::send(quint16 id, TaskValue value)
{
    OutEntry entry;
    entry.message.id = id;
    entry.message.value = std::move(value);
    m_core->push(std::move(entry));
}

bool TaskContext::tryReceive(TaskMessage &message)
{
    std::lock_guard lock(m_core->inMutex);
    if (m_core->in.empty())
        return false;
    message = std::move(m_core->in.front());
    m_core->in.pop_front();
    return true;
}

bool TaskContext::waitForMessage(TaskMessage &message, int timeoutMs)
{
    std::unique_lock lock(m_core->inMutex);
    const auto ready = [this] { return !m_core->in.empty() || m_core->stopRequested.load() || m_core->finishing.load(); };
    if (timeoutMs < 0)
        m_core->inCond.wait(lock, ready);
    else
        m_core->inCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // A queued message wins over a stop: false means the queue is empty, whether through time-out,
    // stop or finish.
    if (m_core->in.empty())
        return false;
    message = std::move(m_core->in.front());
    m_core->in.pop_front();
    return true;
}

bool TaskContext::stopRequested() const { return m_core->stopRequested.load() || m_core->finishing.load(); }

// Sets finishing, not stopRequested, so a later send still waits for room in a full queue, which
// it would not do after a stop.
void TaskContext::finish()
{
    {
        std::lock_guard lock(m_core->inMutex);
        m_core->finishing = true;
    }
    m_core->inCond.notify_all();
}

// ---- TaskEventMonitor ----

TaskEventMonitor::TaskEventMonitor(QObject *parent) : QObject(parent), m_link(std::make_shared<MonitorLink>())
{
    m_link->monitor = this;
}

// Tasks hold only the link, so they may outlive the monitor; from here on they find a null pointer
// and post nothing.
TaskEventMonitor::~TaskEventMonitor()
{
    std::lock_guard lock(m_link->mutex);
    m_link->monitor = nullptr;
}

// ---- TaskControl ----

TaskControl TaskControl::create(std::unique_ptr<TaskWorker> worker, const QString &name)
{
    auto state = std::make_shared<TaskState>();
    state->core = std::make_shared<TaskCore>();
    state->core->name = name;
    state->core->worker = std::move(worker);
    // Weak, because the state owns the core: a strong pointer back would form a cycle and
    // ~TaskState would never run.
    state->core->control = state;
    return TaskControl(state);
}

TaskControl TaskControl::createRoutine(std::function<void(TaskContext &)> routine, const QString &name)
{
    return create(std::make_unique<RoutineWorker>(std::move(routine)), name);
}

std::shared_ptr<TaskCore> TaskControl::core() const { return d ? d->core : nullptr; }

QString TaskControl::name() const { return d ? d->core->name : QString(); }

TaskControl &TaskControl::setParameter(const QString &name, TaskValue value)
{
    if (d && !d->core->started)
        d->core->params.insert(name, std::move(value));
    return *this;
}

TaskControl &TaskControl::setQueueSize(std::size_t messages)
{
    if (d) {
        std::lock_guard lock(d->core->outMutex);
        // Zero becomes 1, since with a capacity of 0 there would never be room and a send would
        // wait until a stop.
        d->core->outCapacity = messages ? messages : 1;
    }
    return *this;
}

TaskControl &TaskControl::monitorWith(TaskEventMonitor &monitor)
{
    if (d) {
        std::lock_guard lock(d->core->outMutex);
        d->core->monitor = monitor.link();
        // Picks up entries sent before the monitor was attached.
        d->core->wakeMonitorLocked();
    }
    return *this;
}

TaskControl &TaskControl::run()
{
    if (!d || d->core->started.exchange(true))
        return *this;
    std::shared_ptr<TaskCore> core = d->core;
    // The thread holds the core and not the state. Otherwise dropping the last handle would not
    // reach ~TaskState while the task runs.
    d->thread.reset(QThread::create([core] { executeTask(core, nullptr); }));
    if (!core->name.isEmpty())
        d->thread->setObjectName(core->name);
    d->thread->start();
    return *this;
}

void TaskControl::post(quint16 id, TaskValue value) const
{
    if (!d)
        return;
    TaskCore &core = *d->core;
    {
        std::lock_guard lock(core.inMutex);
        // Both locks are held so that the task cannot be marked ended between the check and the
        // push. The incoming queue has no size limit, so posting never waits for room.
        std::lock_guard outLock(core.outMutex);
        if (core.ended)
            return;
        core.in.push_back(TaskMessage{id, std::move(value)});
    }
    core.inCond.notify_all();
}

void TaskControl::invoke(const QString &request) const { post(RequestMessageId, TaskValue::fromRecord(request)); }

void TaskControl::stop() const
{
    if (d)
        d->core->requestStop();
}

void TaskControl::detach() const
{
    if (d)
        d->detached = true;
}

void TaskControl::discardMessages() const
{
    if (!d)
        return;
    TaskCore &core = *d->core;
    // ready has no lock of its own, hence the rule to call this on the monitor's thread.
    core.ready.clear();
    std::lock_guard lock(core.outMutex);
    // Set under outMutex: a concurrent push either lands before the clear or sees the flag.
    core.discarding = true;
    core.out.clear();
    core.outCond.notify_all();
}

bool TaskControl::waitFor(int timeoutMs) const
{
    if (!d)
        return true;
    TaskCore &core = *d->core;
    std::unique_lock lock(core.outMutex);
    const auto done = [&core] { return core.ended; };
    if (timeoutMs < 0) {
        // A task held back by a full queue cannot end, so a wait without limit needs another
        // reader or an earlier stop.
        core.outCond.wait(lock, done);
        return true;
    }
    return core.outCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool TaskControl::isFinished() const
{
    if (!d)
        return true;
    std::lock_guard lock(d->core->outMutex);
    return d->core->ended;
}

std::size_t TaskControl::pendingMessages() const
{
    if (!d)
        return 0;
    std::lock_guard lock(d->core->outMutex);
    std::size_t n = d->core->out.size();
    // The end entry is not a message: three messages and the end make a size of 4 and a result of
    // 3. Entries already moved to ready are not counted.
    if (n && d->core->out.back().end)
        --n;
    return n;
}

bool TaskControl::isWaitingToSend() const
{
    if (!d)
        return false;
    // push raises the flag even when there is room, but releases outMutex only while it really
    // waits, so under this lock the flag is exact.
    std::lock_guard lock(d->core->outMutex);
    return d->core->senderWaiting;
}

QString TaskControl::fatalError() const
{
    if (!d)
        return QString();
    std::lock_guard lock(d->core->outMutex);
    return d->core->error;
}

bool TaskControl::tryReceive(TaskMessage &message) const { return waitForMessage(message, 0); }

bool TaskControl::waitForMessage(TaskMessage &message, int timeoutMs) const
{
    if (!d)
        return false;
    TaskCore &core = *d->core;
    std::unique_lock lock(core.outMutex);
    const auto ready = [&core] {
        // The second half covers a finished task with nothing but its end left, or not even that
        // when the end is not yet queued or was discarded.
        return (!core.out.empty() && !core.out.front().end) || (core.ended && core.out.size() <= 1);
    };
    if (timeoutMs < 0)
        core.outCond.wait(lock, ready);
    else if (timeoutMs > 0)
        core.outCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // The end entry stays in place, so with two messages and the end queued, two calls succeed and
    // each later one returns false.
    if (core.out.empty() || core.out.front().end)
        return false;
    message = std::move(core.out.front().message);
    core.out.pop_front();
    core.outCond.notify_all();
    return true;
}
