/*
 * Starts tarvolo-cli as a child process against test servers and judges it by its exit code, its
 * JSON lines on standard output, its text on standard error, the mail that arrived and the
 * journal. The tests expect 0 for success, 1 for a command refused before it begins, with nothing
 * on standard output, and 2 for a job, connection test or sign-in that got under way and failed.
 * Most tests take their files and common arguments from jobArgs and append their own options, and
 * a few change arguments by position, so the order of those lists matters. Passwords and tokens
 * reach the program through environment variables or a kept sign-in.
 */
#include "core/JobJournal.h"
#include "core/StoredSignIns.h"
#include "support/OAuthTestServer.h"
#include "platform/mime/MimeTestUtil.h"
#include "support/SendJob.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QUrlQuery>
#include <QTcpServer>

#include <csignal>

namespace {

// Turns the program's output into one object per line. A line that is not JSON fails the calling
// test but still adds an empty object, so counts and positions stay those of the printed lines.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : out.split('\n')) {
        // The newline after the last line leaves an empty piece at the end of the split.
        if (line.isEmpty())
            continue;
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &err);
        EXPECT_EQ(err.error, QJsonParseError::NoError) << line.toStdString();
        lines << doc.object();
    }
    return lines;
}

QStringList jobArgs(const QString &dir, int rows)
{
    QByteArray csv;
    for (int i = 1; i <= rows; ++i)
        csv += "P" + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com\n";
    writeFile(dir + QStringLiteral("/l.csv"), csv);
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%]</p>");
    writeFile(dir + QStringLiteral("/b.txt"), "attached");
    // --server and its value must stay the last two entries: ImapAndDraftsOptionsAreChecked cuts
    // them off from the end.
    return {QStringLiteral("send"),     QStringLiteral("--list"),     dir + QStringLiteral("/l.csv"),
            QStringLiteral("--column"), QStringLiteral("COL_2"),      QStringLiteral("--template"),
            dir + QStringLiteral("/t.html"), QStringLiteral("--subject"), QStringLiteral("For [%COL_1%]"),
            QStringLiteral("--attach"), dir + QStringLiteral("/b.txt"), QStringLiteral("--server"),
            QStringLiteral("127.0.0.1")};
}

// A server on a port other than 587 that offers STARTTLS and takes me@example.com with token.
SmtpTestServer::Options tokenServer(const QString &token)
{
    SmtpTestServer::trustTestCa();
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::StartTls;
    o.user = QStringLiteral("me@example.com");
    o.oauthToken = token;
    return o;
}

// Runs tarvolo-cli and kills it (SIGKILL) once the server has taken count
// messages; returns how many it had taken by then, 0 when it never did.
qsizetype killCliOnceTaken(const QStringList &args, const SmtpTestServer &smtp, int count)
{
    QProcess cli;
    cli.start(cliPath(), args);
    if (!cli.waitForStarted(10000))
        return 0;
    // The program goes on sending while this polls, so more than count messages may have arrived
    // by the time it is killed.
    const bool taken = waitForThread([&] { return smtp.receivedMessages().size() >= count; }, 60000);
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    // Waits until the process is really gone, so that it no longer writes to the journal when the
    // caller starts the next run.
    cli.waitForFinished(10000);
    EXPECT_TRUE(taken) << "the server took fewer than " << count << " messages";
    return taken ? smtp.receivedMessages().size() : 0;
}

} // namespace

TEST(SendTaskCli, RunsAThrottledJobWithThePasswordFromTheEnvironment)
{
    // This server asks for a password without encryption, which the program refuses unless
    // --allow-plain-auth is given, as it is below.
    SmtpTestServer::Options o;
    o.user = QStringLiteral("me@example.com");
    o.password = QStringLiteral("s3cret");
    SmtpTestServer smtp(o);
    // Twelve contacts at five per interval cannot go out without a pause: the sixth has to wait
    // for the first to be 2.4 seconds old.
    QStringList args = jobArgs(makeTempSubdir(), 12);
    // Five e-mails per 2.4 seconds: long enough for a pause that is shown.
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--user")
         << QStringLiteral("me@example.com") << QStringLiteral("--password-env") << QStringLiteral("TEST_SMTP_PW")
         << QStringLiteral("--allow-plain-auth") << QStringLiteral("--throttle") << QStringLiteral("5/0.04");
    const ProcessResult r = runCli(args, 60000, {QStringLiteral("TEST_SMTP_PW=s3cret")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("s3cret"));
    const QList<QJsonObject> lines = jsonLines(r.out);
    // Makes sure that first() and last() below have lines to return.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first().value(QStringLiteral("msg")).toString(), QStringLiteral("INITIALIZING"));
    const QJsonObject last = lines.last();
    EXPECT_EQ(last.value(QStringLiteral("msg")).toString(), QStringLiteral("COMPLETE"));
    EXPECT_EQ(last.value(QStringLiteral("total")).toInt(), 12);
    EXPECT_EQ(last.value(QStringLiteral("sent")).toInt(), 12);
    EXPECT_EQ(last.value(QStringLiteral("errors")).toInt(), 0);
    // Stays -1 when no THROTTLED line is printed, so the check after the loop also fails for a job
    // that never paused. Once set, it is kept: only the first pause counts.
    int sentBeforePause = -1;
    int sent = 0;
    for (const QJsonObject &l : lines) {
        const QString msg = l.value(QStringLiteral("msg")).toString();
        if (msg == QLatin1String("SENT"))
            ++sent;
        if (msg == QLatin1String("THROTTLED") && sentBeforePause < 0)
            sentBeforePause = sent;
    }
    // The pause is asked for after the fifth e-mail and taken at a row boundary.
    EXPECT_GE(sentBeforePause, 5);
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 12);
    EXPECT_EQ(mail[0].authUser, QStringLiteral("me@example.com"));
    EXPECT_TRUE(mail[0].data.contains("b.txt"));
}

TEST(SendTaskCli, AStalledJobExitsWithTwoAndAMissingPasswordIsAnError)
{
    // Listening on a port the system picks and closing again gives a port on which nothing
    // answers, so the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    QStringList args = jobArgs(makeTempSubdir(), 2);
    args << QStringLiteral("--port") << port << QStringLiteral("--user") << QStringLiteral("me@example.com");
    const ProcessResult r = runCli(args);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    const QList<QJsonObject> lines = jsonLines(r.out);
    // Two contacts, but only the opening line and STALLED: a server that cannot be reached stops
    // the job as a whole and is not reported once per contact.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].value(QStringLiteral("msg")).toString(), QStringLiteral("STALLED"));
    EXPECT_TRUE(lines[1].value(QStringLiteral("error")).toString().startsWith(
        QStringLiteral("Error: Failed to establish connection. ")));

    // The port still has no listener, but now the command itself is wrong. Exit code 1 instead of
    // 2 shows that the variable is looked up before any connection is tried.
    args << QStringLiteral("--password-env") << QStringLiteral("TARVOLO_SURELY_UNSET_VARIABLE");
    const ProcessResult missing = runCli(args);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("TARVOLO_SURELY_UNSET_VARIABLE")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST(SendTaskCli, AJobWithoutASenderAddressIsRefusedAtTheStart)
{
    // Without --user every contact would fail on its own with an empty sender.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QStringList args = jobArgs(makeTempSubdir(), 3);
    args << QStringLiteral("--port") << QString::number(listener.serverPort());
    const ProcessResult r = runCli(args, 60000);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--user")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // The listener has been open during the whole run, so a connection made at any time would be
    // waiting here; 100 ms is enough to see it.
    EXPECT_FALSE(listener.waitForNewConnection(100)) << "nothing may be sent or connected";
}

TEST(SendTaskCli, AThrottleLetsNoMoreThanNMessagesArriveWithinTheInterval)
{
    SmtpTestServer smtp;
    QStringList args = jobArgs(makeTempSubdir(), 13);
    // Five e-mails per three seconds.
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--user")
         << QStringLiteral("me@example.com") << QStringLiteral("--throttle") << QStringLiteral("5/0.05");
    const ProcessResult r = runCli(args, 60000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 13);
    // Messages i - 5 to i are six in a row, one more than the limit, so they must span the full
    // 0.05 minutes, which is 3 seconds. The first pass compares the sixth message with the first,
    // the last pass the thirteenth with the eighth.
    for (qsizetype i = 5; i < mail.size(); ++i)
        EXPECT_GE(mail[i].arrival - mail[i - 5].arrival, 3.0) << "messages " << i - 5 << " to " << i;
    int sent = 0;
    for (const QJsonObject &l : jsonLines(r.out)) {
        const QString msg = l.value(QStringLiteral("msg")).toString();
        if (msg == QLatin1String("SENT"))
            ++sent;
        // With thirteen contacts a pause belongs after 5 and after 10 messages. A remainder would
        // mean that the job waited although the interval still had room.
        if (msg == QLatin1String("THROTTLED"))
            EXPECT_EQ(sent % 5, 0) << "a pause after " << sent << " e-mails";
    }
}

TEST(SendTaskCli, AJobKilledMidwayAndResumedMailsEveryContactOnce)
{
    SmtpTestServer::Options o;
    // Slows the server so that the kill lands in the middle of the job: at 40 ms each, forty
    // messages sent one after another take at least 1.6 seconds.
    o.extraArgs = {QStringLiteral("--delay-data-ms"), QStringLiteral("40")};
    SmtpTestServer smtp(o);
    const QString dir = makeTempSubdir();
    const QString journal = dir + QStringLiteral("/journal.csv");
    QStringList args = jobArgs(dir, 40);
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--user")
         << QStringLiteral("me@example.com") << QStringLiteral("--journal") << journal;

    const int before = static_cast<int>(killCliOnceTaken(args, smtp, 10));
    // With all forty delivered, the resumed run would have nothing to do and the checks below
    // would prove nothing.
    ASSERT_LT(before, 40) << "the job ended before it was killed";

    // The same arguments, and so the same list and journal; only --resume is added.
    const ProcessResult resumed = runCli(args + QStringList{QStringLiteral("--resume")}, 60000);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    const QJsonObject complete = jsonLines(resumed.out).last();
    EXPECT_EQ(complete.value(QStringLiteral("msg")).toString(), QStringLiteral("COMPLETE"));

    // The server outlives both runs, so this gathers the recipients of the killed run and of the
    // resumed one.
    QStringList received;
    for (const SmtpTestServer::Message &m : smtp.receivedMessages())
        received << m.rcptTos;
    expectEveryContactOnce(received, journal, 40);
    // What the first run had sent was passed over, and said so.
    const int skipped = complete.value(QStringLiteral("skipped")).toInt();
    // The kill may fall between the server taking a message and the program recording it, so one
    // message may be missing from the records. With 10 taken, at least 9 must be skipped.
    EXPECT_GE(skipped, before - 1);
    // Each contact ends in exactly one of these groups, for example 9 skipped, 1 unconfirmed and
    // 30 sent.
    EXPECT_EQ(skipped + complete.value(QStringLiteral("sent")).toInt() +
                  complete.value(QStringLiteral("unconfirmed")).toInt(),
              40);
}

// A journal that holds an earlier run's records is sent into only when the
// command says how: the rest (--resume) or everyone again (--send-again).
TEST(SendTaskCli, AUsedJournalNeedsResumeOrSendAgain)
{
    SmtpTestServer smtp;
    const QString dir = makeTempSubdir();
    const QString journal = dir + QStringLiteral("/journal.csv");
    QStringList args = jobArgs(dir, 3);
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--user")
         << QStringLiteral("me@example.com") << QStringLiteral("--journal") << journal;
    ASSERT_EQ(runCli(args, 60000).exitCode, 0);
    ASSERT_EQ(smtp.receivedMessages().size(), 3);

    // The same command again, with nothing said about the three records the first run left.
    const ProcessResult again = runCli(args, 60000);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already holds records")) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("--resume") && again.err.contains("--send-again")) << again.err.toStdString();
    EXPECT_TRUE(again.out.isEmpty());
    const ProcessResult both = runCli(args + QStringList{"--resume", "--send-again"}, 60000);
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_TRUE(both.err.contains("exclude each other")) << both.err.toStdString();
    EXPECT_EQ(smtp.receivedMessages().size(), 3) << "refused before anything was sent";

    // Everyone is already recorded as sent, so resuming succeeds, skips all three and mails
    // nobody.
    const ProcessResult rest = runCli(args + QStringList{"--resume"}, 60000);
    ASSERT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    EXPECT_EQ(jsonLines(rest.out).last().value(QStringLiteral("skipped")).toInt(), 3);
    EXPECT_EQ(smtp.receivedMessages().size(), 3);

    const ProcessResult everyone = runCli(args + QStringList{"--send-again"}, 60000);
    ASSERT_EQ(everyone.exitCode, 0) << everyone.err.toStdString();
    EXPECT_EQ(smtp.receivedMessages().size(), 6);
    int sentRecords = 0;
    // The comparison adds 1 for each record of a sent message. Three come from the first run and
    // three from --send-again; a journal started afresh would give 3.
    for (const JournalRecord &r : ReadJournal(journal))
        sentRecords += r.outcome == JournalOutcome::Sent;
    EXPECT_EQ(sentRecords, 6) << "the second run appended to the journal";
}

// Any N+1 messages that reached the server span the whole interval, also
// across a run killed in a pause and the run that resumed it: the resumed
// run counts what the journal shows as sent.
TEST(SendTaskCli, TheThrottleHoldsAcrossAKillAndAResume)
{
    SmtpTestServer::Options o;
    o.extraArgs = {QStringLiteral("--delay-data-ms"), QStringLiteral("40")};
    SmtpTestServer smtp(o);
    const QString dir = makeTempSubdir();
    QStringList args = jobArgs(dir, 7);
    // Two e-mails per three seconds.
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--user")
         << QStringLiteral("me@example.com") << QStringLiteral("--journal") << dir + QStringLiteral("/journal.csv")
         << QStringLiteral("--throttle") << QStringLiteral("2/0.05");

    // The third message can only follow a first pause, so the run has already been held back by
    // its own limit when it is killed. With the limit at two, it may get one more out before the
    // next pause.
    const qsizetype before = killCliOnceTaken(args, smtp, 3);
    ASSERT_LT(before, 7) << "the job ended before it was killed";

    // A run that started counting from zero would send two messages at once, right behind those of
    // the killed run.
    const ProcessResult resumed = runCli(args + QStringList{QStringLiteral("--resume")}, 60000);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 7);
    // Three messages in a row, one more than the limit. If the first run sent 3, then i = 3
    // compares its second message with the first one of the resumed run, so the interval is
    // measured across the kill.
    for (qsizetype i = 2; i < mail.size(); ++i)
        EXPECT_GE(mail[i].arrival - mail[i - 2].arrival, 3.0)
            << "messages " << i - 2 << " to " << i << " (the first run sent " << before << ")";
}

TEST(SendTaskCli, JournalOptionsAreChecked)
{
    // Nothing needs to listen on this port, since every case has to be refused before a connection
    // is made.
    QStringList args = jobArgs(makeTempSubdir(), 1);
    args << QStringLiteral("--port") << QStringLiteral("25") << QStringLiteral("--user")
         << QStringLiteral("me@example.com");
    // One case for each kind of mistake: an option that lacks the one it depends on, a count below
    // 1, a word in place of a number and a negative time. The error has to name the option
    // concerned.
    const struct {
        QStringList extra;
        QByteArray error;
    } cases[] = {
        {{QStringLiteral("--resume")}, "--journal"},
        {{QStringLiteral("--retries"), QStringLiteral("0")}, "--retries"},
        {{QStringLiteral("--retry-delay"), QStringLiteral("soon")}, "--retry-delay"},
        {{QStringLiteral("--greeting-timeout"), QStringLiteral("-1")}, "--greeting-timeout"},
    };
    for (const auto &c : cases) {
        const ProcessResult r = runCli(args + c.extra);
        EXPECT_EQ(r.exitCode, 1) << c.error.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The IMAP account's options and the drafts mode are checked before anything starts.
TEST(SendTaskCli, ImapAndDraftsOptionsAreChecked)
{
    QStringList base = jobArgs(makeTempSubdir(), 1);
    base.removeLast(); // --server 127.0.0.1 comes with the cases that send
    base.removeLast();
    const QStringList smtp{QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                           QStringLiteral("25"), QStringLiteral("--user"), QStringLiteral("me@example.com")};
    // Names the host alone, which is enough for the checks that depend on an IMAP server being
    // given.
    const QStringList imap{QStringLiteral("--imap-server"), QStringLiteral("127.0.0.1")};
    // Carries --from because drafts need a sender. The last case spells out --deliver without it
    // to reach the error about the missing address.
    const QStringList drafts{QStringLiteral("--deliver"), QStringLiteral("drafts"), QStringLiteral("--from"),
                             QStringLiteral("me@example.com")};
    // Each case is built to run into one particular rule, and its text is matched closely enough
    // to tell that rule's message from the others. In the --imap-security case, "tls" is not among
    // the accepted words: ssl and starttls are.
    const struct {
        QStringList extra;
        QByteArray error;
    } cases[] = {
        {smtp + QStringList{QStringLiteral("--keep-sent-copy")}, "--keep-sent-copy needs --imap-server HOST."},
        {smtp + QStringList{QStringLiteral("--sent-folder"), QStringLiteral("Sent")}, "--sent-folder needs --imap-server"},
        {smtp + imap + QStringList{QStringLiteral("--imap-security"), QStringLiteral("tls")},
         "--imap-security is none, starttls or ssl: \"tls\"."},
        {smtp + imap + QStringList{QStringLiteral("--imap-port"), QStringLiteral("70000")}, "--imap-port"},
        {smtp + imap + QStringList{QStringLiteral("--imap-password-env"), QStringLiteral("A"),
                                   QStringLiteral("--imap-oauth-token-env"), QStringLiteral("B")},
         "Give either --imap-password-env or --imap-oauth-token-env."},
        {smtp + QStringList{QStringLiteral("--deliver"), QStringLiteral("outbox")}, "--deliver is send, folder or drafts"},
        {drafts, "--deliver drafts needs --imap-server HOST."},
        {drafts + imap + smtp, "--deliver drafts sends nothing through SMTP: leave out --server."},
        {drafts + imap + QStringList{QStringLiteral("--throttle"), QStringLiteral("5/1")},
         "--throttle does not go with --deliver drafts."},
        {QStringList{QStringLiteral("--deliver"), QStringLiteral("drafts")} + imap,
         "--deliver drafts needs the sender's address: give --from or --user."},
    };
    for (const auto &c : cases) {
        const ProcessResult r = runCli(base + c.extra);
        EXPECT_EQ(r.exitCode, 1) << c.error.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// Every number an option takes is checked before anything starts: a NaN, an
// infinity, a port that would wrap to another one, a count or time that makes
// no sense. The message names the option and what it takes.
TEST(SendTaskCli, NumbersOutsideWhatAnOptionTakesAreRefusedWithTheReason)
{
    QStringList send = jobArgs(makeTempSubdir(), 1);
    send << QStringLiteral("--port") << QStringLiteral("25") << QStringLiteral("--user")
         << QStringLiteral("me@example.com");
    // The same options on another command: the limits must hold for test-connection as they do for
    // send.
    const QStringList test{QStringLiteral("test-connection"), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--user"), QStringLiteral("me@example.com"), QStringLiteral("--to"),
                           QStringLiteral("bob@example.org"), QStringLiteral("--port"), QStringLiteral("25")};
    const QStringList signIn{QStringLiteral("oauth-sign-in"), QStringLiteral("--user"), QStringLiteral("me@example.com"),
                             QStringLiteral("--provider"), QStringLiteral("Google"), QStringLiteral("--client-id"),
                             QStringLiteral("c")};
    // A port has 16 bits. Cut down to that size, 82026 would become 82026 - 65536 = 16490, a valid
    // port nobody asked for, and 65536 would become 0.
    const QByteArray port = "--port takes a whole number from 1 to 65535";
    // Every ordered comparison with NaN is false, so a test such as "value <= 0" alone would let
    // it pass. Infinity is above 0 and needs a check of its own too.
    const QByteArray greeting = "--greeting-timeout takes a number of seconds above 0";
    // Unlike the greeting timeout, a delay may be 0, so the largest refused value tried here is
    // -1.
    const QByteArray delay = "--retry-delay takes a number of seconds from 0";
    const QByteArray throttle = "The throttle is given as N/MINUTES";
    const struct {
        // A reference to one of the three argument lists above, which therefore have to outlive
        // the table.
        const QStringList &command;
        QString option, value;
        QByteArray error;
    } cases[] = {
        {send, "--port", "82026", port},           {send, "--port", "65536", port},
        {send, "--port", "0", port},               {send, "--port", "-25", port},
        {test, "--port", "82026", port},           {send, "--greeting-timeout", "nan", greeting},
        {send, "--greeting-timeout", "inf", greeting}, {send, "--greeting-timeout", "0", greeting},
        {test, "--greeting-timeout", "NaN", greeting}, {send, "--retry-delay", "nan", delay},
        {send, "--retry-delay", "-inf", delay},    {send, "--retry-delay", "-1", delay},
        {send, "--throttle", "5/nan", throttle},   {send, "--throttle", "5/inf", throttle},
        {send, "--throttle", "5/0", throttle},     {send, "--throttle", "0/10", throttle},
        {send, "--retries", "0", "--retries counts the tries of a contact, at least 1"},
        {signIn, "--timeout", "nan", "--timeout takes a number of seconds above 0"},
        {signIn, "--timeout", "inf", "--timeout takes a number of seconds above 0"},
    };
    for (const auto &c : cases) {
        const QStringList args = c.command + QStringList{c.option, c.value};
        const ProcessResult r = runCli(args, 20000);
        const std::string what = (c.command.first() + u' ' + c.option + u' ' + c.value).toStdString();
        EXPECT_EQ(r.exitCode, 1) << what << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << what << ": " << r.err.toStdString();
        // Looked for exactly as typed, so "NaN" has to come back with its capitals and not as a
        // number printed anew.
        EXPECT_TRUE(r.err.contains(c.value.toUtf8())) << what << ": the value is named";
        EXPECT_TRUE(r.out.isEmpty()) << what;
    }
}

// The headless connection test: STARTTLS on a port other than 587 with
// XOAUTH2 from the environment; a plain connection refused before AUTH;
// --ssl keeps its older meaning on 587.
TEST(SendTaskCli, TestConnectionPrintsTheLogLinesAndSignsInWithAToken)
{
    SmtpTestServer smtp(tokenServer(QStringLiteral("tok-from-env-77")));
    // The port's value is the fifth entry, index 4, and is replaced by position further down; an
    // argument put in before it would break that.
    const QStringList base{QStringLiteral("test-connection"), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"),          QString::number(smtp.port()), QStringLiteral("--user"),
                           QStringLiteral("me@example.com"),  QStringLiteral("--to"),       QStringLiteral("bob@example.org")};
    // SSL_CERT_FILE tells OpenSSL in the child process which authority to accept, since the
    // server's certificate comes from the test's own.
    const QStringList env{QStringLiteral("TEST_TOKEN=tok-from-env-77"), QStringLiteral("SSL_CERT_FILE=") + SmtpTestServer::caFile()};
    const ProcessResult ok = runCli(base + QStringList{"--security", "starttls", "--oauth-token-env", "TEST_TOKEN"}, 60000, env);
    EXPECT_EQ(ok.exitCode, 0) << ok.out.toStdString() << ok.err.toStdString();
    // An object without a "line" key adds an empty text here, which does not disturb the search
    // for "Success!".
    QStringList lines;
    for (const QJsonObject &l : jsonLines(ok.out))
        lines << l.value(QStringLiteral("line")).toString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Success!"))) << qPrintable(lines.join(u'|'));
    // 32 * 1024 * 1024 bytes, printed as a plain number in the last object.
    EXPECT_EQ(jsonLines(ok.out).last().value(QStringLiteral("size_limit")).toInteger(), 33554432)
        << "the server's SIZE, for check --size-limit";
    EXPECT_FALSE(ok.out.contains("tok-from-env-77"));
    ASSERT_EQ(smtp.receivedMessages().size(), 1);
    EXPECT_TRUE(smtp.receivedMessages()[0].tls);
    EXPECT_EQ(smtp.receivedMessages()[0].authUser, QStringLiteral("me@example.com"));
    // One entry means one try: no other method was attempted before XOAUTH2.
    EXPECT_EQ(smtp.authAttempts(), QStringList{"XOAUTH2"});

    SmtpTestServer::Options p;
    p.user = QStringLiteral("me@example.com");
    p.password = QStringLiteral("pw-in-env");
    SmtpTestServer plain(p);
    QStringList plainArgs = base;
    // Points the same command at the second server, which takes a password and offers no
    // encryption here.
    plainArgs[4] = QString::number(plain.port());
    plainArgs << QStringLiteral("--security") << QStringLiteral("none") << QStringLiteral("--password-env")
              << QStringLiteral("TEST_PW");
    const ProcessResult refused = runCli(plainArgs, 60000, {QStringLiteral("TEST_PW=pw-in-env")});
    // 2 and not 1: the command is in order, and the refusal comes once the connection turns out
    // not to be encrypted.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.contains("not encrypted")) << refused.out.toStdString();
    // The advice names this program's options, not the windows' fields.
    EXPECT_TRUE(refused.out.contains("--security starttls") && refused.out.contains("--allow-plain-auth"))
        << refused.out.toStdString();
    EXPECT_FALSE(refused.out.contains("Setup")) << refused.out.toStdString();
    // The server saw no AUTH command, so the password was never put on the wire.
    EXPECT_TRUE(plain.authAttempts().isEmpty());
    const ProcessResult allowed =
        runCli(plainArgs + QStringList{"--allow-plain-auth"}, 60000, {QStringLiteral("TEST_PW=pw-in-env")});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.out.toStdString();
    // One message after two runs also shows that the refused run delivered none.
    EXPECT_EQ(plain.receivedMessages().size(), 1);

    // Both options choose the kind of encryption, so giving them together is an error in the
    // command, with exit code 1.
    const ProcessResult both = runCli(base + QStringList{"--ssl", "--security", "none"});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_TRUE(both.err.contains("--security")) << both.err.toStdString();
}

// A whole job through STARTTLS away from 587, signed in with XOAUTH2.
TEST(SendTaskCli, SendsAJobOverStartTlsWithATokenFromTheEnvironment)
{
    SmtpTestServer smtp(tokenServer(QStringLiteral("job-token-41")));
    const QString dir = makeTempSubdir();
    QStringList args = jobArgs(dir, 3);
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--security")
         << QStringLiteral("starttls") << QStringLiteral("--user") << QStringLiteral("me@example.com")
         << QStringLiteral("--oauth-token-env") << QStringLiteral("JOB_TOKEN") << QStringLiteral("--journal")
         << dir + QStringLiteral("/report.csv");
    const ProcessResult r = runCli(args, 60000, {QStringLiteral("JOB_TOKEN=job-token-41")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const auto mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 3);
    for (const auto &m : mail) {
        EXPECT_TRUE(m.tls);
        EXPECT_EQ(m.authUser, QStringLiteral("me@example.com"));
    }
    // Three messages but a single entry, so the connection that signed in is used for all of them.
    EXPECT_EQ(smtp.authAttempts(), QStringList{"XOAUTH2"}) << "one sign-in for the whole job";
    EXPECT_FALSE(r.out.contains("job-token-41"));
    EXPECT_FALSE(r.err.contains("job-token-41"));
    // The journal stays on disk after the job, so it is searched for the token as well as the two
    // output streams.
    EXPECT_FALSE(readFile(dir + QStringLiteral("/report.csv")).contains("job-token-41"));
}

TEST(SendTaskCli, ATestMessageGoesOnlyToTheTestAddressWithTheContactsLetter)
{
    SmtpTestServer smtp;
    QStringList args = jobArgs(makeTempSubdir(), 3);
    // The row number has to stay the last argument, because the second half of the test overwrites
    // it through args.last().
    args << QStringLiteral("--port") << QString::number(smtp.port()) << QStringLiteral("--user")
         << QStringLiteral("me@example.com") << QStringLiteral("--test-to") << QStringLiteral("check@example.com")
         << QStringLiteral("--row") << QStringLiteral("2");
    const ProcessResult r = runCli(args, 60000);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Compared as raw text, so the blank after the colon is part of what is checked.
    EXPECT_TRUE(r.out.contains("{\"line\": \"Success!\"}")) << r.out.toStdString();
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0].rcptTos, QStringList{QStringLiteral("check@example.com")});
    const QJsonObject parsed = parseWithPython(mail[0].data);
    EXPECT_EQ(headerOf(parsed, QStringLiteral("Subject")), QStringLiteral("[TEST] For P2"));
    EXPECT_TRUE(htmlOf(parsed).contains(QStringLiteral("Dear P2"))) << htmlOf(parsed).toStdString();

    // Turns --row 2 into --row 9, while the list has three rows. The command is well formed, so
    // this ends with 2, and the message count below stays at 1.
    args.last() = QStringLiteral("9");
    const ProcessResult missing = runCli(args, 60000);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.out.contains("no row 9")) << missing.out.toStdString();
    EXPECT_EQ(smtp.receivedMessages().size(), 1);
}

// The answer that ends a sign-in gets its page before the program ends, and
// what the provider said reaches the terminal with its control characters
// replaced: ESC and BEL could otherwise drive the terminal.
TEST(SendTaskCli, ADeniedSignInShowsThePageAndPrintsNoControlCharacters)
{
    QProcess signIn;
    // These provider addresses need not exist: the test answers in the browser's place, and with a
    // denial there is no code to exchange for a token.
    signIn.start(cliPath(), {QStringLiteral("oauth-sign-in"), QStringLiteral("--user"), QStringLiteral("me@example.com"),
                             QStringLiteral("--authorization-url"), QStringLiteral("https://auth.example/authorize"),
                             QStringLiteral("--token-url"), QStringLiteral("https://auth.example/token"),
                             QStringLiteral("--client-id"), QStringLiteral("test-client"), QStringLiteral("--timeout"),
                             QStringLiteral("60")});
    // The program prints the address and keeps running while it waits for the answer, so the test
    // waits for a line and not for the end of the process. The program's own limit of 60 seconds
    // leaves time for that.
    ASSERT_TRUE(waitUntil([&] { return signIn.canReadLine(); }, 20000)) << signIn.readAllStandardError().toStdString();
    const QUrlQuery asked(
        QUrl(QJsonDocument::fromJson(signIn.readLine()).object().value(QStringLiteral("open")).toString()));
    // The redirect address is percent-encoded inside the query of the printed address and has to
    // be decoded in full before it can be used as an address itself.
    QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    // state has to come back unchanged, since it ties the answer to this sign-in. Decoded, the
    // description is ESC, "]0;owned", BEL, ESC, "[2JNo" and a carriage return: sequences that set
    // a terminal's title and clear its screen.
    back.setQuery(QStringLiteral("state=") + asked.queryItemValue(QStringLiteral("state"))
                  + QStringLiteral("&error=access_denied&error_description=%1B%5D0%3Bowned%07%1B%5B2JNo%0D"));
    QNetworkAccessManager browser;
    QNetworkReply *page = browser.get(QNetworkRequest(back));
    ASSERT_TRUE(waitUntil([page] { return page->isFinished(); }, 20000));
    EXPECT_EQ(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
    EXPECT_TRUE(page->readAll().contains("The sign-in was not completed.")) << page->errorString().toStdString();
    // The reply is the caller's to delete, and its text has been read by now.
    delete page;
    ASSERT_TRUE(signIn.waitForFinished(30000));
    EXPECT_EQ(signIn.exitCode(), 2);
    const QByteArray err = signIn.readAllStandardError();
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. Each of the four control
    // characters becomes one, so BEL and ESC give two in a row, and the printable rest of the
    // sequences stays readable.
    EXPECT_TRUE(err.contains("The sign-in was denied: \xEF\xBF\xBD]0;owned\xEF\xBF\xBD\xEF\xBF\xBD[2JNo\xEF\xBF\xBD."))
        << err.toStdString();
    // The carriage return is included because it would let later text overwrite the start of the
    // line.
    for (const char control : {'\x1b', '\x07', '\r'})
        EXPECT_FALSE(err.contains(control)) << int(control);
}

// The command-line sign-in: the address to open is printed, the browser's
// answer comes back to the program, and later tests renew from the kept
// token, keeping each new one a rotating provider hands out (it withdraws the
// old one, so a second test fails unless the first kept the new token).
TEST(SendTaskCli, SignsInOnceAndRenewsFromTheKeptToken)
{
    // The access token handed out here is the one the SMTP server accepts, so a connection test
    // can succeed only with a token that came from this provider.
    OAuthTestServer::Options ao{QStringLiteral("test-client"), QStringLiteral("at-cli-5"), {}, false};
    ao.rotate = true;
    OAuthTestServer auth(ao);
    SmtpTestServer smtp(tokenServer(QStringLiteral("at-cli-5")));
    const QString user = QStringLiteral("me@example.com");

    QProcess signIn;
    // Starts from the test's own environment and adds to it, so that the child also inherits
    // XDG_CONFIG_HOME and keeps its sign-in where the test looks for it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSL_CERT_FILE"), SmtpTestServer::caFile());
    signIn.setProcessEnvironment(env);
    signIn.start(cliPath(), {QStringLiteral("oauth-sign-in"), QStringLiteral("--user"), user,
                             QStringLiteral("--authorization-url"), auth.url(QStringLiteral("/authorize")),
                             QStringLiteral("--token-url"), auth.url(QStringLiteral("/token")),
                             QStringLiteral("--scope"), QStringLiteral("smtp offline_access"),
                             QStringLiteral("--client-id"), QStringLiteral("test-client"),
                             QStringLiteral("--timeout"), QStringLiteral("60")});
    ASSERT_TRUE(waitUntil([&] { return signIn.canReadLine(); }, 20000)) << signIn.readAllStandardError().toStdString();
    const QUrl open(QJsonDocument::fromJson(signIn.readLine()).object().value(QStringLiteral("open")).toString());
    ASSERT_EQ(QUrlQuery(open).queryItemValue(QStringLiteral("client_id")), QStringLiteral("test-client"));
    // Stands in for the user agreeing in the browser, and gives the address the browser is then
    // sent back to.
    const QUrl back = OAuthTestServer::consent(open);
    // The answer must lead to this machine, where the program is listening for it.
    ASSERT_EQ(back.host(), QStringLiteral("127.0.0.1"));
    QNetworkAccessManager browser;
    QNetworkReply *page = browser.get(QNetworkRequest(back));
    ASSERT_TRUE(waitUntil([page] { return page->isFinished(); }, 20000));
    EXPECT_EQ(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    delete page;
    ASSERT_TRUE(signIn.waitForFinished(30000));
    EXPECT_EQ(signIn.exitCode(), 0) << signIn.readAllStandardError().toStdString();
    EXPECT_TRUE(signIn.readAllStandardOutput().contains("{\"signed_in\": \"me@example.com\"}"));

    // Read by the test process after the program has ended, so the sign-in must have reached the
    // disk. The refresh token is noted now, to tell later whether it was replaced.
    const std::optional<TSvrOAuth> kept = LoadSignIn(user);
    ASSERT_TRUE(kept.has_value());
    const QString first = kept->RefreshToken;
    const QString conf = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarvolo Home Edition/cli-sign-ins.conf");
    EXPECT_FALSE(readFile(conf).contains(first.toUtf8())) << "kept protected, never in clear";
    // On Unix, Qt reports the current user's rights in the User flags besides the Owner flags.
    // Masking them out leaves owner, group and others, of which only the owner's read and write
    // may be set.
    EXPECT_EQ(QFile::permissions(conf) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner)
        << "only its user may read it";

    // Ends with --user and no value, so that each run below can append the address it is for.
    const QStringList test{QStringLiteral("test-connection"), QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"), QString::number(smtp.port()), QStringLiteral("--security"),
                           QStringLiteral("starttls"), QStringLiteral("--oauth-stored"), QStringLiteral("--to"),
                           QStringLiteral("bob@example.org"), QStringLiteral("--user")};
    const QStringList caEnv{QStringLiteral("SSL_CERT_FILE=") + SmtpTestServer::caFile()};
    // The first run withdraws the token from the sign-in and receives another. The second run
    // works only if that one was kept, so a single pass would not show it.
    for (int i = 0; i < 2; ++i) {
        const ProcessResult r = runCli(test + QStringList{user}, 60000, caEnv);
        EXPECT_EQ(r.exitCode, 0) << i << r.out.toStdString() << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(first.toUtf8()) || r.out.contains("at-cli-5"));
    }
    EXPECT_EQ(smtp.receivedMessages().size(), 2);
    // 1 for the code and 2 for the renewals, which also means that an access token is not carried
    // over from one run to the next.
    EXPECT_EQ(auth.tokenRequests(), 3) << "the code, then one renewal per test";
    EXPECT_NE(LoadSignIn(user)->RefreshToken, first);

    // Withdrawn by the provider: the test says how to sign in again here.
    auth.revokeRefreshTokens();
    // The sign-in is still kept here but the provider no longer honours it. That shows only when
    // renewing, so the test ends with 2 and its advice is among the output lines.
    const ProcessResult withdrawn = runCli(test + QStringList{user}, 60000, caEnv);
    EXPECT_EQ(withdrawn.exitCode, 2);
    EXPECT_TRUE(withdrawn.out.contains("Run tarvolo-cli oauth-sign-in for me@example.com again."))
        << withdrawn.out.toStdString();

    // Nothing was ever kept for this address, which is known without asking the provider: exit
    // code 1, with the hint on standard error.
    const ProcessResult nobody = runCli(test + QStringList{QStringLiteral("other@example.com")}, 60000, caEnv);
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_TRUE(nobody.err.contains("oauth-sign-in")) << nobody.err.toStdString();
}
