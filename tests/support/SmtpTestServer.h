#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Starts a Python test server (script and arguments) that prints
// "READY <port>" once it listens on 127.0.0.1 and ends when its stdin closes;
// returns the port. Throws std::runtime_error naming what when it cannot.
quint16 startReadyServer(QProcess &process, const QStringList &args, const std::string &what);
void stopReadyServer(QProcess &process);

// An aiosmtpd server on 127.0.0.1 run by tests/support/smtp_server.py, for the
// life of this object. TLS uses the test CA in tests/data/tls: call
// trustTestCa() so that the client accepts it.
class SmtpTestServer
{
public:
    // Plain offers no STARTTLS; StartTls offers it (and AUTH only after it);
    // Tls speaks TLS from the first byte.
    enum class Mode { Plain, StartTls, Tls };

    struct Options {
        Mode mode = Mode::Plain;
        // In tests/data/tls: "server", "wronghost" (both from the test CA),
        // "selfsigned" or "selfsigned-new" (two self-signed ones of one name).
        QString cert = QStringLiteral("server");
        QString user;                            // non-empty: AUTH required
        QString password;
        QStringList excludeAuth; // mechanisms not offered ("LOGIN", "PLAIN", "XOAUTH2")
        QString oauthToken;      // non-empty: XOAUTH2 and OAUTHBEARER accept user with this token
        QStringList reject;      // recipients refused with 550
        int dropAfter = 0;       // close after this many messages on one connection
        QString dropAt;          // close when this command arrives ("MAIL", "DATA", ...)
        bool refuseEhlo = false; // 502 to EHLO, so HELO must follow
        bool noPipelining = false;
        QStringList tempfailOnce;   // recipients refused with 451 the first time
        QStringList vanishAfterDot; // recipients whose final dot gets no reply: the connection just closes
        bool muteAfterDrop = false; // after a dropAfter close, new connections are never greeted
        QStringList dropMidBodyOnce; // recipients whose first body is cut off by a close before its final dot
        int announceSize = 0;        // SIZE named in the EHLO reply, not enforced
        QStringList extraArgs;
    };

    struct Message {
        QString mailFrom;
        QStringList rcptTos;
        QStringList mailOptions;
        QString authUser; // empty when the session did not authenticate
        bool tls = false;
        QString helo;
        QByteArray data; // as received, dot-stuffing removed
        double arrival = 0; // when the server took it, seconds since the epoch
    };

    SmtpTestServer();
    explicit SmtpTestServer(const Options &options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    quint16 port() const { return m_port; }
    QString outDir() const { return m_outDir; }
    // Messages accepted so far, in the order the server took them.
    QList<Message> receivedMessages() const;
    // The AUTH mechanisms clients tried, in order (nothing of what came with them).
    QStringList authAttempts() const;
    void stop();

    // Points SSL_CERT_FILE at the test CA for this process.
    static void trustTestCa();
    static QString caFile();
    // The SHA-256 fingerprint of a certificate in tests/data/tls as openssl
    // prints it ("AB:CD:...").
    static QString certificateSha256(const QString &cert);

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_outDir;
};

// tests/support/tcp_proxy.py in front of a server on 127.0.0.1, for the life
// of this object: delays each direction by delayMs, cuts the connection once
// the client's dropAfterDots-th final dot has passed (0: never), and keeps
// what the clients sent.
class TcpProxy
{
public:
    TcpProxy(quint16 targetPort, int delayMs = 0, int dropAfterDots = 0);
    ~TcpProxy();
    TcpProxy(const TcpProxy &) = delete;
    TcpProxy &operator=(const TcpProxy &) = delete;

    quint16 port() const { return m_port; }
    // Everything the clients sent so far, connections one after another.
    QByteArray clientBytes() const;
    // Ends the proxy; returns how many times a client wrote after the server
    // had written (the round trips it waited for).
    int stop();

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_log;
};
