#include "core/SendTask.h"

#include "core/EmailSvrData.h"
#include "core/JobJournal.h"
#include "core/MessageAssembly.h"
#include "core/MessageDelivery.h"
#include "core/SendAhead.h"
#include "core/SentCopy.h"
#include "lists/EmailAddr.h"
#include "lists/ListFilter.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "platform/mime/MimeMessage.h"
#include "platform/tasks/TaskPool.h"
#include "util/CountText.h"
#include "util/Translations.h"
#include "util/TempDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

bool TSendEmailTask::obeyCommands(TaskContext &ctx, QDeadlineTimer until, bool verdict)
{
    TaskMessage command;
    bool looked = false;
    bool synced = false;
    for (;;) {
        // The owner's stop signal counts as a stop command too: a task whose
        // window has gone must not go on sending.
        if (ctx.stopRequested()) {
            FSendingPausedFlag = false;
            return false;
        }
        const bool waiting = FSendingPausedFlag || verdict || !until.hasExpired();
        if (looked && !waiting)
            return true;
        bool got = false;
        if (!looked) {
            got = ctx.tryReceive(command);
            looked = true;
            if (!got)
                continue;
        } else {
            // A pause or a timed wait, not the owner's quick word.
            if (FBeforeWait && (FSendingPausedFlag || !until.hasExpired()))
                FBeforeWait();
            if (FJournal && !synced) {
                synced = true;
                try {
                    FJournal->sync();
                } catch (const TarvoloError &) {
                    // The window on disk covers what is not; the next write says why.
                }
            }
            // Waiting on the queue instead of sleeping lets a command end the
            // wait at once.
            const qint64 left = FSendingPausedFlag || verdict ? PausePollMs : until.remainingTime();
            got = ctx.waitForMessage(command, static_cast<int>(std::clamp<qint64>(left, 0, PausePollMs)));
            if (!got)
                continue;
        }
        switch (readCommand(command)) {
        case Command::Pause:
            if (!FSendingPausedFlag)
                ctx.send(MSG_SEND_THROTTLED);
            FSendingPausedFlag = true;
            verdict = false;
            break;
        case Command::Resume:
            FSendingPausedFlag = false;
            verdict = false;
            break;
        case Command::Stop:
            FSendingPausedFlag = false;
            return false;
        case Command::None:
            break;
        }
    }
}

namespace {

// Trying again later helps with a temporary refusal, and with a connection
// that went before the final dot: the server took nothing then.
bool worthTryingAgain(const std::exception &e, bool stillConnected)
{
    const auto *s = dynamic_cast<const SmtpError *>(&e);
    if (!s)
        return false;
    if (s->replyCode() >= 400 && s->replyCode() < 500)
        return true;
    return s->replyCode() == 0 && !stillConnected && !s->afterFinalDot();
}

JournalOutcome finalOutcome(const std::exception &e)
{
    if (const auto *s = dynamic_cast<const SmtpError *>(&e)) {
        if (s->afterFinalDot())
            return JournalOutcome::Unconfirmed;
        if (s->replyCode() >= 500)
            return JournalOutcome::Refused;
    }
    return JournalOutcome::Failed;
}

qint64 retryDelayMs(const TEmailerSetup &job, int triesDone)
{
    return qint64(std::max(0, job.SvrRetry_FirstDelayMs)) << std::min(triesDone - 1, 20);
}

QString secondsText(qint64 ms) { return QString::number(ms / 1000.0, 'g', 4); }

// The rows whose address the journal shows an earlier run settled: "skipped"
// where it was sent, "unconfirmed" again where that run could not tell and
// the user did not ask to send again. Recorded in one write; returns the
// number skipped and adds the unconfirmed ones to unconfirmed.
int PassOverSettledContacts(JobJournal &journal, const TListTable &table, const TEmailerSetup &job,
                            std::vector<bool> &done, std::int32_t &unconfirmed, const QString &settledDetail)
{
    const JournalSummary earlier = SummarizeJournal(ReadJournal(journal.path()));
    QSet<QString> notConfirmed;
    for (const QString &a : earlier.unconfirmed)
        notConfirmed.insert(a.toLower());
    QList<JournalRecord> records;
    const QDateTime now = JournalNow();
    bool anyAddress = false;
    int skipped = 0;
    for (int r = 0; r < static_cast<int>(done.size()); ++r) {
        const QString address = TrimCellText(GetCellText(table, r, job.ListDataFile_EmailColIndex));
        anyAddress = anyAddress || !address.isEmpty();
        const QString key = address.toLower();
        if (earlier.sent.contains(key)) {
            records << JournalRecord{r + 1, address, JournalOutcome::Skipped, settledDetail, QString(), now};
            ++skipped;
        } else if (!job.JournalResendUnconfirmed && notConfirmed.contains(key)) {
            records << JournalRecord{r + 1, address, JournalOutcome::Unconfirmed,
                                     QStringLiteral("Unconfirmed in an earlier run; not sent again."), QString(), now};
            ++unconfirmed;
        } else {
            continue;
        }
        done[static_cast<std::size_t>(r)] = true;
    }
    // Without its address column every contact would look new.
    if (!done.empty() && !anyAddress && earlier.records > 0)
        throw TarvoloError(QCoreApplication::translate(
                               "SendTask", "The list %1 has no addresses in column COL_%2 any more, so the job cannot "
                                           "be resumed; nothing was sent.")
                               .arg(QDir::toNativeSeparators(job.ListDataFile))
                               .arg(job.ListDataFile_EmailColIndex + 1));
    journal.append(records);
    return skipped;
}


} // namespace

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
    TSentCopy sentCopy(session.GetEmailSvr());
    std::unique_ptr<TMessageDeliverer> deliverer; // none when sending
    if (DeliverModeSends(job.DeliverMode) && !smtp.isConnected()) {
        session.GetConnectionLog(data.ErrorLogSL);
        send(MSG_SEND_STALLED);
        return;
    }

    QStringList templateImageList;
    Mime::HtmlMessageBuilder builder;
    Mime::MimeMessage message;
    TListTable table;
    int rowCount = 0;
    std::unique_ptr<JobJournal> journal;
    std::vector<bool> done; // rows an earlier run settled
    TJournalJobInfo jobInfo = JournalJobInfoOf(job);
    // Relative personal attachments are found beside the list the user
    // chose, not beside a filtered copy of it.
    const QString listFolder = QFileInfo(job.ListDataFile).absolutePath();
    try {
        const auto workingFiles = LockWorkingFiles();
        deliverer = CreateMessageDeliverer(job, session.GetEmailSvr());
        // A text file, a document or a folder is no list of 0 contacts:
        // the job stalls with the reason instead of completing.
        CheckListDataFile(job.ListDataFile);
        if (!job.ListDataFilterCondition.isEmpty()) {
            const TListFilter filter = ParseListFilter(job.ListDataFilterCondition);
            const QString filtered = GetFilteredListPath(job.ListDataFile);
            ApplyListFilter(job.ListDataFile, filtered, filter);
            job.ListDataFile = filtered;
        }
        PrepareJobMessages(job, templateImageList, builder);
        table = LoadListTable(job.ListDataFile);
        rowCount = static_cast<int>(std::min<std::size_t>(table.cells.rowCount(), INT_MAX));
        done.assign(static_cast<std::size_t>(rowCount), false);
        if (!job.JournalFile.isEmpty()) {
            // Opened before the first mail: a journal that cannot be kept
            // stops the job here.
            journal = std::make_unique<JobJournal>(job.JournalFile);
            if (job.JournalResume)
                data.TotalSkipped =
                    PassOverSettledContacts(*journal, table, job, done, data.TotalUnconfirmed,
                                            deliverer ? deliverer->earlierRunDetail()
                                                      : QStringLiteral("Sent by an earlier run."));
            if (!jobInfo.fingerprint.isEmpty()) {
                jobInfo.total = rowCount;
                WriteJournalJobInfo(journal->path(), jobInfo);
            }
        }
    } catch (const std::exception &e) {
        // Said instead of ending silently, so the window can tell why.
        data.ErrorLogSL = QStringList{errorText(e)};
        send(MSG_SEND_STALLED);
        return;
    }
    data.TotalErrors += data.TotalUnconfirmed;
    data.TotalEmailAddresses = rowCount;
    send(MSG_SEND_TOTAL);

    const int maxTries = std::max(1, job.SvrRetry_Tries);
    FJournal = journal.get();
    struct JournalGuard {
        JobJournal *&journal;
        ~JournalGuard() { journal = nullptr; }
    } journalGuard{FJournal};
    // An earlier run of the job may have filled the send-rate limit: the
    // first message waits for the window's word too.
    const bool stoppedAtStart = job.AwaitSendRateVerdict && !obeyCommands(ctx, QDeadlineTimer(0), true);
    // The hook points into this job; the session outlives it.
    struct HookGuard {
        SmtpClient &smtp;
        std::function<void()> &beforeWait;
        ~HookGuard()
        {
            smtp.setBeforeFinalDot({});
            smtp.setWhileOnTheWire({});
            beforeWait = {};
            // A message whose envelope went ahead is not sent after all.
            smtp.dropEnvelopeAhead();
        }
    } hookGuard{smtp, FBeforeWait};
    std::vector<TSendAttempt> later; // contacts refused for now, to be tried again
    int nextRow = 0;
    // Contacts made ready before their turn, in turn order. At most two of
    // them hold a message: the one on the wire is let go before another is
    // built.
    std::deque<TPreparedContact> ahead;
    TSendAheadRate aheadRate(job);
    // The contacts that come after the one in flight, for the journal's window.
    const UpcomingContacts upcoming = [&](int count) {
        QList<QPair<int, QString>> next;
        for (const TPreparedContact &p : ahead) {
            if (next.size() < count && p.kind == TPreparedContact::Kind::Message)
                next.append({p.attempt.row + 1, p.address});
        }
        for (int i = nextRow; i < rowCount && next.size() < count; ++i) {
            if (done[static_cast<std::size_t>(i)])
                continue;
            const QString a = TrimCellText(GetCellText(table, i, job.ListDataFile_EmailColIndex));
            if (IsValidEmailAddr(a))
                next.append({i + 1, a});
        }
        return next;
    };
    // The contact whose turn comes next: one to try again once it is due,
    // else the next row. None when only contacts not due yet are left (wait
    // then says until when), or when none is left at all.
    const auto pickAttempt = [&](std::optional<QDeadlineTimer> &wait) -> std::optional<TSendAttempt> {
        wait.reset();
        const auto due = std::min_element(later.begin(), later.end(), [](const TSendAttempt &a, const TSendAttempt &b) {
            return a.due.deadline() < b.due.deadline();
        });
        while (nextRow < rowCount && done[static_cast<std::size_t>(nextRow)])
            ++nextRow;
        if (due != later.end() && (due->due.hasExpired() || nextRow >= rowCount)) {
            if (!due->due.hasExpired()) {
                wait = due->due;
                return std::nullopt;
            }
            const TSendAttempt attempt = *due;
            later.erase(due);
            return attempt;
        }
        if (nextRow < rowCount) {
            TSendAttempt attempt;
            attempt.row = nextRow++;
            return attempt;
        }
        return std::nullopt;
    };
    // All that a contact's turn needs short of the server.
    const auto prepare = [&](const TSendAttempt &attempt) {
        using Kind = TPreparedContact::Kind;
        TPreparedContact p;
        p.attempt = attempt;
        p.address = TrimCellText(GetCellText(table, attempt.row, job.ListDataFile_EmailColIndex));
        if (!IsValidEmailAddr(p.address)) {
            p.kind = Kind::Invalid;
            p.problem = QStringLiteral("Not a valid e-mail address.");
            return p;
        }
        const QStringList rowValues = GetRowValues(table, attempt.row);
        try {
            MergeContactCopies(job, rowValues);
        } catch (const TarvoloError &e) {
            p.kind = Kind::Invalid;
            p.problem = e.message();
            return p;
        }
        // Never sent without its own file: checked before anything goes out.
        const QStringList attachments = ContactAttachments(job, rowValues, listFolder, p.problem);
        if (!p.problem.isEmpty()) {
            p.kind = Kind::Failed;
            return p;
        }
        // A task asked to stop may no longer own the working files: the
        // next job of this process may have written its own.
        const auto workingFiles = LockWorkingFiles();
        if (ctx.stopRequested()) {
            p.kind = Kind::Stopped;
            return p;
        }
        try {
            FillEmailMessage(message, builder, job, templateImageList, p.address, rowValues, attachments);
        } catch (const std::exception &e) {
            p.kind = Kind::Stall;
            p.problem = errorText(e);
            return p;
        }
        message.messageId = Mime::makeMessageId(job.SvrUserName);
        p.messageId = message.messageId;
        p.recipients = message.recipientAddresses();
        p.required = message.to.size();
        // An unreadable picture or attachment fails this contact only.
        try {
            p.bytes = message.toBytes();
        } catch (const std::exception &e) {
            p.messageError = errorText(e);
        }
        return p;
    };
    // Readies the contacts after the current one until messages of them are
    // ready, as long as none of them has to wait for its turn.
    const auto prepareAhead = [&](int messages) {
        const auto ready = [&] {
            return std::count_if(ahead.begin(), ahead.end(), [](const TPreparedContact &p) { return p.sendable(); });
        };
        while (ready() < messages) {
            if (!ahead.empty() && (ahead.back().kind == TPreparedContact::Kind::Stall
                                   || ahead.back().kind == TPreparedContact::Kind::Stopped))
                return;
            std::optional<QDeadlineTimer> wait;
            const std::optional<TSendAttempt> attempt = pickAttempt(wait);
            if (!attempt)
                return;
            ahead.push_back(prepare(*attempt));
        }
    };
    // The envelope of the next message to go to the server, when only
    // contacts that never reach it come before.
    const auto envelopeAhead = [&]() -> std::optional<SmtpEnvelope> {
        for (const TPreparedContact &p : ahead) {
            if (p.sendable())
                return p.envelope(job.SvrUserName);
            if (p.kind == TPreparedContact::Kind::Stall || p.kind == TPreparedContact::Kind::Stopped)
                break;
        }
        return std::nullopt;
    };
    // Before the task waits (a pause, a retry's delay): an envelope sent
    // ahead is let go, and what was made ready is made again at its turn.
    FBeforeWait = [&] {
        smtp.dropEnvelopeAhead();
        for (TPreparedContact &p : ahead)
            p.stale = true;
    };
    std::exception_ptr aheadFailure; // thrown while a message was on the wire
    while (!stoppedAtStart) {
        if (aheadFailure)
            std::rethrow_exception(aheadFailure);
        if (!obeyCommands(ctx, QDeadlineTimer(0)))
            break;

        TPreparedContact contact;
        if (!ahead.empty()) {
            contact = std::move(ahead.front());
            ahead.pop_front();
            if (contact.stale)
                contact = prepare(contact.attempt);
        } else {
            std::optional<QDeadlineTimer> wait;
            const std::optional<TSendAttempt> picked = pickAttempt(wait);
            if (!picked) {
                // Only contacts to try again are left: wait for the first.
                if (wait && obeyCommands(ctx, *wait))
                    continue;
                break;
            }
            contact = prepare(*picked);
        }
        TSendAttempt attempt = contact.attempt;
        ++attempt.tries;
        const int r = attempt.row;

        data.ErrorLogSL.clear();
        const QString address = contact.address;
        data.RowNo = r + 1;
        data.EmailAddr = address;
        send(MSG_SEND_PREPARING);

        // A journal write that fails stalls the job, as any working file does.
        const auto journalWrite = [&](const std::function<void()> &write) {
            if (!journal)
                return true;
            try {
                write();
                return true;
            } catch (const std::exception &e) {
                data.ErrorLogSL << errorText(e);
                send(MSG_SEND_STALLED);
                return false;
            }
        };
        // Each outcome is written before anything else goes to the server; the
        // journal's window decides when it must be on disk.
        const auto record = [&](JournalOutcome outcome, const QString &detail, const QByteArray &messageId) {
            return journalWrite([&] {
                journal->append(JournalRecord{r + 1, address, outcome, detail, QString::fromLatin1(messageId),
                                              JournalNow()});
                journal->clearInFlight();
            });
        };

        switch (contact.kind) {
        case TPreparedContact::Kind::Invalid:
            ++data.TotalErrors;
            if (!record(JournalOutcome::Invalid, contact.problem, QByteArray()))
                return;
            send(MSG_SEND_ERROR);
            continue;
        case TPreparedContact::Kind::Failed:
            ++data.TotalErrors;
            data.ErrorLogSL << contact.problem;
            if (!record(JournalOutcome::Failed, contact.problem, QByteArray()))
                return;
            send(MSG_SEND_ERROR);
            continue;
        case TPreparedContact::Kind::Stall:
            data.ErrorLogSL = QStringList{contact.problem};
            send(MSG_SEND_STALLED);
            return;
        case TPreparedContact::Kind::Stopped:
        case TPreparedContact::Kind::Message:
            break;
        }
        if (contact.kind == TPreparedContact::Kind::Stopped)
            break;
        const QString &messageError = contact.messageError;

        if (deliverer) {
            // No server, no tries again, no send-rate limit.
            send(MSG_SEND_SENDING);
            if (!journalWrite([&] {
                    journal->markInFlight(r + 1, address, QString::fromLatin1(contact.messageId), upcoming);
                }))
                return;
            try {
                if (!messageError.isEmpty())
                    throw TarvoloError(messageError);
                const QString detail = deliverer->deliver(r + 1, address, contact.bytes);
                ++data.TotalSent;
                if (!record(deliverer->outcome(), detail, contact.messageId))
                    return;
                send(MSG_SEND_SENT);
            } catch (const std::exception &e) {
                data.ErrorLogSL << errorText(e);
                if (dynamic_cast<const TDeliveryHalted *>(&e)) {
                    // Nothing was written: a resumed run writes it.
                    if (journalWrite([&] { journal->clearInFlight(); }))
                        send(MSG_SEND_STALLED);
                    return;
                }
                ++data.TotalErrors;
                if (!record(JournalOutcome::Failed, errorText(e), contact.messageId))
                    return;
                send(MSG_SEND_ERROR);
            }
            continue;
        }

        // Servers close connections after a number of messages or after
        // idling through a throttle pause: open it again, and when that
        // fails, try again later as for a temporary refusal; the job stalls
        // with the reason once the tries are spent. Logging in belongs to
        // opening: a TLS or login failure that closed the connection would
        // fail every contact alike.
        bool stop = false;
        for (int opened = 1;; ++opened) {
            QString failure;
            bool reconnected = false;
            if (!smtp.checkConnected()) {
                reconnected = session.Reconnect();
                if (!reconnected) {
                    QStringList log;
                    session.GetConnectionLog(log);
                    failure = log.join(u'\n');
                }
            }
            if (failure.isEmpty() && messageError.isEmpty()) {
                try {
                    smtp.login();
                } catch (const std::exception &e) {
                    if (!smtp.isConnected())
                        failure = QCoreApplication::translate("SendTask", "Error: Failed to establish connection. ")
                                  + errorText(e);
                    // else: refused for good; the send below says so for this contact
                }
            }
            if (failure.isEmpty()) {
                if (reconnected)
                    data.ErrorLogSL << QCoreApplication::translate(
                        "SendTask", "The server had closed the connection. Connected again..");
                break;
            }
            if (opened >= maxTries) {
                data.ErrorLogSL << failure;
                send(MSG_SEND_STALLED);
                return;
            }
            const qint64 wait = retryDelayMs(job, opened);
            data.ErrorLogSL << failure
                            << QCoreApplication::translate("SendTask", "Trying to connect again in %1 seconds..")
                                   .arg(secondsText(wait));
            if (!obeyCommands(ctx, QDeadlineTimer(wait))) {
                stop = true;
                break;
            }
        }
        if (stop)
            break;

        send(MSG_SEND_SENDING);
        // A journal that cannot take the intent mark stops the job, as any
        // working file would: going on would only fail contact after contact.
        std::optional<QString> journalError;
        if (journal) {
            smtp.setBeforeFinalDot([&journal, &journalError, &address, &contact, &upcoming, r] {
                try {
                    journal->markInFlight(r + 1, address, QString::fromLatin1(contact.messageId), upcoming);
                } catch (const std::exception &e) {
                    journalError = errorText(e);
                    throw;
                }
            });
        }
        // The next message's envelope goes out behind this one's final dot
        // unless something will hold that message back; the one after it is
        // made ready while both are on the wire.
        std::optional<SmtpEnvelope> next;
        const bool goAhead = !ctx.stopRequested() && aheadRate.nextMayFollowAtOnce();
        if (goAhead) {
            prepareAhead(1);
            next = envelopeAhead();
        }
        const bool keepForCopy = sentCopy.Enabled();
        smtp.setWhileOnTheWire([&contact, &prepareAhead, &aheadFailure, goAhead, keepForCopy] {
            if (!keepForCopy)
                contact.bytes = QByteArray(); // written: no longer held, unless Sent gets a copy
            try {
                if (goAhead)
                    prepareAhead(2);
            } catch (...) {
                // Not this message's failure: it ends the job at the next turn.
                aheadFailure = std::current_exception();
            }
        });
        try {
            if (!messageError.isEmpty())
                throw TarvoloError(messageError);
            // Only the contact's own address must be taken; refused copies are named.
            smtp.send(job.SvrUserName, contact.recipients, contact.bytes, contact.required, next ? &*next : nullptr);
            smtp.setWhileOnTheWire({});
            aheadRate.noteSent();
            // The message was accepted by the server.
            ++data.TotalSent;
            QString detail = smtp.acceptReply();
            if (!smtp.refusedRecipients().isEmpty())
                detail += QStringLiteral("; refused copies: ") + smtp.refusedRecipients().join(QStringLiteral("; "));
            if (const QString why = sentCopy.Store(contact.bytes); !why.isEmpty()) {
                detail = SentCopyMissingDetail(why, detail);
                data.TotalCopiesNotStored = sentCopy.NotStored();
                if (const QString line = sentCopy.LogLineFor(why); !line.isEmpty())
                    data.ErrorLogSL << line;
            }
            if (!record(JournalOutcome::Sent, detail, contact.messageId))
                return;
            send(MSG_SEND_SENT);
            // The window decides whether the next message may start now.
            if (job.AwaitSendRateVerdict && !obeyCommands(ctx, QDeadlineTimer(0), true))
                break;
        } catch (const std::exception &e) {
            smtp.setWhileOnTheWire({});
            if (journalError) {
                data.ErrorLogSL << *journalError;
                send(MSG_SEND_STALLED);
                return;
            }
            const QString text =
                QCoreApplication::translate("SendTask", "Error: An error occured when sending email. ") + errorText(e);
            if (worthTryingAgain(e, smtp.isConnected()) && attempt.tries < maxTries) {
                const qint64 wait = retryDelayMs(job, attempt.tries);
                attempt.due = QDeadlineTimer(wait);
                later.push_back(attempt);
                if (!journalWrite([&] { journal->clearInFlight(); }))
                    return;
                data.ErrorLogSL << text
                                       + QCoreApplication::translate("SendTask",
                                                                     " (try %1 of %2; trying again in %3 seconds)")
                                             .arg(attempt.tries)
                                             .arg(maxTries)
                                             .arg(secondsText(wait));
                send(MSG_SEND_ERROR);
                continue;
            }
            const JournalOutcome outcome = finalOutcome(e);
            ++data.TotalErrors;
            if (outcome == JournalOutcome::Unconfirmed) {
                ++data.TotalUnconfirmed;
                aheadRate.noteSent();
            }
            data.ErrorLogSL << text;
            if (!record(outcome, errorText(e), contact.messageId))
                return;
            send(MSG_SEND_ERROR);
            // A message that may have gone out counts against the limit.
            if (outcome == JournalOutcome::Unconfirmed && job.AwaitSendRateVerdict &&
                !obeyCommands(ctx, QDeadlineTimer(0), true))
                break;
        }
    }

    table = TListTable();
    message.clear();
    data.ErrorLogSL.clear();
    if (journal && !jobInfo.fingerprint.isEmpty()) {
        jobInfo.finished = data.TotalSent + data.TotalErrors + data.TotalSkipped >= rowCount && data.TotalUnconfirmed == 0;
        try {
            WriteJournalJobInfo(journal->path(), jobInfo);
        } catch (const std::exception &e) {
            // The next send of this job then offers to resume it: no harm.
            data.ErrorLogSL << errorText(e);
        }
    }
    data.RowNo = 0;
    data.EmailAddr.clear();
    send(MSG_SEND_COMPLETE);
}

QString CompletionLogText(const TEmailSendingMSGDATA &data, bool hasReport)
{
    const int left = data.TotalEmailAddresses - data.TotalSent - data.TotalErrors - data.TotalSkipped;
    if (data.TotalErrors == 0 && left <= 0)
        return QStringLiteral(" Processing completed successfully.");
    // "of 1 contact", "of 1,000 contacts": read in the window, in the user's locale.
    QString text = left > 0
                       ? PluralText("SendTask",
                                    QT_TRANSLATE_N_NOOP("SendTask", " Processing stopped: %1 of %n contacts were "
                                                                    "not processed"),
                                    " Processing stopped: %1 of %n contact was not processed", data.TotalEmailAddresses)
                             .arg(CountText(left))
                       : QCoreApplication::translate("SendTask", " Processing completed");
    if (data.TotalErrors > 0) {
        text += (left > 0
                     ? PluralText("SendTask", QT_TRANSLATE_N_NOOP("SendTask", ", and %1 of %n contacts failed"),
                                  ", and %1 of %n contact failed", data.TotalEmailAddresses)
                     : PluralText("SendTask", QT_TRANSLATE_N_NOOP("SendTask", " with errors: %1 of %n contacts failed"),
                                  " with errors: %1 of %n contact failed", data.TotalEmailAddresses))
                    .arg(CountText(data.TotalErrors));
        if (data.TotalUnconfirmed > 0)
            text += QCoreApplication::translate("SendTask", " (%1 may have been sent)")
                        .arg(CountText(data.TotalUnconfirmed));
        text += hasReport ? QCoreApplication::translate("SendTask", "; the report lists them.")
                          : QCoreApplication::translate("SendTask", "; the log lists them.");
    } else {
        text += u'.';
    }
    return text;
}

QString FailedContactLogText(const TEmailSendingMSGDATA &data, const QString &reason)
{
    const QString who =
        data.EmailAddr.isEmpty() ? QCoreApplication::translate("SendTask", "(no address)") : data.EmailAddr;
    return QCoreApplication::translate("SendTask", " Row %1, %2: %3").arg(data.RowNo).arg(who, reason);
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
    const TDeliverMode mode = AEmailerSetup.DeliverMode;
    s->pool = std::make_unique<TaskPool>(QStringLiteral("Mailer threadpool"),
                                         [svr, mode]() { return CreateDeliverThreadData(svr, mode); });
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
