// Server certificates trusted by the user: kept per host and port in the
// settings, used by the connection test, and given to tarvolo-cli.

#include "core/EmailSvrData.h"
#include "core/Settings.h"
#include "core/SmtpTest.h"
#include "platform/settings/AppSettingsStorage.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

// Used both to start a server and to look up the fingerprint it will present, so the two cannot
// drift apart.
const QString kSelfSigned = QStringLiteral("selfsigned");

// A record without any pins, so a test starts from a server that the user has not trusted yet. The
// port comes from the caller because each test server has its own.
TEmailSvr localServer(quint16 port)
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = port;
    svr.SvrSecurity = TSvrSecurity::SslTls;
    svr.SvrUserName = QStringLiteral("me@example.com");
    return svr;
}

SmtpTestServer::Options tlsServer(const QString &cert)
{
    // OpenSSL takes its authorities from the file this variable names. A value left in the
    // environment of this process could make a certificate verify that a test expects to be
    // refused. It stays unset after the call.
    qunsetenv("SSL_CERT_FILE");
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::Tls;
    o.cert = cert;
    return o;
}

// What one connection test reported: its log lines in order, and the certificates it offered for
// trusting. The second list stays empty when the certificate was accepted.
struct TestRun {
    QStringList lines;
    QList<TlsPeerCertificate> untrusted;
};

// Both callbacks write into the local result by reference, so this relies on SendTestEmail making
// its calls before it returns.
TestRun connectionTest(const TEmailSvr &svr)
{
    TestRun run;
    SendTestEmail(
        svr, {QStringLiteral("bob@example.org"), QStringLiteral("test"), QStringLiteral("hello")},
        [&](const QString &line) { run.lines << line; },
        [&](const TlsPeerCertificate &c) { run.untrusted << c; });
    return run;
}

// Takes the "line" text out of output that holds one JSON object per line. The empty piece after
// the final line break is skipped, but a line that is not JSON or has no such member still yields
// an empty string, so it shows up in the list instead of vanishing.
QStringList cliLines(const QByteArray &out)
{
    QStringList lines;
    for (const QByteArray &json : out.split('\n')) {
        if (!json.isEmpty())
            lines << QJsonDocument::fromJson(json).object().value(QStringLiteral("line")).toString();
    }
    return lines;
}

} // namespace

TEST(CertificateTrust, PinsApplyToTheirOwnHostAndPortOnly)
{
    TEmailSvr svr = localServer(465);
    svr.SvrName = QStringLiteral("Mail.Example.TEST");
    const QString a = SmtpTestServer::certificateSha256(kSelfSigned);
    const QString b = SmtpTestServer::certificateSha256(QStringLiteral("selfsigned-new"));
    const QString c = SmtpTestServer::certificateSha256(QStringLiteral("server"));
    QString lowerA = a.toLower();
    lowerA.remove(u':');
    svr.SvrCertificatePins = {
        {QStringLiteral("mail.example.test"), 465, lowerA}, // letter case of host and fingerprint aside
        {QStringLiteral("mail.example.test"), 587, b},      // another port
        {QStringLiteral("other.example.test"), 465, c},     // another host
    };
    // Of three pins only the first fits both host and port. It comes back in the spelling of
    // certificateSha256, although it was entered in lower case and without colons.
    EXPECT_EQ(MakeSmtpSettings(svr).trust.pinnedSha256, QStringList{a});

    // SSL/TLS on 25 connects to 465, and a pin is for the port connected to.
    svr.SvrPort = 25;
    EXPECT_EQ(MakeSmtpSettings(svr).trust.pinnedSha256, QStringList{a});
    // STARTTLS stays on port 25, for which there is no pin; the one for 465 must not be carried
    // over.
    svr.SvrSecurity = TSvrSecurity::StartTls;
    EXPECT_TRUE(MakeSmtpSettings(svr).trust.pinnedSha256.isEmpty());
}

TEST(CertificateTrust, PinsAreKeptInTheSettingsInAListOfTheirOwn)
{
    const QString a = SmtpTestServer::certificateSha256(kSelfSigned);
    const QString b = SmtpTestServer::certificateSha256(QStringLiteral("selfsigned-new"));
    const QList<TSvrCertificatePin> pins{{QStringLiteral("mail.example.test"), 465, a},
                                         {QStringLiteral("::1"), 587, b}};
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FEmailSvr.SvrName = QStringLiteral("mail.example.test");
        s.FEmailSvr.SvrCertificatePins = pins;
        SaveSettings(store, s);
    }
    {
        // Its own sub-key: the values an older program reads are as they were.
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        // Read with plain QSettings to see the keys as they are stored, not as the storage class
        // presents them.
        QSettings raw(store.FileName(), QSettings::IniFormat);
        EXPECT_EQ(raw.value("EmailSvr_SvrName").toString(), "mail.example.test");
        raw.beginGroup("EmailSvr_SvrCertificatePins");
        EXPECT_EQ(raw.childKeys(), (QStringList{"Count", "Pin0", "Pin1"}));
        // An entry is host, colon, port, space, fingerprint. The IPv6 address has colons of its
        // own, so only the last one before the space separates the port; reading the list back
        // below depends on that.
        EXPECT_EQ(raw.value("Pin1").toString(), "::1:587 " + b);
    }
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        LoadSettings(store, s);
        EXPECT_EQ(s.FEmailSvr.SvrCertificatePins, pins);
        // Damaged entries are dropped, each on its own.
        store.WriteStringList(QStringLiteral("EmailSvr_SvrCertificatePins"),
                              {QStringLiteral("mail.example.test:465 ") + a, QStringLiteral("no-port ") + a,
                               QStringLiteral("host:0 ") + a, QStringLiteral("host:70000 ") + a,
                               QStringLiteral("host:465 ABCD"), QStringLiteral("host:465"), QString()},
                              QStringLiteral("Pin"));
        // The damaged list has to be written out before the next store reads it.
        store.Flush();
    }
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
    TSettings s;
    LoadSettings(store, s);
    // Of the seven entries only the first is whole. The others lack a port, have one outside 1 to
    // 65535 (0 and 70000), have a fingerprint that is too short or absent, or are empty.
    EXPECT_EQ(s.FEmailSvr.SvrCertificatePins, pins.mid(0, 1));
}

// The connection test reports the certificate it could not verify, goes
// through once it is pinned, and says so when the server's certificate changed.
TEST(CertificateTrust, ConnectionTestOffersTrustsAndNoticesAChange)
{
    SmtpTestServer server(tlsServer(kSelfSigned));
    TEmailSvr svr = localServer(server.port());
    const TestRun refused = connectionTest(svr);
    ASSERT_EQ(refused.untrusted.size(), 1);
    // A reference into the first run's result, used until the end of the test, so that result has
    // to stay alive and unchanged.
    const TlsPeerCertificate &c = refused.untrusted[0];
    EXPECT_EQ(c.sha256, SmtpTestServer::certificateSha256(kSelfSigned));
    EXPECT_EQ(c.subject, QStringLiteral("mail.example.test"));
    EXPECT_EQ(c.port, server.port());
    ASSERT_FALSE(refused.lines.isEmpty());
    EXPECT_TRUE(refused.lines.last().startsWith(QStringLiteral("Error: Failed to establish connection. The secure "
                                                               "connection (TLS) to 127.0.0.1 failed: ")));
    EXPECT_TRUE(refused.lines.last().contains(c.sha256));
    EXPECT_TRUE(refused.lines.last().contains(QStringLiteral("trust it in the connection test of Setup")))
        << "it says how to trust it";
    EXPECT_TRUE(server.receivedMessages().isEmpty());

    // The pin is built from what the callback reported, host and port included, so this also
    // checks that those values fit the lookup made for the next connection.
    svr.SvrCertificatePins << TSvrCertificatePin{c.host, c.port, c.sha256};
    const TestRun trusted = connectionTest(svr);
    EXPECT_TRUE(trusted.lines.contains(QStringLiteral("Success!"))) << qPrintable(trusted.lines.join(u'|'));
    // A pinned certificate is accepted without being offered again.
    EXPECT_TRUE(trusted.untrusted.isEmpty());
    EXPECT_EQ(server.receivedMessages().size(), 1);

    // Another certificate where the trusted one was.
    SmtpTestServer replaced(tlsServer(QStringLiteral("selfsigned-new")));
    // The second server listens on a port of its own, so the old fingerprint is pinned for that
    // port. To the client this looks like a server whose certificate was exchanged.
    svr.SvrPort = replaced.port();
    svr.SvrCertificatePins = {{c.host, replaced.port(), c.sha256}};
    const TestRun changed = connectionTest(svr);
    ASSERT_EQ(changed.untrusted.size(), 1);
    EXPECT_TRUE(changed.untrusted[0].changed);
    EXPECT_TRUE(changed.lines.last().contains(
        QStringLiteral("The certificate of 127.0.0.1:%1 has changed since it was trusted").arg(replaced.port())))
        << qPrintable(changed.lines.last());
    // A changed certificate stops the test before any mail is handed over.
    EXPECT_TRUE(replaced.receivedMessages().isEmpty());
}

TEST(CertificateTrust, CliTrustsByFingerprintAndByAuthorityFile)
{
    SmtpTestServer selfSigned(tlsServer(kSelfSigned));
    const QString sha256 = SmtpTestServer::certificateSha256(kSelfSigned);
    // Returns a new list on each call, so options appended for one run do not leak into the next.
    const auto args = [](quint16 port) {
        return QStringList{"test-connection", "--server", "127.0.0.1",      "--port", QString::number(port),
                           "--security",      "ssl",      "--user",         "me@example.com",
                           "--to",            "bob@example.org"};
    };
    const ProcessResult refused = runCli(args(selfSigned.port()));
    // Status 2 stands for a connection that failed, as opposed to 1 for mistakes in the options,
    // checked further down.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(cliLines(refused.out).last().contains(sha256)) << refused.out.toStdString();
    // Its advice names the options, not Setup.
    EXPECT_TRUE(cliLines(refused.out).last().contains(QStringLiteral("--trust-fingerprint")));
    EXPECT_FALSE(cliLines(refused.out).last().contains(QStringLiteral("Setup")));

    // The fingerprint as a user might type it: lower case, no colons.
    QString typed = sha256.toLower();
    typed.remove(u':');
    const ProcessResult trusted = runCli(args(selfSigned.port()) << "--trust-fingerprint" << typed);
    EXPECT_EQ(trusted.exitCode, 0) << trusted.out.toStdString() << trusted.err.toStdString();
    EXPECT_EQ(selfSigned.receivedMessages().size(), 1);

    // Repeatable; a pin of another certificate says the certificate changed.
    SmtpTestServer replaced(tlsServer(QStringLiteral("selfsigned-new")));
    // Neither of the two fingerprints is that of this server, so having several pins must not
    // weaken the check: one match is needed, and without it the change is reported.
    const ProcessResult changed = runCli(args(replaced.port()) << "--trust-fingerprint" << sha256
                                                               << "--trust-fingerprint"
                                                               << SmtpTestServer::certificateSha256("server"));
    EXPECT_EQ(changed.exitCode, 2);
    EXPECT_TRUE(cliLines(changed.out).last().contains("has changed since it was trusted")) << changed.out.toStdString();
    EXPECT_TRUE(replaced.receivedMessages().isEmpty());

    // A server whose certificate a private authority signed.
    SmtpTestServer privateCa(tlsServer(QStringLiteral("server")));
    // Refused first without the authority file, which shows that the success below is due to that
    // file alone.
    EXPECT_EQ(runCli(args(privateCa.port())).exitCode, 2);
    const ProcessResult withCa = runCli(args(privateCa.port()) << "--ca-file" << SmtpTestServer::caFile());
    EXPECT_EQ(withCa.exitCode, 0) << withCa.out.toStdString() << withCa.err.toStdString();
    EXPECT_EQ(privateCa.receivedMessages().size(), 1);

    // Mistakes found in the options themselves. A SHA-256 fingerprint has 64 hexadecimal digits,
    // which 40 characters cannot hold, and a file of authorities must contain at least one
    // certificate.
    const struct {
        QStringList extra;
        QByteArray error;
    } usage[] = {
        {{"--trust-fingerprint", sha256.left(40)}, "--trust-fingerprint takes a SHA-256 fingerprint"},
        {{"--ca-file", testDataPath("tls/server.key")}, "holds no certificate that can be read"},
    };
    for (const auto &u : usage) {
        const ProcessResult r = runCli(args(privateCa.port()) + u.extra);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(u.error)) << r.err.toStdString();
        // Standard output stays empty, as a program reading the JSON lines would expect when no
        // connection test took place.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(CertificateTrust, CliSendsAJobToAServerTrustedByFingerprint)
{
    SmtpTestServer selfSigned(tlsServer(kSelfSigned));
    const QString dir = makeTempSubdir();
    writeFile(dir + "/l.csv", "P1,p1@example.com\nP2,p2@example.com\n");
    writeFile(dir + "/t.html", "<p>Dear [%COL_1%]</p>");
    QStringList args{"send",       "--list",      dir + "/l.csv",  "--column",       "COL_2", "--template",
                     dir + "/t.html", "--subject", "Hi",           "--server",       "127.0.0.1", "--port",
                     QString::number(selfSigned.port()), "--security", "ssl", "--user", "me@example.com"};
    const ProcessResult refused = runCli(args);
    EXPECT_EQ(refused.exitCode, 2);
    // Searched in the raw output, because here only the presence of the fingerprint matters, not
    // the line it is in.
    EXPECT_TRUE(refused.out.contains(SmtpTestServer::certificateSha256(kSelfSigned).toLatin1()));
    EXPECT_TRUE(selfSigned.receivedMessages().isEmpty());

    // This appends to args itself, not to a copy, so a further run with args would trust the
    // certificate too.
    const ProcessResult sent = runCli(args << "--trust-fingerprint" << SmtpTestServer::certificateSha256(kSelfSigned));
    EXPECT_EQ(sent.exitCode, 0) << sent.out.toStdString() << sent.err.toStdString();
    // Both lines of the list are recipients: the first one is data, not a header, and the columns
    // go by COL_1 and COL_2.
    EXPECT_EQ(selfSigned.receivedMessages().size(), 2);
}
