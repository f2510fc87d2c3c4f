#include "ui/TaskParking.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPollMs = 100;
constexpr int kExitGraceMs = 300;

// Lives as long as the application object and releases ended tasks on the
// UI thread, where their handles belong.
class TaskParking : public QObject
{
public:
    explicit TaskParking(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(kPollMs);
        connect(&m_timer, &QTimer::timeout, this, &TaskParking::releaseEnded);
    }

    ~TaskParking() override
    {
        // The program is ending. A task gets a moment to end after its stop
        // request; one still blocked (on a server that never answers, say)
        // is not waited for: the process's exit closes its connection.
        for (const TaskControl &task : std::as_const(m_tasks))
            task.stop();
        const QDeadlineTimer grace(kExitGraceMs);
        for (const TaskControl &task : std::as_const(m_tasks))
            if (!task.waitFor(int(std::max<qint64>(0, grace.remainingTime()))))
                task.detach();
    }

    void park(const TaskControl &task)
    {
        task.stop();
        m_tasks.append(task);
        releaseEnded();
        if (!m_tasks.isEmpty())
            m_timer.start();
    }

    int count()
    {
        releaseEnded();
        return int(m_tasks.size());
    }

private:
    void releaseEnded()
    {
        m_tasks.removeIf([](const TaskControl &task) { return task.isFinished(); });
        if (m_tasks.isEmpty())
            m_timer.stop();
    }

    QList<TaskControl> m_tasks;
    QTimer m_timer;
};

TaskParking *parking()
{
    static QPointer<TaskParking> instance;
    if (!instance)
        instance = new TaskParking(QCoreApplication::instance());
    return instance;
}

} // namespace

void ParkUntilFinished(const TaskControl &task)
{
    if (!task.isValid())
        return;
    parking()->park(task);
}

int ParkedTaskCount() { return parking()->count(); }
