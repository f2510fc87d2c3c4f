#include "core/OAuthSignIn.h"

#include "core/Settings.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

QList<TOAuthPreset> LoadOAuthPresets(const QString &file)
{
    QFile f(file.isEmpty() ? QStringLiteral(":/oauth/providers.json") : file);
    if (!f.open(QIODevice::ReadOnly))
        throw TarvoloError(QStringLiteral("Cannot read the sign-in providers: %1").arg(f.errorString()));
    QList<TOAuthPreset> presets;
    const QJsonArray list = QJsonDocument::fromJson(f.read(1024 * 1024)).object().value(QStringLiteral("providers")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        TOAuthPreset p;
        p.Name = o.value(QStringLiteral("name")).toString();
        p.AuthorizationUrl = o.value(QStringLiteral("authorization_url")).toString();
        p.TokenUrl = o.value(QStringLiteral("token_url")).toString();
        p.Scope = o.value(QStringLiteral("scope")).toString();
        p.SmtpHost = o.value(QStringLiteral("smtp_host")).toString();
        p.SmtpPort = o.value(QStringLiteral("smtp_port")).toInt();
        p.Security = SecurityFromText(o.value(QStringLiteral("security")).toString(), TSvrSecurity::None);
        if (!p.Name.isEmpty())
            presets << p;
    }
    return presets;
}

OAuthEndpoints EndpointsFor(const TSvrOAuth &AOAuth)
{
    return OAuthEndpoints{AOAuth.AuthorizationUrl, AOAuth.TokenUrl, AOAuth.ClientId, AOAuth.ClientSecret, AOAuth.Scope};
}

namespace {

// Renewals take turns: a provider that rotates tokens refuses the one a
// renewal has just replaced. Held over the network call.
std::mutex renewalMutex;
// Guards what follows; held only for moments, so that the window's thread
// never waits for a renewal's network call.
std::mutex stateMutex;
// Replaced refresh tokens and what replaced them.
QHash<QString, QString> &successors()
{
    static QHash<QString, QString> map;
    return map;
}
std::function<void(const QString &, const QString &)> &listener()
{
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

QString &advice()
{
    static QString text = QStringLiteral("Open Setup and press \"Sign in\" again.");
    return text;
}

QString newestLocked(QString token)
{
    // Each step replaces one token by a newer one; the bound stops a loop
    // should a provider ever hand back an old token.
    for (int i = 0; i < 1000 && successors().contains(token); ++i)
        token = successors().value(token);
    return token;
}

} // namespace

QString NewestRefreshToken(const QString &token)
{
    const std::lock_guard lock(stateMutex);
    return newestLocked(token);
}

void SetSignInAgainAdvice(const QString &text)
{
    const std::lock_guard lock(stateMutex);
    advice() = text;
}

void SetRefreshTokenListener(std::function<void(const QString &, const QString &)> f)
{
    const std::lock_guard lock(stateMutex);
    listener() = std::move(f);
}

void ObtainAccessToken(TEmailSvr &AEmailSvr)
{
    TSvrOAuth &o = AEmailSvr.SvrOAuth;
    if (AEmailSvr.SvrLogin != TSvrLogin::OAuth2 || !o.AccessToken.isEmpty())
        return;
    const std::lock_guard turn(renewalMutex);
    QString again;
    {
        const std::lock_guard lock(stateMutex);
        again = advice();
        o.RefreshToken = newestLocked(o.RefreshToken);
    }
    if (o.RefreshToken.isEmpty())
        throw TarvoloError(QStringLiteral("Not signed in with OAuth 2.0. ") + again);
    try {
        const OAuthTokens tokens = RefreshAccessToken(EndpointsFor(o), o.RefreshToken);
        o.AccessToken = tokens.accessToken;
        std::function<void(const QString &, const QString &)> tell;
        {
            const std::lock_guard lock(stateMutex);
            if (tokens.refreshToken != o.RefreshToken && !successors().contains(tokens.refreshToken)) {
                successors().insert(o.RefreshToken, tokens.refreshToken);
                tell = listener();
            }
        }
        // Still in turn, so the new token is stored before another renewal uses it.
        if (tell)
            tell(o.RefreshToken, tokens.refreshToken);
        o.RefreshToken = tokens.refreshToken;
    } catch (const OAuthError &e) {
        throw TarvoloError(QStringLiteral("The sign-in could not be renewed: %1 %2").arg(e.message(), again));
    }
}
