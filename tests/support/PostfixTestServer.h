#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A private Postfix instance for the life of this object, made by
// tests/support/postfix_instance.sh inside the test's temporary folder (or a
// folder of its own in /tmp when the postfix user cannot reach that one):
// submission on 127.0.0.1:587 with STARTTLS required before AUTH (the test
// CA's server certificate) and Cyrus SASL (an sasldb2 file) required before
// mail; every accepted mail for domain() lands in one Maildir.
//
// Port 587 is fixed because the client requires STARTTLS there, so only one
// test at a time may hold an instance (the tests carry a ctest resource
// lock). Call unavailableReason() first and skip the test when it says why.
class PostfixTestServer
{
public:
    static constexpr quint16 Port = 587;

    // Empty when an instance can be started here; otherwise why not
    // (not root, Postfix or saslpasswd2 missing, port 587 taken).
    static QString unavailableReason();

    // Starts the instance; throws std::runtime_error with the script's
    // own words when it cannot.
    PostfixTestServer(const QString &user, const QString &password);
    // Also listens without TLS or login for clients on 127.0.0.1, on
    // plainPort() and, without PIPELINING, on plainPortWithoutPipelining();
    // recipients in refuse get 554 there, those in defer 450.
    struct Plain {
        QStringList refuse;
        QStringList defer;
    };
    PostfixTestServer(const QString &user, const QString &password, const Plain &plain);
    ~PostfixTestServer();
    PostfixTestServer(const PostfixTestServer &) = delete;
    PostfixTestServer &operator=(const PostfixTestServer &) = delete;

    static QString domain() { return QStringLiteral("example.com"); }
    QString folder() const { return m_dir; }
    QString maildir() const { return m_dir + QStringLiteral("/mail/Maildir"); }

    // Paths of the mails delivered so far (Maildir "new"), by name.
    QStringList deliveredFiles() const;
    // Waits until at least count mails are delivered; returns them.
    QStringList waitForDelivered(int count, int timeoutMs = 20000) const;
    // Postfix's log as written so far.
    QString log() const;
    // Waits until the log has a line containing text; returns whether it came.
    bool waitForLog(const QString &text, int timeoutMs = 20000) const;

    void stop();
    quint16 plainPort() const { return m_plainPort; }
    quint16 plainPortWithoutPipelining() const { return m_plainPortSerial; }

private:
    PostfixTestServer(const QString &user, const QString &password, const std::optional<Plain> &plain);

    QString m_dir;
    bool m_running = false;
    bool m_ownsDir = false;
    quint16 m_plainPort = 0;
    quint16 m_plainPortSerial = 0; // made outside the test's folder, so removed by stop()
};
