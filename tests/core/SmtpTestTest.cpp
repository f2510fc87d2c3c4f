/*
 * Runs the connection test, which sends one e-mail with the settings of Setup, against a local
 * SMTP server and compares both ends: the log lines shown to the user and the messages the server
 * received. serverRecord, testMessage, runTest and connectLines supply the settings, the message,
 * the call and the common start of the log. The cases cover success with and without TLS, failures
 * at different stages, the choices of connection security and running as a background task. One
 * test follows the server's size limit from the connection through shared, per-server state into
 * the job record and the job check. Passwords must not appear in the log, and without permission
 * must not go over an unencrypted connection.
 */
#include "core/SmtpTest.h"

#include "core/EmailSvrData.h"
#include "core/JobCheck.h"
#include "core/JobRecord.h"
#include "core/ServerSizeLimits.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

namespace {

// Right for the servers that are given it and wrong for the one in the failure test, which expects
// another password. The log is searched for it in both kinds of case.
const QString kPassword = QStringLiteral("s3cret-Pa55");

// With ssl false the security is None on any port. With ssl true it is TLS from the start, except
// on port 587, where the same rule gives STARTTLS.
TEmailSvr serverRecord(quint16 port, bool ssl = false)
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = port;
    svr.SvrSecurity = SecurityFromUseSSL(ssl, port);
    svr.SvrAllowPlainAuth = true; // the plain cases log in without TLS on purpose
    svr.SvrUserName = QStringLiteral("alice@example.com");
    svr.SvrPassword = kPassword;
    svr.SvrSenderName = QStringLiteral("Alice Sender");
    svr.SvrReplyToEmailAddr = QStringLiteral("replies@example.com");
    return svr;
}

TEmailMsg testMessage(const QString &to = QStringLiteral("bob@example.org"))
{
    return TEmailMsg{to, QStringLiteral("Tarvolo test email message"), DefaultTestEmailText(QStringLiteral("127.0.0.1"))};
}

// The callback writes to a local list by reference and the list is returned straight away, so this
// relies on SendTestEmail making all its calls before it returns.
QStringList runTest(const TEmailSvr &svr, const TEmailMsg &msg)
{
    QStringList lines;
    SendTestEmail(svr, msg, [&lines](const QString &line) { lines << line; });
    return lines;
}

// The part of the log shared by the cases that reach the server. A refused connection stops before
// the last of the three lines, which is why that row takes only the first two.
QStringList connectLines()
{
    return {QStringLiteral("Resolving hostname 127.0.0.1."), QStringLiteral("Connecting to 127.0.0.1."),
            QStringLiteral("Connected.")};
}

TEST(SendTestEmail, SendsOnePlainTextMessageAndLogsEveryStage)
{
    SmtpTestServer::trustTestCa();
    // The expected log is the same in both rounds, so the lines do not tell whether TLS was used;
    // only the server's own record of the message does.
    for (const auto mode : {SmtpTestServer::Mode::Plain, SmtpTestServer::Mode::Tls}) {
        SmtpTestServer::Options o;
        o.mode = mode;
        o.user = QStringLiteral("alice@example.com");
        o.password = kPassword;
        // A new server for each round, so the count of one message below cannot include the
        // message of the round before.
        SmtpTestServer server(o);
        const bool tls = mode == SmtpTestServer::Mode::Tls;

        const QStringList lines = runTest(serverRecord(server.port(), tls), testMessage());
        const QStringList expected = connectLines() + QStringList{"Logged in as alice@example.com.",
                                                                  "Sending test email..", "Success!",
                                                                  "Disconnecting.", "Disconnected."};
        EXPECT_EQ(lines, expected);

        const auto got = server.receivedMessages();
        // Must be an ASSERT, because the lines after it read got[0], which does not exist if
        // nothing arrived.
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].tls, tls);
        EXPECT_EQ(got[0].authUser, "alice@example.com");
        // The envelope sender is the login name. The display name and the reply address only show
        // up in the message headers, which are checked further down.
        EXPECT_EQ(got[0].mailFrom, "alice@example.com");
        EXPECT_EQ(got[0].rcptTos, QStringList{"bob@example.org"});

        // An independent reader sees a single text/plain body in UTF-8.
        const QString eml = server.outDir() + QStringLiteral("/check.eml");
        writeFile(eml, got[0].data);
        // Python's e-mail parser reads the message independently of the code that composed it, so
        // a mistake shared by our own writer and reader cannot hide. It gets the file path as its
        // argument and prints the decoded parts as JSON.
        const ProcessResult parsed = runPython(QStringLiteral(R"(
import email, email.policy, json, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
print(json.dumps({'from': str(m['From']), 'to': str(m['To']), 'reply': str(m['Reply-To']),
    'subject': str(m['Subject']), 'type': m.get_content_type(), 'multipart': m.is_multipart(),
    'charset': m.get_content_charset(), 'body': m.get_content()}))
)"),
                                               {eml});
        ASSERT_EQ(parsed.exitCode, 0) << parsed.err.constData();
        const QJsonObject j = QJsonDocument::fromJson(parsed.out).object();
        EXPECT_EQ(j["from"].toString(), "Alice Sender <alice@example.com>");
        EXPECT_EQ(j["to"].toString(), "bob@example.org");
        EXPECT_EQ(j["reply"].toString(), "replies@example.com");
        EXPECT_EQ(j["subject"].toString(), "Tarvolo test email message");
        EXPECT_EQ(j["type"].toString(), "text/plain");
        EXPECT_FALSE(j["multipart"].toBool());
        EXPECT_EQ(j["charset"].toString(), "utf-8");
        // SMTP carries lines ending in CR LF and the body may end with an extra line break, so
        // line endings are made equal and the ends trimmed before comparing.
        EXPECT_EQ(j["body"].toString().replace("\r\n", "\n").trimmed(),
                  DefaultTestEmailText(QStringLiteral("127.0.0.1")));
    }
}

// Each row fails at a different point, and the log lines before the error show how far it got. The
// error is the last line: no "Disconnecting." or "Disconnected." follows it.
TEST(SendTestEmail, FailuresEndWithOneErrorLineThatNeverHoldsThePassword)
{
    SmtpTestServer::Options o;
    o.user = QStringLiteral("alice@example.com");
    // Differs from the password that serverRecord fills in, so an unchanged record is the
    // wrong-password case and rightPassword is needed to get past the login.
    o.password = QStringLiteral("the-right-one");
    o.reject = QStringList{QStringLiteral("nobody@example.org")};
    SmtpTestServer server(o);

    // Listening without naming a port makes the system pick a free one. The probe closes at the
    // end of the block, so nothing listens there when the test connects and the connection is
    // refused.
    quint16 closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    TEmailSvr rightPassword = serverRecord(server.port());
    rightPassword.SvrPassword = QStringLiteral("the-right-one");

    // The same opening for all failures, also for those that come after a successful login.
    const QString error = QStringLiteral("Error: Failed to establish connection. ");
    const struct {
        const char *what;
        TEmailSvr svr;
        TEmailMsg msg;
        QStringList expected;
    } rows[] = {
        {"wrong password", serverRecord(server.port()), testMessage(),
         connectLines() + QStringList{error + "Authentication failed: 535 5.7.8 Authentication credentials invalid"}},
        {"unreachable port", serverRecord(closedPort), testMessage(),
         connectLines().mid(0, 2) +
             QStringList{error + QStringLiteral("Cannot connect to 127.0.0.1 on port %1: Connection refused")
                                     .arg(closedPort)}},
        {"refused recipient", rightPassword, testMessage(QStringLiteral("nobody@example.org")),
         connectLines() + QStringList{"Logged in as alice@example.com.", "Sending test email..",
                                      error + "RCPT TO refused: 550 5.1.1 <nobody@example.org>: Recipient address rejected: User unknown"}},
        {"untouched address", rightPassword, testMessage(QStringLiteral("[EMAIL ADDRESS]")),
         connectLines() + QStringList{"Logged in as alice@example.com.", "Sending test email..",
                                      error + "The e-mail address \"[EMAIL ADDRESS]\" cannot be used in a message."}},
    };
    for (const auto &row : rows) {
        const QStringList lines = runTest(row.svr, row.msg);
        EXPECT_EQ(lines, row.expected) << row.what;
        // Both passwords are looked for in every line, because the first two rows use one and the
        // last two the other.
        for (const QString &line : lines) {
            EXPECT_FALSE(line.contains(kPassword)) << row.what;
            EXPECT_FALSE(line.contains(QStringLiteral("the-right-one"))) << row.what;
        }
    }
    // One server serves all the rows, so this single check at the end covers them together.
    EXPECT_TRUE(server.receivedMessages().isEmpty());
}

// A server that offers no AUTH is not logged in to, and the log says so
// instead of claiming a login.
TEST(SendTestEmail, AServerWithoutLoginIsSaidToNeedNone)
{
    // Without a user in its options the server offers no login.
    SmtpTestServer server;
    const QStringList lines = runTest(serverRecord(server.port()), testMessage());
    const QStringList expected = connectLines() + QStringList{"The server needs no login.", "Sending test email..",
                                                              "Success!", "Disconnecting.", "Disconnected."};
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(server.receivedMessages().size(), 1);
    // The record still carries a user name and a password, so an empty value here means they were
    // not used rather than not set.
    EXPECT_TRUE(server.receivedMessages()[0].authUser.isEmpty());
}

// What a server says of its size limit at a connection (the connection test
// or a job's) is what the next job check holds the largest message against;
// a server that names none is forgotten.
TEST(SendTestEmail, TheServersSizeLimitReachesTheJobCheck)
{
    SmtpTestServer::Options o;
    o.extraArgs = {QStringLiteral("--size-limit"), QStringLiteral("40000")};
    SmtpTestServer limited(o);
    const TEmailSvr svr = serverRecord(limited.port());
    // The key tells servers on the same host apart by their port, as the second server further
    // down shows.
    const QString key = ServerSizeLimitKey(svr);
    // 0 stands for no known limit; checking it first proves that the 40000 below comes from this
    // connection.
    EXPECT_EQ(KnownServerSizeLimit(key), 0);
    ASSERT_TRUE(runTest(svr, testMessage()).contains(QStringLiteral("Success!")));
    EXPECT_EQ(KnownServerSizeLimit(key), 40000);

    const QString dir = makeTempSubdir();
    // The third column alone has 50000 characters and the template inserts it, so the finished
    // message must exceed the 40000 allowed. Column names count from 1 but EmailColIndex from 0,
    // so index 1 is the address in the second column.
    writeFile(dir + QStringLiteral("/l.csv"), "Ann,ann@example.com," + QByteArray(50000, 'x') + "\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%]: [%COL_3%]</p>");
    TJobInputs inputs;
    inputs.ListDataFile = dir + QStringLiteral("/l.csv");
    inputs.EmailColIndex = 1;
    inputs.EmailTemplateFile = dir + QStringLiteral("/t.html");
    inputs.EmailSubject = QStringLiteral("News");
    const TEmailerSetup job = BuildEmailerSetup(TJobKind::SendEmail, inputs, svr);
    // Nothing in the inputs or the server record mentions the limit; building the record looks it
    // up under the server's key.
    EXPECT_EQ(job.SvrSizeLimit, 40000);
    const JobCheckReport report = CheckJob(job);
    // Exactly one problem, so the remaining inputs must be valid: a bad address or a missing file
    // would add another entry.
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_EQ(report.problems[0].kind, JobProblemKind::TooLarge);
    EXPECT_TRUE(report.problems[0].detail.endsWith(QStringLiteral("the server's limit is 40000")))
        << report.problems[0].detail.toStdString();

    // A job's own connection says it too.
    SmtpTestServer::Options none;
    none.extraArgs = {QStringLiteral("--size-limit"), QStringLiteral("0")};
    SmtpTestServer unlimited(none);
    const TEmailSvr other = serverRecord(unlimited.port());
    // A limit is planted first, because otherwise the 0 expected below would hold even if the
    // connection changed nothing.
    NoteServerSizeLimit(ServerSizeLimitKey(other), 1000); // from an earlier connection
    {
        // Opens a connection the way a job does, without sending anything, which is enough to
        // learn or clear the limit.
        TEmailSvrData session(other);
        ASSERT_TRUE(session.GetSMTPSvr().isConnected());
    }
    EXPECT_EQ(KnownServerSizeLimit(ServerSizeLimitKey(other)), 0);
    EXPECT_EQ(KnownServerSizeLimit(key), 40000) << "each server keeps its own";
}

// Runs the same sending in the background and follows it through the monitor: status messages
// bring the log lines, and the termination signal sets the flag the test waits for.
TEST(SendTestEmail, RunsAsANamedTaskWithItsOwnCopies)
{
    SmtpTestServer server;
    TaskEventMonitor monitor;
    QStringList lines;
    bool ended = false;
    QString taskName;
    // The handlers refer to local variables, so the test has to wait for the end of the task
    // before it looks at them. Messages with another id are not log lines and are passed over.
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &task, const TaskMessage &m) {
        taskName = task.name();
        if (m.id == MSG_SMTPTEST_STATUS)
            lines << m.value.record<QString>();
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });

    TEmailSvr svr = serverRecord(server.port());
    TEmailMsg msg = testMessage();
    TaskControl task = StartSendTestEmailTask(monitor, svr, msg);
    msg.ToAddress = QStringLiteral("changed@example.org"); // too late to matter
    // An ASSERT, since after a timeout the task might still be running and the checks below would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return ended; }, 20000));
    EXPECT_EQ(taskName, "SendTestEmailTask");
    EXPECT_TRUE(lines.contains("Success!")) << lines.join('|').toStdString();
    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].rcptTos, QStringList{"bob@example.org"});
}

} // namespace

namespace {

// STARTTLS on whatever port is given; "None" against a server that asks for
// a login leaves before AUTH and says which setting to choose; STARTTLS that
// is not offered fails without a word of the message sent.
TEST(SendTestEmail, SecurityChoicesOnAnyPortAndNoPasswordInClear)
{
    SmtpTestServer::trustTestCa();
    const QString error = QStringLiteral("Error: Failed to establish connection. ");
    struct Row {
        const char *what;
        SmtpTestServer::Mode mode;
        TSvrSecurity security;
        bool allowPlain;
        bool sent;
        const char *lastLineHas;
    };
    // Both "None" rows use the same server and differ only in the permission: without it the
    // attempt ends before the password is sent, with it the message goes out. In the last row the
    // server offers no STARTTLS, and the attempt must fail instead of carrying on unencrypted.
    const Row rows[] = {
        {"STARTTLS away from 587", SmtpTestServer::Mode::StartTls, TSvrSecurity::StartTls, false, true, "Disconnected."},
        {"None, login asked", SmtpTestServer::Mode::Plain, TSvrSecurity::None, false, false,
         "under \"Connection security\" in Setup, or tick \"Allow password over an unencrypted connection\"."},
        {"None, allowed", SmtpTestServer::Mode::Plain, TSvrSecurity::None, true, true, "Disconnected."},
        {"STARTTLS not offered", SmtpTestServer::Mode::Plain, TSvrSecurity::StartTls, false, false,
         "does not offer STARTTLS"},
    };
    for (const Row &r : rows) {
        SmtpTestServer::Options o;
        o.mode = r.mode;
        o.user = QStringLiteral("alice@example.com");
        o.password = kPassword;
        SmtpTestServer server(o);
        // On 587 the first row would not show that STARTTLS works on other ports.
        ASSERT_NE(server.port(), 587);
        TEmailSvr svr = serverRecord(server.port());
        // Replaces what serverRecord chose, which is no encryption with plain login allowed; left
        // in place, that permission would hide the refusal in the second row.
        svr.SvrSecurity = r.security;
        svr.SvrAllowPlainAuth = r.allowPlain;
        const QStringList lines = runTest(svr, testMessage());
        ASSERT_FALSE(lines.isEmpty()) << r.what;
        EXPECT_TRUE(lines.last().contains(QString::fromLatin1(r.lastLineHas))) << r.what << ": " << qPrintable(lines.join(u'|'));
        EXPECT_EQ(lines.contains(QStringLiteral("Success!")), r.sent) << r.what;
        EXPECT_EQ(server.receivedMessages().size(), r.sent ? 1 : 0) << r.what;
        // A sent message must have used TLS exactly when a security other than None was chosen.
        // For the failures it is not enough that no message arrived: the server must not have seen
        // a login attempt either, as that would already have exposed the password.
        if (r.sent)
            EXPECT_EQ(server.receivedMessages()[0].tls, r.security != TSvrSecurity::None) << r.what;
        else
            EXPECT_TRUE(server.authAttempts().isEmpty()) << r.what;
        if (!r.sent)
            EXPECT_TRUE(lines.last().startsWith(error)) << r.what;
        EXPECT_FALSE(lines.join(u'\n').contains(kPassword)) << r.what;
        // The advice must name the settings as they appear in the Setup window, not as
        // command-line options, which would begin with two dashes.
        EXPECT_FALSE(lines.last().contains(QStringLiteral("--"))) << r.what << ": the windows name no options";
    }
}

} // namespace
