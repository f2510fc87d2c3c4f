#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

#include <memory>

// A fake OAuth 2.0 authorization server on 127.0.0.1 over HTTPS with the
// test CA (tests/support/oauth_server.py), for the life of this object.
class OAuthTestServer
{
public:
    struct Options {
        QString clientId = QStringLiteral("test-client");
        QString accessToken;            // what every grant hands out
        QStringList validRefreshTokens; // good from the start
        bool deny = false;              // consent is refused
        bool rotate = false;            // each renewal hands out a new refresh token and withdraws the old
    };

    explicit OAuthTestServer(const Options &options);
    ~OAuthTestServer();

    QString url(const QString &path) const;
    // Withdraws every refresh token issued so far.
    void revokeRefreshTokens();
    int tokenRequests();
    // What the browser does at the consent step: fetches the authorization
    // address without following the redirect, and returns where it leads.
    static QUrl consent(const QUrl &authorizationUrl);

private:
    QByteArray get(const QString &path);

    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
