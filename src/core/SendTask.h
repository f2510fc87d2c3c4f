#pragma once

#include "core/Records.h"
#include "platform/tasks/Task.h"

#include <QDeadlineTimer>

#include <any>

// Send task to window. Every message but INITIALIZING and THROTTLED carries a
// TEmailSendingMSGDATA.
constexpr quint16 MSG_SEND_INITIALIZING = 1034;
constexpr quint16 MSG_SEND_TOTAL = 1039;
constexpr quint16 MSG_SEND_PREPARING = 1044;
constexpr quint16 MSG_SEND_SENDING = 1049;
constexpr quint16 MSG_SEND_ERROR = 1054;
constexpr quint16 MSG_SEND_SENT = 1059;
// The job cannot go on: the connection log, or the error that stopped the
// preparation or the building of a message. Nothing follows it.
constexpr quint16 MSG_SEND_STALLED = 1064;
constexpr quint16 MSG_SEND_THROTTLED = 1069;
constexpr quint16 MSG_SEND_COMPLETE = 1074;
// Window to send task, with one of the commands below as its integer value.
constexpr quint16 MSG_SEND_COMMAND = 1094;

constexpr std::int32_t CMD_PAUSE = 71;
constexpr std::int32_t CMD_RESUME = 72;
constexpr std::int32_t CMD_STOP = 73;

// One mail-merge job on the mailer pool's thread: reads "AEmailerSetup",
// uses the thread's SMTP session, and reports each step. Commands are taken
// at row boundaries and during pauses.
class TSendEmailTask : public TaskWorker
{
public:
    bool initialize(TaskContext &ctx) override;
    void SendEmail(TaskContext &ctx);

private:
    enum class Command { None, Pause, Resume, Stop };
    static Command readCommand(const TaskMessage &message);
    // Takes the commands waiting and obeys them: looks once, then waits while
    // paused, until the deadline, and, with verdict set, until the window has
    // said pause or resume. False once a stop has come.
    bool obeyCommands(TaskContext &ctx, QDeadlineTimer until, bool verdict = false);

    bool FSendingPausedFlag = false;
    // The running job's journal, put on disk before the task waits.
    class JobJournal *FJournal = nullptr;
};

// The send window's last line for a job that reached COMPLETE: success only
// when no contact failed and none was left; otherwise how many failed or
// were left, and where they are listed.
QString CompletionLogText(const TEmailSendingMSGDATA &data, bool hasReport);
// The window's log line of a failed contact: its row, address and reason.
QString FailedContactLogText(const TEmailSendingMSGDATA &data, const QString &reason);

// Starts a job: a new "Mailer threadpool" (replacing the previous one) whose
// thread opens the SMTP session for AEmailSvr, and an unnamed send task on it
// attached to the monitor. The task is remembered for the pause and resume
// routines.
TaskControl StartSendEmailTask(TaskEventMonitor &monitor, const TEmailSvr &AEmailSvr,
                               const TEmailerSetup &AEmailerSetup);
// The thread data of a mailer pool thread: an IEmailSvrDataPtr, connected.
std::any CreateEmailSvrThreadData(const TEmailSvr &AEmailSvr);
// Post a command to the most recently started send task; never wait.
void PauseSendEmailTask();
void ResumeSendEmailTask();
// Posts CMD_STOP and signals the task to end; does not wait.
void StopSendEmailTask(const TaskControl &task);
