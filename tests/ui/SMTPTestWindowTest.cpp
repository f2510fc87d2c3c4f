/*
 * Drives the SMTP connection test window against servers on the loopback address: clicks and
 * keystrokes go in, and the log, labels and certificate pins are read back from controls found by
 * object name. Settings come from localServer, a press of the send button starts a test e-mail,
 * and waitUntil then polls the log, since the work goes on after the click has returned. Two tests
 * use a listener that never greets, which holds a connection attempt open while the window closes.
 * One of them starts this same binary again as a child process and hands it the port in an
 * environment variable.
 */
#include "ui/TaskParking.h"
#include "ui/uSMTPTest.h"

#include "support/SmtpTestServer.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <iostream>

namespace {

const QString kPassword = QStringLiteral("very-secret-99");

TEmailSvr localServer(quint16 port, const QString &password = kPassword)
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = port;
    svr.SvrUserName = QStringLiteral("alice@example.com");
    svr.SvrPassword = password;
    svr.SvrAllowPlainAuth = true;
    svr.SvrSenderName = QStringLiteral("Alice");
    return svr;
}

// Splitting an empty text would give a list holding one empty string, so an empty log is returned
// as an empty list. That makes size() a true count of log lines, which the failure test waits on.
QStringList logLines(TfmSMTPTest &w)
{
    const QString text = w.findChild<QPlainTextEdit *>(QStringLiteral("mmoStatusLog"))->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void typeRecipient(TfmSMTPTest &w, const QString &to)
{
    auto *edit = w.findChild<QLineEdit *>(QStringLiteral("edtEmailTo"));
    QTest::keyClicks(edit, to); // the whole placeholder is selected, so typing replaces it
}

TEST(TfmSMTPTest, ShowsTheTestMessageWithThePlaceholderSelected)
{
    TEmailSvr svr = localServer(25);
    // With no server name, the "Testing email server: " line of the message body ends right after
    // the blank, as the expected text below shows.
    svr.SvrName.clear();
    TfmSMTPTest w(nullptr, svr);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Email sending server (SMTP) connection test");
    auto *to = w.findChild<QLineEdit *>(QStringLiteral("edtEmailTo"));
    EXPECT_EQ(to->text(), "[EMAIL ADDRESS]");
    EXPECT_EQ(to->selectedText(), "[EMAIL ADDRESS]");
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edtEmailSubj"))->text(), "Tarvolo test email message");
    EXPECT_EQ(w.findChild<QPlainTextEdit *>(QStringLiteral("mmoEmailMesg"))->toPlainText(),
              "Hello,\n\nThis is a test email message sent\nwith Tarvolo.\n\nTesting email server: \n\nBest "
              "wishes,\nTarvolo");
    auto *log = w.findChild<QPlainTextEdit *>(QStringLiteral("mmoStatusLog"));
    EXPECT_TRUE(log->isReadOnly());
    // Only the Tab bit of the focus flags is tested: the log must stay out of the Tab order, while
    // focus by a click is left open.
    EXPECT_FALSE(log->focusPolicy() & Qt::TabFocus);
}

TEST(TfmSMTPTest, SendsTheTestEmailAndLogsTheStages)
{
    SmtpTestServer::Options o;
    // The same user and password as localServer gives, so the login succeeds.
    // FailuresShowTheErrorLineButNeverThePassword gives the server a different password to get the
    // opposite.
    o.user = QStringLiteral("alice@example.com");
    o.password = kPassword;
    SmtpTestServer server(o);
    TfmSMTPTest w(nullptr, localServer(server.port()));
    w.show();
    typeRecipient(w, QStringLiteral("bob@example.org"));
    auto *send = w.findChild<QPushButton *>(QStringLiteral("btSendTestMsg"));
    QTest::mouseClick(send, Qt::LeftButton);
    // "Disconnected." is the last line of a successful run, so once it is there the whole log can
    // be compared.
    ASSERT_TRUE(waitUntil([&] { return logLines(w).contains("Disconnected."); }, 20000));
    const QStringList expected{"Resolving hostname 127.0.0.1.", "Connecting to 127.0.0.1.", "Connected.",
                               "Logged in as alice@example.com.", "Sending test email..", "Success!",
                               "Disconnecting.", "Disconnected."};
    EXPECT_EQ(logLines(w), expected);
    ASSERT_EQ(server.receivedMessages().size(), 1);
    // A single address also shows that the typed recipient replaced the placeholder instead of
    // being added to it.
    EXPECT_EQ(server.receivedMessages()[0].rcptTos, QStringList{"bob@example.org"});

    // Two quick presses: two more independent tests, two more e-mails.
    QTest::mouseClick(send, Qt::LeftButton);
    QTest::mouseClick(send, Qt::LeftButton);
    // The log is not cleared between runs, so the first one still counts: 1 + 2 = 3 endings. Just
    // the endings are counted, because lines of two runs started together need not come in a fixed
    // order.
    ASSERT_TRUE(waitUntil([&] { return logLines(w).count("Disconnected.") == 3; }, 20000)) << logLines(w).join(u'|').toStdString();
    EXPECT_EQ(server.receivedMessages().size(), 3);
}

TEST(TfmSMTPTest, FailuresShowTheErrorLineButNeverThePassword)
{
    SmtpTestServer::Options o;
    o.user = QStringLiteral("alice@example.com");
    // Differs from the password localServer puts in the settings, so the connection succeeds and
    // the login is what fails.
    o.password = QStringLiteral("the-real-one");
    SmtpTestServer server(o);
    quint16 closedPort;
    {
        // The probe takes a free port from the system and gives it up at the end of this block.
        // Nothing listens on that number afterwards, so connecting to it is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QString error = QStringLiteral("Error: Failed to establish connection. ");
    const struct {
        quint16 port;
        QStringList expected;
    } rows[] = {
        {server.port(),
         {"Resolving hostname 127.0.0.1.", "Connecting to 127.0.0.1.", "Connected.",
          error + "Authentication failed: 535 5.7.8 Authentication credentials invalid"}},
        {closedPort,
         {"Resolving hostname 127.0.0.1.", "Connecting to 127.0.0.1.",
          error + QStringLiteral("Cannot connect to 127.0.0.1 on port %1: Connection refused").arg(closedPort)}},
    };
    for (const auto &row : rows) {
        TfmSMTPTest w(nullptr, localServer(row.port));
        w.show();
        typeRecipient(w, QStringLiteral("bob@example.org"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btSendTestMsg")), Qt::LeftButton);
        // Neither row gets as far as "Disconnected.", so the wait is on the number of lines: four
        // for the refused login, three for the closed port. The comparison comes afterwards, which
        // prints both lists if they differ.
        ASSERT_TRUE(waitUntil([&] { return logLines(w).size() == row.expected.size(); }, 20000));
        EXPECT_EQ(logLines(w), row.expected);
        const QString all = logLines(w).join(u'\n');
        // Both passwords are looked for, the one the window used and the one the server holds, so
        // an error text that quoted either would be caught.
        EXPECT_FALSE(all.contains(kPassword));
        EXPECT_FALSE(all.contains(QStringLiteral("the-real-one")));
        // The window stays usable.
        EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("btSendTestMsg"))->isEnabled());
    }
    EXPECT_TRUE(server.receivedMessages().isEmpty());
}

TEST(TfmSMTPTest, ClosingDuringATestDoesNotWaitForIt)
{
    // A server that takes the connection and never greets.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> accepted;
    // Taking the socket and writing nothing leaves the client connected and waiting for the
    // greeting. The sockets are children of the listener, so the list can hold plain pointers.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { accepted << silent.nextPendingConnection(); });
    {
        TfmSMTPTest w(nullptr, localServer(silent.serverPort()));
        w.show();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btSendTestMsg")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return accepted.size() == 1; }, 10000));
        // The listener can see the connection before the window has handled its own side of it.
        // Waiting for the log line as well makes sure the test is at the greeting when the window
        // closes.
        ASSERT_TRUE(waitUntil([&] { return logLines(w).contains("Connected."); }));
        w.close();
    } // destroyed while the test waits for the greeting
    // The unfinished test has outlived its window: it was parked, not waited for.
    EXPECT_EQ(ParkedTaskCount(), 1);
    accepted[0]->close(); // the test fails now, unobserved
    // Once the connection ends, the parked test ends too and leaves the count. Reaching 0 shows
    // that it finishes without the window it was started from.
    ASSERT_TRUE(waitUntil([&] { return ParkedTaskCount() == 0; }, 20000)) << ParkedTaskCount();
}

TEST(TfmSMTPTest, TheProgramEndsPromptlyAfterClosingDuringATest)
{
    // A server that takes the connection and never greets; the program is
    // this test binary running the half below in a process of its own.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QProcess program;
    // setProcessEnvironment replaces the child's whole environment, so the port is added to a copy
    // of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVOLO_SILENT_PORT"), QString::number(silent.serverPort()));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=TfmSMTPTestExit.CloseTheTestWindowAndEnd")});
    // Covers the child's start-up, which may be slow. The clock below starts at the connection, so
    // that time is not part of what is measured.
    ASSERT_TRUE(silent.waitForNewConnection(30000));
    QTcpSocket *connection = silent.nextPendingConnection();
    QElapsedTimer sinceConnected;
    sinceConnected.start();
    // The greeting wait is a minute: ending sooner means it was not waited for.
    ASSERT_TRUE(program.waitForFinished(20000)) << "still running after 20 s";
    const qint64 endedAfterMs = sinceConnected.elapsed();
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardOutput().toStdString();
    // Exit code 0 alone would not do, because a skipped test gives it too; one passed test means
    // the child really ran its half. The output is still unread here on success, since the message
    // after the check above is evaluated only when that check fails.
    EXPECT_TRUE(program.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
    // The program's end closed its connection.
    EXPECT_TRUE(connection->state() == QAbstractSocket::UnconnectedState || connection->waitForDisconnected(5000));
    std::cout << "ended " << endedAfterMs << " ms after the connection was made\n";
}

// The program's half of the test above; it runs only when started by it.
TEST(TfmSMTPTestExit, CloseTheTestWindowAndEnd)
{
    const QString port = qEnvironmentVariable("TARVOLO_SILENT_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "started by TheProgramEndsPromptlyAfterClosingDuringATest";
    TEmailSvr svr = localServer(quint16(port.toUInt()));
    // Must stay above the 20 seconds the parent waits. With a shorter timeout, a program that sat
    // out the greeting wait could still end in time and pass.
    svr.SvrGreetingTimeoutMs = 60000;
    TfmSMTPTest w(nullptr, svr);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btSendTestMsg")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return logLines(w).contains("Connected."); }, 20000));
    w.close();
    // Returning ends the program with the test still waiting for its greeting.
}

// A replaced self-signed certificate: the window says it changed, shows what
// it is, and trusting it replaces the old pin of that server only.
TEST(TfmSMTPTest, UntrustedCertificateIsShownAndTrustedForItsServer)
{
    // OpenSSL can take its trusted CA certificates from the file this variable names, so the
    // result of the certificate check could depend on the environment. The variable stays unset
    // for the rest of the process.
    qunsetenv("SSL_CERT_FILE");
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::Tls;
    o.cert = QStringLiteral("selfsigned-new");
    SmtpTestServer server(o);
    const QString sha256 = SmtpTestServer::certificateSha256(QStringLiteral("selfsigned-new"));
    // A pin for another host and port, there to show that trusting the new certificate leaves the
    // pins of other servers alone.
    const TSvrCertificatePin other{QStringLiteral("other.example.test"), 465,
                                   SmtpTestServer::certificateSha256(QStringLiteral("server"))};
    TEmailSvr svr = localServer(server.port());
    svr.SvrSecurity = TSvrSecurity::SslTls;
    // The pin for this server holds the fingerprint of "selfsigned", while the server presents
    // "selfsigned-new". The window therefore has to report a change and not a certificate it meets
    // for the first time.
    svr.SvrCertificatePins = {other, {QStringLiteral("127.0.0.1"), server.port(),
                                      SmtpTestServer::certificateSha256(QStringLiteral("selfsigned"))}};
    TfmSMTPTest w(nullptr, svr);
    w.show();
    typeRecipient(w, QStringLiteral("bob@example.org"));
    auto *send = w.findChild<QPushButton *>(QStringLiteral("btSendTestMsg"));
    auto *details = w.findChild<QLabel *>(QStringLiteral("lblCertificate"));
    auto *trust = w.findChild<QPushButton *>(QStringLiteral("btTrustCertificate"));
    EXPECT_FALSE(details->isVisible());
    EXPECT_FALSE(trust->isVisible());
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return trust->isVisible(); }, 20000)) << logLines(w).join(u'|').toStdString();

    const QString server127 = QStringLiteral("127.0.0.1:%1").arg(server.port());
    EXPECT_EQ(trust->text(), QStringLiteral("Trust this certificate for ") + server127);
    const QString text = details->text();
    EXPECT_TRUE(details->isVisible());
    EXPECT_TRUE(text.startsWith(QStringLiteral("The certificate of %1 has changed since it was trusted:").arg(server127)))
        << text.toStdString();
    // Subject and issuer are the same name, as in a self-signed certificate. The match stops
    // before the dates.
    EXPECT_TRUE(text.contains(QStringLiteral("\nFor: mail.example.test\nIssued by: mail.example.test\nValid from ")));
    // Takes everything after the first "SHA-256: " and strips white space, so the label may group
    // or wrap the digits. Since the rest must equal the fingerprint exactly, nothing else may
    // follow it in the label.
    QString shown = text.section(QStringLiteral("SHA-256: "), 1);
    shown.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(shown, sha256);
    EXPECT_TRUE(logLines(w).last().contains(QStringLiteral("has changed"))) << logLines(w).join(u'|').toStdString();

    QTest::mouseClick(trust, Qt::LeftButton);
    // The list is compared with its order: the other server's pin is untouched in first place, and
    // the new fingerprint stands where the old one was, so no second entry for this server
    // appears.
    EXPECT_EQ(w.CertificatePins(),
              (QList<TSvrCertificatePin>{other, {QStringLiteral("127.0.0.1"), server.port(), sha256}}));
    EXPECT_FALSE(trust->isVisible());
    QTest::mouseClick(send, Qt::LeftButton);
    // "Success!" can only come from the second press, as the first run stopped at the certificate.
    // It shows that the new pin is used by the same window at once.
    ASSERT_TRUE(waitUntil([&] { return logLines(w).contains(QStringLiteral("Success!")); }, 20000))
        << logLines(w).join(u'|').toStdString();
    EXPECT_EQ(server.receivedMessages().size(), 1);
}

} // namespace
