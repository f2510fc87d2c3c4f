/*
 * Sends one test message through a real SMTP session and tells each step as a status line. The
 * message is either a short plain text or one contact's message from a job, redirected to a test
 * address. Both kinds share sendWithLog, which takes the building step as a callback and turns
 * exceptions into status lines. The two Start functions run the same work in a task and pass the
 * lines on to a monitor. A connection made here also updates the size limits that a job check
 * reads.
 */
#include "core/SmtpTest.h"

#include "core/EmailSvrData.h"
#include "core/MessageAssembly.h"
#include "lists/ListTable.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "util/TempDirectory.h"
#include "core/OAuthSignIn.h"
#include "core/ServerSizeLimits.h"
#include "platform/mime/MimeEntity.h"
#include "platform/mime/MimeHeader.h"
#include "platform/mime/MimeMessage.h"
#include "platform/smtp/SmtpClient.h"


#include <exception>
#include <memory>

namespace {

// The login name doubles as the From address; sendWithLog uses it as the envelope sender too.
Mime::MimeMessage buildTestMessage(const TEmailSvr &svr, const TEmailMsg &msg)
{
    Mime::MimeMessage message;
    message.from = Mime::MailAddress{svr.SvrSenderName, svr.SvrUserName};
    message.to = Mime::parseAddressList(msg.ToAddress);
    if (!svr.SvrReplyToEmailAddr.isEmpty())
        message.replyTo = Mime::parseAddressList(svr.SvrReplyToEmailAddr);
    message.subject = msg.Subject;
    message.body = Mime::MimeEntity::text(msg.EmailMesg, "plain");
    return message;
}

} // namespace

namespace {

// Connects as a job would, builds the message and sends it, saying each step.
void sendWithLog(const TEmailSvr &AEmailSvr, const std::function<Mime::MimeMessage()> &build,
                 const std::function<void(const QString &)> &statusLine,
                 const std::function<void(const TlsPeerCertificate &)> &untrusted = {})
{
    const QString errorPrefix = QStringLiteral("Error: Failed to establish connection. ");
    try {
        // A copy, because the caller's record is const and the sign-in works on the record it is
        // given. The sign-in comes before MakeSmtpSettings, so that the settings are made from its
        // result.
        TEmailSvr svr = AEmailSvr;
        ObtainAccessToken(svr);
        auto client = std::make_unique<SmtpClient>(MakeSmtpSettings(svr));
        // Set before connecting, so that the client can report the connection steps too.
        client->setStatusSink(statusLine);
        client->connectToHost();
        // Noted before the login, so the limit is kept even when the login is refused.
        NoteServerSizeLimit(ServerSizeLimitKey(svr), client->sizeLimit());
        // STARTTLS and the login, each said only once it has happened.
        client->login();
        // Tells three cases apart: a login took place, the server offers AUTH but none was made,
        // or it offers no AUTH at all.
        if (client->hasAuthenticated())
            statusLine(QStringLiteral("Logged in as %1.").arg(svr.SvrUserName));
        else if (client->hasExtension("AUTH"))
            statusLine(QStringLiteral("No login was made."));
        else
            statusLine(QStringLiteral("The server needs no login."));
        statusLine(QStringLiteral("Sending test email.."));
        // Built only now, so that an address the message cannot carry fails
        // at the sending step, as a refused recipient would.
        const Mime::MimeMessage message = build();
        client->send(AEmailSvr.SvrUserName, message.recipientAddresses(), message.toBytes());
        // Read again: after STARTTLS the server names its extensions anew.
        NoteServerSizeLimit(ServerSizeLimitKey(svr), client->sizeLimit());
        statusLine(QStringLiteral("Success!"));
        client->quit();
    } catch (const SmtpError &e) {
        statusLine(errorPrefix + e.message());
        // The certificate is handed over after the error line, and only when the caller gave a
        // callback for it.
        if (e.untrustedCertificate() && untrusted)
            untrusted(*e.untrustedCertificate());
    } catch (const TarvoloError &e) {
        statusLine(errorPrefix + e.message());
    } catch (const std::exception &e) {
        statusLine(errorPrefix + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

void SendTestEmail(const TEmailSvr &AEmailSvr, const TEmailMsg &AEmailMsg,
                   const std::function<void(const QString &)> &statusLine,
                   const std::function<void(const TlsPeerCertificate &)> &untrusted)
{
    // Capturing by reference holds here because sendWithLog calls the builder before it returns.
    sendWithLog(AEmailSvr, [&] { return buildTestMessage(AEmailSvr, AEmailMsg); }, statusLine, untrusted);
}

// Passes no certificate callback, so an untrusted certificate shows up as a status line only.
void SendJobTestMessage(const TEmailSvr &AEmailSvr, const TEmailerSetup &job, int rowIndex, const QString &toAddress,
                        const std::function<void(const QString &)> &statusLine)
{
    sendWithLog(
        AEmailSvr,
        [&] {
            // Built as a send builds it, for the chosen contact, to the test address.
            QStringList images;
            Mime::HtmlMessageBuilder builder;
            Mime::MimeMessage message;
            {
                // Held while the job's files are prepared, the list is read and the message is
                // filled. The inner block ends before the message is sent, so the lock is not held
                // during the sending.
                const auto workingFiles = LockWorkingFiles();
                PrepareJobMessages(job, images, builder);
                const TListTable table = LoadListTable(job.ListDataFile);
                // The list is loaded afresh, so it may have fewer rows than when the row was
                // chosen. Rows count from 0 in the code and from 1 in the text: index 7 in a list
                // of 5 reports row 8. The error ends up as a status line.
                if (rowIndex < 0 || rowIndex >= GetRowCount(table))
                    throw TarvoloError(QStringLiteral("The list has no row %1.").arg(rowIndex + 1));
                FillEmailMessage(message, builder, job, images, toAddress, table, rowIndex);
            }
            // Added after FillEmailMessage, so that the mark precedes the finished subject.
            message.subject = QStringLiteral("[TEST] ") + message.subject;
            return message;
        },
        statusLine);
}

TaskControl StartSendTestEmailTask(TaskEventMonitor &monitor, const TEmailSvr &AEmailSvr, const TEmailMsg &AEmailMsg)
{
    TaskControl task = TaskControl::createRoutine(
        [](TaskContext &ctx) {
            // The names must match those given to setParameter below, which are set before run()
            // starts the task.
            const TEmailSvr svr = ctx.param(QStringLiteral("AEmailSvr")).record<TEmailSvr>();
            const TEmailMsg msg = ctx.param(QStringLiteral("AEmailMsg")).record<TEmailMsg>();
            SendTestEmail(
                svr, msg, [&ctx](const QString &line) { ctx.send(MSG_SMTPTEST_STATUS, TaskValue::fromRecord(line)); },
                [&ctx](const TlsPeerCertificate &certificate) {
                    ctx.send(MSG_SMTPTEST_CERTIFICATE, TaskValue::fromRecord(certificate));
                });
        },
        QStringLiteral("SendTestEmailTask"));
    task.setParameter(QStringLiteral("AEmailSvr"), TaskValue::fromRecord(AEmailSvr))
        .setParameter(QStringLiteral("AEmailMsg"), TaskValue::fromRecord(AEmailMsg))
        .monitorWith(monitor)
        .run();
    return task;
}

QString DefaultTestEmailText(const QString &serverName)
{
    // The empty strings become blank lines in the joined text.
    return QStringList{QStringLiteral("Hello,"),
                       QString(),
                       QStringLiteral("This is a test email message sent"),
                       QStringLiteral("with Tarvolo."),
                       QString(),
                       QStringLiteral("Testing email server: ") + serverName,
                       QString(),
                       QStringLiteral("Best wishes,"),
                       QStringLiteral("Tarvolo")}
        .join(u'\n');
}

TaskControl StartSendJobTestMessageTask(TaskEventMonitor &monitor, const TEmailSvr &AEmailSvr,
                                        const TEmailerSetup &job, int rowIndex, const QString &toAddress)
{
    // The lambda captures copies, since the caller's objects may be gone by the time the task
    // runs.
    TaskControl task = TaskControl::createRoutine(
        [svr = AEmailSvr, job, rowIndex, toAddress](TaskContext &ctx) {
            SendJobTestMessage(svr, job, rowIndex, toAddress, [&ctx](const QString &line) {
                ctx.send(MSG_SMTPTEST_STATUS, TaskValue::fromRecord(line));
            });
        },
        QStringLiteral("SendJobTestMessageTask"));
    task.monitorWith(monitor).run();
    return task;
}
