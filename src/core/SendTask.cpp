#include "core/SendTask.h"

#include "core/EmailSvrData.h"
#include "core/ImageRefs.h"
#include "core/MessageAssembly.h"
#include "core/TemplateConversion.h"
#include "lists/EmailAddr.h"
#include "lists/ListFilter.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "platform/mime/MimeMessage.h"
#include "platform/tasks/TaskPool.h"
#include "util/TempDirectory.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// How long the task sleeps between looks at its queue while paused; a
// command wakes it at once.
constexpr int PausePollMs = 1000;

QString errorText(const std::exception &e)
{
    if (const auto *t = dynamic_cast<const TarvoloError *>(&e))
        return t->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

TSendEmailTask::Command TSendEmailTask::readCommand(const TaskMessage &message)
{
    if (message.id != MSG_SEND_COMMAND)
        return Command::None;
    switch (message.value.toInt()) {
    case CMD_PAUSE:
        return Command::Pause;
    case CMD_RESUME:
        return Command::Resume;
    case CMD_STOP:
        return Command::Stop;
    default:
        return Command::None;
    }
}

bool TSendEmailTask::initialize(TaskContext &ctx)
{
    const bool ok = TaskWorker::initialize(ctx);
    if (ok)
        SendEmail(ctx);
    return ok;
}

void TSendEmailTask::SendEmail(TaskContext &ctx)
{
    ctx.send(MSG_SEND_INITIALIZING);

    TEmailSendingMSGDATA data;
    TEmailerSetup job = ctx.param(QStringLiteral("AEmailerSetup")).record<TEmailerSetup>();
    const auto send = [&ctx, &data](quint16 id) { ctx.send(id, TaskValue::fromRecord(data)); };

    const IEmailSvrDataPtr *sessionRef = std::any_cast<IEmailSvrDataPtr>(&ctx.threadData());
    if (!sessionRef || !*sessionRef)
        throw TarvoloError(QStringLiteral("The send task has no SMTP session."));
    IEmailSvrData &session = **sessionRef;
    SmtpClient &smtp = session.GetSMTPSvr();
    if (!smtp.isConnected()) {
        session.GetConnectionLog(data.ErrorLogSL);
        send(MSG_SEND_STALLED);
        return;
    }

    const QString tempDir = GetTempDirectory();
    QStringList templateImageList;
    Mime::HtmlMessageBuilder builder;
    Mime::MimeMessage message;
    TListTable table;
    int rowCount = 0;
    try {
        const auto workingFiles = LockWorkingFiles();
        if (!job.ListDataFilterCondition.isEmpty()) {
            const TListFilter filter = ParseListFilter(job.ListDataFilterCondition);
            const QString filtered = GetFilteredListPath(job.ListDataFile);
            ApplyListFilter(job.ListDataFile, filtered, filter);
            job.ListDataFile = filtered;
        }
        ConvertTemplateToHtml(job.EmailTemplateFile, templateImageList);
        ReplaceImageRefsWithCid(tempDir + QStringLiteral("template.html"), templateImageList,
                                QFileInfo(job.EmailTemplateFile).absolutePath());
        SetupMessageBuilder(builder, templateImageList, job.EmailAttachments);
        table = LoadListTable(job.ListDataFile);
        rowCount = static_cast<int>(std::min<std::size_t>(table.cells.rowCount(), INT_MAX));
    } catch (const std::exception &e) {
        // Said instead of ending silently, so the window can tell why.
        data.ErrorLogSL = QStringList{errorText(e)};
        send(MSG_SEND_STALLED);
        return;
    }
    data.TotalEmailAddresses = rowCount;
    send(MSG_SEND_TOTAL);

    for (int r = 0; r < rowCount; ++r) {
        bool stop = false;
        TaskMessage command;
        if (ctx.tryReceive(command)) {
            switch (readCommand(command)) {
            case Command::Pause:
                FSendingPausedFlag = true;
                ctx.send(MSG_SEND_THROTTLED);
                break;
            case Command::Resume:
                FSendingPausedFlag = false;
                break;
            case Command::Stop:
                stop = true;
                break;
            case Command::None:
                break;
            }
        }
        // The owner's stop signal counts as a stop command too: a task whose
        // window has gone must not go on sending.
        stop = stop || ctx.stopRequested();
        while (!stop && FSendingPausedFlag) {
            // Waiting on the queue instead of sleeping lets a stop end the
            // pause at once.
            if (!ctx.waitForMessage(command, PausePollMs)) {
                if (ctx.stopRequested()) {
                    FSendingPausedFlag = false;
                    stop = true;
                }
                continue;
            }
            switch (readCommand(command)) {
            case Command::Resume:
                FSendingPausedFlag = false;
                break;
            case Command::Stop:
                FSendingPausedFlag = false;
                stop = true;
                break;
            case Command::Pause:
            case Command::None:
                break;
            }
        }
        if (stop)
            break;

        data.ErrorLogSL.clear();
        send(MSG_SEND_PREPARING);

        const QString address = TrimCellText(GetCellText(table, r, job.ListDataFile_EmailColIndex));
        if (!IsValidEmailAddr(address)) {
            ++data.TotalErrors;
            send(MSG_SEND_ERROR);
            continue;
        }

        QByteArray messageBytes;
        QString messageError;
        {
            // A task asked to stop may no longer own the working files: the
            // next job of this process may have written its own.
            const auto workingFiles = LockWorkingFiles();
            if (ctx.stopRequested())
                break;
            try {
                FillEmailMessage(message, builder, job, templateImageList, address, table, r);
            } catch (const std::exception &e) {
                data.ErrorLogSL = QStringList{errorText(e)};
                send(MSG_SEND_STALLED);
                return;
            }
            // An unreadable picture or attachment fails this contact only.
            try {
                messageBytes = message.toBytes();
            } catch (const std::exception &e) {
                messageError = errorText(e);
            }
        }

        // Servers close connections after a number of messages or after
        // idling through a throttle pause; the row that found it closed has
        // failed, and the connection is opened again once before this row.
        if (!smtp.isConnected()) {
            if (session.Reconnect()) {
                data.ErrorLogSL << QStringLiteral("The server had closed the connection. Connected again..");
            } else {
                QStringList log;
                session.GetConnectionLog(log);
                data.ErrorLogSL << log;
            }
        }

        send(MSG_SEND_SENDING);
        try {
            if (!messageError.isEmpty())
                throw TarvoloError(messageError);
            smtp.send(job.SvrUserName, message.recipientAddresses(), messageBytes);
            ++data.TotalSent;
            send(MSG_SEND_SENT);
        } catch (const std::exception &e) {
            ++data.TotalErrors;
            data.ErrorLogSL << QStringLiteral("Error: An error occured when sending email. ") + errorText(e);
            send(MSG_SEND_ERROR);
        }
    }

    table = TListTable();
    message.clear();
    data.ErrorLogSL.clear();
    send(MSG_SEND_COMPLETE);
}

// ---- hosting ----

namespace {

struct SendingState {
    std::unique_ptr<TaskPool> pool;
    TaskControl task;
    // Pools replaced while their task may still be finishing a row; freed
    // once idle, or when the program ends.
    std::vector<std::unique_ptr<TaskPool>> retired;
};

SendingState *sendingState()
{
    static SendingState *state = [] {
        auto *s = new SendingState;
        // Join the mailer threads while the application object still exists,
        // since their sessions hold sockets.
        qAddPostRoutine([] {
            SendingState *st = sendingState();
            st->task = TaskControl();
            st->pool.reset();
            st->retired.clear();
        });
        return s;
    }();
    return state;
}

} // namespace

std::any CreateEmailSvrThreadData(const TEmailSvr &AEmailSvr)
{
    return IEmailSvrDataPtr(std::make_shared<TEmailSvrData>(AEmailSvr));
}

TaskControl StartSendEmailTask(TaskEventMonitor &monitor, const TEmailSvr &AEmailSvr,
                               const TEmailerSetup &AEmailerSetup)
{
    SendingState *s = sendingState();
    if (s->pool)
        s->retired.push_back(std::move(s->pool));
    std::erase_if(s->retired, [](const std::unique_ptr<TaskPool> &p) { return p->isIdle(); });

    const TEmailSvr svr = AEmailSvr; // the pool's own copy
    s->pool = std::make_unique<TaskPool>(QStringLiteral("Mailer threadpool"),
                                         [svr]() { return CreateEmailSvrThreadData(svr); });
    TaskControl task = TaskControl::create(std::make_unique<TSendEmailTask>(), QString());
    task.setParameter(QStringLiteral("AEmailerSetup"), TaskValue::fromRecord(AEmailerSetup));
    task.monitorWith(monitor);
    s->pool->schedule(task);
    s->task = task;
    return task;
}

void PauseSendEmailTask() { sendingState()->task.post(MSG_SEND_COMMAND, CMD_PAUSE); }

void ResumeSendEmailTask() { sendingState()->task.post(MSG_SEND_COMMAND, CMD_RESUME); }

void StopSendEmailTask(const TaskControl &task)
{
    task.post(MSG_SEND_COMMAND, CMD_STOP);
    task.stop();
}
