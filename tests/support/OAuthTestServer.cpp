/*
 * Turns the options into arguments for a Python server process and talks to it over HTTPS. The
 * constructor returns once the server has reported its port, and url() builds addresses from that
 * port. The admin calls and consent() go through fetch(), which blocks in a local event loop until
 * the reply is finished.
 */
#include "support/OAuthTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

OAuthTestServer::OAuthTestServer(const Options &o)
{
    QStringList args{sourcePath(QStringLiteral("tests/support/oauth_server.py")), QStringLiteral("--client-id"),
                     o.clientId, QStringLiteral("--access-token"), o.accessToken};
    for (const QString &t : o.validRefreshTokens)
        args << QStringLiteral("--refresh-token") << t;
    if (o.deny)
        args << QStringLiteral("--deny");
    if (o.rotate)
        args << QStringLiteral("--rotate");
    // If the start throws, the destructor does not run, but this member is still destroyed and
    // QProcess then kills its child.
    m_process = std::make_unique<QProcess>();
    m_port = startReadyServer(*m_process, args, "the test authorization server");
}

OAuthTestServer::~OAuthTestServer() { stopReadyServer(*m_process); }

QString OAuthTestServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

namespace {

// A GET with the test CA trusted and no redirect followed; the reply is finished.
std::unique_ptr<QNetworkReply> fetch(QNetworkAccessManager &network, const QUrl &url)
{
    QNetworkRequest request(url);
    // Following the redirect would lose the Location header that consent() reads.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(SmtpTestServer::caFile());
    request.setSslConfiguration(tls);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The signal is connected before this check and no events run in between, so the end of the
    // reply cannot be missed.
    if (!reply->isFinished())
        loop.exec();
    return reply;
}

} // namespace

QByteArray OAuthTestServer::get(const QString &path)
{
    QNetworkAccessManager network;
    // The temporary reply is destroyed at the end of this statement, before the manager that is
    // its parent.
    return fetch(network, QUrl(url(path)))->readAll();
}

QUrl OAuthTestServer::consent(const QUrl &authorizationUrl)
{
    QNetworkAccessManager network;
    // Without a Location header the result is an empty URL.
    return QUrl(QString::fromUtf8(fetch(network, authorizationUrl)->rawHeader("Location")));
}

void OAuthTestServer::revokeRefreshTokens() { get(QStringLiteral("/admin/revoke")); }

int OAuthTestServer::tokenRequests()
{
    // A reply that is not JSON, or lacks the field, counts as 0.
    return QJsonDocument::fromJson(get(QStringLiteral("/admin/stats"))).object().value(QStringLiteral("token_requests")).toInt();
}
