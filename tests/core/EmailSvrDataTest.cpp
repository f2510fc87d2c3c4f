/*
 * Checks how a server record becomes client settings and how a session built from it behaves
 * against real local servers. The session connects while it is being constructed; a failure there
 * is not thrown but left as one line to be fetched with GetConnectionLog. Sending goes through the
 * session's own SmtpClient, and errors at that stage do reach the caller as SmtpError. After a
 * lost connection, Reconnect brings the same session back, login included. The tests need the
 * authority trusted and the server running before a session is created.
 */
#include "core/EmailSvrData.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QTcpServer>

namespace {

using Tls = SmtpSettings::Tls;

// Follows the record through two steps: SecurityFromUseSSL picks the kind of encryption from the
// old yes/no choice and the port, then MakeSmtpSettings settles the port and the TLS mode.
TEST(EmailSvrData, ClientSettingsFromTheServerRecord)
{
    struct Row {
        // Wider than the port in the client settings, so the table can hold values that do not
        // fit. 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
        std::int32_t port;
        bool ssl;
        quint16 expectedPort;
        Tls expectedTls;
    };
    const Row rows[] = {
        {25, false, 25, Tls::None},      {587, false, 587, Tls::None},      // no SSL: no TLS even on 587
        {587, true, 587, Tls::StartTls}, {465, true, 465, Tls::Implicit},   //
        {25, true, 465, Tls::Implicit},  {2525, true, 2525, Tls::Implicit}, //
        {70000, false, 4464, Tls::None}, {65561, true, 465, Tls::Implicit}, // low 16 bits: 25, moved to 465
    };
    for (const Row &r : rows) {
        TEmailSvr svr;
        svr.SvrName = QStringLiteral("smtp.example.com");
        svr.SvrPort = r.port;
        svr.SvrSecurity = SecurityFromUseSSL(r.ssl, r.port);
        svr.SvrUserName = QStringLiteral("me@example.com");
        svr.SvrPassword = QStringLiteral("pw");
        const SmtpSettings s = MakeSmtpSettings(svr);
        EXPECT_EQ(s.port, r.expectedPort) << r.port << " ssl " << r.ssl;
        EXPECT_EQ(s.tls, r.expectedTls) << r.port << " ssl " << r.ssl;
        EXPECT_EQ(s.host, "smtp.example.com");
        EXPECT_EQ(s.user, "me@example.com");
        EXPECT_EQ(s.password, "pw");
    }
}

// With ssl set, a port other than 587 means TLS from the first byte, which suits a server in Tls
// mode. Without it the connection stays plain. The login matches the one the tests give to servers
// that ask for it.
TEmailSvr recordFor(quint16 port, bool ssl = false)
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = port;
    svr.SvrSecurity = SecurityFromUseSSL(ssl, port);
    svr.SvrAllowPlainAuth = true; // these cases log in over plain connections on purpose
    svr.SvrUserName = QStringLiteral("alice@example.com");
    svr.SvrPassword = QStringLiteral("p4ss-word");
    return svr;
}

TEST(EmailSvrData, ConnectsInTheConstructorAndSendsAfterLoggingIn)
{
    // Has to come before the session is made, since the certificate is verified during
    // construction.
    SmtpTestServer::trustTestCa();
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::Tls;
    o.user = QStringLiteral("alice@example.com");
    o.password = QStringLiteral("p4ss-word");
    SmtpTestServer server(o);

    IEmailSvrDataPtr session = std::make_shared<TEmailSvrData>(recordFor(server.port(), true));
    // Starts with a line in it to show that GetConnectionLog replaces the contents of the list and
    // does not append to them.
    QStringList log{QStringLiteral("old line")};
    session->GetConnectionLog(log);
    EXPECT_EQ(log, QStringList{"Connected.."});
    ASSERT_TRUE(session->GetSMTPSvr().isConnected());
    EXPECT_TRUE(session->GetSMTPSvr().isEncrypted());

    session->GetSMTPSvr().send(QStringLiteral("alice@example.com"), {QStringLiteral("bob@example.org")},
                               "Subject: hi\r\n\r\nHello\r\n");
    const auto got = server.receivedMessages();
    ASSERT_EQ(got.size(), 1);
    // The server saw the login on this connection, although the log mentions only that it was
    // connected.
    EXPECT_EQ(got[0].authUser, "alice@example.com");
    EXPECT_TRUE(got[0].tls);
}

TEST(EmailSvrData, NetworkFailuresGoToTheOneLineLogNotToTheCaller)
{
    // Listening for a moment yields a port number that was free; once closed, connecting to it is
    // refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    SmtpTestServer::trustTestCa();
    // Its certificate comes from the trusted test authority, so the host name is the only thing
    // wrong with it and the error text has a single cause.
    SmtpTestServer::Options wrongHost;
    wrongHost.mode = SmtpTestServer::Mode::Tls;
    wrongHost.cert = QStringLiteral("wronghost");
    SmtpTestServer server(wrongHost);
    // Read from disk to fill the validity dates into the expected text, which then still fits
    // after the test certificates are renewed. If the file could not be read, this would be an
    // empty certificate and the comparison would fail.
    const QSslCertificate wrongHostCert =
        QSslCertificate::fromPath(testDataPath(QStringLiteral("tls/wronghost.pem"))).value(0);
    SmtpTestServer noStartTls; // a plain server: STARTTLS chosen must not go on without it
    TEmailSvr startTls = recordFor(noStartTls.port());
    // Replaces the unencrypted setting that recordFor chose, as ssl was left off.
    startTls.SvrSecurity = TSvrSecurity::StartTls;

    const struct {
        TEmailSvr svr;
        QString expected;
    } rows[] = {
        {recordFor(closedPort),
         QStringLiteral(
             "Error: Failed to establish connection. Cannot connect to 127.0.0.1 on port %1: Connection refused")
             .arg(closedPort)},
        {recordFor(server.port(), true),
         QStringLiteral("Error: Failed to establish connection. The secure connection (TLS) to 127.0.0.1 failed: The "
                        "host name did not match any of the valid hosts for this certificate. Certificate for "
                        "\"wronghost\", issued by \"Tarvolo Test CA\", valid from %1 to %2 (UTC), SHA-256 "
                        "fingerprint %3. If it is your own server's certificate, trust it in the connection test of "
                        "Setup, or add the authority that issued it to the system's trusted certificates.")
             .arg(wrongHostCert.effectiveDate().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                  wrongHostCert.expiryDate().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                  SmtpTestServer::certificateSha256(QStringLiteral("wronghost")))},
        {startTls, QStringLiteral("Error: Failed to establish connection. 127.0.0.1 does not offer STARTTLS, so the "
                                  "connection cannot be encrypted; it was closed without sending anything.")},
    };
    for (const auto &row : rows) {
        std::unique_ptr<TEmailSvrData> session;
        // Held by pointer so that the construction alone can be checked for exceptions while the
        // session outlives the check.
        ASSERT_NO_THROW(session = std::make_unique<TEmailSvrData>(row.svr));
        QStringList log;
        session->GetConnectionLog(log);
        EXPECT_EQ(log, QStringList{row.expected});
        EXPECT_FALSE(session->GetSMTPSvr().isConnected());
        // The password is part of each record here and must not turn up in a text shown to the
        // user.
        EXPECT_FALSE(log.join(u' ').contains(QStringLiteral("p4ss-word")));
    }
    EXPECT_TRUE(server.receivedMessages().isEmpty());
}

TEST(EmailSvrData, ReconnectAfterTheServerClosedLogsInAgain)
{
    SmtpTestServer::Options o;
    o.user = QStringLiteral("alice@example.com");
    o.password = QStringLiteral("p4ss-word");
    // The server closes the connection after one message, so the second send meets a dead
    // connection.
    o.dropAfter = 1;
    SmtpTestServer server(o);

    TEmailSvrData session(recordFor(server.port()));
    // Taken once and used again after Reconnect, so reconnecting has to keep the same client
    // object.
    SmtpClient &client = session.GetSMTPSvr();
    const QByteArray message = "Subject: x\r\n\r\nbody\r\n";
    client.send(QStringLiteral("alice@example.com"), {QStringLiteral("one@example.org")}, message);
    EXPECT_THROW(client.send(QStringLiteral("alice@example.com"), {QStringLiteral("two@example.org")}, message),
                 SmtpError);
    EXPECT_FALSE(client.isConnected());

    EXPECT_TRUE(session.Reconnect());
    QStringList log;
    session.GetConnectionLog(log);
    // Again a single line: the log describes the latest attempt and does not grow with each one.
    EXPECT_EQ(log, QStringList{"Connected.."});
    client.send(QStringLiteral("alice@example.com"), {QStringLiteral("two@example.org")}, message);

    const auto got = server.receivedMessages();
    // Two messages, not three: the failed attempt left nothing behind on the server, so sending it
    // again made no duplicate.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[1].rcptTos, QStringList{"two@example.org"});
    EXPECT_EQ(got[1].authUser, "alice@example.com");
}

} // namespace
