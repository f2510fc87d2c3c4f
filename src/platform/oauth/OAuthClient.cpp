/*
 * Obtains access tokens, either by a browser sign-in or from a refresh token, and both ways end in
 * postTokenRequest. In the browser flow, start() opens the listener and builds the address,
 * onConnection() collects a request, onRequest() checks it and trades the code for tokens, and
 * finish() and report() hand over the result. Three flags steer this: m_answered closes the door
 * to further answers, m_done fixes the outcome, and m_reported lets one signal out. None of them
 * is ever reset, so one flow object serves one sign-in.
 */
#include "platform/oauth/OAuthClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// This alphabet uses "-" and "_" and no padding, so the values pass through a URL unescaped. The
// state comparison in onRequest() relies on that.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The length counts random bytes, not characters: 24 bytes give 32 characters. The system
// generator is used because the PKCE verifier and the state must be unpredictable.
QByteArray randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toBase64(kBase64Url);
}

// The host is compared as text and no name is looked up, so another name that resolves to this
// computer does not count.
bool isLoopback(const QUrl &url)
{
    return url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost")
           || url.host() == QLatin1String("::1");
}

// Tokens travel only over HTTPS; plain HTTP would give them to anyone on the way.
QUrl checkedEndpoint(const QString &text, const char *what)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && !(url.scheme() == QLatin1String("http") && isLoopback(url))))
        throw OAuthError(QStringLiteral("The %1 \"%2\" is not an HTTPS address.").arg(QString::fromLatin1(what), text));
    return url;
}

using TokenCallback = std::function<void(const OAuthTokens &tokens, const QString &error)>;

// One form POST to the token endpoint; done is called once, with the tokens
// or with a readable error that holds the server's own words.
void postTokenRequest(QNetworkAccessManager &network, const OAuthEndpoints &endpoints, QUrlQuery form, int timeoutMs,
                      TokenCallback done)
{
    // A bad address is reported through done before this function returns, so callers must be
    // ready for a callback that comes during the call.
    QUrl url;
    try {
        url = checkedEndpoint(endpoints.tokenUrl, "token endpoint");
    } catch (const OAuthError &e) {
        done({}, e.message());
        return;
    }
    form.addQueryItem(QStringLiteral("client_id"), endpoints.clientId);
    if (!endpoints.clientSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), endpoints.clientSecret);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    // When the time runs out the request is aborted, which also ends in the finished handler
    // below, as a network error.
    request.setTransferTimeout(timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    const QString extraCa = qEnvironmentVariable("SSL_CERT_FILE");
    if (!extraCa.isEmpty())
        tls.addCaCertificates(extraCa); // the path form keeps the system's roots
    request.setSslConfiguration(tls);
    // "+" must reach the server as %2B: a form reads "+" as a space.
    QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
    body.replace("+", "%2B");
    QNetworkReply *reply = network.post(request, body);
    // The reply is also the context of the connection, so the handler goes away with it.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        // An answer that is not a JSON object gives an empty one, and the checks below then fall
        // through to the network error or the missing token.
        const QJsonObject json = QJsonDocument::fromJson(answer).object();
        const QString error = json.value(QStringLiteral("error")).toString();
        // This check comes before the network error: a refusal normally arrives with HTTP status
        // 400, which Qt reports as an error too, and the server's own explanation would be lost.
        if (!error.isEmpty()) {
            const QString description = json.value(QStringLiteral("error_description")).toString();
            done({}, QStringLiteral("The authorization server refused: %1%2")
                         .arg(error, description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(description)));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            done({}, QStringLiteral("The authorization server could not be reached: %1").arg(reply->errorString()));
            return;
        }
        OAuthTokens tokens;
        tokens.accessToken = json.value(QStringLiteral("access_token")).toString();
        tokens.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
        // Going through a variant accepts the number 3600 as well as the text "3600". A missing
        // value gives 0.
        tokens.expiresInSecs = json.value(QStringLiteral("expires_in")).toVariant().toLongLong();
        if (tokens.accessToken.isEmpty()) {
            done({}, QStringLiteral("The authorization server sent no access token."));
            return;
        }
        done(tokens, QString());
    });
}

// Content-Length counts the bytes after UTF-8 encoding, not characters. Any status other than 200
// is labelled "Bad Request", so a new status needs its own phrase here.
QByteArray httpAnswer(int status, const QString &text)
{
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body><p>"
                            + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Bad Request")
           + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
             "Content-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

Pkce Pkce::make()
{
    Pkce p;
    p.verifier = randomText(32);
    p.challenge = challengeFor(p.verifier);
    return p;
}

// The hash is taken over the verifier's text as it is sent later, not over the random bytes behind
// it. The server repeats this calculation on the text it receives.
QByteArray Pkce::challengeFor(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

OAuthTokens RefreshAccessToken(const OAuthEndpoints &endpoints, const QString &refreshToken, int timeoutMs)
{
    if (refreshToken.isEmpty())
        throw OAuthError(QStringLiteral("There is no sign-in to renew."));
    QNetworkAccessManager network;
    QEventLoop loop;
    OAuthTokens result;
    QString error;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    bool finished = false;
    // The callback captures locals by reference. That holds because this function does not return
    // before the callback has run.
    postTokenRequest(network, endpoints, form, timeoutMs, [&](const OAuthTokens &tokens, const QString &e) {
        result = tokens;
        error = e;
        finished = true;
        loop.quit();
    });
    // A rejected endpoint has called back already. Its quit() came before the loop was running and
    // has no effect on it, so exec() would then wait forever.
    if (!finished)
        loop.exec();
    if (!error.isEmpty())
        throw OAuthError(error);
    // A server may leave out the refresh token when it does not replace it. Filling in the old one
    // lets the caller store the result as a whole.
    if (result.refreshToken.isEmpty())
        result.refreshToken = refreshToken; // the old one stays good
    return result;
}

// Only the connections are made here; nothing listens and no time runs before start().
OAuthAuthorizationFlow::OAuthAuthorizationFlow(OAuthEndpoints endpoints, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_network(std::make_unique<QNetworkAccessManager>())
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(QStringLiteral("The sign-in timed out: no answer came from the browser.")); });
    connect(&m_listener, &QTcpServer::newConnection, this, &OAuthAuthorizationFlow::onConnection);
}

OAuthAuthorizationFlow::~OAuthAuthorizationFlow()
{
    // Closing the connections below must not report from a half-gone object.
    m_done = m_reported = true;
}

QString OAuthAuthorizationFlow::redirectUri() const { return m_redirectUri; }

QUrl OAuthAuthorizationFlow::start(int timeoutMs)
{
    QUrl url = checkedEndpoint(m_endpoints.authorizationUrl, "authorization endpoint");
    // The result is not needed yet. Checking now reports a bad token address before the user has
    // gone through the sign-in, and before a port is open.
    checkedEndpoint(m_endpoints.tokenUrl, "token endpoint");
    if (m_endpoints.clientId.isEmpty())
        throw OAuthError(QStringLiteral("The application (client) ID is missing."));
    if (!m_listener.listen(QHostAddress::LocalHost, 0))
        throw OAuthError(QStringLiteral("Cannot wait for the browser's answer: %1").arg(m_listener.errorString()));
    // The port is known only after listen(). The text is kept because the token request must
    // repeat the same redirect address.
    m_redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(m_listener.serverPort());
    m_pkce = Pkce::make();
    m_state = randomText(24);
    // Starting from the address's own query keeps parameters that are already configured there;
    // the ones below are added behind them.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), m_endpoints.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri());
    query.addQueryItem(QStringLiteral("scope"), m_endpoints.scope);
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(m_state));
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(m_pkce.challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    m_timeout.start(timeoutMs);
    return url;
}

// A token request under way is not aborted: its late result reaches finish() and stops at m_done.
// An outcome already waiting for the browser's page is stopped by m_reported.
void OAuthAuthorizationFlow::cancel()
{
    m_done = m_reported = true;
    m_timeout.stop();
    m_listener.close();
}

void OAuthAuthorizationFlow::onConnection()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        // Only a few connections are held: the oldest makes way, so that
        // connections that never ask cannot keep the browser out.
        m_connections.removeIf([](const QPointer<QTcpSocket> &s) { return s.isNull(); });
        // Room is made before the new socket is added, so with eight held the ninth pushes out the
        // first and the list never exceeds kMaxConnections.
        while (m_connections.size() >= kMaxConnections) {
            const QPointer<QTcpSocket> oldest = m_connections.takeFirst();
            if (oldest)
                oldest->abort();
        }
        m_connections.append(socket);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The timer belongs to the socket and dies with it. It is not stopped once the request is
        // in, so it also limits how long the answer may take to go out.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
        deadline->start(kRequestTimeoutMs);
        // A request can arrive in several pieces, each with its own readyRead. The shared pointers
        // keep one buffer and one flag per connection between those calls.
        auto buffer = std::make_shared<QByteArray>();
        auto asked = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, asked] {
            if (*asked) { // one request per connection; the rest is not read
                socket->readAll();
                return;
            }
            buffer->append(socket->readAll());
            // The limit is 65536 bytes and is checked before the end of the header is looked for,
            // so a sender that never ends its header cannot fill the memory.
            if (buffer->size() > 64 * 1024) {
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            *asked = true;
            // "GET /?code=abc&state=xyz HTTP/1.1" splits into three parts, and the middle one goes
            // on to onRequest(). Anything else gets a 400 and leaves the flow waiting.
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            if (requestLine.size() != 3 || requestLine[0] != "GET") {
                socket->write(httpAnswer(400, QStringLiteral("Not a sign-in answer.")));
                socket->disconnectFromHost();
                return;
            }
            onRequest(socket, requestLine[1]);
        });
    }
}

void OAuthAuthorizationFlow::onRequest(QTcpSocket *socket, const QByteArray &target)
{
    // disconnectFromHost() closes only after the pending bytes are written, so the page still goes
    // out whole.
    const auto answer = [socket](int status, const QString &text) {
        socket->write(httpAnswer(status, text));
        socket->disconnectFromHost();
    };
    // The query is form-encoded: "+" is a space there, and QUrl keeps it as "+".
    QByteArray decoded = target;
    // An encoded plus, "%2B", is not touched by this and still decodes to "+".
    decoded.replace('+', "%20");
    const QUrl url(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(decoded));
    if (url.path() != QLatin1String("/")) { // a browser also asks for its icon
        answer(400, QStringLiteral("Not a sign-in answer."));
        return;
    }
    // m_done alone would not do: it stays false while the token request runs. Connections accepted
    // before the listener closed can still ask in that time, for example with a repeated answer.
    if (m_answered || m_done) {
        answer(400, QStringLiteral("This sign-in has already been answered."));
        return;
    }
    const QUrlQuery query(url);
    // Only the browser this flow sent out may answer it (RFC 6749 10.12). Any
    // other program on this computer can reach the listener too: what it
    // sends is turned away without ending the sign-in.
    if (query.queryItemValue(QStringLiteral("state")).toLatin1() != m_state) {
        answer(400, QStringLiteral("This answer does not belong to the sign-in that was started."));
        return;
    }
    // From here on the flow no longer goes back to waiting: each path below ends in finish(). The
    // overall timer keeps running through the token request.
    m_answered = true;
    m_listener.close();
    m_answerSocket = socket;
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (!error.isEmpty()) {
        const QString description = query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
        answer(400, QStringLiteral("The sign-in was not completed. You can close this page."));
        // A refusal by the user gets its own wording: access_denied with the description "no
        // consent" reads "The sign-in was denied: no consent.", while other codes are shown with
        // the description in brackets.
        finish(error == QLatin1String("access_denied")
                   ? QStringLiteral("The sign-in was denied%1.")
                         .arg(description.isEmpty() ? QString() : QStringLiteral(": ") + description)
                   : QStringLiteral("The sign-in failed: %1%2")
                         .arg(error, description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(description)));
        return;
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) {
        answer(400, QStringLiteral("The answer holds no authorization code."));
        finish(QStringLiteral("The sign-in answer held no authorization code."));
        return;
    }
    answer(200, QStringLiteral("Signed in. You can close this page and go back to the program."));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri());
    // The verifier leaves the program only here. The server hashes it and compares it with the
    // challenge from start(), so a code picked up by another program is of no use without it.
    form.addQueryItem(QStringLiteral("code_verifier"), QString::fromLatin1(m_pkce.verifier));
    postTokenRequest(*m_network, m_endpoints, form, 30000,
                     [this](const OAuthTokens &tokens, const QString &e) { finish(e, tokens); });
}

// The first outcome wins. A timeout and a late token reply can both arrive here, and the second
// one returns at once.
void OAuthAuthorizationFlow::finish(const QString &error, const OAuthTokens &tokens)
{
    if (m_done)
        return;
    m_done = true;
    m_timeout.stop();
    m_listener.close();
    // The browser gets its page before anyone hears of the end: a program
    // that quits then would cut the page off.
    QTcpSocket *socket = m_answerSocket;
    // There is no socket when the time ran out before an answer came, and a closed one has nothing
    // left to send, so there is nothing to wait for.
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState) {
        report(error, tokens);
        return;
    }
    // Both the closing of the connection and a limit of two seconds call this, so a browser that
    // holds the connection open cannot hold back the result. m_reported drops the second call.
    const auto deliver = [this, error, tokens] { report(error, tokens); };
    connect(socket, &QTcpSocket::disconnected, this, deliver);
    QTimer::singleShot(2000, this, deliver);
}

void OAuthAuthorizationFlow::report(const QString &error, const OAuthTokens &tokens)
{
    if (m_reported)
        return;
    // The flag is set before the signal goes out, so a slot that leads back here cannot cause a
    // second one.
    m_reported = true;
    if (error.isEmpty())
        emit succeeded(tokens);
    else
        emit failed(error);
}
