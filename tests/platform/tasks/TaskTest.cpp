/*
 * Runs tasks on threads of their own or on a pool's thread and checks what passes between them and
 * their owner. Messages go from a routine through a queue to the owner, who either reads them from
 * the TaskControl or has a TaskEventMonitor deliver them as signals; posts, named requests and
 * stop requests travel the other way. Several tests share atomics with the task by reference, so
 * they wait for its end before those go out of scope. Flags and messages, rather than sleeps
 * alone, fix the order of events wherever a test depends on it.
 */
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskPool.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

// A payload that is not a plain number, to show that TaskValue carries a struct and gives it back
// by type.
struct Record {
    QStringList lines;
    int number = 0;
};

struct Delivery {
    quint16 id = 0; // 0: the task's end
    TaskValue value;
    // The thread the signal handler ran on, recorded so that a test can compare it with the
    // monitor's thread.
    QThread *thread = nullptr;
};

// Collects what a monitor delivers until the task ends.
std::vector<Delivery> collect(TaskEventMonitor &monitor, const TaskControl &task, int timeoutMs = 10000)
{
    std::vector<Delivery> got;
    bool ended = false;
    // Connected without a context object, so Qt calls the lambda directly on the emitting thread;
    // currentThread() therefore shows where the monitor emits.
    auto c1 = QObject::connect(&monitor, &TaskEventMonitor::taskMessage,
                               [&](const TaskControl &t, const TaskMessage &m) {
                                   EXPECT_TRUE(t == task);
                                   got.push_back({m.id, m.value, QThread::currentThread()});
                               });
    auto c2 = QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &t) {
        EXPECT_TRUE(t == task);
        got.push_back({0, {}, QThread::currentThread()});
        ended = true;
    });
    waitUntil([&] { return ended; }, timeoutMs);
    // The lambdas refer to locals of this function. Without the disconnects a later signal from
    // the monitor would write to variables that are gone.
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    EXPECT_TRUE(ended) << "the task's end was not delivered";
    return got;
}

} // namespace

TEST(Task, ParametersAndMessagesReachTheMonitorInOrderOnItsThread)
{
    TaskEventMonitor monitor;
    QThread *taskThread = nullptr;
    Record rec;
    rec.lines = {QStringLiteral("a"), QStringLiteral("b")};
    rec.number = 7;
    TaskControl task = TaskControl::createRoutine(
        [&taskThread](TaskContext &ctx) {
            taskThread = QThread::currentThread();
            const int n = ctx.param(QStringLiteral("ACount")).toInt();
            Record r = ctx.param(QStringLiteral("ARecord")).record<Record>();
            ctx.send(1);
            for (int i = 0; i < n; ++i) {
                // The same record is changed and sent again on each pass, so the values read later
                // are right only if every message holds its own copy.
                r.number = i;
                ctx.send(2, TaskValue::fromRecord(r));
            }
            // Made after the last record was sent; the check for exactly "a" and "b" would find it
            // if a message still shared the list.
            r.lines.append(QStringLiteral("changed after sending"));
            ctx.send(3, 42);
        },
        QStringLiteral("T"));
    task.setParameter(QStringLiteral("ACount"), 500)
        .setParameter(QStringLiteral("ARecord"), TaskValue::fromRecord(rec))
        .monitorWith(monitor)
        .run();
    rec.lines.clear(); // the task holds its own copy

    const std::vector<Delivery> got = collect(monitor, task);
    // One message with id 1, 500 with id 2, one with id 3 and the end make 503, so the records sit
    // at indexes 1 to 500. The assertion is fatal because the indexing below relies on it.
    ASSERT_EQ(got.size(), 503u);
    EXPECT_EQ(got[0].id, 1);
    EXPECT_TRUE(got[0].value.isEmpty());
    for (int i = 0; i < 500; ++i) {
        const Delivery &d = got[1 + i];
        ASSERT_EQ(d.id, 2);
        const Record r = d.value.record<Record>();
        EXPECT_EQ(r.number, i);
        EXPECT_EQ(r.lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
    EXPECT_EQ(got[501].id, 3);
    EXPECT_TRUE(got[501].value.isInt());
    EXPECT_EQ(got[501].value.toInt(), 42);
    EXPECT_EQ(got[502].id, 0);
    for (const Delivery &d : got)
        EXPECT_EQ(d.thread, QThread::currentThread());
    EXPECT_NE(taskThread, QThread::currentThread());
    EXPECT_TRUE(task.isFinished());
    EXPECT_TRUE(task.fatalError().isEmpty());
}

TEST(Task, CommandsTravelToTheTaskWithAndWithoutWaiting)
{
    std::atomic<bool> emptyAtFirst{false};
    std::atomic<bool> timedOut{false};
    TaskControl task = TaskControl::createRoutine([&](TaskContext &ctx) {
        TaskMessage m;
        emptyAtFirst = !ctx.tryReceive(m);
        // The owner posts nothing until it has read message 10, which is sent after this wait, so
        // the 50 ms must run out.
        timedOut = !ctx.waitForMessage(m, 50);
        ctx.send(10); // "ready": the owner posts after this
        while (ctx.waitForMessage(m, 5000)) {
            ctx.send(m.id, m.value);
            // 99 is echoed before the loop ends, so the owner sees it as the last id. The routine
            // then returns, which lets the owner's reading loop finish.
            if (m.id == 99)
                break;
        }
    });
    task.run();
    TaskMessage m;
    ASSERT_TRUE(task.waitForMessage(m, 10000));
    EXPECT_EQ(m.id, 10);
    task.post(71);
    task.post(72, 5);
    task.post(99);
    std::vector<quint16> ids;
    while (task.waitForMessage(m, 10000)) {
        ids.push_back(m.id);
        if (m.id == 72)
            EXPECT_EQ(m.value.toInt(), 5);
    }
    EXPECT_EQ(ids, (std::vector<quint16>{71, 72, 99}));
    EXPECT_TRUE(task.waitFor(10000));
    EXPECT_TRUE(emptyAtFirst);
    EXPECT_TRUE(timedOut);
    // Posting to a finished task has no effect and does not fail.
    task.post(71);
    // The echoes were read above and the routine has returned, so a message found here could only
    // come from the late post.
    EXPECT_FALSE(task.tryReceive(m));
}

TEST(Task, StopEndsAWaitAtOnce)
{
    TaskControl task = TaskControl::createRoutine([](TaskContext &ctx) {
        TaskMessage m;
        ctx.send(1);
        // Would sleep a minute if the stop request did not wake it.
        ctx.waitForMessage(m, 60000);
        // 2 says that the wait ended because of the stop, 3 that it ended for another reason.
        ctx.send(ctx.stopRequested() ? 2 : 3);
    });
    task.run();
    TaskMessage m;
    ASSERT_TRUE(task.waitForMessage(m, 10000));
    task.stop();
    // Shorter than the minute the task would wait, so this succeeds only if the stop request woke
    // it.
    ASSERT_TRUE(task.waitFor(10000));
    // A message sent after the stop request must still be readable once the task has ended.
    ASSERT_TRUE(task.tryReceive(m));
    EXPECT_EQ(m.id, 2);
}

TEST(Task, AFullQueueHoldsTheSenderBackUntilTheOwnerReads)
{
    std::atomic<int> sent{0};
    TaskControl task = TaskControl::createRoutine([&](TaskContext &ctx) {
        for (int i = 0; i < 200; ++i) {
            ctx.send(5, i);
            ++sent;
        }
    });
    // Set before run(), so the limit already holds for the first message.
    task.setQueueSize(10).run();
    // Without a reader the task cannot get past the queue's size.
    ASSERT_TRUE(waitForThread([&] { return task.isWaitingToSend(); }, 10000));
    EXPECT_EQ(task.pendingMessages(), 10u);
    // The counter rises after send() returns. With ten messages queued the eleventh call is still
    // blocked, so it stands at 10, not 11.
    EXPECT_EQ(sent.load(), 10);
    EXPECT_FALSE(task.isFinished());
    int expected = 0;
    TaskMessage m;
    // Each read makes room for the blocked sender. The values must come as 0, 1, 2 and so on up to
    // 199, which leaves expected at 200.
    while (task.waitForMessage(m, 10000))
        EXPECT_EQ(m.value.toInt(), expected++);
    EXPECT_EQ(expected, 200);
    EXPECT_TRUE(task.isFinished());
}

TEST(Task, DiscardedMessagesAndLaterOnesAreNeverDelivered)
{
    TaskEventMonitor monitor;
    std::atomic<bool> goOn{false};
    TaskControl task = TaskControl::createRoutine([&](TaskContext &ctx) {
        for (int i = 0; i < 50; ++i)
            ctx.send(5, i);
        while (!goOn)
            QThread::msleep(1);
        // Sent after the owner gave up on the messages, into a full queue.
        for (int i = 50; i < 100; ++i)
            ctx.send(5, i);
    });
    int delivered = 0, ends = 0;
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&] { ++delivered; });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&] { ++ends; });
    // The limit equals the first batch, so those 50 sends fill the queue without blocking and the
    // task goes on to wait for goOn. The second batch would block unless discarding lifts the
    // limit.
    task.setQueueSize(50).monitorWith(monitor).run();
    ASSERT_TRUE(waitForThread([&] { return task.isWaitingToSend() || task.pendingMessages() == 50; }, 10000));
    task.discardMessages();
    // Released only after discardMessages(), so the second batch is certain to be sent after the
    // owner gave up on the messages.
    goOn = true;
    ASSERT_TRUE(task.waitFor(10000)) << "a discarding owner never holds the sender back";
    // Gives deliveries that were already on their way to this thread a chance to show up before
    // the counters are checked. The end signal must stay away as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(ends, 0);
}

TEST(Task, ADetachedTaskIsNotWaitedForWhenItsLastHandleGoes)
{
    // Declared outside the block because the routine uses them by reference after its handle is
    // gone. The final wait for ended keeps them alive until the routine has made its last write.
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        TaskControl task = TaskControl::createRoutine([&](TaskContext &) {
            started = true;
            // Deaf to the stop request, as a wait on a silent server is.
            while (!release)
                QThread::msleep(1);
            ended = true;
        });
        task.run();
        ASSERT_TRUE(waitForThread([&] { return started.load(); }, 10000));
        task.detach();
    } // would wait here for ever
    // release is still false, so the routine cannot have ended; arriving here shows that the
    // handle's destructor did not wait for it.
    EXPECT_FALSE(ended.load());
    release = true;
    EXPECT_TRUE(waitForThread([&] { return ended.load(); }, 10000));
}

TEST(Task, AnEscapedErrorEndsTheTaskAndIsKept)
{
    TaskEventMonitor monitor;
    TaskControl task = TaskControl::createRoutine([](TaskContext &ctx) {
        ctx.send(1);
        throw TarvoloError(QStringLiteral("Cannot open the file \"x.csv\"."));
    });
    task.monitorWith(monitor).run();
    const std::vector<Delivery> got = collect(monitor, task);
    // The message sent before the throw is still delivered, followed by the usual end, so a
    // monitor needs no separate path for a failed task.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, 1);
    EXPECT_EQ(got[1].id, 0);
    EXPECT_EQ(task.fatalError(), QStringLiteral("Cannot open the file \"x.csv\"."));
}

namespace {

class EchoWorker : public TaskWorker
{
public:
    bool initialize(TaskContext &ctx) override
    {
        ctx.send(1);
        return true;
    }
    // The offset tells an echo from the worker's own ids: 7 comes back as 107, beside 1 from
    // initialize() and 3 from the request.
    void onMessage(TaskContext &ctx, const TaskMessage &m) override { ctx.send(m.id + 100); }
    void onRequest(TaskContext &ctx, const QString &name) override
    {
        if (name == QLatin1String("Finish")) {
            ctx.send(3);
            ctx.finish();
        }
    }
};

} // namespace

TEST(Task, AWorkerObjectTakesMessagesAndNamedRequestsUntilItFinishes)
{
    TaskEventMonitor monitor;
    TaskControl task = TaskControl::create(std::make_unique<EchoWorker>(), QStringLiteral("Echo"));
    task.monitorWith(monitor).run();
    task.post(7);
    task.invoke(QStringLiteral("Finish"));
    task.post(8); // after the finishing request: never handled
    const std::vector<Delivery> got = collect(monitor, task);
    std::vector<quint16> ids;
    for (const Delivery &d : got)
        ids.push_back(d.id);
    // Start, echo, request and end, in that order: posts and named requests are handled in the
    // order they were made. The missing 108 shows that the post after finish() was dropped.
    EXPECT_EQ(ids, (std::vector<quint16>{1, 107, 3, 0}));
    EXPECT_EQ(task.name(), QStringLiteral("Echo"));
}

namespace {

struct ThreadData {
    QThread *madeOn = nullptr;
    // Points at an atomic of the test, which outlives this object; null means that the destructor
    // records nothing.
    std::atomic<QThread *> *destroyedOn = nullptr;
    int serial = 0;
    ~ThreadData()
    {
        if (destroyedOn)
            *destroyedOn = QThread::currentThread();
    }
};

} // namespace

TEST(TaskPool, OneThreadMakesItsDataOnceAndRunsTasksInTurn)
{
    std::atomic<int> made{0};
    std::atomic<QThread *> destroyedOn{nullptr};
    std::vector<QThread *> ranOn(2, nullptr);
    std::vector<QThread *> dataMadeOn(2, nullptr);
    std::vector<int> serials(2, 0);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    {
        TaskPool pool(QStringLiteral("Mailer threadpool"), [&]() -> std::any {
            // Held by shared_ptr because std::any copies its content. Copies of the struct itself
            // would each run the destructor and record a thread too early.
            auto data = std::make_shared<ThreadData>();
            data->madeOn = QThread::currentThread();
            data->destroyedOn = &destroyedOn;
            data->serial = ++made;
            return data;
        });
        std::vector<TaskControl> tasks;
        for (int i = 0; i < 2; ++i) {
            // i is captured by value since the loop variable has moved on by the time the task
            // runs; the rest is shared by reference, which is sound because the tasks are waited
            // for below.
            tasks.push_back(TaskControl::createRoutine([&, i](TaskContext &ctx) {
                // The counter goes above 1 only if both tasks are inside at once. The 50 ms sleep
                // before the decrement keeps the first inside long enough for an overlap to show.
                if (++running > 1)
                    overlapped = true;
                auto data = std::any_cast<std::shared_ptr<ThreadData>>(ctx.threadData());
                ranOn[i] = QThread::currentThread();
                dataMadeOn[i] = data->madeOn;
                serials[i] = data->serial;
                QThread::msleep(50);
                --running;
            }));
            pool.schedule(tasks.back());
        }
        for (const TaskControl &t : tasks)
            ASSERT_TRUE(t.waitFor(10000));
        EXPECT_EQ(ranOn[0], ranOn[1]);
        EXPECT_EQ(dataMadeOn[0], ranOn[0]);
        EXPECT_NE(ranOn[0], QThread::currentThread());
        EXPECT_EQ(ranOn[0]->objectName(), QStringLiteral("Mailer threadpool"));
        // Both tasks saw serial 1, so the factory ran once and its data was reused.
        EXPECT_EQ(serials, (std::vector<int>{1, 1}));
        EXPECT_FALSE(overlapped);
        // Still inside the pool's scope: finishing the tasks alone must not release the thread's
        // data.
        EXPECT_EQ(destroyedOn.load(), nullptr);
    }
    // The data ended with the thread, on that thread.
    EXPECT_EQ(made.load(), 1);
    EXPECT_NE(destroyedOn.load(), nullptr);
    EXPECT_EQ(destroyedOn.load(), ranOn[0]);
}

TEST(TaskPool, IdleThreadLetsItsDataGoAndMakesItAgain)
{
    std::atomic<int> made{0};
    // Declared before the pool and so destroyed after it, because the data made for the second
    // task writes here when the pool goes.
    std::atomic<QThread *> destroyedOn{nullptr};
    TaskPool pool(
        QStringLiteral("P"),
        [&]() -> std::any {
            auto data = std::make_shared<ThreadData>();
            data->destroyedOn = &destroyedOn;
            data->serial = ++made;
            return data;
        },
        100);
    TaskControl first = TaskControl::createRoutine([](TaskContext &) {});
    pool.schedule(first);
    ASSERT_TRUE(first.waitFor(10000));
    // The second task may be scheduled only after the first data is gone; otherwise it could still
    // find serial 1.
    waitForThread([&] { return destroyedOn.load() != nullptr; }, 10000);
    ASSERT_NE(destroyedOn.load(), nullptr) << "the idle thread kept its data";
    TaskControl second = TaskControl::createRoutine([](TaskContext &ctx) {
        ctx.send(1, std::any_cast<std::shared_ptr<ThreadData>>(ctx.threadData())->serial);
    });
    pool.schedule(second);
    TaskMessage m;
    ASSERT_TRUE(second.waitForMessage(m, 10000));
    // The factory counts its calls, so 2 means that new data was made after the idle release.
    EXPECT_EQ(m.value.toInt(), 2);
}

TEST(TaskPool, ReleasingThePoolStopsAWaitingTask)
{
    TaskControl task = TaskControl::createRoutine([](TaskContext &ctx) {
        TaskMessage m;
        // Repeats the wait until a stop is requested. The pool's destructor has to request it and
        // wake the wait, or the test would sit here for a minute at a time.
        while (!ctx.stopRequested())
            ctx.waitForMessage(m, 60000);
    });
    {
        TaskPool pool(QStringLiteral("P"));
        pool.schedule(task);
        QThread::msleep(50);
    }
    // Checked right after the block without waiting, so the pool's destructor must itself have
    // waited for the task's end.
    EXPECT_TRUE(task.isFinished());
}

TEST(Task, AHandlerThatSpinsTheEventLoopStillSeesTheOrderSent)
{
    TaskEventMonitor monitor;
    TaskControl task = TaskControl::createRoutine([](TaskContext &ctx) {
        for (int i = 0; i < 2000; ++i)
            ctx.send(1, i);
    });
    std::vector<int> seen;
    bool ended = false;
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        // Recorded before the events are spun, so nested deliveries append behind the current one.
        // The sizes 1, 101, 201 and so on up to 1901 spin the loop, twenty times in all if
        // everything arrives.
        seen.push_back(m.value.toInt());
        // A modal dialog would do this: deliveries nest inside a handler.
        if (seen.size() % 100 == 1)
            QCoreApplication::processEvents();
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
    task.monitorWith(monitor).run();
    ASSERT_TRUE(waitUntil([&] { return ended; }, 10000));
    std::vector<int> expected(2000);
    for (int i = 0; i < 2000; ++i)
        expected[i] = i;
    // A nested delivery that overtook an earlier message would put a higher number before a lower
    // one, and a lost or repeated message would change the length.
    EXPECT_EQ(seen, expected);
}
