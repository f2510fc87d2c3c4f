#pragma once

#include <QString>
#include <QStringList>

// A private Dovecot for the life of this object, made by
// tests/support/dovecot_instance.sh inside the test's temporary folder:
// IMAP with STARTTLS on port() and IMAP over TLS on tlsPort(), both on
// 127.0.0.1 with the test CA's server certificate; one user whose mail is
// a Maildir, each message stored with the bytes it was given. Its
// processes run as the user running the test (as the dovecot user when that
// is root). Call unavailableReason() first and skip the test when it says why.
class DovecotTestServer
{
public:
    struct Options {
        // "Name:\Flag": a folder made at start with that special use.
        QStringList specialUse;
        // Folders made at start with no special use.
        QStringList folders;
        // A quota no message fits in: every APPEND is refused.
        bool full = false;
    };

    static QString unavailableReason();

    // Starts the instance; throws std::runtime_error with the script's own
    // words when it cannot.
    DovecotTestServer(const QString &user, const QString &password, const Options &options);
    ~DovecotTestServer();
    DovecotTestServer(const DovecotTestServer &) = delete;
    DovecotTestServer &operator=(const DovecotTestServer &) = delete;

    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    // The message files of a folder ("INBOX", "Sent", ...), by name.
    QStringList messages(const QString &folder) const;
    // The Maildir flags of a message file ("S", "DS" ...).
    static QString flagsOf(const QString &file);
    QString log() const;

    void stop();

private:
    QString m_dir;
    QString m_user;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    bool m_running = false;
    bool m_ownsDir = false;
};
