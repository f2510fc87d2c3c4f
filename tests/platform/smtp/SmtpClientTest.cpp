// The client against an aiosmtpd server on 127.0.0.1.

#include "platform/smtp/SmtpClient.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace {

using Mode = SmtpTestServer::Mode;
using Tls = SmtpSettings::Tls;

// Holds a dot in each place where stuffing matters: on the first line, alone on a line and
// doubled. It ends in CRLF, so nothing has to be added before the closing dot and the received
// data can be compared with it byte for byte.
const QByteArray kMessage = ".A dot on the first line\r\n"
                            "Subject: test\r\n"
                            "\r\n"
                            "Hello,\r\n"
                            ".\r\n"
                            "..two dots\r\n"
                            "end.\r\n";

// The server has to be running before this is called, because its port is read here. Credentials
// that are left out stay empty. Tests that need other values change the returned copy before they
// build the client from it.
SmtpSettings settingsFor(const SmtpTestServer &server, Tls tls, const QString &user = {}, const QString &password = {})
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.tls = tls;
    s.user = user;
    s.password = password;
    s.allowPlainAuth = true; // the cases below that refuse it say so
    s.heloName = QStringLiteral("client.example.test");
    s.timeoutLimitMs = 20000;
    return s;
}

// Hands back the error text so that the caller can check its wording. If f throws nothing, the
// test is marked as failed but carries on with an empty string, and later checks on the text then
// fail as well. An exception of another type is not caught here.
QString expectSmtpError(const std::function<void()> &f)
{
    try {
        f();
    } catch (const SmtpError &e) {
        return e.message();
    }
    ADD_FAILURE() << "no SmtpError";
    return {};
}

TEST(SmtpClient, PlainSessionDeliversExactBytesAndKeepsTheConnection)
{
    SmtpTestServer server;
    SmtpClient client(settingsFor(server, Tls::None));
    QStringList status;
    client.setStatusSink([&](const QString &line) { status << line; });
    client.connectToHost();
    ASSERT_TRUE(client.isConnected());
    EXPECT_FALSE(client.isEncrypted());
    EXPECT_TRUE(client.hasExtension("PIPELINING"));

    client.send(QStringLiteral("sender@example.com"), {QStringLiteral("one@example.org")}, kMessage);
    // The second message uses the same connection, with two recipients in one transaction and a
    // body that stops in the middle of a line.
    client.send(QStringLiteral("sender@example.com"),
                {QStringLiteral("two@example.org"), QStringLiteral("cc@example.org")},
                "Subject: second\r\n\r\nbody without final line break");
    // Quitting has to come before the status check below, since the last two expected lines are
    // about disconnecting.
    client.quit();
    EXPECT_FALSE(client.isConnected());

    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].data, kMessage); // dot-stuffing undone by the server gives the original back
    EXPECT_EQ(got[0].mailFrom, "sender@example.com");
    EXPECT_EQ(got[0].rcptTos, QStringList{"one@example.org"});
    EXPECT_EQ(got[0].helo, "client.example.test");
    EXPECT_FALSE(got[0].tls);
    EXPECT_EQ(got[1].rcptTos, (QStringList{"two@example.org", "cc@example.org"}));
    // The closing dot needs a line of its own, so the unfinished last line gets a CRLF, and the
    // server counts that as part of the data.
    EXPECT_EQ(got[1].data, "Subject: second\r\n\r\nbody without final line break\r\n");

    // Comparing the whole list also shows that the two sends add no status lines of their own.
    EXPECT_EQ(status, (QStringList{"Resolving hostname 127.0.0.1.", "Connecting to 127.0.0.1.", "Connected.",
                                   "Disconnecting.", "Disconnected."}));
}

// Each row pairs what the server speaks with what the client asks for. excludeAuth names the
// mechanisms that the server withholds: without LOGIN the client is expected to turn to PLAIN.
struct AuthCase {
    const char *name;
    Mode mode;
    Tls tls;
    QStringList excludeAuth;
    const char *expectedCommand; // as the transcript shows it
};

class SmtpAuth : public ::testing::TestWithParam<AuthCase>
{
};

TEST_P(SmtpAuth, LogsInOverTheAskedTransportWithoutRevealingThePassword)
{
    const AuthCase &c = GetParam();
    SmtpTestServer::trustTestCa();
    SmtpTestServer::Options o;
    o.mode = c.mode;
    o.user = QStringLiteral("alice");
    o.password = QStringLiteral("s3cret-pw");
    o.excludeAuth = c.excludeAuth;
    SmtpTestServer server(o);

    SmtpClient client(settingsFor(server, c.tls, QStringLiteral("alice"), QStringLiteral("s3cret-pw")));
    QStringList transcript;
    client.setTranscriptSink([&](const QString &line) { transcript << line; });
    client.connectToHost();
    // Only implicit TLS is encrypted straight after connecting. For StartTls this must still be
    // false, because the upgrade belongs to the first send; the check after that send then expects
    // encryption for both.
    EXPECT_EQ(client.isEncrypted(), c.tls == Tls::Implicit);
    client.send(QStringLiteral("alice@example.com"), {QStringLiteral("bob@example.org")}, kMessage);
    EXPECT_TRUE(client.isEncrypted() || c.tls == Tls::None);

    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].authUser, "alice");
    // The server's own view of the transport is checked too, so the test does not rest on what the
    // client says about itself.
    EXPECT_EQ(got[0].tls, c.tls != Tls::None);
    EXPECT_EQ(got[0].data, kMessage);

    const QString all = transcript.join(u'\n');
    // This looks for a complete transcript line, not a part of one. "C: AUTH LOGIN" therefore has
    // to stand alone, while the PLAIN rows expect the hidden marker on the same line as the
    // command.
    EXPECT_TRUE(transcript.contains(QString::fromLatin1(c.expectedCommand))) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("s3cret-pw")));
    // These are the forms in which a login travels: LOGIN sends name and password as separate
    // base64 strings, PLAIN sends one string with NUL separators. The length 16 is 1 + 5 + 1 + 9
    // and has to be given, since a plain C string would end at the first NUL.
    for (const QByteArray &secret : {QByteArray("s3cret-pw").toBase64(),
                                     QByteArray("\0alice\0s3cret-pw", 16).toBase64(), QByteArray("alice").toBase64()})
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("<hidden>")));
    if (c.tls == Tls::StartTls) {
        // Nothing about the login before the upgrade.
        const qsizetype startTls = transcript.indexOf(QStringLiteral("C: STARTTLS"));
        // indexOf gives -1 for a line that is absent, and -1 would pass the order check below, so
        // the presence of STARTTLS has to be settled first.
        ASSERT_GE(startTls, 0);
        EXPECT_LT(startTls, transcript.indexOf(QString::fromLatin1(c.expectedCommand)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpAuth,
    ::testing::Values(AuthCase{"PlainLogin", Mode::Plain, Tls::None, {}, "C: AUTH LOGIN"},
                      AuthCase{"StartTlsLogin", Mode::StartTls, Tls::StartTls, {}, "C: AUTH LOGIN"},
                      AuthCase{"ImplicitLogin", Mode::Tls, Tls::Implicit, {}, "C: AUTH LOGIN"},
                      AuthCase{"StartTlsPlainOnly", Mode::StartTls, Tls::StartTls, {"LOGIN"}, "C: AUTH PLAIN <hidden>"},
                      AuthCase{"ImplicitPlainOnly", Mode::Tls, Tls::Implicit, {"LOGIN"}, "C: AUTH PLAIN <hidden>"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SmtpClient, LargeMessageOverStartTlsArrivesWhole)
{
    SmtpTestServer::trustTestCa();
    SmtpTestServer::Options o;
    o.mode = Mode::StartTls;
    SmtpTestServer server(o);
    QByteArray message = "Subject: big\r\n\r\n";
    // Each row is 70 characters plus CRLF, so 72 bytes, or 73 where i is a multiple of 7 and a dot
    // comes first. The number in the row makes each line different, so a lost or repeated piece
    // shows up in the comparison. The loop stops once the message has reached 1 MiB.
    for (int i = 0; message.size() < 1024 * 1024; ++i)
        message += (i % 7 == 0 ? "." : "") + QByteArray::number(i).rightJustified(70, 'x') + "\r\n";
    SmtpClient client(settingsFor(server, Tls::StartTls));
    client.connectToHost();
    client.send(QStringLiteral("s@example.com"), {QStringLiteral("a@example.org")}, message);
    // A small message after the big one shows that client and server are still in step: leftover
    // bytes or an unread reply would upset this send.
    client.send(QStringLiteral("s@example.com"), {QStringLiteral("b@example.org")}, kMessage);
    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].tls);
    EXPECT_EQ(got[0].data.size(), message.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print two megabyte-long strings; the
    // size check above already reports the two lengths.
    EXPECT_TRUE(got[0].data == message);
    EXPECT_EQ(got[1].data, kMessage);
}

TEST(SmtpClient, WrongPasswordFailsTheSendWithTheServersWords)
{
    SmtpTestServer::Options o;
    o.user = QStringLiteral("alice");
    o.password = QStringLiteral("right");
    SmtpTestServer server(o);
    SmtpClient client(settingsFor(server, Tls::None, QStringLiteral("alice"), QStringLiteral("wrong-pw")));
    client.connectToHost(); // the login belongs to the first send
    const QString error = expectSmtpError(
        [&] { client.send(QStringLiteral("alice@example.com"), {QStringLiteral("b@example.org")}, kMessage); });
    // The text before the code is the client's, the 535 is the server's reply. Both have to reach
    // the user, but not the password that was tried.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Authentication failed: 535"))) << qPrintable(error);
    EXPECT_FALSE(error.contains(QStringLiteral("wrong-pw")));
    EXPECT_TRUE(server.receivedMessages().isEmpty());
}

TEST(SmtpClient, NoAuthWhenTheServerOffersNoUsableMechanism)
{
    SmtpTestServer server; // offers no AUTH at all
    SmtpClient client(settingsFor(server, Tls::None, QStringLiteral("alice"), QStringLiteral("pw")));
    client.connectToHost();
    client.send(QStringLiteral("alice@example.com"), {QStringLiteral("b@example.org")}, kMessage);
    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 1);
    // A user name and password alone do not make the login compulsory: where the server has no
    // AUTH, the message goes out without one. A configured token is treated more strictly, as the
    // last test shows.
    EXPECT_TRUE(got[0].authUser.isEmpty());
}

// The parameter says whether the server offers PIPELINING. A refusal has to look the same to the
// caller in both cases, although the replies are read at different moments.
class SmtpRejectedRecipient : public ::testing::TestWithParam<bool>
{
};

TEST_P(SmtpRejectedRecipient, IsReportedAndTheNextMessageGoesThroughTheSameConnection)
{
    SmtpTestServer::Options o;
    o.reject = {QStringLiteral("nobody@example.org")};
    // The option is the negative of the parameter: true means pipelining stays on.
    o.noPipelining = !GetParam();
    SmtpTestServer server(o);
    SmtpClient client(settingsFor(server, Tls::None));
    client.connectToHost();
    EXPECT_EQ(client.hasExtension("PIPELINING"), GetParam());

    const QString error = expectSmtpError(
        [&] { client.send(QStringLiteral("s@example.com"), {QStringLiteral("nobody@example.org")}, kMessage); });
    // The server's reply is quoted in full behind the name of the refused step, and the wording
    // may not depend on pipelining.
    EXPECT_EQ(error, "RCPT TO refused: 550 5.1.1 <nobody@example.org>: Recipient address rejected: User unknown");
    EXPECT_TRUE(client.isConnected());

    // One refused among several: nothing goes to the others either.
    expectSmtpError([&] {
        // The first recipient is acceptable to the server, yet the whole send fails. The
        // transaction has to be given up before any message text is accepted, or that recipient
        // would get a copy that the caller believes was not sent.
        client.send(QStringLiteral("s@example.com"),
                    {QStringLiteral("ok@example.org"), QStringLiteral("nobody@example.org")},
                    "Subject: partial\r\n\r\nx\r\n");
    });
    EXPECT_TRUE(client.isConnected());

    client.send(QStringLiteral("s@example.com"), {QStringLiteral("good@example.org")}, kMessage);
    const auto got = server.receivedMessages();
    // Of three sends only the last arrives, and with its own recipient alone, so nothing from the
    // two abandoned transactions leaked into it.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].rcptTos, QStringList{"good@example.org"});
    EXPECT_EQ(got[0].data, kMessage);
}

INSTANTIATE_TEST_SUITE_P(Pipelining, SmtpRejectedRecipient, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Pipelined" : "OneByOne"); });

TEST(SmtpClient, ServerThatDropsTheConnectionFailsTheNextSendAndCanBeReconnected)
{
    SmtpTestServer::Options o;
    // The server takes one message on a connection and then closes it.
    o.dropAfter = 1;
    SmtpTestServer server(o);
    SmtpClient client(settingsFor(server, Tls::None));
    client.connectToHost();
    client.send(QStringLiteral("s@example.com"), {QStringLiteral("a@example.org")}, kMessage);
    // The client notices the loss only when it next uses the connection, so it is the second send
    // that fails, not the first.
    const QString error = expectSmtpError(
        [&] { client.send(QStringLiteral("s@example.com"), {QStringLiteral("b@example.org")}, kMessage); });
    EXPECT_TRUE(error.contains(QStringLiteral("127.0.0.1"))) << qPrintable(error);
    EXPECT_FALSE(client.isConnected());
    // A further send does not reconnect by itself. It fails at once with a different text, and the
    // caller has to call connectToHost again.
    EXPECT_TRUE(expectSmtpError([&] {
                    client.send(QStringLiteral("s@example.com"), {QStringLiteral("b@example.org")}, kMessage);
                }).startsWith(QStringLiteral("Not connected")));

    client.connectToHost();
    client.send(QStringLiteral("s@example.com"), {QStringLiteral("c@example.org")}, kMessage);
    const auto got = server.receivedMessages();
    // The messages from before and after the reconnect are both there, while the two failed sends
    // in between left nothing behind.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[1].rcptTos, QStringList{"c@example.org"});
}

TEST(SmtpClient, ServerThatDropsTheConnectionAtDataLeavesTheClientDisconnected)
{
    SmtpTestServer::Options o;
    // Here the connection breaks inside a transaction and not between two messages, so the client
    // must neither report success nor believe it is still connected.
    o.dropAt = QStringLiteral("DATA");
    SmtpTestServer server(o);
    SmtpClient client(settingsFor(server, Tls::None));
    client.connectToHost();
    const QString error = expectSmtpError(
        [&] { client.send(QStringLiteral("s@example.com"), {QStringLiteral("a@example.org")}, kMessage); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("The connection to 127.0.0.1 was lost"))) << qPrintable(error);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(server.receivedMessages().isEmpty());
}

// cert selects the certificate that the server presents, and trustCa says whether the test
// authority counts as known. Between them they decide which part of the verification fails.
struct TlsFailureCase {
    const char *name;
    Mode mode;
    Tls tls;
    QString cert;
    bool trustCa;
    const char *expected; // part of the error text
};

class SmtpTlsFailure : public ::testing::TestWithParam<TlsFailureCase>
{
};

TEST_P(SmtpTlsFailure, NothingIsSentWithoutAVerifiedEncryptedConnection)
{
    const TlsFailureCase &c = GetParam();
    // The environment belongs to the whole process, so a row that needs an unknown authority has
    // to clear the variable, which an earlier test may have left set.
    if (c.trustCa)
        SmtpTestServer::trustTestCa();
    else
        qunsetenv("SSL_CERT_FILE");
    SmtpTestServer::Options o;
    o.mode = c.mode;
    o.cert = c.cert;
    o.user = QStringLiteral("alice");
    o.password = QStringLiteral("pw");
    SmtpTestServer server(o);
    SmtpClient client(settingsFor(server, c.tls, QStringLiteral("alice"), QStringLiteral("pw")));
    QStringList transcript;
    client.setTranscriptSink([&](const QString &line) { transcript << line; });
    // Implicit TLS is negotiated while connecting, StartTls only in the first send. Both calls are
    // in the lambda so that one check serves either moment of failure.
    const QString error = expectSmtpError([&] {
        client.connectToHost();
        client.send(QStringLiteral("alice@example.com"), {QStringLiteral("b@example.org")}, kMessage);
    });
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << qPrintable(error);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(server.receivedMessages().isEmpty());
    // A failed upgrade may not fall back to clear text: neither the login nor the sender address
    // may have been sent by then.
    for (const QString &line : transcript)
        EXPECT_FALSE(line.startsWith(QStringLiteral("C: AUTH")) || line.startsWith(QStringLiteral("C: MAIL")))
            << qPrintable(line);
}

// The wrong-host rows trust the authority, so it is the name that fails; the untrusted row
// presents the "server" certificate, so it is the issuer. In the last row the server has no
// STARTTLS to offer, and the client must stop there and not carry on unencrypted.
INSTANTIATE_TEST_SUITE_P(Cases, SmtpTlsFailure,
                         ::testing::Values(TlsFailureCase{"ImplicitWrongHost", Mode::Tls, Tls::Implicit, "wronghost",
                                                          true, "host name did not match"},
                                           TlsFailureCase{"StartTlsWrongHost", Mode::StartTls, Tls::StartTls,
                                                          "wronghost", true, "host name did not match"},
                                           TlsFailureCase{"ImplicitUntrustedCa", Mode::Tls, Tls::Implicit, "server",
                                                          false, "issuer certificate"},
                                           TlsFailureCase{"NoStartTlsOffered", Mode::Plain, Tls::StartTls, "server",
                                                          true, "does not offer STARTTLS"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SmtpClient, EhloRefusedFallsBackToHelo)
{
    SmtpTestServer::Options o;
    o.refuseEhlo = true;
    SmtpTestServer server(o);
    SmtpClient client(settingsFor(server, Tls::None));
    client.connectToHost();
    // HELO brings back no list of extensions, so none may be assumed. The message still has to
    // arrive, and under the same client name.
    EXPECT_FALSE(client.hasExtension("PIPELINING"));
    client.send(QStringLiteral("s@example.com"), {QStringLiteral("a@example.org")}, kMessage);
    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].helo, "client.example.test");
    EXPECT_EQ(got[0].data, kMessage);
}

TEST(SmtpClient, ConnectFailuresAreReadableAndLeaveTheClientDisconnected)
{
    QTcpServer closed; // a port that is certainly free once this closes
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The system picks the port, and it has to be read before close, because a server that no
    // longer listens reports port 0.
    const quint16 port = closed.serverPort();
    closed.close();

    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    SmtpClient client(s);
    const QString error = expectSmtpError([&] { client.connectToHost(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot connect to 127.0.0.1 on port %1:").arg(port)))
        << qPrintable(error);
    EXPECT_FALSE(client.isConnected());

    // The ending .invalid is reserved and never resolves, so this reaches the lookup error without
    // depending on a real host.
    s.host = QStringLiteral("no-such-host.invalid");
    SmtpClient unknown(s);
    EXPECT_TRUE(expectSmtpError([&] {
                    unknown.connectToHost();
                }).startsWith(QStringLiteral("Cannot find the server \"no-such-host.invalid\"")));
}

TEST(SmtpClient, AddressesThatCouldInjectCommandsAreRefusedBeforeSending)
{
    SmtpTestServer server;
    SmtpClient client(settingsFor(server, Tls::None));
    client.connectToHost();
    // The first value closes the angle bracket and starts a second RCPT TO command, the second
    // needs only a bare LF, and the third has a bracket but no line break.
    for (const QString &bad :
         {QStringLiteral("a@b.c>\r\nRCPT TO:<evil@x.y"), QStringLiteral("a@b.c\nDATA"), QStringLiteral("a<b@c.d")}) {
        // Each value is tried as recipient and as sender, six refused sends in all. The connection
        // must survive them, and the good message that follows must carry no recipient from them.
        expectSmtpError([&] { client.send(QStringLiteral("s@example.com"), {bad}, kMessage); });
        expectSmtpError([&] { client.send(bad, {QStringLiteral("ok@example.org")}, kMessage); });
    }
    EXPECT_TRUE(client.isConnected());
    client.send(QStringLiteral("s@example.com"), {QStringLiteral("ok@example.org")}, kMessage);
    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].rcptTos, QStringList{"ok@example.org"});
}

} // namespace

namespace {

// With no encryption and no allowance, nothing secret is sent: the client
// leaves before AUTH, saying why; the allowance lets the same login through.
TEST(SmtpClient, CredentialsNeverGoInClearUnlessAllowed)
{
    SmtpTestServer::Options o;
    o.user = QStringLiteral("alice");
    o.password = QStringLiteral("s3cret-pw");
    SmtpTestServer server(o);
    // The first pass logs in with a password, the second with a token. The rule on clear text has
    // to hold for both.
    for (const bool token : {false, true}) {
        SmtpSettings s = settingsFor(server, Tls::None, QStringLiteral("alice"), QStringLiteral("s3cret-pw"));
        s.allowPlainAuth = false;
        s.plainAuthAdvice = QStringLiteral("Choose encryption.");
        if (token) {
            s.oauthToken = QStringLiteral("tok-123");
            o.oauthToken = s.oauthToken;
        }
        // The token pass needs a server of its own, because the options are handed over on
        // construction and the first server was built before the token was set.
        SmtpTestServer oauthServer(o);
        SmtpTestServer &peer = token ? oauthServer : server;
        // settingsFor filled in the port of the first server, so it is replaced by that of the
        // peer in use.
        s.port = peer.port();
        SmtpClient client(s);
        QStringList transcript;
        client.setTranscriptSink([&](const QString &line) { transcript << line; });
        // This refusal already comes from connectToHost, unlike a wrong password, which shows up
        // in the first send. The caller's advice is put at the end of the message.
        const QString error = expectSmtpError([&] { client.connectToHost(); });
        EXPECT_TRUE(error.contains(QStringLiteral("not encrypted"))) << qPrintable(error);
        EXPECT_TRUE(error.endsWith(QStringLiteral("Choose encryption."))) << qPrintable(error);
        EXPECT_FALSE(client.isConnected());
        EXPECT_TRUE(peer.authAttempts().isEmpty());
        for (const QString &line : transcript)
            EXPECT_FALSE(line.startsWith(QStringLiteral("C: AUTH"))) << qPrintable(line);
        // The session is ended in order with QUIT, not just dropped.
        EXPECT_TRUE(transcript.contains(QStringLiteral("C: QUIT")));
    }
    SmtpClient allowed(settingsFor(server, Tls::None, QStringLiteral("alice"), QStringLiteral("s3cret-pw")));
    allowed.connectToHost();
    allowed.send(QStringLiteral("alice@example.com"), {QStringLiteral("b@example.org")}, kMessage);
    // One message in total: the refused password attempt on this same server delivered nothing.
    ASSERT_EQ(server.receivedMessages().size(), 1);
    EXPECT_EQ(server.receivedMessages()[0].authUser, "alice");
}

// mechanism is what the client should choose once the names in excludeAuth are withheld. It is
// checked both in the server's list of attempts and in the transcript.
struct BearerCase {
    const char *name;
    QStringList excludeAuth;
    const char *mechanism;
    bool rightToken;
};

class SmtpBearer : public ::testing::TestWithParam<BearerCase>
{
};

// XOAUTH2 where offered, else OAUTHBEARER; a refused token brings the
// server's error challenge into the message, and no form of the token ever
// reaches the transcript.
TEST_P(SmtpBearer, SignsInWithTheTokenOrShowsTheServersReason)
{
    const BearerCase &c = GetParam();
    SmtpTestServer::trustTestCa();
    const QString token = QStringLiteral("ya29.good-token");
    SmtpTestServer::Options o;
    o.mode = Mode::Tls;
    o.user = QStringLiteral("alice@example.com");
    o.oauthToken = token;
    o.excludeAuth = c.excludeAuth;
    SmtpTestServer server(o);
    SmtpSettings s = settingsFor(server, Tls::Implicit, QStringLiteral("alice@example.com"));
    // The ban on clear-text logins must not get in the way here, since implicit TLS has encrypted
    // the connection before the login.
    s.allowPlainAuth = false;
    s.oauthToken = c.rightToken ? token : QStringLiteral("ya29.expired-token");
    SmtpClient client(s);
    QStringList transcript;
    client.setTranscriptSink([&](const QString &line) { transcript << line; });
    client.connectToHost();
    const auto send = [&] {
        client.send(QStringLiteral("alice@example.com"), {QStringLiteral("b@example.org")}, kMessage);
    };
    if (c.rightToken) {
        send();
        ASSERT_EQ(server.receivedMessages().size(), 1);
        EXPECT_EQ(server.receivedMessages()[0].authUser, "alice@example.com");
    } else {
        const QString error = expectSmtpError(send);
        // The message has to carry both parts of the refusal: the reason from the server's
        // challenge and the final 535 reply.
        EXPECT_TRUE(error.contains(QStringLiteral("invalid_token"))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QStringLiteral("535 5.7.8"))) << qPrintable(error);
        EXPECT_TRUE(server.receivedMessages().isEmpty());
    }
    // Exactly one attempt is expected. In the Xoauth2Refused row nothing is withheld, so this also
    // shows that a refused token is not tried again through another mechanism.
    EXPECT_EQ(server.authAttempts(), QStringList{QString::fromLatin1(c.mechanism)});
    const QString all = transcript.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("C: AUTH %1 <hidden>").arg(QString::fromLatin1(c.mechanism))))
        << qPrintable(all);
    for (const QString &t : {token, QStringLiteral("ya29.expired-token")}) {
        EXPECT_FALSE(all.contains(t));
        // These are the two payloads as they stand before base64, the first for XOAUTH2 and the
        // second for OAUTHBEARER. The literals are split after \x01 because a hex escape takes in
        // each hex digit that follows, and the "a" of "auth" is one.
        for (const QByteArray &form : {QByteArray("user=alice@example.com\x01" "auth=Bearer ") + t.toUtf8() + "\x01\x01",
                                       QByteArray("n,a=alice@example.com,\x01" "auth=Bearer ") + t.toUtf8() + "\x01\x01"})
            EXPECT_FALSE(all.contains(QString::fromLatin1(form.toBase64())));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SmtpBearer,
                         ::testing::Values(BearerCase{"Xoauth2", {}, "XOAUTH2", true},
                                           BearerCase{"Xoauth2Refused", {}, "XOAUTH2", false},
                                           BearerCase{"OauthBearer", {"XOAUTH2"}, "OAUTHBEARER", true},
                                           BearerCase{"OauthBearerRefused", {"XOAUTH2"}, "OAUTHBEARER", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SmtpClient, ATokenWithoutAnOAuthMechanismIsRefusedForGood)
{
    SmtpTestServer::trustTestCa();
    SmtpTestServer::Options o;
    o.mode = Mode::Tls;
    o.user = QStringLiteral("alice");
    o.password = QStringLiteral("pw");
    SmtpTestServer server(o); // LOGIN and PLAIN only
    SmtpSettings s = settingsFor(server, Tls::Implicit, QStringLiteral("alice"));
    s.oauthToken = QStringLiteral("tok");
    SmtpClient client(s);
    client.connectToHost();
    // The second round shows that the refusal lasts: the client gives the same reason again and
    // does not try something else.
    for (int i = 0; i < 2; ++i) {
        const QString error = expectSmtpError(
            [&] { client.send(QStringLiteral("alice@example.com"), {QStringLiteral("b@example.org")}, kMessage); });
        EXPECT_TRUE(error.contains(QStringLiteral("offers no OAuth 2.0 sign-in"))) << qPrintable(error);
    }
    // With a token configured, the client may not fall back to LOGIN or PLAIN, though the server
    // offers both and a user name is set.
    EXPECT_TRUE(server.authAttempts().isEmpty());
}

} // namespace
