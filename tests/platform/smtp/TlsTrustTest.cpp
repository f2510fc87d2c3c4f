// Certificates trusted by fingerprint and authorities added from a file,
// against aiosmtpd servers with self-signed and private-CA certificates.

#include "platform/smtp/SmtpClient.h"
#include "platform/smtp/TlsTrust.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Mode = SmtpTestServer::Mode;
using Tls = SmtpSettings::Tls;

const QByteArray kMessage = "Subject: trust\r\n\r\nHello\r\n";

struct Attempt {
    QString error; // empty: the message went through
    // Filled from the exception, so it stays empty after a success.
    std::optional<TlsPeerCertificate> certificate;
};

SmtpTestServer::Options serverWith(const QString &cert, Tls tls)
{
    SmtpTestServer::Options o;
    // Every value other than Implicit, None included, gives a STARTTLS server.
    o.mode = tls == Tls::Implicit ? Mode::Tls : Mode::StartTls;
    o.cert = cert;
    return o;
}

// One connection and one message; the system's roots and the trust given are
// all the client has.
Attempt sendTo(const SmtpTestServer &server, Tls tls, const TlsTrust &trust)
{
    // OpenSSL takes its default CA file from this variable. If it named the test CA, connections
    // that must be refused would succeed.
    qunsetenv("SSL_CERT_FILE");
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.tls = tls;
    s.timeoutLimitMs = 20000;
    s.trust = trust;
    // A recognisable sentence; SelfSignedCertificateIsRefusedWithWhatItIs expects the error to end
    // with it.
    s.untrustedAdvice = QStringLiteral("Trust it if it is yours.");
    SmtpClient client(s);
    try {
        client.connectToHost();
        client.send(QStringLiteral("a@example.com"), {QStringLiteral("b@example.org")}, kMessage);
        // Asked before quit(), while the connection that carried the message is still open.
        EXPECT_TRUE(client.isEncrypted());
        client.quit();
    } catch (const SmtpError &e) {
        // A refusal must not leave a half-open connection behind, whichever step threw.
        EXPECT_FALSE(client.isConnected());
        return {e.message(), e.untrustedCertificate()};
    }
    return {};
}

// A fresh server presenting cert for each attempt.
Attempt sendTo(const QString &cert, Tls tls, const TlsTrust &trust)
{
    // The server lives until the inner sendTo() has returned, so it outlasts the whole
    // conversation. Tests that need the port or the received messages create their own server and
    // call the other overload.
    SmtpTestServer server(serverWith(cert, tls));
    return sendTo(server, tls, trust);
}

TEST(TlsTrust, FingerprintsAreReadAsTypedAndOtherwiseRefused)
{
    const QString canonical = SmtpTestServer::certificateSha256(QStringLiteral("selfsigned"));
    QString bare = canonical;
    bare.remove(u':');
    // A SHA-256 fingerprint is 32 bytes, or 64 hex digits. Case, missing colons and surrounding
    // white space are forgiven; 62 and 66 digits are refused for their length, and 63 digits plus
    // "g" has the right length, so it is the character itself that must be refused. A refusal is
    // an empty string.
    const struct {
        QString typed;
        QString expected;
    } rows[] = {
        {canonical, canonical},
        {bare.toLower(), canonical},
        {QStringLiteral("  ") + canonical.toLower() + QStringLiteral("\n"), canonical},
        {bare.left(62), QString()},                     // 31 bytes
        {bare + QStringLiteral("00"), QString()},       // 33 bytes
        {bare.left(63) + QStringLiteral("g"), QString()}, // not hex
        {QString(), QString()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(normalizeFingerprint(row.typed), row.expected) << qPrintable(row.typed);
}

TEST(TlsTrust, SelfSignedCertificateIsRefusedWithWhatItIs)
{
    const QString sha256 = SmtpTestServer::certificateSha256(QStringLiteral("selfsigned"));
    for (Tls tls : {Tls::Implicit, Tls::StartTls}) {
        SmtpTestServer server(serverWith(QStringLiteral("selfsigned"), tls));
        const Attempt a = sendTo(server, tls, {});
        EXPECT_TRUE(a.error.contains(QStringLiteral("self-signed"))) << qPrintable(a.error);
        EXPECT_TRUE(a.error.contains(QStringLiteral("Certificate for \"mail.example.test\", issued by "
                                                    "\"mail.example.test\", valid from ")))
            << qPrintable(a.error);
        EXPECT_TRUE(a.error.contains(QStringLiteral("SHA-256 fingerprint ") + sha256)) << qPrintable(a.error);
        EXPECT_TRUE(a.error.endsWith(QStringLiteral("Trust it if it is yours."))) << qPrintable(a.error);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(a.certificate.has_value());
        EXPECT_EQ(a.certificate->sha256, sha256);
        // The address the client connected to, not the name "mail.example.test" inside the
        // certificate.
        EXPECT_EQ(a.certificate->host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(a.certificate->port, server.port());
        EXPECT_EQ(a.certificate->validUntil.date().year() - a.certificate->validFrom.date().year(), 100);
        // No pin was given, so there is no earlier certificate that this one could have replaced.
        EXPECT_FALSE(a.certificate->changed);
        // The certificate has to be rejected before the message is handed over, so nothing may
        // have reached the server.
        EXPECT_TRUE(server.receivedMessages().isEmpty());
    }
}

TEST(TlsTrust, PinnedCertificateIsAcceptedAndAnotherOneIsRefusedAsChanged)
{
    // The first member lists the accepted fingerprints, the second names an authority file.
    // Leaving the latter empty means the pin alone has to carry the self-signed certificate.
    const TlsTrust pinned{{SmtpTestServer::certificateSha256(QStringLiteral("selfsigned"))}, {}};
    for (Tls tls : {Tls::Implicit, Tls::StartTls}) {
        SmtpTestServer server(serverWith(QStringLiteral("selfsigned"), tls));
        const Attempt ok = sendTo(server, tls, pinned);
        EXPECT_TRUE(ok.error.isEmpty()) << qPrintable(ok.error);
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(server.receivedMessages().size(), 1);
        EXPECT_TRUE(server.receivedMessages()[0].tls);

        // The same name, another key: the server's certificate was replaced.
        SmtpTestServer replaced(serverWith(QStringLiteral("selfsigned-new"), tls));
        const Attempt changed = sendTo(replaced, tls, pinned);
        EXPECT_TRUE(changed.error.startsWith(
            QStringLiteral("The certificate of 127.0.0.1:%1 has changed since it was trusted").arg(replaced.port())))
            << qPrintable(changed.error);
        EXPECT_TRUE(changed.error.contains(SmtpTestServer::certificateSha256(QStringLiteral("selfsigned-new"))));
        ASSERT_TRUE(changed.certificate.has_value());
        EXPECT_TRUE(changed.certificate->changed);
        EXPECT_TRUE(replaced.receivedMessages().isEmpty());
    }
}

// A pin is trust in that very certificate: its name need not match the host,
// but any other certificate with a wrong name is still refused.
TEST(TlsTrust, PinOverridesAWrongHostNameOnlyForThatCertificate)
{
    // Both attempts supply the test CA, which leaves the host name as the point in dispute. The
    // pin of this very certificate overcomes it; a pin of the "server" certificate does not help.
    const QString wrongHost = SmtpTestServer::certificateSha256(QStringLiteral("wronghost"));
    EXPECT_TRUE(sendTo(QStringLiteral("wronghost"), Tls::Implicit, {{wrongHost}, SmtpTestServer::caFile()}).error.isEmpty());
    const Attempt other = sendTo(QStringLiteral("wronghost"), Tls::Implicit,
                                 {{SmtpTestServer::certificateSha256(QStringLiteral("server"))}, SmtpTestServer::caFile()});
    EXPECT_TRUE(other.error.contains(QStringLiteral("host name did not match"))) << qPrintable(other.error);
}

TEST(TlsTrust, AuthorityFileAddsAPrivateCaAndABadFileIsNamed)
{
    // Signed by the test CA, which the system does not know.
    EXPECT_TRUE(sendTo(QStringLiteral("server"), Tls::Implicit, {})
                    .error.contains(QStringLiteral("issuer certificate")));
    // The same certificate as in the refusal above; the authority file is what turns it into a
    // success, here over STARTTLS.
    EXPECT_TRUE(sendTo(QStringLiteral("server"), Tls::StartTls, {{}, SmtpTestServer::caFile()}).error.isEmpty());
    // The authority vouches for the chain, not for another name.
    EXPECT_TRUE(sendTo(QStringLiteral("wronghost"), Tls::Implicit, {{}, SmtpTestServer::caFile()})
                    .error.contains(QStringLiteral("host name did not match")));

    const QString notPem = testTempDir() + QStringLiteral("/not-a-ca.pem");
    writeFile(notPem, "just text\n");
    // A file without a certificate and a file that does not exist must give the same message. It
    // is compared in full, so the path has to appear as it was given.
    for (const QString &file : {notPem, testTempDir() + QStringLiteral("/missing.pem")}) {
        const Attempt a = sendTo(QStringLiteral("server"), Tls::Implicit, {{}, file});
        EXPECT_EQ(a.error,
                  QStringLiteral("The certificate authority file \"%1\" holds no certificate that can be read.").arg(file));
    }
}

} // namespace
