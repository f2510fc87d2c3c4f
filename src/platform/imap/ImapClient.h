#pragma once

#include "platform/base/Error.h"
#include "platform/smtp/TlsTrust.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct ImapSettings {
    enum class Tls {
        None,     // plain IMAP
        StartTls, // upgraded by STARTTLS before the login; never continued in clear
        Implicit, // TLS from the first byte (IMAPS)
    };

    QString host;
    quint16 port = 993;
    Tls tls = Tls::Implicit;
    QString user;
    QString password;
    // Non-empty: sign in with this OAuth 2.0 bearer token (OAUTHBEARER or
    // XOAUTH2, whichever the server offers) instead of the password.
    QString oauthToken;
    // The password goes over an unencrypted connection only when this is set.
    bool allowPlainAuth = false;
    QString plainAuthAdvice;
    TlsTrust trust;
    QString untrustedAdvice;
    // How long connecting, and each wait for a reply, may take.
    int timeoutMs = 60 * 1000;
};

// A failed IMAP exchange, in words for the user; the server's own words
// where there were any ("APPEND refused: [OVERQUOTA] Quota exceeded").
class ImapError : public TarvoloError
{
public:
    enum class Kind {
        Connection, // no connection, a lost one, TLS or a timeout
        Login,      // the server refused the credentials, or they were not sent
        Refused,    // the server said NO or BAD to a command
    };
    ImapError(Kind kind, const QString &message) : TarvoloError(message), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }
    const std::optional<TlsPeerCertificate> &untrustedCertificate() const noexcept { return m_certificate; }
    void setUntrustedCertificate(const TlsPeerCertificate &c) { m_certificate = c; }

private:
    Kind m_kind;
    std::optional<TlsPeerCertificate> m_certificate;
};

// One mailbox of a LIST reply: its name as the server spells it (modified
// UTF-7) and its attributes ("\HasNoChildren", "\Sent" ...).
struct ImapMailbox {
    QString name;
    QStringList attributes;
};

// The mailboxes of the untagged LIST lines in text; other lines are passed over.
QList<ImapMailbox> ParseImapList(const QByteArray &text);
// The mailbox to use: the one with the special-use attribute (RFC 6154,
// "\Sent"), else the first of usualNames that exists (letter case ignored),
// else typed; empty when typed is empty and nothing matched.
QString ChooseImapMailbox(const QList<ImapMailbox> &mailboxes, const QString &specialUse,
                          const QStringList &usualNames, const QString &typed);
// A mailbox name as typed, in the modified UTF-7 IMAP names use (RFC 3501 5.1.3).
QString ImapMailboxName(const QString &typed);

// A blocking IMAP client on libcurl for a worker thread. One object keeps
// one logged-in connection for all its commands, and opens it again when the
// server closed it. TLS verifies the chain (system roots, the authorities of
// SSL_CERT_FILE and of settings.trust) and the host name; a certificate
// pinned in settings.trust passes without them.
class ImapClient
{
public:
    using LineSink = std::function<void(const QString &line)>;

    explicit ImapClient(ImapSettings settings);
    ~ImapClient();
    ImapClient(const ImapClient &) = delete;
    ImapClient &operator=(const ImapClient &) = delete;

    const ImapSettings &settings() const { return m_settings; }
    // The exchange line by line ("C: A003 APPEND Sent (\Seen) {1234}"),
    // credentials hidden and messages replaced by their size.
    void setTranscriptSink(LineSink sink) { m_transcript = std::move(sink); }

    // Connects and logs in, unless already connected.
    void login();
    QList<ImapMailbox> listMailboxes();
    // The mailbox by special use, usual names or typed (see ChooseImapMailbox).
    QString findMailbox(const QString &specialUse, const QStringList &usualNames, const QString &typed);
    // APPEND with the flag \Seen, exactly these bytes; a mailbox the server
    // says does not exist (TRYCREATE) is created first.
    void append(const QString &mailbox, const QByteArray &message);
    // As append(), then adds flag to the message, found by its Message-ID.
    void appendFlagged(const QString &mailbox, const QByteArray &message, const QByteArray &messageId,
                       const QString &flag);
    void createMailbox(const QString &mailbox);

    // For the callbacks of libcurl only.
    struct Curl;
    void onDebug(int type, const char *data, size_t size);

private:
    enum class Request { Command, Append };
    // One request on the kept connection; a connection lost on the way is
    // opened again once. Returns the untagged lines of a command.
    QByteArray perform(const QString &mailbox, Request request, const QByteArray &command,
                       const QByteArray *upload = nullptr);
    QByteArray performOnce(const QString &mailbox, Request request, const QByteArray &command,
                           const QByteArray *upload, int &code);
    QString url(const QString &mailbox) const;
    [[noreturn]] void fail(int code, const QString &what);
    void trace(const QString &line) const;

    ImapSettings m_settings;
    std::unique_ptr<Curl> m_curl;
    QByteArray m_caBundle;
    LineSink m_transcript;
    QString m_lastTagged; // the server's last tagged refusal, "NO [TRYCREATE] ..."
    bool m_pinnedOnly = false;
};
