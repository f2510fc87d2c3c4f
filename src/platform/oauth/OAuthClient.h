#pragma once

#include "platform/base/Error.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// An OAuth 2.0 client of an authorization server (RFC 6749), for a native
// application: the authorization code flow with PKCE (RFC 7636) through the
// system browser and a loopback redirect (RFC 8252), and token refresh.
// HTTPS is verified as everywhere (the CA file named by SSL_CERT_FILE is
// trusted beside the system's roots). Tokens never reach a log.
struct OAuthEndpoints {
    QString authorizationUrl;
    QString tokenUrl;
    QString clientId;
    QString clientSecret; // empty for a public client
    QString scope;
};

struct OAuthTokens {
    QString accessToken;
    QString refreshToken; // empty when the server sent none
    qint64 expiresInSecs = 0;
};

class OAuthError : public TarvoloError
{
public:
    using TarvoloError::TarvoloError;
};

// A code verifier of 43 characters from 32 random bytes and its S256 challenge.
struct Pkce {
    QByteArray verifier;
    QByteArray challenge;
    static Pkce make();
    static QByteArray challengeFor(const QByteArray &verifier);
};

// Token endpoint requests. They block the calling thread, which needs no
// event loop of its own (a worker task or a command-line program), and throw
// OAuthError with the server's own error and description.
OAuthTokens RefreshAccessToken(const OAuthEndpoints &endpoints, const QString &refreshToken, int timeoutMs = 30000);

// The browser sign-in, on the thread that made it (its event loop runs).
// start() listens on 127.0.0.1 on a port the system picks and returns the
// address to open in the browser; the redirect must come back with the same
// state, and the code is exchanged with the PKCE verifier. Any local program
// can reach the listener: a request without that state is answered 400 and
// the flow keeps waiting; a connection gets a few seconds to ask, and only a
// few are held at once (a new one pushes the oldest out). The first answer
// with the right state ends the listening. Exactly one of succeeded or failed
// is emitted, after the browser has been sent its page, unless cancel()
// comes first.
class OAuthAuthorizationFlow : public QObject
{
    Q_OBJECT
public:
    explicit OAuthAuthorizationFlow(OAuthEndpoints endpoints, QObject *parent = nullptr);
    ~OAuthAuthorizationFlow() override;

    // Throws OAuthError when no loopback port can be opened or an endpoint
    // is not an HTTPS address (plain HTTP is taken for 127.0.0.1 only).
    QUrl start(int timeoutMs = 5 * 60 * 1000);
    void cancel();
    QString redirectUri() const;

    // How long a connection may take to send its request, and how many are
    // held at once.
    static constexpr int kRequestTimeoutMs = 5000;
    static constexpr int kMaxConnections = 8;

signals:
    void succeeded(const OAuthTokens &tokens);
    void failed(const QString &message);

private:
    void onConnection();
    void onRequest(QTcpSocket *socket, const QByteArray &target);
    void finish(const QString &error, const OAuthTokens &tokens = {});
    void report(const QString &error, const OAuthTokens &tokens);

    OAuthEndpoints m_endpoints;
    Pkce m_pkce;
    QByteArray m_state;
    QString m_redirectUri;
    QTcpServer m_listener;
    QTimer m_timeout;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QList<QPointer<QTcpSocket>> m_connections; // oldest first
    QPointer<QTcpSocket> m_answerSocket;       // the browser's, until it has its page
    bool m_answered = false;                   // the answer with the right state came
    bool m_done = false;                       // the outcome is decided
    bool m_reported = false;                   // ... and told, or no longer wanted
};
