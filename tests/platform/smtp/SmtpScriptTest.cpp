// Protocol-level conversations with a scripted server: the server says its
// lines, the client must say what the script expects. For the rows no real
// server produces on request.

#include "platform/smtp/SmtpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace {

// One exchange: run() waits for expect, sends reply, then ends the script if close is set. A step
// without a reply keeps the server silent while the client goes on writing, so a later step can
// answer several commands at once, as DATA does with "250 ok\r\n250 ok\r\n354 go\r\n" for MAIL,
// RCPT and itself.
struct Step {
    // The line the client must send next; "" = none, "<body>" = a message up
    // to its final dot, "<eof>" = the client closes without another line.
    QByteArray expect;
    // Goes out exactly as written, so a row supplies its own \r\n and can append a reply that no
    // command asked for, such as a 421 behind the EHLO reply.
    QByteArray reply; // sent after that (may hold several lines)
    bool close = false;
};

// One connection on 127.0.0.1, played from a script on a thread of its own.
class ScriptedServer
{
public:
    // Binding and listening are done before the constructor returns, so port() is valid at once
    // and a client that connects before run() reaches accept() is held in the listen backlog.
    explicit ScriptedServer(QList<Step> script) : m_script(std::move(script))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so sin_port is 0 and the kernel picks a free port; tests running side by side
        // cannot collide on a fixed number.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listen, 1) != 0)
            throw std::runtime_error("cannot listen");
        // Asks which port the kernel chose; it comes back in network byte order, hence the ntohs()
        // below.
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last because run() uses m_listen and m_script. From here on m_in, m_body and
        // m_problems belong to this thread until it is joined.
        m_thread = std::thread([this] { run(); });
    }
    ~ScriptedServer()
    {
        // Destroying a std::thread that is still joinable calls std::terminate, so a test that
        // ends without problems() is joined here. The listening socket is closed after the join
        // because run() may still be polling it.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    quint16 port() const { return m_port; }
    // Call after the client is done: waits for the script's end.
    QStringList problems()
    {
        // The join is also what makes m_problems readable without a lock. The joinable() test
        // allows for an earlier join, as joining twice throws.
        if (m_thread.joinable())
            m_thread.join();
        return m_problems;
    }
    QByteArray body() const { return m_body; }

private:
    bool waitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        // Ten seconds bound each wait of the script, so a client that says nothing cannot hang the
        // test run. poll() also returns 1 when the peer has hung up; the recv() that follows then
        // returns 0.
        return ::poll(&p, 1, 10000) == 1;
    }
    bool readLine(QByteArray &line)
    {
        for (;;) {
            // Looks in m_in before touching the socket, because pipelined commands may arrive in
            // one read and the bytes past the first line must stay for the next call. With
            // "MAIL\r\nDATA\r\n" buffered, nl is 4, the line is "MAIL", six bytes are removed, and
            // the next call returns "DATA" without a recv().
            const qsizetype nl = m_in.indexOf("\r\n");
            if (nl >= 0) {
                line = m_in.left(nl);
                m_in.remove(0, nl + 2);
                return true;
            }
            if (!waitReadable(m_fd))
                return false;
            char buf[4096];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            // Zero is an orderly close by the client, a negative value an error such as a reset.
            // Both end the reading, and a partial line left in m_in is not handed out.
            if (n <= 0)
                return false;
            m_in.append(buf, n);
        }
    }
    void run()
    {
        // Polled first because accept() alone would block without limit if the client never
        // connected, and the join in the test would block with it.
        if (!waitReadable(m_listen)) {
            m_problems << "no connection";
            return;
        }
        m_fd = ::accept(m_listen, nullptr, nullptr);
        for (const Step &step : m_script) {
            // Satisfied when readLine() comes back without a line. A line that does arrive is
            // reported, which is how a row catches a command the client should not have sent.
            if (step.expect == "<eof>") {
                QByteArray line;
                if (readLine(line))
                    m_problems
                        << QStringLiteral("expected the client to close, got \"%1\"").arg(QString::fromUtf8(line));
            } else if (step.expect == "<body>") {
                QByteArray line;
                // A lone dot ends the message, as in SMTP's DATA phase. Lines get their \r\n back
                // but are otherwise kept as sent, so a doubled leading dot would stay doubled.
                while (readLine(line) && line != ".")
                    m_body += line + "\r\n";
            } else if (!step.expect.isEmpty()) {
                QByteArray line;
                if (!readLine(line)) {
                    m_problems << QStringLiteral("expected \"%1\", got nothing").arg(QString::fromUtf8(step.expect));
                    break;
                }
                // A wrong line stops the script, since the later steps would be compared with the
                // wrong lines and add follow-on errors. Leaving the loop closes the socket, so the
                // client is not left waiting for a reply.
                if (line != step.expect) {
                    m_problems << QStringLiteral("expected \"%1\", got \"%2\"")
                                      .arg(QString::fromUtf8(step.expect), QString::fromUtf8(line));
                    break;
                }
            }
            // MSG_NOSIGNAL matters when the client has already closed: send() then fails with
            // EPIPE instead of raising SIGPIPE, which would end the whole test program.
            if (!step.reply.isEmpty())
                ::send(m_fd, step.reply.constData(), size_t(step.reply.size()), MSG_NOSIGNAL);
            if (step.close)
                break;
        }
        ::close(m_fd);
    }

    QList<Step> m_script;
    int m_listen = -1;
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    // Bytes received but not yet taken as lines, carried over from step to step.
    QByteArray m_in;
    QByteArray m_body;
    QStringList m_problems;
};

struct ScriptCase {
    const char *name;
    // The scripted server speaks plain text throughout, so the StartTls rows end before a
    // handshake could take place.
    SmtpSettings::Tls tls;
    QStringList recipients;
    QList<Step> script;
    // What the client reports: "" = success of connect and send.
    const char *error;
    // Compared before the test itself disconnects, so it tells whether the client gave up the
    // connection on its own.
    bool connectedAfter;
};

const QByteArray kGreeting = "220 test.example ESMTP\r\n";
const QByteArray kEhlo = "EHLO client.test";
// A hyphen after 250 announces another line, a space marks the last one. PIPELINING allows MAIL,
// RCPT and DATA to go out without waiting in between; kEhloPlain lacks it, so there the client
// must take the commands one at a time.
const QByteArray kEhloPipelining = "250-test.example\r\n250-PIPELINING\r\n250 8BITMIME\r\n";
const QByteArray kEhloPlain = "250-test.example\r\n250 8BITMIME\r\n";

class SmtpScript : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(SmtpScript, Conversation)
{
    const ScriptCase &c = GetParam();
    ScriptedServer server(c.script);
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.tls = c.tls;
    s.heloName = QStringLiteral("client.test");
    // Well below the server's ten-second wait, so the client is the one to give up on a silent
    // server. The "1.5 seconds" in the SilentServerTimesOut row is this value and must change with
    // it.
    s.timeoutLimitMs = 1500;
    SmtpClient client(s);
    QString error;
    // Both calls share one try because a row may fail in either; error stays empty when neither
    // throws, which is what "" in a row stands for.
    try {
        client.connectToHost();
        client.send(QStringLiteral("from@example.com"), c.recipients, "Subject: x\r\n\r\nbody\r\n");
    } catch (const SmtpError &e) {
        error = e.message();
    }
    EXPECT_EQ(error, QString::fromUtf8(c.error));
    EXPECT_EQ(client.isConnected(), c.connectedAfter);
    // Must come before problems(): a script waiting at "<eof>" would otherwise sit out its poll
    // while the test waits for the thread.
    client.disconnectFromHost();
    EXPECT_EQ(server.problems(), QStringList());
}

QStringList kOneRecipient() { return {QStringLiteral("to@example.org")}; }

// The script has one AUTH step for three send() calls. A second AUTH would arrive at the "<eof>"
// step and be reported there, so both the repeated error and the silence on the wire are tested.
TEST(SmtpScriptLogin, RefusedCredentialsAreNotSentAgain)
{
    // "\0me\0wrong" in base64; a second message must fail with the same words
    // without another AUTH, and a temporary refusal would be tried again.
    ScriptedServer server({{"", kGreeting},
                           {kEhlo, "250-test.example\r\n250 AUTH PLAIN\r\n"},
                           {"AUTH PLAIN AG1lAHdyb25n", "535 5.7.8 Error: authentication failed\r\n"},
                           {"<eof>"}});
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.heloName = QStringLiteral("client.test");
    s.user = QStringLiteral("me");
    s.password = QStringLiteral("wrong");
    s.allowPlainAuth = true;
    s.timeoutLimitMs = 1500;
    SmtpClient client(s);
    // Outside the try, so an exception here fails the test: the refusal has to surface in send(),
    // not while connecting.
    client.connectToHost();
    for (int i = 0; i < 3; ++i) {
        try {
            client.send(QStringLiteral("from@example.com"), kOneRecipient(), "Subject: x\r\n\r\nbody\r\n");
            ADD_FAILURE() << "sent with refused credentials";
        } catch (const SmtpError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Authentication failed: 535 5.7.8 Error: authentication failed"));
            EXPECT_EQ(e.replyCode(), 535);
        }
    }
    client.disconnectFromHost();
    EXPECT_EQ(server.problems(), QStringList());
}

const QStringList kOne{QStringLiteral("to@example.org")};
// With two recipients the pipelining client is expected to stop after the last RCPT: the three 250
// replies answer MAIL and both RCPTs, and DATA follows as a step with a reply of its own.
const QStringList kTwo{QStringLiteral("to@example.org"), QStringLiteral("cc@example.org")};

// Replies match commands in order. In PipelinedRefusalIsFollowedByRset the 250 answers MAIL, both
// 550 lines answer RCPT and the 554 answers DATA; the RCPT refusal is the one reported. When DATA
// gets a 354 although the recipient was refused, the client must close, as a final dot would
// submit a message. In the size row the message counts 10+2 bytes of header, 2 for the blank line
// and 4+2 of body: 20 against a limit of 19.
INSTANTIATE_TEST_SUITE_P(
    Rows, SmtpScript,
    ::testing::Values(
        ScriptCase{"PipelinedSingleRecipient",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, kEhloPipelining},
                    // all three before any reply is read
                    {"MAIL FROM:<from@example.com>"},
                    {"RCPT TO:<to@example.org>"},
                    {"DATA", "250 ok\r\n250 ok\r\n354 go\r\n"},
                    {"<body>", "250 queued\r\n"}},
                   "",
                   true},
        ScriptCase{"PipelinedTwoRecipientsWaitBeforeData",
                   SmtpSettings::Tls::None,
                   kTwo,
                   {{"", kGreeting},
                    {kEhlo, kEhloPipelining},
                    {"MAIL FROM:<from@example.com>"},
                    {"RCPT TO:<to@example.org>"},
                    {"RCPT TO:<cc@example.org>", "250 ok\r\n250 ok\r\n250 ok\r\n"},
                    {"DATA", "354 go\r\n"},
                    {"<body>", "250 queued\r\n"}},
                   "",
                   true},
        ScriptCase{"EhloRefusedThenHeloAndOneCommandAtATime",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, "500 5.5.1 unrecognized command\r\n"},
                    {"HELO client.test", "250 test.example\r\n"},
                    {"MAIL FROM:<from@example.com>", "250 ok\r\n"},
                    {"RCPT TO:<to@example.org>", "250 ok\r\n"},
                    {"DATA", "354 go\r\n"},
                    {"<body>", "250 queued\r\n"}},
                   "",
                   true},
        ScriptCase{"ServerClosingWith421MidSession",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, kEhloPlain},
                    {"MAIL FROM:<from@example.com>", "421 4.3.2 Service shutting down\r\n", true}},
                   "The server closed the connection: 421 4.3.2 Service shutting down",
                   false},
        ScriptCase{"IdleConnectionClosedWith421",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting}, {kEhlo, kEhloPlain + "421 4.4.2 idle for too long\r\n", true}},
                   "The server closed the connection: 421 4.4.2 idle for too long",
                   false},
        ScriptCase{"PipelinedRefusalIsFollowedByRset",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, kEhloPipelining},
                    {"MAIL FROM:<from@example.com>"},
                    {"RCPT TO:<to@example.org>"},
                    {"DATA", "250 ok\r\n550-5.1.1 <to@example.org>: user unknown\r\n550 5.1.1 see the docs\r\n"
                             "554 5.5.1 no valid recipients\r\n"},
                    {"RSET", "250 ok\r\n"}},
                   "RCPT TO refused: 550 5.1.1 <to@example.org>: user unknown 5.1.1 see the docs",
                   true},
        ScriptCase{"MessageRefusedAfterTheDotIsFollowedByRset",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, kEhloPlain},
                    {"MAIL FROM:<from@example.com>", "250 ok\r\n"},
                    {"RCPT TO:<to@example.org>", "250 ok\r\n"},
                    {"DATA", "354 go\r\n"},
                    {"<body>", "554 5.7.1 spam\r\n"},
                    {"RSET", "250 ok\r\n"}},
                   "Message refused: 554 5.7.1 spam",
                   true},
        ScriptCase{"DataAcceptedAfterARefusedRecipientClosesTheConnection",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, kEhloPipelining},
                    {"MAIL FROM:<from@example.com>"},
                    {"RCPT TO:<to@example.org>"},
                    {"DATA", "250 ok\r\n550 5.1.1 unknown\r\n354 go\r\n"}},
                   "RCPT TO refused: 550 5.1.1 unknown (the connection was closed to stop the message)",
                   false},
        ScriptCase{"DataPipelinedBehindStartTls220",
                   SmtpSettings::Tls::StartTls,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, "250-test.example\r\n250 STARTTLS\r\n"},
                    {"STARTTLS", "220 go ahead\r\n250-injected\r\n250 AUTH PLAIN\r\n"}},
                   "127.0.0.1 sent data before the TLS handshake; the connection was closed.",
                   false},
        ScriptCase{"StartTlsRefused",
                   SmtpSettings::Tls::StartTls,
                   kOne,
                   {{"", kGreeting},
                    {kEhlo, "250-test.example\r\n250 STARTTLS\r\n"},
                    {"STARTTLS", "454 4.7.0 TLS not available\r\n"}},
                   "STARTTLS refused: 454 4.7.0 TLS not available",
                   false},
        ScriptCase{"MessageLargerThanTheServersSizeIsNotBegun",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting}, {kEhlo, "250-test.example\r\n250 SIZE 19\r\n"}, {"<eof>"}},
                   "The message of 20 bytes is larger than the server's limit of 19 bytes; it was not sent.",
                   true},
        ScriptCase{"GreetingRefused",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", "554 5.3.2 no service for you\r\n"}},
                   "127.0.0.1 refused the connection: 554 5.3.2 no service for you",
                   false},
        ScriptCase{"NotAnSmtpServer",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", "SSH-2.0-OpenSSH_9.2\r\n"}},
                   "The server sent a line that is not an SMTP reply: \"SSH-2.0-OpenSSH_9.2\"",
                   false},
        ScriptCase{"SilentServerTimesOut",
                   SmtpSettings::Tls::None,
                   kOne,
                   {{"", kGreeting}, {kEhlo, kEhloPlain}, {"MAIL FROM:<from@example.com>", ""}, {"<eof>"}},
                   "No reply from 127.0.0.1 within 1.5 seconds while waiting for the reply to MAIL FROM.",
                   false}),
    [](const auto &info) { return std::string(info.param.name); });

// Two messages, the second's envelope going out behind the first's final
// dot. The script holds its replies until every line of the write is in, so
// a client that waited for the 250 first would hang there.
struct AheadCase {
    const char *name;
    // Used twice, for the envelope announced with the first message and for the second message's
    // own send().
    QStringList nextRecipients;
    QList<Step> script; // after the greeting and EHLO
    // What happens between the two messages: nothing, a checkConnected() while the second's
    // replies may be waiting, or giving up the envelope sent ahead. With Drop no second send() is
    // made, so secondError is not looked at.
    enum Between { Nothing, Check, Drop } between;
    // What each send() reports ("" = success; a leading part of the text).
    const char *firstError;
    const char *secondError;
    bool connectedAfter;
};

class SmtpAhead : public ::testing::TestWithParam<AheadCase>
{
};

// The body step has no reply. The verdict on the first message is held back until the second's
// DATA, or its last RCPT, has arrived.
const QList<Step> kFirstUpToItsDot{{"MAIL FROM:<from@example.com>"},
                                   {"RCPT TO:<to@example.org>"},
                                   {"DATA", "250 ok\r\n250 ok\r\n354 go\r\n"},
                                   {"<body>"}};
// Four replies to three lines: "250 queued 1" settles the first message's body, then come MAIL,
// RCPT and the 354 for the second's DATA.
const QList<Step> kSecondAheadTaken{{"MAIL FROM:<from@example.com>"},
                                    {"RCPT TO:<b@example.org>"},
                                    {"DATA", "250 queued 1\r\n250 ok\r\n250 ok\r\n354 go\r\n"}};

// Nothing when expected is empty, else an error beginning with it.
void expectError(const QString &error, const char *expected)
{
    // Needs its own branch because every string starts with the empty one, so the prefix test
    // below would accept whatever error came.
    if (*expected == '\0')
        EXPECT_EQ(error, QString());
    else
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(expected))) << error.toStdString();
}

// The second's recipient refused: RSET, and the client closes at the end.
const QList<Step> kSecondAheadRefusedAndReset{
    {"MAIL FROM:<from@example.com>"},
    {"RCPT TO:<b@example.org>"},
    {"DATA", "250 queued 1\r\n250 ok\r\n550 5.1.1 unknown\r\n554 no recipients\r\n"},
    {"RSET", "250 ok\r\n"},
    {"<eof>"}};

TEST_P(SmtpAhead, Conversation)
{
    const AheadCase &c = GetParam();
    ScriptedServer server(QList<Step>{{"", kGreeting}, {kEhlo, kEhloPipelining}} + c.script);
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.heloName = QStringLiteral("client.test");
    s.timeoutLimitMs = 1500;
    SmtpClient client(s);
    const QByteArray first = "Subject: 1\r\n\r\nbody\r\n";
    const QByteArray second = "Subject: 2\r\n\r\nbody two\r\n";
    // Describes the second message before it is sent: the sender, recipients and size (24 bytes)
    // are those of the later send(), and the closing 1 is the last argument of that call too,
    // whereas the first message passes -1.
    const SmtpEnvelope next{QStringLiteral("from@example.com"), c.nextRecipients, second.size(), 1};
    const auto attempt = [](const std::function<void()> &send) {
        try {
            send();
        } catch (const SmtpError &e) {
            return e.message();
        }
        return QString();
    };
    client.connectToHost();
    bool waited = false;
    // The callback must have run by the time the first send() returns, also in the rows where that
    // message is refused or the connection is lost.
    client.setWhileOnTheWire([&waited] { waited = true; });
    const QString firstError = attempt(
        [&] { client.send(QStringLiteral("from@example.com"), kOne, first, -1, &next); });
    expectError(firstError, c.firstError);
    EXPECT_TRUE(waited);
    // The check may come across replies meant for the second message; it must neither take them
    // for a fault nor lose them, since the send() below still depends on them.
    if (c.between == AheadCase::Check)
        EXPECT_TRUE(client.checkConnected());
    // The row's script decides what dropping costs. After a 354 the server is waiting for a
    // message, so the connection has to be closed; after a refused recipient an RSET is enough and
    // the connection stays.
    if (c.between == AheadCase::Drop) {
        client.dropEnvelopeAhead();
        EXPECT_FALSE(client.hasEnvelopeAhead());
    } else {
        const QString secondError =
            attempt([&] { client.send(QStringLiteral("from@example.com"), c.nextRecipients, second, 1); });
        expectError(secondError, c.secondError);
    }
    EXPECT_EQ(client.isConnected(), c.connectedAfter);
    client.disconnectFromHost();
    EXPECT_EQ(server.problems(), QStringList());
}

const QStringList kB{QStringLiteral("b@example.org")};
const QStringList kBAndCopy{QStringLiteral("b@example.org"), QStringLiteral("copy@example.org")};

// The first message's outcome must not leak into the second's. In
// ARefusedMessageNeedsNoRsetBeforeTheNext the 554 belongs to the first body while 250, 250 and 354
// belong to the second envelope, which then goes through. With a copy recipient DATA is held back,
// so four replies come after the last RCPT: the first verdict, MAIL and two RCPTs. When the
// connection is lost, both messages fail, the second because there is no connection any more.
INSTANTIATE_TEST_SUITE_P(
    Rows, SmtpAhead,
    ::testing::Values(
        AheadCase{"OneRoundTripPerMessage",
                  kB,
                  kFirstUpToItsDot + kSecondAheadTaken + QList<Step>{{"<body>", "250 queued 2\r\n"}},
                  AheadCase::Nothing, "", "", true},
        AheadCase{"ReadByTheIdleCheckBeforeItsSend",
                  kB,
                  kFirstUpToItsDot + kSecondAheadTaken + QList<Step>{{"<body>", "250 queued 2\r\n"}},
                  AheadCase::Check, "", "", true},
        AheadCase{"LetGoAfter354ClosesWithoutABody",
                  kB,
                  kFirstUpToItsDot + kSecondAheadTaken + QList<Step>{{"<eof>"}},
                  AheadCase::Drop, "", "", false},
        AheadCase{"LetGoWhenRefusedIsReset",
                  kB,
                  kFirstUpToItsDot + kSecondAheadRefusedAndReset,
                  AheadCase::Drop, "", "", true},
        AheadCase{"ARefusedEnvelopeFailsOnlyItsMessageAfterRset",
                  kB,
                  kFirstUpToItsDot + kSecondAheadRefusedAndReset,
                  AheadCase::Nothing, "", "RCPT TO refused: 550 5.1.1 unknown", true},
        AheadCase{"CopiesWaitForTheirMessageBeforeData",
                  kBAndCopy,
                  kFirstUpToItsDot
                      + QList<Step>{{"MAIL FROM:<from@example.com>"},
                                    {"RCPT TO:<b@example.org>"},
                                    {"RCPT TO:<copy@example.org>", "250 queued 1\r\n250 ok\r\n250 ok\r\n250 ok\r\n"},
                                    {"DATA", "354 go\r\n"},
                                    {"<body>", "250 queued 2\r\n"}},
                  AheadCase::Check, "", "", true},
        AheadCase{"ARefusedMessageNeedsNoRsetBeforeTheNext",
                  kB,
                  kFirstUpToItsDot
                      + QList<Step>{{"MAIL FROM:<from@example.com>"},
                                    {"RCPT TO:<b@example.org>"},
                                    {"DATA", "554 5.7.1 spam\r\n250 ok\r\n250 ok\r\n354 go\r\n"},
                                    {"<body>", "250 queued 2\r\n"}},
                  AheadCase::Nothing, "Message refused: 554 5.7.1 spam", "", true},
        AheadCase{"ALossAfterTheDotTakesTheEnvelopeWithIt",
                  kB,
                  kFirstUpToItsDot
                      + QList<Step>{{"MAIL FROM:<from@example.com>"}, {"RCPT TO:<b@example.org>"}, {"DATA", "", true}},
                  AheadCase::Nothing, "The connection to 127.0.0.1 was lost while waiting for the server to accept",
                  "Not connected to 127.0.0.1.", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
