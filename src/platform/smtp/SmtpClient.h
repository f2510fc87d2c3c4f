#pragma once

#include "platform/smtp/SmtpError.h"
#include "platform/smtp/SmtpReply.h"
#include "platform/smtp/TlsTrust.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSslSocket;

// The envelope of the message that follows the one being sent. With
// PIPELINING its commands go out right behind that message's final dot, so
// that one round trip carries both the reply to the dot and to the envelope.
struct SmtpEnvelope {
    QString from;
    QStringList recipients;
    qint64 size = 0;        // of the message, for SIZE and for matching it later
    qsizetype required = -1; // as for SmtpClient::send()
};

struct SmtpSettings {
    enum class Tls {
        None,     // plain SMTP
        StartTls, // plain connection upgraded by STARTTLS before anything else is sent
        Implicit, // TLS from the first byte
    };

    QString host;
    quint16 port = 25;
    QString user; // empty: no AUTH
    QString password;
    // Non-empty: sign in with this OAuth 2.0 bearer token (XOAUTH2, or
    // OAUTHBEARER when only that is offered) instead of the password.
    QString oauthToken;
    Tls tls = Tls::None;
    // Credentials go over an unencrypted connection only when this is set;
    // otherwise the connection is refused before AUTH, with plainAuthAdvice
    // added to the reason.
    bool allowPlainAuth = false;
    QString plainAuthAdvice;
    // Certificates trusted for this host and port, and extra authorities.
    TlsTrust trust;
    // Added to the reason when the server's certificate cannot be verified.
    QString untrustedAdvice;
    QString heloName; // empty: this computer's host name
    // Above 0: an upper bound in milliseconds for every wait, so that tests
    // need not sit out the minutes RFC 5321 allows a server.
    int timeoutLimitMs = 0;
    // How long a new connection may take to be greeted (the TCP connect and
    // the TLS handshake included): far less than RFC 5321's five minutes,
    // since a user waits.
    int greetingTimeoutMs = 60 * 1000;
};

// A blocking SMTP client for a worker thread without an event loop. One
// object is one connection; every wait has a time-out. TLS verifies the
// chain (system roots, plus the authorities of settings.trust and of the file
// named by SSL_CERT_FILE) and the host name, and accepts TLS 1.2 or later
// only; a certificate pinned in settings.trust passes without them.
//
// The exchange is a state machine: m_state names what the client waits for,
// setState() is the one place that changes it, each command has a send
// function and a reply handler, and dispatch() picks the handler.
class SmtpClient
{
public:
    using LineSink = std::function<void(const QString &line)>;

    explicit SmtpClient(SmtpSettings settings);
    // Closes the socket without QUIT.
    ~SmtpClient();
    SmtpClient(const SmtpClient &) = delete;
    SmtpClient &operator=(const SmtpClient &) = delete;

    const SmtpSettings &settings() const { return m_settings; }
    // A renewed token for the next login.
    void setOAuthToken(const QString &token) { m_settings.oauthToken = token; }

    // Stage texts while connecting and disconnecting ("Connecting to %s.").
    void setStatusSink(LineSink sink) { m_status = std::move(sink); }
    // The protocol exchange line by line ("C: MAIL FROM:<a@b>", "S: 250 Ok");
    // credentials are replaced by "<hidden>" and message bodies by their size.
    // An empty sink switches the transcript off.
    void setTranscriptSink(LineSink sink) { m_transcript = std::move(sink); }
    // Called right before a message's final dot is written, once the server
    // has said 354; an exception from it stops the message there (the
    // connection is closed, so the server never takes it).
    void setBeforeFinalDot(std::function<void()> hook) { m_beforeFinalDot = std::move(hook); }
    // Called once a message, its final dot and any envelope sent ahead are
    // written, before their replies are read: work that fills the wait. It
    // must not throw.
    void setWhileOnTheWire(std::function<void()> work) { m_whileOnTheWire = std::move(work); }

    // Opens the connection (TLS first for implicit TLS), takes the 220
    // greeting and sends EHLO, or HELO when EHLO is refused. Throws SmtpError
    // and leaves the client disconnected on any failure, also when STARTTLS is
    // asked for and not offered, or when the server wants a login the
    // settings forbid over this unencrypted connection.
    void connectToHost();
    bool isConnected() const;
    // Whether an idle connection still stands: a 421 or a close by the server
    // that arrived while it idled closes it here, before a message is begun
    // on it.
    // An envelope sent ahead has its replies read here: a refusal is kept for
    // its send(), and a connection lost on the way gives false, as nothing of
    // that message went out.
    bool checkConnected();
    // STARTTLS when configured, then AUTH LOGIN (or PLAIN when the server
    // offers PLAIN and not LOGIN) when a user name is set and the server
    // offers either; with a token XOAUTH2 or OAUTHBEARER, which must be
    // offered. send() does this itself the first time.
    void login();
    bool isLoggedIn() const { return m_loggedIn; }
    // The server said 235 to this connection's AUTH (false when login()
    // found nothing to do: no user name, or a server that offers no AUTH).
    bool hasAuthenticated() const { return m_authenticated; }
    // One message: MAIL FROM, RCPT TO for each recipient, DATA, the
    // dot-stuffed message and the final dot. PIPELINING is used when the
    // server offers it. A refused command is followed by RSET, so the
    // connection stays usable; a lost connection leaves isConnected() false.
    // A message larger than the server's SIZE is refused before MAIL FROM.
    // Only the first required recipients (all when negative) must be taken:
    // a refusal of a later one is kept in refusedRecipients() and the
    // message goes to the others.
    // With next (and PIPELINING offered), next's MAIL FROM and RCPT TO, and
    // DATA for a single recipient, follow the final dot in the same write;
    // send() returns once the dot is answered and leaves the envelope's
    // replies for the send() of that message, which must match next. A
    // message that ends up not following is let go with dropEnvelopeAhead().
    void send(const QString &from, const QStringList &recipients, const QByteArray &message,
              qsizetype required = -1, const SmtpEnvelope *next = nullptr);
    // Whether an envelope went out ahead of its message's send().
    bool hasEnvelopeAhead() const { return m_ahead.has_value(); }
    // Lets an envelope sent ahead go without its message: RSET once its
    // replies are read, or, when the server has already said 354 to its DATA,
    // closing the connection, since anything written then would be taken as
    // the message. Never throws; never sends a body.
    void dropEnvelopeAhead();
    // "address: reply" for each optional recipient the last send() had refused.
    const QStringList &refusedRecipients() const { return m_refusedRecipients; }
    // The server's reply that accepted the last message sent ("250 2.0.0 Ok: queued as 12AB").
    const QString &acceptReply() const { return m_acceptReply; }
    // QUIT and close; never throws.
    void quit();
    // Closes at once, without QUIT.
    void disconnectFromHost();

    // What the server offered in its EHLO reply (upper-case keywords).
    bool hasExtension(const QByteArray &keyword) const { return m_extensions.contains(keyword); }
    // The largest message the server said it takes (SIZE in its EHLO reply,
    // RFC 1870); 0 when it named no limit or did not say.
    qint64 sizeLimit() const { return m_sizeLimit; }
    bool isEncrypted() const;

private:
    enum class State {
        Stopped,           // no connection
        Greeting,          // connected, waiting for the 220 greeting
        Ehlo,              // EHLO sent
        Helo,              // HELO sent after EHLO was refused
        StartTls,          // STARTTLS sent, waiting for 220 before the handshake
        AuthLogin,         // "AUTH LOGIN" sent, waiting for the user-name prompt
        AuthLoginUser,     // user name sent, waiting for the password prompt
        AuthLoginPassword, // password sent, waiting for 235
        AuthPlain,         // "AUTH PLAIN" with the credentials sent, waiting for 235
        AuthBearer,        // "AUTH XOAUTH2" or "AUTH OAUTHBEARER" with the token sent, waiting for 235
        AuthBearerError,   // the empty answer to the server's error challenge sent, waiting for its refusal
        Ready,             // session open, no command outstanding
        Mail,              // MAIL FROM sent
        Rcpt,              // RCPT TO sent for m_recipients[m_rcptReplies]
        Data,              // DATA sent, waiting for 354
        Body,              // message going out, then waiting for 250 to its final dot
        MailAhead,         // the next message's envelope went out behind the final dot; its replies not read yet
        RcptAhead,         // the envelope sent ahead was taken; DATA waits for its message's send()
        DataAhead,         // 354 to the DATA sent ahead; the body waits for its message's send()
        Rset,              // RSET sent after a refused command
        Quit,              // QUIT sent
    };

    void setState(State state);
    // Reads replies and hands them to dispatch() until the exchange rests in
    // Ready or Stopped, then throws the refusal recorded on the way, if any.
    void runUntilReady();
    bool resting() const;
    void dispatch(const SmtpReply &reply);

    void sendEhlo();
    void onEhlo(const SmtpReply &reply);
    void sendHelo();
    void onHelo(const SmtpReply &reply);
    void onGreeting(const SmtpReply &reply);
    void sendStartTls();
    void onStartTls(const SmtpReply &reply);
    void sendAuthLogin();
    void onAuthLogin(const SmtpReply &reply);
    void onAuthLoginUser(const SmtpReply &reply);
    void onAuthLoginPassword(const SmtpReply &reply);
    void sendAuthPlain();
    void onAuthPlain(const SmtpReply &reply);
    void sendAuthBearer();
    void onAuthBearer(const SmtpReply &reply);
    void onAuthBearerError(const SmtpReply &reply);
    // Throws, closing the connection, when credentials would go out in clear
    // against the settings. Only called where the server offers a way in.
    void checkLoginMayBeSent();
    // Closes the connection and throws unless the server offers STARTTLS.
    void requireStartTlsOffer();
    bool offersLogin() const;
    void sendMail();
    // MAIL FROM for the transaction in m_from and m_recipients, with all of
    // its RCPT TO and, for a single recipient, DATA when pipelining.
    void queueEnvelope(qint64 size);
    // Reads the replies to an envelope sent ahead until it rests.
    void settleEnvelopeAhead();
    void onMail(const SmtpReply &reply);
    void sendRcpt();
    void onRcpt(const SmtpReply &reply);
    void sendData();
    void onData(const SmtpReply &reply);
    void sendBody();
    void onBody(const SmtpReply &reply);
    void sendRset();
    void onRset(const SmtpReply &reply);
    // Throws, closing the connection, when the server closed it or said 421
    // while it idled.
    void requireIdleConnection();

    // Transport.
    void openSocket();
    void startTlsHandshake();
    // shown: what the transcript prints instead of a line with credentials.
    void queueCommand(const QByteArray &line, const QString &shown = QString());
    void flushCommands();
    void writeAll(const QByteArray &bytes, int timeoutMs, const QString &what);
    SmtpReply readReply();
    int timeoutFor(State state) const;
    int limited(int ms) const;
    // What is left of the time a new connection has until it is greeted.
    int greetingTimeLeft() const;
    QString waitingFor(State state) const;
    // Closes the connection and throws: for failures after which the session
    // cannot go on.
    [[noreturn]] void fail(const QString &message, int replyCode = 0);
    [[noreturn]] void failWith(const SmtpError &error);
    // Records a refusal that send() or login() throws once the exchange rests.
    void refuse(const QString &what, const SmtpReply &reply);
    void closeSocket();
    // Closes the connection and throws why the handshake failed, with the
    // certificate when it was the one that could not be verified.
    [[noreturn]] void failTls();
    void status(const QString &line) const;
    void trace(const QString &line) const;

    SmtpSettings m_settings;
    std::unique_ptr<QSslSocket> m_socket;
    State m_state = State::Stopped;
    SmtpReplyParser m_parser;
    QByteArray m_out; // commands queued for one write

    QSet<QByteArray> m_extensions;
    QSet<QByteArray> m_authMechanisms;
    qint64 m_sizeLimit = 0;
    bool m_loggedIn = false;
    bool m_authenticated = false;
    std::optional<SmtpError> m_loginRefusal; // a permanent refusal of the login, kept for this client's life
    QByteArray m_bearerMechanism;           // the one AUTH used for the token
    QString m_bearerChallenge;              // the server's decoded error challenge

    // The transaction in progress.
    QByteArray m_from;
    QList<QByteArray> m_recipients;
    const QByteArray *m_message = nullptr;
    int m_rcptSent = 0;
    int m_rcptReplies = 0;
    qsizetype m_required = 0;
    QStringList m_rcptRefusals;     // of the transaction in progress
    QStringList m_refusedRecipients; // of the last message sent
    bool m_pipelining = false;
    bool m_dataSent = false;
    bool m_finalDotSent = false; // the write holding the final dot has begun
    std::optional<SmtpError> m_refusal;
    QString m_acceptReply;
    // The envelope given to send() to follow its message, while that message
    // goes out; then the one that went ahead, until its own send().
    std::optional<SmtpEnvelope> m_next;
    struct Ahead {
        QByteArray from;
        QList<QByteArray> recipients;
        qint64 size = 0;
        qsizetype required = 0;
    };
    std::optional<Ahead> m_ahead;
    std::optional<SmtpError> m_aheadRefusal; // why the envelope sent ahead was refused
    bool m_dropping = false;                 // letting the envelope sent ahead go

    LineSink m_status;
    LineSink m_transcript;
    std::function<void()> m_beforeFinalDot;
    std::function<void()> m_whileOnTheWire;
    QDeadlineTimer m_greetingDeadline;
    // The certificate refused during the last handshake.
    std::optional<TlsPeerCertificate> m_untrusted;
};
