/*
 * Signs a user in with OAuth from a terminal. Presets and options are combined into one TSvrOAuth,
 * whose endpoints drive an authorization flow; a local event loop then waits for the flow to
 * succeed or fail. Bad options throw before the flow is created. A failed flow, or an answer
 * without a refresh token, returns 2 and stores nothing.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/ServerArgs.h"
#include "core/OAuthSignIn.h"
#include "core/StoredSignIns.h"
#include "platform/oauth/OAuthClient.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

// The preset named (any letter case), its endpoints replaced by those given.
TSvrOAuth endpointsFromArgs(const Args &a)
{
    TSvrOAuth o;
    // The default name is looked up like any other, so "Custom" has to be among the presets too.
    o.Provider = a.value(QStringLiteral("provider"), QStringLiteral("Custom"));
    bool found = false;
    for (const TOAuthPreset &p : LoadOAuthPresets()) {
        if (p.Name.compare(o.Provider, Qt::CaseInsensitive) == 0) {
            // The preset's own spelling replaces the typed one, so the stored name does not depend
            // on letter case.
            o.Provider = p.Name;
            o.AuthorizationUrl = p.AuthorizationUrl;
            o.TokenUrl = p.TokenUrl;
            o.Scope = p.Scope;
            found = true;
        }
    }
    if (!found)
        throw UsageError(QStringLiteral("Unknown provider \"%1\".").arg(o.Provider));
    // The preset's values serve as fallbacks here, so a single endpoint can be replaced while the
    // others stay.
    o.AuthorizationUrl = a.value(QStringLiteral("authorization-url"), o.AuthorizationUrl);
    o.TokenUrl = a.value(QStringLiteral("token-url"), o.TokenUrl);
    o.Scope = a.value(QStringLiteral("scope"), o.Scope);
    if (o.AuthorizationUrl.isEmpty() || o.TokenUrl.isEmpty())
        throw UsageError(QStringLiteral("Give --provider or both --authorization-url and --token-url."));
    o.ClientId = a.required(QStringLiteral("client-id"));
    // The option carries the name of a variable, which keeps the secret itself out of the argument
    // list. A variable that is set but empty passes the check.
    if (a.has(QStringLiteral("client-secret-env"))) {
        const QByteArray var = a.value(QStringLiteral("client-secret-env")).toLocal8Bit();
        if (!qEnvironmentVariableIsSet(var.constData()))
            throw TarvoloError(QCoreApplication::translate("Cli", "The environment variable %1 is not set.")
                                   .arg(QString::fromLocal8Bit(var)));
        o.ClientSecret = qEnvironmentVariable(var.constData());
    }
    return o;
}

} // namespace

// The browser sign-in without a window: the address to open is printed, the
// answer comes back to a listener on 127.0.0.1, and the renewal token is
// kept for later sends and tests of the same user.
int cmdOAuthSignIn(const QStringList &args)
{
    const Args a(args, {QStringLiteral("user"), QStringLiteral("provider"), QStringLiteral("authorization-url"),
                        QStringLiteral("token-url"), QStringLiteral("scope"), QStringLiteral("client-id"),
                        QStringLiteral("client-secret-env"), QStringLiteral("timeout")});
    if (!a.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a.positional().first()));
    const QString user = a.required(QStringLiteral("user"));
    TSvrOAuth oauth = endpointsFromArgs(a);
    // The default is 300 seconds; anything shorter than one second is raised to 1000 ms.
    const int timeoutMs = std::max(1000, secondsArg(a, QStringLiteral("timeout"), 300));

    OAuthAuthorizationFlow flow(EndpointsFor(oauth));
    QString error;
    OAuthTokens tokens;
    QEventLoop loop;
    // The tokens are copied out because the reference need not outlive the signal, and they are
    // read only after the loop has ended.
    QObject::connect(&flow, &OAuthAuthorizationFlow::succeeded, &loop, [&](const OAuthTokens &t) {
        tokens = t;
        loop.quit();
    });
    QObject::connect(&flow, &OAuthAuthorizationFlow::failed, &loop, [&](const QString &e) {
        error = e;
        loop.quit();
    });
    const QUrl url = flow.start(timeoutMs);
    // Printed before the loop blocks, since the user must open this address for the flow to get
    // its answer. Full encoding leaves no raw spaces or non-ASCII characters in it.
    printJsonLine("{\"open\": " + jsonString(url.toString(QUrl::FullyEncoded)) + '}');
    loop.exec();
    if (!error.isEmpty()) {
        printError(error);
        return 2;
    }
    // An access token alone is not enough: the refresh token is what gets stored for later runs.
    if (tokens.refreshToken.isEmpty()) {
        std::fputs("tarvolo-cli: The provider gave no renewal token; ask for offline access in the scope.\n", stderr);
        return 2;
    }
    oauth.RefreshToken = tokens.refreshToken;
    StoreSignIn(user, oauth);
    printJsonLine("{\"signed_in\": " + jsonString(user) + '}');
    return 0;
}
