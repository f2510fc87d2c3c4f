/*
 * Speaks IMAP through one libcurl handle to log in, list, choose and create mailboxes, and store
 * messages with flags. Public methods build a command or an upload and pass it to perform(), which
 * runs performOnce() and decides whether to return, try again or let fail() throw an ImapError.
 * While curl works, its callbacks fill the shared Curl state and m_lastTagged: reply bytes, the
 * server's certificate and the last NO or BAD. Those values describe one request only, because
 * performOnce() clears them first, so they must be read before the next request starts. The free
 * functions above the client turn LIST replies and typed names into mailbox names and need no
 * connection.
 */
#include "platform/imap/ImapClient.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The system's roots once per process: reading them costs a few milliseconds.
const QByteArray &systemRootsPem()
{
    // A function-local static is initialised once even when several threads arrive together. Roots
    // added to the system later are not seen until the process restarts.
    static const QByteArray pem = [] {
        QByteArray all;
        for (const QSslCertificate &c : QSslConfiguration::systemCaCertificates())
            all += c.toPem();
        return all;
    }();
    return pem;
}

// A file that cannot be opened gives the same empty result as an empty file, so the constructor
// goes on with the other roots and reports nothing.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must run before curl_easy_init(). The once_flag keeps two clients built on different threads
// from running the global set-up twice.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "(0.001 + 0.000 secs)." and the like, which servers add to their replies:
// two refusals for the same reason read alike without them.
QString withoutTimings(QString text)
{
    // Anchored at the end, so only a trailing timing goes: "Login failed (0.001 + 0.000 secs)."
    // becomes "Login failed", while the same pattern in mid-sentence stays.
    static const QRegularExpression timings(QStringLiteral("\\s*\\([0-9.]+( \\+ [0-9.]+)* secs\\)\\.?$"));
    text.remove(timings);
    return text.trimmed();
}

QByteArray quoted(const QString &text)
{
    QByteArray q = text.toUtf8();
    // Backslashes are doubled first. In the other order, the backslash put before each quote would
    // be doubled too and the quote would end the string early. For example, a"b becomes "a\"b"
    // with its outer quotes.
    q.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + q + '"';
}

// One IMAP string of a LIST line at pos: quoted, an atom, or NIL; pos moves past it.
QString readImapString(const QByteArray &line, qsizetype &pos)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    QByteArray out;
    if (pos < line.size() && line[pos] == '"') {
        for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
            // A backslash is dropped and the character after it taken as it is, so an escaped
            // quote does not end the string.
            if (line[pos] == '\\' && pos + 1 < line.size())
                ++pos;
            out += line[pos];
        }
        // Steps over the closing quote. If it was missing, pos ends one past the line's size,
        // which is why callers must test pos < line.size() before they index.
        ++pos;
    } else {
        const qsizetype start = pos;
        while (pos < line.size() && line[pos] != ' ')
            ++pos;
        // NIL is not told apart from an atom and comes back as the text "NIL".
        out = line.mid(start, pos - start);
    }
    return QString::fromUtf8(out);
}

} // namespace

// Walks the reply line by line. In * LIST (\HasNoChildren) "/" "Sent Items" the attributes are cut
// out between the brackets, the first string read after them is "/" and is dropped, and the
// second, "Sent Items", is the name.
QList<ImapMailbox> ParseImapList(const QByteArray &text)
{
    QList<ImapMailbox> boxes;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith("* LIST (") && !line.startsWith("* XLIST ("))
            continue;
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.indexOf(')', open);
        if (close < 0)
            continue;
        ImapMailbox box;
        for (const QByteArray &a : line.mid(open + 1, close - open - 1).split(' ')) {
            // An empty list "()" splits into one empty piece, which must not become an attribute.
            if (!a.isEmpty())
                box.attributes << QString::fromLatin1(a);
        }
        qsizetype pos = close + 1;
        readImapString(line, pos); // the hierarchy delimiter
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        // A name sent as a literal stands on the next line.
        if (line.endsWith('}') && line.indexOf('{', pos) >= 0 && i + 1 < lines.size()) {
            // Moving i on here uses up the name's line, so the loop does not look at it again as a
            // reply line of its own. The whole line is taken as the name; the length in the braces
            // is not read.
            QByteArray next = lines[++i];
            if (next.endsWith('\r'))
                next.chop(1);
            box.name = QString::fromUtf8(next);
        } else {
            box.name = readImapString(line, pos);
        }
        // Mailboxes marked \Noselect or \NonExistent cannot hold messages, so they never reach
        // ChooseImapMailbox() as candidates.
        if (!box.name.isEmpty() && !box.attributes.contains(QStringLiteral("\\Noselect"), Qt::CaseInsensitive)
            && !box.attributes.contains(QStringLiteral("\\NonExistent"), Qt::CaseInsensitive))
            boxes << box;
    }
    return boxes;
}

QString ChooseImapMailbox(const QList<ImapMailbox> &mailboxes, const QString &specialUse,
                          const QStringList &usualNames, const QString &typed)
{
    for (const ImapMailbox &m : mailboxes) {
        if (m.attributes.contains(specialUse, Qt::CaseInsensitive))
            return m.name;
    }
    // The names are the outer loop, so the caller's order decides and not the server's. With usual
    // names "Sent", "Sent Items" and a server that lists "Sent Items" first, "Sent" still wins if
    // it exists.
    for (const QString &usual : usualNames) {
        for (const ImapMailbox &m : mailboxes) {
            if (m.name.compare(usual, Qt::CaseInsensitive) == 0)
                return m.name;
        }
    }
    // Only the typed name is encoded. Names from the server are in modified UTF-7 already, and
    // encoding them again would turn each "&" into "&-".
    return ImapMailboxName(typed);
}

QString ImapMailboxName(const QString &typed)
{
    // Printable ASCII stands for itself ("&" as "&-"); any other run is
    // UTF-16 in base64 with "," for "/", between "&" and "-".
    QString out;
    QString run;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        QByteArray utf16;
        // Each UTF-16 unit is written high byte first, as the encoding demands; a character
        // outside the basic plane is two units and so four bytes. For "ö" the bytes are 00 F6, the
        // base64 is "APY", and "Gelöscht" becomes "Gel&APY-scht".
        for (QChar c : std::as_const(run)) {
            utf16 += char(c.unicode() >> 8);
            utf16 += char(c.unicode() & 0xFF);
        }
        QByteArray b64 = utf16.toBase64(QByteArray::OmitTrailingEquals);
        b64.replace('/', ',');
        out += u'&' + QString::fromLatin1(b64) + u'-';
        run.clear();
    };
    for (QChar c : typed) {
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) {
            // The collected run has to be written before this character, or the two would change
            // places.
            flush();
            out += c == u'&' ? QStringLiteral("&-") : QString(c);
        } else {
            run += c;
        }
    }
    // Writes a run that reaches the end of the name, which no later ASCII character would flush.
    flush();
    return out;
}

// ---- the client ----

struct ImapClient::Curl {
    // The constructor gives curl the addresses of error, received and this object, so it must stay
    // in one place while the handle lives; m_curl holds it on the heap for that.
    CURL *easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    QByteArray received;
    // Borrowed from the caller and set only while performOnce() runs.
    const QByteArray *upload = nullptr;
    qsizetype uploaded = 0;
    // What the certificate check saw in the last handshake.
    const TlsTrust *trust = nullptr;
    bool pinnedOnly = false;
    // Set by verifyChain() when the server showed a pinned certificate. perform() reads it to tell
    // a wrong host name on a pinned certificate from an untrusted one.
    bool pinnedSeen = false;
    // The server's own certificate in DER form, kept so that fail() can describe it. Empty if the
    // request made no handshake.
    QByteArray leafDer;

    ~Curl()
    {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

namespace {

size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    // curl may deliver one reply in several pieces, so they are appended. Returning anything but
    // the full count would make curl abort the transfer.
    static_cast<QByteArray *>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

} // namespace

// The chain check of every handshake: a pinned certificate passes whatever
// its chain says; any other is verified against the roots curl was given.
static int verifyChain(X509_STORE_CTX *store, void *arg)
{
    auto *c = static_cast<ImapClient::Curl *>(arg);
    X509 *leaf = X509_STORE_CTX_get0_cert(store);
    c->leafDer.clear();
    if (leaf) {
        // The first call only measures. The second writes and moves its pointer argument on, so it
        // gets a copy of the pointer.
        const int n = i2d_X509(leaf, nullptr);
        if (n > 0) {
            c->leafDer.resize(n);
            auto *p = reinterpret_cast<unsigned char *>(c->leafDer.data());
            i2d_X509(leaf, &p);
        }
    }
    const QSslCertificate certificate(c->leafDer, QSsl::Der);
    // The pin is tested before everything else, which lets a self-signed or expired certificate
    // pass if it is pinned. Returning 1 settles only the chain; curl still compares the host name
    // afterwards unless performOnce() turned that off.
    if (c->trust && c->trust->isPinned(certificate)) {
        c->pinnedSeen = true;
        return 1;
    }
    // In this mode the host name is not checked, so even a certificate with a valid chain has to
    // be refused: it could belong to any other host.
    if (c->pinnedOnly) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_UNTRUSTED);
        return 0;
    }
    return X509_verify_cert(store);
}

static CURLcode onSslContext(CURL *, void *context, void *arg)
{
    // Replaces OpenSSL's own chain check for the whole context. arg is the Curl object given as
    // CURLOPT_SSL_CTX_DATA and reaches verifyChain() unchanged.
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX *>(context), verifyChain, arg);
    return CURLE_OK;
}

static size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *c = static_cast<ImapClient::Curl *>(user);
    if (!c->upload)
        return 0;
    // Copies no more than fits and no more than is left. With a message of 100000 bytes and a
    // buffer of 65536, the calls return 65536, 34464 and then 0, which tells curl that the data
    // has ended.
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(size * count), c->upload->size() - c->uploaded);
    std::memcpy(buffer, c->upload->constData() + c->uploaded, static_cast<size_t>(n));
    c->uploaded += n;
    return static_cast<size_t>(n);
}

static int onCurlDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    static_cast<ImapClient *>(user)->onDebug(static_cast<int>(type), data, size);
    return 0;
}

ImapClient::ImapClient(ImapSettings settings) : m_settings(std::move(settings)), m_curl(std::make_unique<Curl>())
{
    initCurlOnce();
    m_curl->easy = curl_easy_init();
    if (!m_curl->easy)
        throw ImapError(ImapError::Kind::Connection, QStringLiteral("The IMAP client could not be set up."));
    // The trust of the SMTP side: the system's roots, SSL_CERT_FILE's and
    // the added authorities; curl's own default file is not read.
    m_caBundle = systemRootsPem();
    const QString extraCa = qEnvironmentVariable("SSL_CERT_FILE");
    // The line break keeps the end marker of one PEM block and the start marker of the next on
    // separate lines.
    if (!extraCa.isEmpty())
        m_caBundle += '\n' + fileBytes(extraCa);
    if (!m_settings.trust.caFile.isEmpty())
        m_caBundle += '\n' + fileBytes(m_settings.trust.caFile);
    // Points into m_settings, so it is taken after the settings were moved into the member and is
    // valid only as long as this object.
    m_curl->trust = &m_settings.trust;

    CURL *e = m_curl->easy;
    // Keeps curl from using signals for its timeouts, which does not go well with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_curl->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &m_curl->received);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(e, CURLOPT_READDATA, m_curl.get());
    // Not just for the transcript: curl calls the debug function only when verbose is on, and
    // onDebug() is where m_lastTagged comes from. Without it, refusals would lose the server's
    // words and append() would never see TRYCREATE.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, onCurlDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.timeoutMs));
    // Whole seconds, rounded up: 1500 ms gives (1500 + 999) / 1000 = 2. The lower bound of 1
    // matters because 0 does not mean "at once" to curl.
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, (m_settings.timeoutMs + 999) / 1000)));
    // Together with the next option this ends a transfer that stays below one byte a second for
    // the whole timeout, while a slow one that still moves may go on.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (m_settings.timeoutMs + 999) / 1000)));
    // Kept through a throttle's pause; servers keep an idle login for 30
    // minutes at least, and one that went is seen and opened again.
    curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, 25L * 60);
    // With CURLUSESSL_ALL curl gives up if the upgrade fails, which fail() reports as a missing
    // STARTTLS. Implicit TLS needs nothing here, since url() picks the imaps scheme.
    curl_easy_setopt(e, CURLOPT_USE_SSL,
                     m_settings.tls == ImapSettings::Tls::StartTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // NOCOPY means that curl keeps reading m_caBundle's own memory, also when it connects again
    // later. The bundle must not be changed or reassigned after this.
    curl_blob blob{m_caBundle.data(), static_cast<size_t>(m_caBundle.size()), CURL_BLOB_NOCOPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, m_curl.get());
    // curl copies string options, so the temporary byte array may go at the end of the statement.
    curl_easy_setopt(e, CURLOPT_USERNAME, m_settings.user.toUtf8().constData());
    if (!m_settings.oauthToken.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_XOAUTH2_BEARER, m_settings.oauthToken.toUtf8().constData());
        // Only the bearer mechanisms: never LOGIN with an empty password.
        curl_easy_setopt(e, CURLOPT_LOGIN_OPTIONS, "AUTH=OAUTHBEARER;AUTH=XOAUTH2");
    } else {
        curl_easy_setopt(e, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
    }
}

// Closing the handle closes its connection, with LOGOUT.
ImapClient::~ImapClient() = default;

QString ImapClient::url(const QString &mailbox) const
{
    QString host = m_settings.host;
    // An IPv6 address needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]".
    if (host.contains(u':'))
        host = u'[' + host + u']';
    // The mailbox is percent-encoded with its slashes, so "Archive/Sent Mail" is one path part,
    // "Archive%2FSent%20Mail". It is filled in last because a later arg() could take "%2" in it
    // for a place marker. With a mailbox in the URL curl selects it before a custom command; an
    // empty one selects nothing.
    return QStringLiteral("%1://%2:%3/%4")
        .arg(m_settings.tls == ImapSettings::Tls::Implicit ? QStringLiteral("imaps") : QStringLiteral("imap"), host)
        .arg(m_settings.port)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(mailbox)));
}

void ImapClient::trace(const QString &line) const
{
    if (m_transcript)
        m_transcript(line);
}

void ImapClient::onDebug(int type, const char *data, size_t size)
{
    static const QRegularExpression tagged(QStringLiteral("^[A-Z][0-9]+ (OK|NO|BAD)\\b ?(.*)$"));
    static const QRegularExpression command(QStringLiteral("^[A-Z][0-9]+ "));
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    switch (type) {
    case CURLINFO_HEADER_IN:
        // One call can carry several lines, and a CRLF at the end leaves an empty last piece,
        // which is skipped.
        for (QByteArray line : bytes.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QString text = QString::fromUtf8(line);
            const QRegularExpressionMatch m = tagged.match(text);
            // The LOGOUT that follows a refusal must not hide it.
            if (m.hasMatch() && m.captured(1) != QLatin1String("OK"))
                m_lastTagged = m.captured(1) + u' ' + m.captured(2);
            trace(QStringLiteral("S: ") + text);
        }
        break;
    case CURLINFO_HEADER_OUT:
        if (m_transcript) {
            QString text = QString::fromUtf8(bytes).trimmed();
            const qsizetype space = text.indexOf(u' ');
            const QString verb = text.mid(space + 1).section(u' ', 0, 0).toUpper();
            // A line without a tag is no command but the continuation of a login, so all of it is
            // replaced. Tagged logins keep their tag and verb: "A002 LOGIN bob pw" is shown as
            // "A002 LOGIN <hidden>", and AUTHENTICATE keeps the mechanism as well.
            if (!command.match(text).hasMatch())
                text = QStringLiteral("<hidden>"); // a SASL answer
            else if (verb == QLatin1String("LOGIN"))
                text = text.left(space) + QStringLiteral(" LOGIN <hidden>");
            else if (verb == QLatin1String("AUTHENTICATE"))
                text = text.left(space) + QStringLiteral(" AUTHENTICATE ") + text.section(u' ', 2, 2)
                       + QStringLiteral(" <hidden>");
            trace(QStringLiteral("C: ") + text);
        }
        break;
    case CURLINFO_DATA_OUT:
        trace(QStringLiteral("C: (%1 bytes of the message)").arg(size));
        break;
    default:
        break;
    }
}

QByteArray ImapClient::performOnce(const QString &mailbox, Request request, const QByteArray &command,
                                   const QByteArray *upload, int &code)
{
    CURL *e = m_curl->easy;
    // Clears what the callbacks left from the request before. An old refusal in m_lastTagged would
    // otherwise be blamed on this request and would also stop perform() from reopening a lost
    // connection.
    m_curl->error[0] = '\0';
    m_curl->received.clear();
    m_curl->upload = upload;
    m_curl->uploaded = 0;
    m_curl->pinnedSeen = false;
    m_curl->pinnedOnly = m_pinnedOnly;
    m_curl->leafDer.clear();
    m_lastTagged.clear();
    curl_easy_setopt(e, CURLOPT_URL, url(mailbox).toUtf8().constData());
    // Goes together with pinnedOnly above: the name check may be off only while verifyChain()
    // refuses all but pinned certificates.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, m_pinnedOnly ? 0L : 2L);
    if (request == Request::Append) {
        // The handle keeps its options between requests, so each branch undoes the other: an
        // upload must drop the last custom command, and a command must switch uploading off.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        // APPEND announces the length of the message before its bytes, so curl has to know the
        // size in advance.
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload ? upload->size() : 0));
    } else {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, command.constData());
    }
    code = curl_easy_perform(e);
    m_curl->upload = nullptr;
    return m_curl->received;
}

QByteArray ImapClient::perform(const QString &mailbox, Request request, const QByteArray &command,
                               const QByteArray *upload)
{
    // Tested before curl is called, so in this case not even a connection is opened.
    if (m_settings.tls == ImapSettings::Tls::None && !m_settings.allowPlainAuth) {
        QString text = QStringLiteral("The connection to %1 is not encrypted, so the %2 was not sent.")
                           .arg(m_settings.host, m_settings.oauthToken.isEmpty() ? QStringLiteral("password")
                                                                                 : QStringLiteral("token"));
        if (!m_settings.plainAuthAdvice.isEmpty())
            text += u' ' + m_settings.plainAuthAdvice;
        throw ImapError(ImapError::Kind::Login, text);
    }
    for (int attempt = 0;; ++attempt) {
        int code = CURLE_OK;
        QByteArray out = performOnce(mailbox, request, command, upload, code);
        if (code == CURLE_OK)
            return out;
        // A pinned certificate for another name: from now on only a
        // pinned one passes, and its name is not checked.
        if (code == CURLE_PEER_FAILED_VERIFICATION && m_curl->pinnedSeen && !m_pinnedOnly) {
            // Stays set for the life of the client, so later connections go straight to this mode.
            // The test above lets this happen once, which keeps the loop finite.
            m_pinnedOnly = true;
            continue;
        }
        // A kept connection the server closed meanwhile: open it again, once.
        const bool lost = code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING;
        // Only the first attempt may be repeated, and only if the server gave no refusal; a NO or
        // BAD followed by a closed connection is an answer and goes to fail().
        if (lost && attempt == 0 && m_lastTagged.isEmpty())
            continue;
        fail(code, QString::fromUtf8(command.isEmpty() ? QByteArray("APPEND") : command.left(command.indexOf(' '))));
    }
}

void ImapClient::fail(int code, const QString &what)
{
    const auto c = static_cast<CURLcode>(code);
    // curl's error buffer has the details of this failure; the general text for the code is used
    // only when the buffer is empty.
    QString why = QString::fromUtf8(m_curl->error).trimmed();
    if (why.isEmpty())
        why = QString::fromUtf8(curl_easy_strerror(c));
    const QString server = withoutTimings(m_lastTagged);
    switch (c) {
    case CURLE_LOGIN_DENIED:
        throw ImapError(ImapError::Kind::Login,
                        QStringLiteral("%1 refused the login%2").arg(m_settings.host, server.isEmpty()
                                                                                          ? QStringLiteral(".")
                                                                                          : QStringLiteral(": ") + server));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: {
        const QSslCertificate leaf(m_curl->leafDer, QSsl::Der);
        // Only a failed verification with a certificate at hand can be shown to the user for a
        // decision. Other TLS failures get the plain message.
        if (c != CURLE_PEER_FAILED_VERIFICATION || leaf.isNull())
            throw ImapError(ImapError::Kind::Connection,
                            QStringLiteral("The secure connection (TLS) to %1 failed: %2").arg(m_settings.host, why));
        TlsPeerCertificate certificate = describeCertificate(leaf, m_settings.host, m_settings.port);
        // A matching pin would have passed in verifyChain(), so a refusal while pins are stored
        // means that the server now shows another certificate.
        certificate.changed = !m_settings.trust.pinnedSha256.isEmpty();
        const QString text =
            certificate.changed
                ? QStringLiteral("The certificate of %1:%2 has changed since it was trusted, so the connection was "
                                 "refused (%3). %4. Trust the new one only if you know that the server's "
                                 "certificate was replaced.")
                      .arg(m_settings.host)
                      .arg(m_settings.port)
                      .arg(why, certificate.describe())
                : QStringLiteral("The secure connection (TLS) to %1 failed: %2. %3. %4")
                      .arg(m_settings.host, why, certificate.describe(), m_settings.untrustedAdvice)
                      .trimmed();
        ImapError error(ImapError::Kind::Connection, text);
        // Carries the certificate along with the text, so that the caller can get at it through
        // untrustedCertificate().
        error.setUntrustedCertificate(certificate);
        throw error;
    }
    case CURLE_USE_SSL_FAILED:
        throw ImapError(ImapError::Kind::Connection,
                        QStringLiteral("%1 does not offer STARTTLS, so nothing was sent.").arg(m_settings.host));
    default:
        break;
    }
    // Reached for the codes not handled above. A tagged NO or BAD makes it Refused, the kind
    // append() looks for; without one the connection itself is taken as the cause.
    if (!server.isEmpty())
        throw ImapError(ImapError::Kind::Refused, QStringLiteral("%1 refused: %2").arg(what, server));
    throw ImapError(ImapError::Kind::Connection,
                    QStringLiteral("The IMAP connection to %1 on port %2 failed: %3")
                        .arg(m_settings.host)
                        .arg(m_settings.port)
                        .arg(why));
}

// NOOP changes nothing on the server, but curl has to connect and log in before it can send it.
void ImapClient::login() { perform(QString(), Request::Command, "NOOP"); }

QList<ImapMailbox> ImapClient::listMailboxes()
{
    // The "*" pattern matches names at every level of the hierarchy, so nested mailboxes are
    // listed too.
    return ParseImapList(perform(QString(), Request::Command, "LIST \"\" \"*\""));
}

QString ImapClient::findMailbox(const QString &specialUse, const QStringList &usualNames, const QString &typed)
{
    return ChooseImapMailbox(listMailboxes(), specialUse, usualNames, typed);
}

void ImapClient::createMailbox(const QString &mailbox)
{
    // The name must already be in modified UTF-7, as ChooseImapMailbox() returns it; quoted() only
    // escapes it. The URL gets no mailbox, since curl would try to select one that does not exist
    // yet.
    perform(QString(), Request::Command, "CREATE " + quoted(mailbox));
}

void ImapClient::append(const QString &mailbox, const QByteArray &message)
{
    try {
        perform(mailbox, Request::Append, QByteArray(), &message);
    } catch (const ImapError &e) {
        // m_lastTagged still belongs to the failed APPEND here. It has to be read before
        // createMailbox(), whose request clears it.
        if (e.kind() != ImapError::Kind::Refused || !m_lastTagged.contains(QLatin1String("[TRYCREATE]")))
            throw;
        createMailbox(mailbox);
        // Runs inside the handler, so a second refusal goes to the caller and does not create the
        // mailbox again.
        perform(mailbox, Request::Append, QByteArray(), &message);
    }
}

void ImapClient::appendFlagged(const QString &mailbox, const QByteArray &message, const QByteArray &messageId,
                               const QString &flag)
{
    append(mailbox, message);
    // curl's APPEND sets \Seen only: the flag is added to the copy just made.
    const QByteArray found = perform(mailbox, Request::Command, "UID SEARCH HEADER Message-ID " + quoted(QString::fromLatin1(messageId)));
    qint64 uid = 0;
    for (const QByteArray &line : found.split('\n')) {
        if (!line.startsWith("* SEARCH"))
            continue;
        // The highest number wins, because a mailbox gives out its UIDs in rising order and the
        // copy just added has the largest. "* SEARCH 12 40 57" gives 57; a bare "* SEARCH" leaves
        // one empty piece that reads as 0.
        for (const QByteArray &n : line.mid(8).trimmed().split(' '))
            uid = std::max(uid, n.toLongLong());
    }
    // The message is already stored when this is thrown; only the flag is missing. A caller that
    // repeats the whole call adds a second copy.
    if (uid <= 0)
        throw ImapError(ImapError::Kind::Refused,
                        QStringLiteral("The copy stored in %1 could not be found again to mark it %2.").arg(mailbox, flag));
    // +FLAGS adds to the flags that are there, so \Seen stays. For UID 57 and \Flagged the command
    // is "UID STORE 57 +FLAGS (\Flagged)".
    perform(mailbox, Request::Command, "UID STORE " + QByteArray::number(uid) + " +FLAGS (" + flag.toLatin1() + ')');
}
