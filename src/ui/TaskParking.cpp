#include "ui/TaskParking.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kPollMs = 100;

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
        for (const TaskControl &task : std::as_const(m_tasks))
            task.stop();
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
