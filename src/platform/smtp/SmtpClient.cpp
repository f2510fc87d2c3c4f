/*
 * Runs one SMTP session over a blocking QSslSocket as a state machine. The send methods queue a
 * command and set m_state to the reply they expect; runUntilReady() then reads replies and
 * dispatch() passes them to the handler for that state, which sends the next command or comes to
 * rest. A refusal that leaves the session usable is kept in m_refusal and thrown at rest, while
 * fail() closes the socket and throws at once. With PIPELINING, the next message's envelope can
 * travel behind the final dot of the current one; its replies stay unread until the following
 * send(), checkConnected() or quit(). connectToHost() has to come first, and send() logs in by
 * itself.
 */
#include "platform/smtp/SmtpClient.h"
#include "platform/smtp/DotStuffer.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QSysInfo>

#include <algorithm>

// With this default level the state changes logged by setState() stay silent until debug output is
// enabled for the category.
Q_LOGGING_CATEGORY(lcSmtp, "tarvolo.smtp", QtWarningMsg)

namespace {

// RFC 5321 4.5.3.2 gives a server these minutes per step.
constexpr int kMinute = 60 * 1000;
// An upper bound only: openSocket() also cuts it to limited() and to what is left of the greeting
// deadline.
constexpr int kConnectTimeout = 1 * kMinute;
constexpr int kTlsTimeout = 1 * kMinute;
// Short because nothing depends on the reply to QUIT: quit() ignores both its content and its
// absence.
constexpr int kQuitTimeout = 10 * 1000;

QString defaultHeloName()
{
    // EHLO takes a domain name: keep letters, digits, dots and hyphens.
    QString name;
    // Other characters are dropped, not replaced: "my_pc-1.local" becomes "mypc-1.local".
    for (QChar c : QSysInfo::machineHostName()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            name += c;
    }
    // A host name made up only of other characters ends up empty here, and EHLO needs an argument.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

// An address as it goes between the angle brackets of MAIL FROM or RCPT TO.
// Anything that could end the command or start another is refused.
QByteArray envelopeAddress(const QString &address)
{
    // An empty address passes through as empty bytes. For a sender that gives the null path "MAIL
    // FROM:<>"; for recipients the callers have to refuse it themselves.
    const QByteArray bytes = address.trimmed().toUtf8();
    for (char c : bytes) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // wrongly count as control characters below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '<' || c == '>')
            throw SmtpError(QStringLiteral("\"%1\" cannot be used as an e-mail address.").arg(address.simplified()));
    }
    return bytes;
}

const char *stateName(int s)
{
    // Indexed by the integer value of State, so a state added to or moved in the enumeration needs
    // the same change here. A value past the end shows as "?".
    static const char *const names[] = {
        "Stopped",   "Greeting", "Ehlo", "Helo", "StartTls", "AuthLogin", "AuthLoginUser", "AuthLoginPassword",
        "AuthPlain", "AuthBearer", "AuthBearerError", "Ready", "Mail", "Rcpt", "Data", "Body", "MailAhead",
        "RcptAhead", "DataAhead", "Rset", "Quit"};
    return s >= 0 && s < int(std::size(names)) ? names[s] : "?";
}

} // namespace

SmtpClient::SmtpClient(SmtpSettings settings) : m_settings(std::move(settings))
{
    // sendEhlo() and sendHelo() use the name without a check, so it must not be empty after this.
    if (m_settings.heloName.isEmpty())
        m_settings.heloName = defaultHeloName();
}

// Ends the connection abruptly, without QUIT; call quit() first for an orderly end.
SmtpClient::~SmtpClient() { closeSocket(); }

bool SmtpClient::isConnected() const
{
    // Reports what the socket knows so far. A close by the server that has not been processed yet
    // still counts as connected, which is why checkConnected() also polls.
    return m_socket && m_state != State::Stopped && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool SmtpClient::isEncrypted() const { return m_socket && m_socket->isEncrypted(); }

void SmtpClient::setState(State state)
{
    if (state != m_state)
        qCDebug(lcSmtp) << "state" << stateName(int(m_state)) << "->" << stateName(int(state));
    m_state = state;
}

// ---------------------------------------------------------------------------
// Public operations

void SmtpClient::connectToHost()
{
    // Clears what belonged to an earlier connection, including an envelope sent ahead and the
    // login flags. m_loginRefusal survives, so credentials refused for good stay refused after a
    // reconnect.
    closeSocket();
    setState(State::Stopped);
    m_refusal.reset();
    // Started before the name lookup, so lookup, connecting, implicit TLS and the greeting share
    // one allowance. With 30 seconds set, a lookup of 4 seconds leaves 26 for the rest.
    m_greetingDeadline = QDeadlineTimer(limited(m_settings.greetingTimeoutMs));
    openSocket();
    setState(State::Greeting);
    // Goes from the greeting through EHLO, or HELO as the fallback, to Ready. The checks below
    // need the extension list that this fills.
    runUntilReady();
    // A job learns at once, not at its first contact, that it cannot be encrypted.
    if (m_settings.tls == SmtpSettings::Tls::StartTls)
        requireStartTlsOffer();
    // Without TLS the session will not become encrypted later, so the answer is already known here
    // and need not wait for login().
    if (m_settings.tls == SmtpSettings::Tls::None && offersLogin())
        checkLoginMayBeSent();
}

void SmtpClient::requireStartTlsOffer()
{
    if (hasExtension("STARTTLS"))
        return;
    // Never go on in clear text when encryption was asked for.
    quit();
    // quit() has already closed the socket, so the caller gets this error with the client in
    // Stopped.
    throw SmtpError(QStringLiteral("%1 does not offer STARTTLS, so the connection cannot be encrypted; it was "
                                   "closed without sending anything.")
                        .arg(m_settings.host));
}

bool SmtpClient::offersLogin() const
{
    // A token takes precedence: once it is set, LOGIN and PLAIN are not considered even if a user
    // and password are there too.
    if (!m_settings.oauthToken.isEmpty())
        return m_authMechanisms.contains("XOAUTH2") || m_authMechanisms.contains("OAUTHBEARER");
    // False also when no user is configured or neither mechanism is offered; login() then goes on
    // without authentication.
    return !m_settings.user.isEmpty() && (m_authMechanisms.contains("LOGIN") || m_authMechanisms.contains("PLAIN"));
}

void SmtpClient::checkLoginMayBeSent()
{
    if (isEncrypted() || m_settings.allowPlainAuth)
        return;
    // Called before any AUTH command is queued, so nothing of the credentials has left yet.
    quit();
    QString text = QStringLiteral("%1 asks for a login, but the connection is not encrypted, so the %2 was not sent.")
                       .arg(m_settings.host,
                            m_settings.oauthToken.isEmpty() ? QStringLiteral("password") : QStringLiteral("token"));
    if (!m_settings.plainAuthAdvice.isEmpty())
        text += u' ' + m_settings.plainAuthAdvice;
    throw SmtpError(text);
}

// Prepares the session for mail: STARTTLS if asked for, then authentication if possible. It does
// its work once per connection. m_loggedIn only says that this step is done; m_authenticated says
// that the server really accepted credentials.
void SmtpClient::login()
{
    if (!isConnected())
        throw SmtpError(QStringLiteral("Not connected to %1.").arg(m_settings.host));
    if (m_loggedIn)
        return;
    // A server that refused these credentials for good refuses them again;
    // sending them for every contact of a list only invites a lock-out.
    if (m_loginRefusal)
        throw *m_loginRefusal;
    // The upgrade waits until the first login() instead of happening in connectToHost().
    // onStartTls() sends a new EHLO after the handshake, so the mechanisms examined below are
    // those offered inside TLS.
    if (m_settings.tls == SmtpSettings::Tls::StartTls && !isEncrypted()) {
        requireStartTlsOffer();
        sendStartTls();
        runUntilReady();
    }
    const bool token = !m_settings.oauthToken.isEmpty();
    // A configured token that cannot be used is an error, unlike a user and password for which no
    // mechanism is offered.
    if (token && !offersLogin()) {
        // The 530 is set here and does not come from the server. Storing the error makes later
        // calls throw it again without another attempt.
        m_loginRefusal.emplace(
            QStringLiteral("%1 offers no OAuth 2.0 sign-in (XOAUTH2 or OAUTHBEARER).").arg(m_settings.host), 530);
        throw *m_loginRefusal;
    }
    if (offersLogin()) {
        // Repeated here because connectToHost() makes this check only for Tls::None, and this is
        // the last point before credentials are sent.
        checkLoginMayBeSent();
        try {
            if (token)
                sendAuthBearer();
            else if (m_authMechanisms.contains("LOGIN"))
                sendAuthLogin();
            else
                sendAuthPlain();
            runUntilReady();
        } catch (const SmtpError &e) {
            // Only a permanent refusal is remembered. After a temporary one such as 454, or a lost
            // connection, the next login() tries again.
            if (e.replyCode() >= 500 && e.replyCode() < 600)
                m_loginRefusal = e;
            throw;
        }
        m_authenticated = true; // runUntilReady() threw unless the server said 235
    }
    m_loggedIn = true;
}

// Sends one message and returns once the server has accepted it, or throws. The first "required"
// recipients must be accepted, a negative value meaning all of them; refusals further down the
// list are only noted. "next" announces the envelope of the following message, which may then be
// sent along with this one.
void SmtpClient::send(const QString &from, const QStringList &recipients, const QByteArray &message,
                      qsizetype required, const SmtpEnvelope *next)
{
    if (!isConnected())
        throw SmtpError(QStringLiteral("Not connected to %1.").arg(m_settings.host));
    if (recipients.isEmpty())
        throw SmtpError(QStringLiteral("The message has no recipients."));
    QByteArray fromBytes = envelopeAddress(from);
    QList<QByteArray> to;
    for (const QString &r : recipients) {
        to << envelopeAddress(r);
        if (to.last().isEmpty())
            throw SmtpError(QStringLiteral("The message has an empty recipient address."));
    }
    // For three recipients, -1 gives 3, 0 gives 1 and 2 stays 2.
    const qsizetype needed = required < 0 ? to.size() : std::max<qsizetype>(1, required);

    // The envelope of this very message may have gone out behind the last one.
    const bool continued = m_ahead && m_ahead->from == fromBytes && m_ahead->recipients == to
                           && m_ahead->size == message.size() && m_ahead->required == needed;
    // An envelope that does not match exactly has to be withdrawn first, or the server would add
    // this message's commands to a transaction already open. Withdrawing may close the connection,
    // hence the second check.
    if (m_ahead && !continued) {
        dropEnvelopeAhead();
        if (!isConnected())
            throw SmtpError(QStringLiteral("Not connected to %1.").arg(m_settings.host));
    }

    m_refusedRecipients.clear();
    m_acceptReply.clear();
    m_refusal.reset();
    m_next.reset();
    // Without PIPELINING the client must wait for each reply, so nothing can be sent ahead.
    if (next && hasExtension("PIPELINING")) {
        // One that cannot go ahead goes later on its own, and fails there.
        try {
            for (const QString &r : next->recipients) {
                // The empty error is never shown; it only leads to the catch below, which leaves
                // m_next unset.
                if (envelopeAddress(r).isEmpty())
                    throw SmtpError(QString());
            }
            // Called only for its check. sendBody() converts the same addresses again in the
            // middle of a message, where an exception would leave the body half sent.
            envelopeAddress(next->from);
            // An envelope over the size limit stays behind, so that its own send() can report the
            // problem.
            if (!next->recipients.isEmpty() && (m_sizeLimit <= 0 || next->size <= m_sizeLimit))
                m_next = *next;
        } catch (const SmtpError &) {
        }
    }
    m_message = &message;
    // Runs on a throw as well. m_message points to the caller's data, and a null m_message is how
    // onRcpt() and onData() recognise an envelope whose message is not there yet.
    struct Release {
        SmtpClient &client;
        ~Release()
        {
            client.m_message = nullptr;
            client.m_next.reset();
        }
    } release{*this};

    // The envelope is with the server already, and sendBody() has set m_from, m_recipients and
    // m_required for it. The idle check is skipped because unread replies are expected here.
    if (continued) {
        m_ahead.reset();
        // The state shows how far the replies have been read: none yet in MailAhead, up to the
        // last recipient in RcptAhead, and up to the 354 in DataAhead.
        switch (m_state) {
        case State::MailAhead:
            setState(State::Mail); // its replies are read on the way to 354
            break;
        case State::RcptAhead:
            sendData();
            break;
        case State::DataAhead:
            sendBody();
            break;
        default: // refused, and reset already
            // Taken out as it is thrown, so the refusal is reported once, for the message it
            // belongs to.
            if (m_aheadRefusal)
                throw *std::exchange(m_aheadRefusal, std::nullopt);
            break;
        }
        runUntilReady();
        return;
    }

    // Comes before login() so that a connection closed while idle is reported as such, and not as
    // a failed login or write.
    requireIdleConnection();
    login();
    // RFC 1870: the server would refuse it, or take it and bounce it later.
    if (m_sizeLimit > 0 && message.size() > m_sizeLimit)
        throw SmtpError(QStringLiteral("The message of %1 bytes is larger than the server's limit of %2 bytes; it "
                                       "was not sent.")
                            .arg(message.size())
                            .arg(m_sizeLimit));

    m_from = std::move(fromBytes);
    m_recipients = std::move(to);
    m_required = needed;
    // Read after login(), because the EHLO after STARTTLS replaces the extension list. The value
    // also applies to an envelope that sendBody() sends ahead.
    m_pipelining = hasExtension("PIPELINING");
    sendMail();
    runUntilReady();
}

// Reads the outstanding replies of an envelope sent ahead while m_message is null. It therefore
// comes to rest in RcptAhead or DataAhead, or in Ready after a refusal and its RSET.
void SmtpClient::settleEnvelopeAhead()
{
    if (m_state == State::MailAhead)
        setState(State::Mail);
    // runUntilReady() would throw a refusal here, in the middle of a connection check. It is
    // instead put aside in m_aheadRefusal for the send() it concerns.
    while (!resting())
        dispatch(readReply());
    if (m_refusal)
        m_aheadRefusal = std::exchange(m_refusal, std::nullopt);
    // A server that closed right after its 354 would lose the body: like an
    // idle connection, one found closed now is opened again, unharmed.
    if (m_state == State::DataAhead)
        requireIdleConnection();
}

// Withdraws an envelope sent ahead. On return the client is either Ready with no transaction open
// or Stopped, so callers have to check the connection again.
void SmtpClient::dropEnvelopeAhead()
{
    if (!m_ahead)
        return;
    m_ahead.reset();
    m_aheadRefusal.reset();
    if (!isConnected()) {
        closeSocket();
        setState(State::Stopped);
        return;
    }
    // Changes how the replies are handled: onRcpt() answers the last recipient with RSET instead
    // of resting, and onData() closes the connection on a 354.
    m_dropping = true;
    try {
        switch (m_state) {
        case State::MailAhead:
            setState(State::Mail);
            break;
        case State::RcptAhead:
            sendRset();
            break;
        // After a 354 the server would read an RSET as text of the message, so closing is the only
        // way to withdraw.
        case State::DataAhead:
            trace(QStringLiteral("C: <connection closed without the message>"));
            closeSocket();
            setState(State::Stopped);
            break;
        default:
            break;
        }
        // Does not use resting(), which would also accept the states of an envelope that is still
        // open.
        while (m_state != State::Ready && m_state != State::Stopped)
            dispatch(readReply());
    } catch (const SmtpError &) {
        // Closed: nothing of the message went out either way.
    }
    m_dropping = false;
    // A refusal of the withdrawn envelope concerns no message and must not surface in the next
    // runUntilReady().
    m_refusal.reset();
}

// Throws unless the connection is open with nothing unread. The wait of 0 ms does not block, but
// lets the socket notice data or a close that arrived meanwhile. m_socket must exist, so callers
// test isConnected() first.
void SmtpClient::requireIdleConnection()
{
    // While the connection sat idle the server may have closed it, often with
    // a 421 first: report that rather than a failed write.
    if (m_parser.hasBufferedData() || m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(0)) {
        // In Ready no reply is expected, so dispatch() throws for whatever arrives.
        setState(State::Ready);
        dispatch(readReply()); // fails: with the server's words for a 421, as out of turn otherwise
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        fail(QStringLiteral("The connection to %1 was closed by the server.").arg(m_settings.host));
}

// Tells whether the connection can take another message. With an envelope sent ahead it reads the
// replies to that envelope, so it may block for as long as a normal reply may take.
bool SmtpClient::checkConnected()
{
    if (!isConnected())
        return false;
    try {
        if (m_ahead)
            settleEnvelopeAhead();
        else
            requireIdleConnection();
    } catch (const SmtpError &) {
        return false; // closed now; the caller connects again
    }
    return true;
}

void SmtpClient::quit()
{
    if (!isConnected()) {
        closeSocket();
        setState(State::Stopped);
        return;
    }
    // Replies to an envelope sent ahead would otherwise be read as the answer to QUIT. Withdrawing
    // it may close the connection, so the check is repeated.
    dropEnvelopeAhead();
    if (!isConnected()) {
        closeSocket();
        setState(State::Stopped);
        return;
    }
    status(QStringLiteral("Disconnecting."));
    try {
        queueCommand("QUIT");
        // Set before the reply is read, as readReply() takes its time-out from the state; in Quit
        // that is at most 10 seconds.
        setState(State::Quit);
        flushCommands();
        readReply();
    } catch (const SmtpError &) {
        // The server may close first; QUIT has done its work either way.
    }
    closeSocket();
    setState(State::Stopped);
    status(QStringLiteral("Disconnected."));
}

// Drops the connection without QUIT and without waiting for the server; bytes not yet written are
// discarded.
void SmtpClient::disconnectFromHost()
{
    closeSocket();
    setState(State::Stopped);
}

// ---------------------------------------------------------------------------
// The state machine

bool SmtpClient::resting() const
{
    // True where reading must stop. In MailAhead replies are still due, but they belong to the
    // next message, so the current send() must return without waiting for them.
    switch (m_state) {
    case State::Ready:
    case State::Stopped:
    case State::MailAhead:
    case State::RcptAhead:
    case State::DataAhead:
        return true;
    default:
        return false;
    }
}

void SmtpClient::runUntilReady()
{
    while (!resting())
        dispatch(readReply());
    // Thrown only at rest, after any RSET has been answered, so the connection can be used for
    // another message.
    if (m_refusal) {
        // Copied first, because the reset destroys the stored error.
        const SmtpError error = *m_refusal;
        m_refusal.reset();
        throw error;
    }
}

void SmtpClient::dispatch(const SmtpReply &reply)
{
    // 421 may come at any time: the server is closing the channel.
    if (reply.code == 421 && m_state != State::Quit)
        fail(QStringLiteral("The server closed the connection: %1").arg(reply.text()), reply.code);

    switch (m_state) {
    case State::Greeting:
        onGreeting(reply);
        break;
    case State::Ehlo:
        onEhlo(reply);
        break;
    case State::Helo:
        onHelo(reply);
        break;
    case State::StartTls:
        onStartTls(reply);
        break;
    case State::AuthLogin:
        onAuthLogin(reply);
        break;
    case State::AuthLoginUser:
        onAuthLoginUser(reply);
        break;
    case State::AuthLoginPassword:
        onAuthLoginPassword(reply);
        break;
    case State::AuthPlain:
        onAuthPlain(reply);
        break;
    case State::AuthBearer:
        onAuthBearer(reply);
        break;
    case State::AuthBearerError:
        onAuthBearerError(reply);
        break;
    case State::Mail:
        onMail(reply);
        break;
    case State::Rcpt:
        onRcpt(reply);
        break;
    case State::Data:
        onData(reply);
        break;
    case State::Body:
        onBody(reply);
        break;
    case State::Rset:
        onRset(reply);
        break;
    case State::Quit:
        setState(State::Stopped);
        break;
    // An unexpected reply means that both sides are out of step. Going on would match later
    // replies to the wrong commands, so the connection is closed.
    case State::Ready:
    case State::Stopped:
    case State::MailAhead: // read only once settling begins
    case State::RcptAhead:
    case State::DataAhead:
        fail(QStringLiteral("%1 sent a reply nothing had asked for: %2").arg(m_settings.host, reply.text()),
             reply.code);
    }
}

void SmtpClient::onGreeting(const SmtpReply &reply)
{
    // No QUIT is sent after a refused greeting; fail() simply closes.
    if (reply.code != 220)
        fail(QStringLiteral("%1 refused the connection: %2").arg(m_settings.host, reply.text()), reply.code);
    sendEhlo();
}

void SmtpClient::sendEhlo()
{
    queueCommand("EHLO " + m_settings.heloName.toUtf8());
    flushCommands();
    setState(State::Ehlo);
}

void SmtpClient::onEhlo(const SmtpReply &reply)
{
    if (reply.code != 250) {
        sendHelo(); // an old server: RFC 5321 4.1.4
        return;
    }
    m_extensions.clear();
    m_authMechanisms.clear();
    m_sizeLimit = 0;
    for (qsizetype i = 1; i < reply.lines.size(); ++i) {
        QList<QByteArray> words = reply.lines[i].simplified().toUpper().split(' ');
        QByteArray keyword = words.takeFirst();
        // "AUTH=LOGIN PLAIN" is split into "AUTH=LOGIN" and "PLAIN". Moving "LOGIN" back into the
        // list gives the same result as "AUTH LOGIN PLAIN".
        if (keyword.startsWith("AUTH=")) { // the pre-standard form some servers still send
            words.prepend(keyword.mid(5));
            keyword = "AUTH";
        }
        m_extensions.insert(keyword);
        if (keyword == "SIZE" && !words.isEmpty()) {
            bool ok = false;
            const qint64 limit = words.first().toLongLong(&ok);
            // 0 stands for no known limit. It covers "SIZE 0" as well as a number that cannot be
            // read.
            m_sizeLimit = ok && limit > 0 ? limit : 0;
        }
        if (keyword == "AUTH") {
            for (const QByteArray &mechanism : words)
                m_authMechanisms.insert(mechanism);
        }
    }
    setState(State::Ready);
}

void SmtpClient::sendHelo()
{
    queueCommand("HELO " + m_settings.heloName.toUtf8());
    flushCommands();
    setState(State::Helo);
}

void SmtpClient::onHelo(const SmtpReply &reply)
{
    if (reply.code != 250)
        fail(QStringLiteral("HELO refused: %1").arg(reply.text()), reply.code);
    // HELO announces no extensions, so entries from an EHLO before TLS must go. The session then
    // works without AUTH, SIZE or PIPELINING.
    m_extensions.clear();
    m_authMechanisms.clear();
    m_sizeLimit = 0;
    setState(State::Ready);
}

void SmtpClient::sendStartTls()
{
    queueCommand("STARTTLS");
    flushCommands();
    setState(State::StartTls);
}

void SmtpClient::onStartTls(const SmtpReply &reply)
{
    if (reply.code != 220)
        fail(QStringLiteral("STARTTLS refused: %1").arg(reply.text()), reply.code);
    // Bytes that came with the 220 were sent before encryption and could be
    // taken for replies inside the TLS session (RFC 3207 section 6).
    if (m_parser.hasBufferedData() || m_socket->bytesAvailable() > 0)
        fail(QStringLiteral("%1 sent data before the TLS handshake; the connection was closed.").arg(m_settings.host));
    // Throws if the handshake fails, so the EHLO below is sent only over the encrypted connection.
    startTlsHandshake();
    sendEhlo(); // RFC 3207 4.2: forget what was learnt before TLS
}

// Starts a dialogue of three steps: the server answers 334, gets the user name, answers 334 again,
// gets the password and ends with its verdict.
void SmtpClient::sendAuthLogin()
{
    queueCommand("AUTH LOGIN");
    flushCommands();
    setState(State::AuthLogin);
}

void SmtpClient::onAuthLogin(const SmtpReply &reply)
{
    if (reply.code != 334) {
        // The connection stays open; runUntilReady() throws the refusal to login().
        refuse(QStringLiteral("Authentication failed"), reply);
        setState(State::Ready);
        return;
    }
    // Both values go out in Base64, which hides nothing, so the transcript gets a placeholder
    // instead.
    queueCommand(m_settings.user.toUtf8().toBase64(), QStringLiteral("<hidden>"));
    flushCommands();
    setState(State::AuthLoginUser);
}

void SmtpClient::onAuthLoginUser(const SmtpReply &reply)
{
    if (reply.code != 334) {
        refuse(QStringLiteral("Authentication failed"), reply);
        setState(State::Ready);
        return;
    }
    queueCommand(m_settings.password.toUtf8().toBase64(), QStringLiteral("<hidden>"));
    flushCommands();
    setState(State::AuthLoginPassword);
}

void SmtpClient::onAuthLoginPassword(const SmtpReply &reply)
{
    // The server still waits for a line, so the dialogue cannot return to Ready. Since 334 is not
    // a 5xx code, login() does not remember this as a permanent refusal.
    if (reply.code == 334) // a prompt after the password: we have nothing more to say
        fail(QStringLiteral("Authentication failed: %1").arg(reply.text()), reply.code);
    if (reply.code != 235)
        refuse(QStringLiteral("Authentication failed"), reply);
    setState(State::Ready);
}

void SmtpClient::sendAuthPlain()
{
    // The layout is an empty authorization identity, NUL, user, NUL, password. For "ann" and "x"
    // the Base64 form is "AGFubgB4". The NULs must be char values, as a "\0" literal would be
    // appended as an empty string.
    const QByteArray credentials = '\0' + m_settings.user.toUtf8() + '\0' + m_settings.password.toUtf8();
    queueCommand("AUTH PLAIN " + credentials.toBase64(), QStringLiteral("AUTH PLAIN <hidden>"));
    flushCommands();
    setState(State::AuthPlain);
}

void SmtpClient::onAuthPlain(const SmtpReply &reply)
{
    // The credentials went out with the command, so there is nothing left to answer a prompt with.
    if (reply.code == 334)
        fail(QStringLiteral("Authentication failed: %1").arg(reply.text()), reply.code);
    if (reply.code != 235)
        refuse(QStringLiteral("Authentication failed"), reply);
    setState(State::Ready);
}

void SmtpClient::sendAuthBearer()
{
    // XOAUTH2 where offered, as the big providers document it; otherwise the
    // standard form of RFC 7628.
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray token = m_settings.oauthToken.toUtf8();
    QByteArray initial;
    if (m_authMechanisms.contains("XOAUTH2")) {
        // Remembered because the two mechanisms need different answers to an error challenge in
        // onAuthBearer().
        m_bearerMechanism = "XOAUTH2";
        // The literal is split after \x01 because the "a" of "auth" is a hexadecimal digit and
        // would otherwise become part of the escape.
        initial = "user=" + user + "\x01" "auth=Bearer " + token + "\x01\x01";
    } else {
        m_bearerMechanism = "OAUTHBEARER";
        // The authorization identity is a saslname: "," and "=" escaped.
        QByteArray name = user;
        // "=" has to be replaced first. "a,b" becomes "a=2Cb"; in the other order the new "="
        // would be escaped again, giving "a=3D2Cb".
        name.replace("=", "=3D").replace(",", "=2C");
        initial = "n,a=" + name + ",\x01" "auth=Bearer " + token + "\x01\x01";
    }
    m_bearerChallenge.clear();
    queueCommand("AUTH " + m_bearerMechanism + ' ' + initial.toBase64(),
                 QStringLiteral("AUTH %1 <hidden>").arg(QString::fromLatin1(m_bearerMechanism)));
    flushCommands();
    setState(State::AuthBearer);
}

void SmtpClient::onAuthBearer(const SmtpReply &reply)
{
    if (reply.code == 334) {
        // The error challenge: a JSON text saying why the token was refused.
        // Answer it as both mechanisms ask, and the server ends with its code.
        const QByteArray challenge = QByteArray::fromBase64(reply.lines.value(0).trimmed());
        // Kept for the error text, as the final reply that follows often gives less detail.
        // simplified() puts the JSON on one line.
        m_bearerChallenge = QString::fromUtf8(challenge).simplified();
        // OAUTHBEARER expects a single \x01, which is "AQ==" in Base64. XOAUTH2 expects an empty
        // line, so only CRLF is sent.
        if (m_bearerMechanism == "OAUTHBEARER")
            queueCommand(QByteArray("\x01").toBase64());
        else
            queueCommand(QByteArray());
        flushCommands();
        setState(State::AuthBearerError);
        return;
    }
    if (reply.code != 235)
        refuse(QStringLiteral("Authentication failed"), reply);
    setState(State::Ready);
}

void SmtpClient::onAuthBearerError(const SmtpReply &reply)
{
    if (reply.code == 334)
        fail(QStringLiteral("Authentication failed: %1").arg(reply.text()), reply.code);
    if (reply.code == 235) { // a server that lets the client in after all
        setState(State::Ready);
        return;
    }
    SmtpReply shown = reply;
    // The text joins the decoded challenge and the final reply, while the code comes from the
    // final reply.
    refuse(QStringLiteral("Authentication failed (the server said: %1)").arg(m_bearerChallenge), shown);
    setState(State::Ready);
}

void SmtpClient::sendMail()
{
    queueEnvelope(m_message->size());
    setState(State::Mail);
    flushCommands();
}

// Puts the envelope into m_out without sending it: sendMail() flushes it, and sendBody() appends
// it to the last piece of a message. The counters restart here, so the replies to the previous
// envelope's recipients must have been read.
void SmtpClient::queueEnvelope(qint64 size)
{
    m_rcptSent = 0;
    m_rcptReplies = 0;
    m_rcptRefusals.clear();
    m_dataSent = false;
    QByteArray command = "MAIL FROM:<" + m_from + '>';
    // The size is that of the message before dot stuffing. The parameter is allowed only when the
    // server announced SIZE.
    if (hasExtension("SIZE"))
        command += " SIZE=" + QByteArray::number(size);
    queueCommand(command);
    if (m_pipelining) {
        // RFC 2920: the whole envelope in one write. DATA joins it only for a
        // single recipient: the server then refuses DATA whenever that
        // recipient was refused, and a refused recipient among several must
        // not let the message go to the others.
        while (m_rcptSent < m_recipients.size())
            queueCommand("RCPT TO:<" + m_recipients[m_rcptSent++] + '>');
        if (m_recipients.size() == 1) {
            queueCommand("DATA");
            m_dataSent = true;
        }
    }
}

void SmtpClient::onMail(const SmtpReply &reply)
{
    if (reply.code / 100 != 2)
        refuse(QStringLiteral("MAIL FROM refused"), reply);
    // Even after a refused MAIL the replies to the pipelined RCPT commands must be read, or they
    // would be taken for answers to later commands.
    if (m_pipelining) {
        setState(State::Rcpt); // the replies to RCPT are on their way
        return;
    }
    // Without pipelining no other command is outstanding, so the transaction can be reset at once.
    if (m_refusal) {
        sendRset();
        return;
    }
    sendRcpt();
}

void SmtpClient::sendRcpt()
{
    // m_rcptSent moves on with each command and so names the next recipient to send.
    queueCommand("RCPT TO:<" + m_recipients[m_rcptSent++] + '>');
    flushCommands();
    setState(State::Rcpt);
}

void SmtpClient::onRcpt(const SmtpReply &reply)
{
    // Replies come in the order of the commands, so the count before this reply is the index of
    // its recipient.
    const qsizetype answered = m_rcptReplies++;
    if (reply.code / 100 != 2) {
        // With m_required 2 and three recipients, a refusal at index 0 or 1 stops the message; one
        // at index 2 is only noted.
        if (answered < m_required)
            refuse(QStringLiteral("RCPT TO refused"), reply);
        else
            m_rcptRefusals << QStringLiteral("%1: %2").arg(QString::fromLatin1(m_recipients[answered]), reply.text());
    }
    if (m_rcptReplies < m_recipients.size()) {
        // One at a time, a refusal ends the envelope early and the remaining recipients are not
        // sent. With pipelining they are already out, so the remaining replies are awaited.
        if (!m_pipelining) {
            if (m_refusal)
                sendRset();
            else
                sendRcpt();
        }
        return;
    }
    // DATA went out with the envelope, so its reply is due even if the recipient was refused;
    // onData() deals with that case.
    if (m_dataSent) {
        setState(State::Data);
        return;
    }
    // All replies have been read and DATA was not sent, so RSET can still undo the envelope.
    if (m_refusal || m_dropping) {
        sendRset();
        return;
    }
    if (!m_message) { // sent ahead: DATA goes with its message
        setState(State::RcptAhead);
        return;
    }
    sendData();
}

void SmtpClient::sendData()
{
    queueCommand("DATA");
    flushCommands();
    m_dataSent = true;
    setState(State::Data);
}

void SmtpClient::onData(const SmtpReply &reply)
{
    if (reply.code == 354) {
        if (m_dropping) {
            // Anything written now would be taken as the message.
            trace(QStringLiteral("C: <connection closed without the message>"));
            closeSocket();
            setState(State::Stopped);
            return;
        }
        if (m_refusal) {
            // A server that takes DATA after refusing the envelope: only closing
            // the connection keeps the message from going out.
            fail(QStringLiteral("%1 (the connection was closed to stop the message)").arg(m_refusal->message()),
                 m_refusal->replyCode());
        }
        if (!m_message) { // sent ahead: the body goes with its message
            setState(State::DataAhead);
            return;
        }
        sendBody();
        return;
    }
    // After a refused MAIL or RCPT this changes nothing, because refuse() keeps the first cause.
    refuse(QStringLiteral("DATA refused"), reply);
    sendRset();
}

void SmtpClient::sendBody()
{
    // Moved out now, because queueing the next envelope further down clears m_rcptRefusals.
    m_refusedRecipients = std::exchange(m_rcptRefusals, QStringList());
    m_finalDotSent = false;
    trace(QStringLiteral("C: <message of %1 bytes>").arg(m_message->size()));
    trace(QStringLiteral("C: ."));
    setState(State::Body);
    // Stuffed and written a piece at a time, so that a large message is never
    // held twice (nor once more in the socket's buffers). The last piece and
    // the final dot go in one write, so that no small last segment waits for
    // a delayed ACK.
    constexpr qsizetype kPiece = 1024 * 1024;
    const QByteArrayView message(*m_message);
    DotStuffer stuffer;
    QByteArray piece;
    qsizetype done = 0;
    // The comparison is strict so that something is left for the last write: 2.5 MiB goes out as
    // two full pieces and a final half, and exactly 1 MiB skips the loop.
    for (; message.size() - done > kPiece; done += kPiece) {
        piece.clear();
        // The same stuffer serves all pieces, since it remembers whether the previous one ended
        // inside a line or on a lone CR.
        stuffer.append(message.sliced(done, kPiece), piece);
        writeAll(piece, limited(3 * kMinute), QStringLiteral("the message"));
    }
    piece.clear();
    stuffer.append(message.sliced(done), piece);
    stuffer.finish(piece);
    // The last chance to stop the message. Any exception from the callback closes the connection
    // and reaches the caller unchanged.
    if (m_beforeFinalDot) {
        try {
            m_beforeFinalDot();
        } catch (...) {
            // What went out so far ends without its final dot: the server
            // takes nothing.
            closeSocket();
            setState(State::Stopped);
            m_refusal.reset();
            throw;
        }
    }
    // From here on the server may take the message, whatever happens next.
    m_finalDotSent = true;
    if (m_next) {
        // The next envelope rides in the same write; the transaction fields
        // are its own from here, as this message needs none of them again.
        m_from = envelopeAddress(m_next->from);
        m_recipients.clear();
        for (const QString &r : m_next->recipients)
            m_recipients << envelopeAddress(r);
        // The same rule as in send(); a different result here would make the next send() withdraw
        // the envelope as not matching.
        m_required = m_next->required < 0 ? m_recipients.size() : std::max<qsizetype>(1, m_next->required);
        queueEnvelope(m_next->size);
        // Holds what the next send() compares its arguments with. If the write below fails,
        // closeSocket() removes it again.
        m_ahead = Ahead{m_from, m_recipients, m_next->size, m_required};
        m_next.reset();
        // Takes over the commands queued by queueEnvelope() and empties m_out, so that the next
        // flush does not send them twice.
        piece += std::exchange(m_out, QByteArray());
    }
    writeAll(piece, limited(3 * kMinute), QStringLiteral("the message"));
    // Called when the socket's buffers are empty but the server's verdict has not been read, so
    // the message does not count as accepted yet.
    if (m_whileOnTheWire)
        m_whileOnTheWire();
}

void SmtpClient::onBody(const SmtpReply &reply)
{
    // A verdict has arrived, so a later loss of the connection no longer leaves the fate of this
    // message open.
    m_finalDotSent = false;
    if (reply.code / 100 == 2)
        m_acceptReply = reply.text();
    else
        refuse(QStringLiteral("Message refused"), reply);
    if (m_ahead) {
        // The transaction ended with the reply either way; the next
        // envelope's replies follow and are read by its own send().
        setState(State::MailAhead);
        return;
    }
    // Acceptance ends the transaction, so no RSET is needed before the next MAIL.
    if (reply.code / 100 == 2) {
        setState(State::Ready);
        return;
    }
    sendRset();
}

void SmtpClient::sendRset()
{
    queueCommand("RSET");
    flushCommands();
    setState(State::Rset);
}

// Any code will do except 421, which dispatch() has already handled.
void SmtpClient::onRset(const SmtpReply &) { setState(State::Ready); }

// ---------------------------------------------------------------------------
// Transport

void SmtpClient::openSocket()
{
    const QString &host = m_settings.host;
    status(QStringLiteral("Resolving hostname %1.").arg(host));
    // Blocks without a limit of its own; the time it takes is missing from the greeting deadline
    // afterwards.
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw SmtpError(QStringLiteral("Cannot find the server \"%1\": %2").arg(host, info.errorString()));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extraCa = qEnvironmentVariable("SSL_CERT_FILE");
    if (!extraCa.isEmpty())
        tls.addCaCertificates(extraCa); // the path form keeps the system's roots
    if (!m_settings.trust.addAuthorities(tls))
        throw SmtpError(QStringLiteral("The certificate authority file \"%1\" holds no certificate that can be read.")
                            .arg(m_settings.trust.caFile));
    // A certificate kept from an earlier attempt must not appear in the error of this one.
    m_untrusted.reset();

    QString lastError;
    // Addresses are tried in order until one accepts a TCP connection. A TLS failure after that
    // does not move on to the next address.
    for (const QHostAddress &address : info.addresses()) {
        status(QStringLiteral("Connecting to %1.").arg(address.toString()));
        auto socket = std::make_unique<QSslSocket>();
        socket->setSslConfiguration(tls);
        // The socket connects to a numeric address, so the name the certificate must match has to
        // be given separately; STARTTLS depends on it too.
        socket->setPeerVerifyName(host);
        // Emitted inside waitForEncrypted(), on this thread: a pinned
        // certificate is let through here, any other is kept for the error.
        QSslSocket *raw = socket.get();
        QObject::connect(raw, &QSslSocket::sslErrors, raw, [this, raw](const QList<QSslError> &) {
            const QSslCertificate presented = raw->peerCertificate();
            // For a pinned certificate all errors of the handshake are ignored, including a wrong
            // name or an expired date.
            if (m_settings.trust.isPinned(presented)) {
                raw->ignoreSslErrors();
                return;
            }
            if (!presented.isNull()) {
                m_untrusted = describeCertificate(presented, m_settings.host, m_settings.port);
                // A pin is set but this certificate does not match it, so failTls() words the
                // error as a change.
                m_untrusted->changed = !m_settings.trust.pinnedSha256.isEmpty();
            }
        });
        if (m_settings.tls == SmtpSettings::Tls::Implicit)
            socket->connectToHostEncrypted(address.toString(), m_settings.port, host);
        else
            socket->connectToHost(address.toString(), m_settings.port);
        // The shorter limit wins: with 25 seconds left before the greeting deadline, the connect
        // limit of 60 seconds becomes 25. Later addresses get only what earlier ones left.
        if (socket->waitForConnected(std::min(limited(kConnectTimeout), greetingTimeLeft()))) {
            m_socket = std::move(socket);
            break;
        }
        lastError = socket->errorString();
    }
    // Only the last address's error is reported. No socket was kept and m_state is Stopped
    // already, so fail() is not needed.
    if (!m_socket)
        throw SmtpError(
            QStringLiteral("Cannot connect to %1 on port %2: %3").arg(host).arg(m_settings.port).arg(lastError));
    // Turns off the delay for small segments, which would hold up short commands until earlier
    // data is acknowledged.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    status(QStringLiteral("Connected."));

    // waitForConnected() covers only the TCP connection, so the handshake is awaited separately.
    if (m_settings.tls == SmtpSettings::Tls::Implicit
        && !m_socket->waitForEncrypted(std::min(limited(kTlsTimeout), greetingTimeLeft())))
        failTls();
}

void SmtpClient::startTlsHandshake()
{
    // No bytes from before the handshake may be parsed as replies of the encrypted session.
    m_parser.clear();
    m_socket->startClientEncryption();
    if (!m_socket->waitForEncrypted(limited(kTlsTimeout)))
        failTls();
}

void SmtpClient::failTls()
{
    QStringList reasons;
    // Read before failWith(), which destroys the socket and its error list.
    for (const QSslError &e : m_socket->sslHandshakeErrors())
        reasons << e.errorString();
    if (reasons.isEmpty())
        reasons << m_socket->errorString();
    // Several certificates in a chain can cause the same error text.
    reasons.removeDuplicates();
    const QString why = reasons.join(QStringLiteral("; "));
    const std::optional<TlsPeerCertificate> certificate = std::exchange(m_untrusted, std::nullopt);
    QString message;
    if (!certificate)
        message = QStringLiteral("The secure connection (TLS) to %1 failed: %2").arg(m_settings.host, why);
    else if (certificate->changed)
        message = QStringLiteral("The certificate of %1:%2 has changed since it was trusted, so the connection was "
                                 "refused (%3). %4. Trust the new one only if you know that the server's "
                                 "certificate was replaced.")
                      .arg(m_settings.host)
                      .arg(m_settings.port)
                      .arg(why, certificate->describe());
    else
        message = QStringLiteral("The secure connection (TLS) to %1 failed: %2. %3. %4")
                      .arg(m_settings.host, why, certificate->describe(), m_settings.untrustedAdvice)
                      .trimmed();
    SmtpError error(message);
    // Attached so that the caller can show the certificate along with the message.
    if (certificate)
        error.setUntrustedCertificate(*certificate);
    failWith(error);
}

// Only collects the line in m_out; flushCommands() or sendBody() sends it later. The transcript
// shows the line itself unless "shown" has text, so commands with secrets must pass a placeholder.
void SmtpClient::queueCommand(const QByteArray &line, const QString &shown)
{
    m_out += line;
    m_out += "\r\n";
    trace(QStringLiteral("C: ") + (shown.isEmpty() ? QString::fromUtf8(line) : shown));
}

void SmtpClient::flushCommands()
{
    const QByteArray out = std::exchange(m_out, QByteArray());
    writeAll(out, limited(5 * kMinute), QStringLiteral("a command"));
}

// Returns only when everything has left the socket's buffers, or throws.
void SmtpClient::writeAll(const QByteArray &bytes, int timeoutMs, const QString &what)
{
    if (m_socket->write(bytes) != bytes.size())
        fail(QStringLiteral("Cannot send %1 to %2: %3").arg(what, m_settings.host, m_socket->errorString()));
    QDeadlineTimer deadline(timeoutMs);
    // With TLS, bytes leave the plain buffer before their encrypted form is written, so both must
    // be empty.
    while (m_socket->bytesToWrite() > 0 || m_socket->encryptedBytesToWrite() > 0) {
        // False does not always mean that the time is up, so connection and deadline are tested
        // separately before the next round.
        if (m_socket->waitForBytesWritten(int(deadline.remainingTime()))) {
            deadline.setRemainingTime(timeoutMs); // the time-out is per block written
            continue;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            fail(QStringLiteral("The connection to %1 was lost while sending %2 (%3).")
                     .arg(m_settings.host, what, m_socket->errorString()));
        if (deadline.hasExpired())
            fail(QStringLiteral("%1 took no data for %2 seconds while receiving %3.")
                     .arg(m_settings.host)
                     .arg(timeoutMs / 1000.0)
                     .arg(what));
    }
}

// Returns the next complete reply. The deadline covers the whole reply and is not extended when
// only part of it arrives.
SmtpReply SmtpClient::readReply()
{
    const int timeoutMs = timeoutFor(m_state);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        std::optional<SmtpReply> reply;
        try {
            // The parser is asked before the socket, as one read may have brought several
            // pipelined replies. The connection is tested only after all received bytes are used,
            // so a server's last words before closing are still seen.
            reply = m_parser.next();
        } catch (const SmtpError &e) {
            // After a malformed reply the start of the next one is uncertain, so the connection is
            // given up.
            fail(e.message());
        }
        if (reply) {
            if (m_transcript) {
                for (qsizetype i = 0; i < reply->lines.size(); ++i) {
                    const char sep = i + 1 < reply->lines.size() ? '-' : ' ';
                    trace(QStringLiteral("S: %1%2%3")
                              .arg(reply->code)
                              .arg(QLatin1Char(sep))
                              .arg(QString::fromUtf8(reply->lines[i])));
                }
            }
            return *reply;
        }
        if (m_socket->bytesAvailable() > 0) {
            m_parser.feed(m_socket->readAll());
            continue;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            fail(QStringLiteral("The connection to %1 was lost while %2.").arg(m_settings.host, waitingFor(m_state)));
        if (!m_socket->waitForReadyRead(int(deadline.remainingTime()))) {
            // Data may have arrived although the wait reported failure, so it is read before
            // anything is judged.
            if (m_socket->bytesAvailable() > 0)
                continue;
            if (m_socket->state() != QAbstractSocket::ConnectedState
                || m_socket->error() != QAbstractSocket::SocketTimeoutError)
                fail(QStringLiteral("The connection to %1 was lost while %2 (%3).")
                         .arg(m_settings.host, waitingFor(m_state), m_socket->errorString()));
            // For the greeting the text names the whole allowance, because timeoutMs is only what
            // lookup and connecting left of it.
            if (deadline.hasExpired())
                fail(QStringLiteral("No reply from %1 within %2 seconds while %3.")
                         .arg(m_settings.host)
                         .arg((m_state == State::Greeting ? limited(m_settings.greetingTimeoutMs) : timeoutMs) / 1000.0)
                         .arg(waitingFor(m_state)));
        }
    }
}

int SmtpClient::greetingTimeLeft() const
{
    // A used-up deadline gives 1 ms, so the result is never zero or negative.
    return static_cast<int>(std::max<qint64>(1, m_greetingDeadline.remainingTime()));
}

int SmtpClient::limited(int ms) const
{
    // A limit of 0 or less means no cap. With 20000, a minute becomes 20 seconds while the 10
    // seconds for QUIT stay as they are.
    return m_settings.timeoutLimitMs > 0 ? std::min(ms, m_settings.timeoutLimitMs) : ms;
}

int SmtpClient::timeoutFor(State state) const
{
    switch (state) {
    case State::Greeting:
        return std::min(limited(5 * kMinute), greetingTimeLeft());
    case State::Data:
        return limited(2 * kMinute); // DATA initiation
    case State::Body:
        return limited(10 * kMinute); // DATA termination
    case State::Quit:
        return limited(kQuitTimeout);
    default:
        return limited(5 * kMinute); // greeting, MAIL, RCPT and the rest
    }
}

QString SmtpClient::waitingFor(State state) const
{
    // The texts complete "while ..." in the messages of readReply(), so a new one must fit that
    // wording.
    switch (state) {
    case State::Greeting:
        return QStringLiteral("waiting for the greeting");
    case State::Ehlo:
        return QStringLiteral("waiting for the reply to EHLO");
    case State::Helo:
        return QStringLiteral("waiting for the reply to HELO");
    case State::StartTls:
        return QStringLiteral("waiting for the reply to STARTTLS");
    case State::AuthLogin:
    case State::AuthLoginUser:
    case State::AuthLoginPassword:
    case State::AuthPlain:
    case State::AuthBearer:
    case State::AuthBearerError:
        return QStringLiteral("waiting for the reply to AUTH");
    case State::Mail:
        return QStringLiteral("waiting for the reply to MAIL FROM");
    case State::Rcpt:
        return QStringLiteral("waiting for the reply to RCPT TO");
    case State::Data:
        return QStringLiteral("waiting for the reply to DATA");
    case State::Body:
        return QStringLiteral("waiting for the server to accept the message");
    case State::Rset:
        return QStringLiteral("waiting for the reply to RSET");
    case State::Quit:
        return QStringLiteral("waiting for the reply to QUIT");
    case State::Ready:
    case State::Stopped:
    case State::MailAhead:
    case State::RcptAhead:
    case State::DataAhead:
        break;
    }
    return QStringLiteral("idle");
}

// Records a refusal without throwing or closing. The handler still has to move on to a state from
// which the session comes to rest, where runUntilReady() throws it.
void SmtpClient::refuse(const QString &what, const SmtpReply &reply)
{
    if (!m_refusal) // the first refusal is the cause; the rest follow from it
        m_refusal.emplace(QStringLiteral("%1: %2").arg(what, reply.text()), reply.code);
}

void SmtpClient::fail(const QString &message, int replyCode)
{
    // A loss while the body was still going out delivered nothing: the
    // server never saw the final dot.
    const bool afterFinalDot = m_state == State::Body && m_finalDotSent && replyCode == 0;
    // The flag marks an unknown outcome: a time-out after the final dot sets it, as the server may
    // have taken the message. A 421 at that point does not, because the server did answer.
    failWith(SmtpError(message, replyCode, afterFinalDot));
}

// Does not return. The error must not refer to m_refusal or m_aheadRefusal, as both are emptied
// before the throw.
void SmtpClient::failWith(const SmtpError &error)
{
    closeSocket();
    setState(State::Stopped);
    m_refusal.reset();
    throw error;
}

// Drops the socket and what was learnt on this connection, and may be called repeatedly. It leaves
// m_state alone, so callers set Stopped themselves.
void SmtpClient::closeSocket()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    m_parser.clear();
    // Commands queued but not sent must not reach the next connection.
    m_out.clear();
    m_ahead.reset();
    m_aheadRefusal.reset();
    m_extensions.clear();
    m_authMechanisms.clear();
    m_sizeLimit = 0;
    m_loggedIn = false;
    m_authenticated = false;
}

void SmtpClient::status(const QString &line) const
{
    if (m_status)
        m_status(line);
}

// Passes the line on unchanged, so secrets have to be masked before this call.
void SmtpClient::trace(const QString &line) const
{
    if (m_transcript)
        m_transcript(line);
}
