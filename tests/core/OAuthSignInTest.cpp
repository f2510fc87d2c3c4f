/*
 * Runs the OAuth sign-in against servers on this computer: the flow opens a loopback listener, a
 * consent step stands in for the browser's user, the returned code is exchanged for tokens, and
 * ObtainAccessToken later renews the access token from the refresh token. The flow reports through
 * signals, which fill a FlowResult while the test waits, so its values are read only after done is
 * set. The test certificate authority has to be trusted before any request to the servers. Later
 * tests carry a renewed token into an SMTP login and follow refresh tokens that change with each
 * use.
 */
#include "core/EmailSvrData.h"
#include "core/OAuthSignIn.h"
#include "core/SmtpTest.h"

#include "support/OAuthTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// The authorization server is told to issue this token and the mail server to accept it, so a
// successful login shows that it travelled unchanged.
const QString kAccessToken = QStringLiteral("at-fake-3c1d");

// The browser following the redirect to the loopback listener; the page it shows.
int followRedirect(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    // The reply finishes only while this thread handles events, so the wait has to run them
    // instead of blocking.
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 20000));
    // This only schedules the deletion, so the status can still be read below. Without an HTTP
    // answer the status comes out as 0.
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Success and failure both set done; an empty error tells them apart.
struct FlowResult {
    bool done = false;
    OAuthTokens tokens;
    QString error;
};

// Has to be called before start, so that no signal is missed. The record is held by reference and
// changes while the caller waits.
void watch(OAuthAuthorizationFlow &flow, FlowResult &r)
{
    QObject::connect(&flow, &OAuthAuthorizationFlow::succeeded, [&r](const OAuthTokens &t) {
        r.tokens = t;
        r.done = true;
    });
    QObject::connect(&flow, &OAuthAuthorizationFlow::failed, [&r](const QString &e) {
        r.error = e;
        r.done = true;
    });
}

OAuthEndpoints endpointsOf(const OAuthTestServer &server)
{
    // The scope holds two entries separated by a blank; offline_access is the one that asks a
    // provider for a refresh token.
    return {server.url(QStringLiteral("/authorize")), server.url(QStringLiteral("/token")),
            QStringLiteral("test-client"), QString(), QStringLiteral("https://mail.example/smtp offline_access")};
}

TEST(OAuth, PkceChallengeIsTheS256OfTheVerifier)
{
    // RFC 7636 appendix B.
    EXPECT_EQ(Pkce::challengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // Forty-three characters are what 32 bytes give in base64url without padding (256 bits, six to
    // a character), and also the shortest verifier the RFC permits. Each sign-in needs a new one,
    // hence the comparison of two.
    const Pkce a = Pkce::make(), b = Pkce::make();
    EXPECT_EQ(a.verifier.size(), 43);
    EXPECT_NE(a.verifier, b.verifier);
    EXPECT_EQ(a.challenge, Pkce::challengeFor(a.verifier));
}

// The whole sign-in: the browser's consent, the state, the code exchanged
// with the verifier whose challenge went out (the server refuses any other),
// then a renewal, and a renewal the server refuses.
TEST(OAuth, SignInExchangesTheCodeWithPkceThenRefreshes)
{
    SmtpTestServer::trustTestCa();
    // The list names the refresh tokens the server accepts from the start, here none; the last
    // value makes it refuse the consent.
    OAuthTestServer server({QStringLiteral("test-client"), kAccessToken, {}, false});
    OAuthAuthorizationFlow flow(endpointsOf(server));
    FlowResult result;
    watch(flow, result);
    // The listener is open once this returns, since the address for the browser already contains
    // its port.
    const QUrl url = flow.start();
    const QUrlQuery asked(url);
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("code_challenge_method")), "S256");
    EXPECT_TRUE(flow.redirectUri().startsWith(QStringLiteral("http://127.0.0.1:")));
    // Port 0 asks the system to choose one. The redirect must carry the chosen port, or the
    // browser would have nowhere to go.
    EXPECT_NE(flow.redirectUri(), QStringLiteral("http://127.0.0.1:0/"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), flow.redirectUri());

    const QUrl back = OAuthTestServer::consent(url);
    ASSERT_TRUE(back.toString().startsWith(flow.redirectUri())) << qPrintable(back.toString());
    // The page alone does not show that the tokens have arrived, so done is awaited separately.
    EXPECT_EQ(followRedirect(back), 200);
    ASSERT_TRUE(waitUntil([&] { return result.done; }, 20000));
    ASSERT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    EXPECT_EQ(result.tokens.accessToken, kAccessToken);
    EXPECT_TRUE(result.tokens.refreshToken.startsWith(QStringLiteral("rt-")));

    TEmailSvr svr;
    svr.SvrLogin = TSvrLogin::OAuth2;
    svr.SvrOAuth.AuthorizationUrl = server.url(QStringLiteral("/authorize"));
    svr.SvrOAuth.TokenUrl = server.url(QStringLiteral("/token"));
    svr.SvrOAuth.ClientId = QStringLiteral("test-client");
    svr.SvrOAuth.RefreshToken = result.tokens.refreshToken;
    // The new access token is written into the record. This server does not rotate, so the refresh
    // token has to stay as it was.
    ObtainAccessToken(svr);
    EXPECT_EQ(svr.SvrOAuth.AccessToken, kAccessToken);
    EXPECT_EQ(svr.SvrOAuth.RefreshToken, result.tokens.refreshToken);

    server.revokeRefreshTokens();
    // With the old token gone, only a renewal could fill the field again.
    svr.SvrOAuth.AccessToken.clear();
    // Caught by hand because the message matters: it has to tell the user what to do, and it must
    // not show the refresh token.
    try {
        ObtainAccessToken(svr);
        ADD_FAILURE() << "a revoked refresh token renewed";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("expired or revoked"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Sign in\" again"))) << qPrintable(e.message());
        EXPECT_FALSE(e.message().contains(result.tokens.refreshToken));
    }
}

// A request straight to the listener, as any program on this computer can
// send one; the answer is read once the listener has closed the connection.
struct RawRequest {
    // Connecting is separate from sending, so that a test can have several connections open before
    // the first one asks.
    explicit RawRequest(const QUrl &redirect)
    {
        socket.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    void send(const QByteArray &target)
    {
        // The socket buffers this; it goes out once events are handled, which happens at the
        // latest in status().
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    // The status of the answer, 0 when none came.
    int status()
    {
        EXPECT_TRUE(waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 20000));
        // "HTTP/1.1 400 Bad Request" split at the blanks has the status as its second piece.
        const QList<QByteArray> head = socket.readAll().split(' ');
        return head.size() > 1 ? head[1].toInt() : 0;
    }
    QTcpSocket socket;
};

QByteArray targetOf(const QUrl &url) { return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority); }

// Another program that calls the listener with a wrong state, or none, is
// turned away and the sign-in goes on; the browser's answer then counts once:
// sent twice at once, it is exchanged once.
TEST(OAuth, AnswersWithoutTheStateAreTurnedAwayAndTheRightOneCountsOnce)
{
    SmtpTestServer::trustTestCa();
    OAuthTestServer server({QStringLiteral("test-client"), kAccessToken, {}, false});
    OAuthAuthorizationFlow flow(endpointsOf(server));
    FlowResult result;
    watch(flow, result);
    // The genuine answer is prepared now but held back until the false ones have been tried.
    const QUrl back = OAuthTestServer::consent(flow.start());
    const QString state = QUrlQuery(back).queryItemValue(QStringLiteral("state"));
    // With an empty state the query "state=" below would be a correct answer.
    ASSERT_FALSE(state.isEmpty());
    const QUrl listener(flow.redirectUri());
    // Each query misses the state in its own way: left out, right but one character too long,
    // present but empty, and left out beside an error. The third character case catches a
    // comparison of beginnings only, and the last shows that a stranger cannot end the sign-in by
    // reporting a refusal.
    for (const QByteArray query : {QByteArray("code=forged"), "code=forged&state=" + state.toLatin1() + "x",
                                   QByteArray("code=forged&state="), QByteArray("error=access_denied")}) {
        RawRequest foreign(listener);
        foreign.send("/?" + query);
        EXPECT_EQ(foreign.status(), 400) << query.toStdString();
        EXPECT_FALSE(result.done) << query.toStdString() << ": " << qPrintable(result.error);
    }
    // Both are connected before either sends, so the second request does not depend on the
    // listener still taking connections.
    RawRequest first(listener), second(listener);
    first.send(targetOf(back));
    second.send(targetOf(back));
    // Waiting for the first answer also lets the second request through. Which of them gets the
    // 200 is not fixed, so the statuses are sorted before the comparison.
    QList<int> statuses{first.status(), second.status()};
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, QList<int>({200, 400}));
    ASSERT_TRUE(waitUntil([&] { return result.done; }, 20000));
    EXPECT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    EXPECT_EQ(result.tokens.accessToken, kAccessToken);
    // An authorization code is good for one exchange, so a second request could spoil a sign-in
    // that had already succeeded.
    EXPECT_EQ(server.tokenRequests(), 1);
    // Nothing listens any more.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(listener.port()));
    EXPECT_FALSE(late.waitForConnected(2000));
}

// Connections that never ask are dropped after a few seconds, and while they
// are many they do not keep the browser out.
TEST(OAuth, IdleConnectionsAreDroppedAndDoNotKeepTheBrowserOut)
{
    SmtpTestServer::trustTestCa();
    OAuthTestServer server({QStringLiteral("test-client"), kAccessToken, {}, false});
    OAuthAuthorizationFlow flow(endpointsOf(server));
    FlowResult result;
    watch(flow, result);
    const QUrl back = OAuthTestServer::consent(flow.start());
    // Sockets can be neither copied nor moved, so the growing vector holds pointers to them.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    const auto count = [&idle](QAbstractSocket::SocketState state) {
        return std::count_if(idle.begin(), idle.end(),
                             [state](const std::unique_ptr<QTcpSocket> &s) { return s->state() == state; });
    };
    // In groups the system's queue of connections not yet taken can hold, so
    // that each one reaches the listener.
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, quint16(back.port()));
        // True at 19, 39 and so on up to 299, which makes fifteen groups of twenty. A connection
        // the listener has already dropped counts as arrived too, because only those still
        // connecting are waited for.
        if (i % 20 == 19)
            ASSERT_TRUE(waitUntil([&] { return count(QAbstractSocket::ConnectingState) == 0; }, 5000));
    }
    const auto open = [&count] { return count(QAbstractSocket::ConnectedState); };
    // Only a few are still held.
    ASSERT_TRUE(waitUntil([&] { return open() <= OAuthAuthorizationFlow::kMaxConnections; }, 3000)) << open();

    QElapsedTimer clock;
    clock.start();
    // The browser arrives while idle connections are still held. It has to be served at once
    // instead of waiting for one of them to run out of time.
    EXPECT_EQ(followRedirect(back), 200);
    EXPECT_LT(clock.elapsed(), 3000) << "the browser waited for the idle connections";
    ASSERT_TRUE(waitUntil([&] { return result.done; }, 20000));
    EXPECT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    // Those still held must be gone once their own time limit has passed; five seconds are added
    // as a margin.
    EXPECT_TRUE(waitUntil([&] { return open() == 0; }, OAuthAuthorizationFlow::kRequestTimeoutMs + 5000)) << open();
}

// A refused consent ends the sign-in with the provider's words; no answer in
// time ends it too.
TEST(OAuth, ARefusedConsentOrNoAnswerEndsTheSignIn)
{
    SmtpTestServer::trustTestCa();
    {
        // The last value makes the server refuse, so the redirect brings an error in place of a
        // code.
        OAuthTestServer server({QStringLiteral("test-client"), kAccessToken, {}, true});
        OAuthAuthorizationFlow flow(endpointsOf(server));
        FlowResult result;
        watch(flow, result);
        followRedirect(OAuthTestServer::consent(flow.start()));
        ASSERT_TRUE(waitUntil([&] { return result.done; }, 20000));
        // The flow puts its own words in front of the description that the provider sent.
        EXPECT_EQ(result.error, QStringLiteral("The sign-in was denied: The user said no."));
    }
    {
        OAuthTestServer server({QStringLiteral("test-client"), kAccessToken, {}, false});
        OAuthAuthorizationFlow flow(endpointsOf(server));
        FlowResult result;
        watch(flow, result);
        // The address is ignored, as if the browser had never opened. The sign-in gives up after
        // 300 milliseconds; the 20 seconds below only limit the test.
        flow.start(300);
        ASSERT_TRUE(waitUntil([&] { return result.done; }, 20000));
        EXPECT_TRUE(result.error.contains(QStringLiteral("timed out"))) << qPrintable(result.error);
    }
}

// A job's connection renews the token from the stored refresh token and
// signs in with XOAUTH2; once the refresh token is withdrawn the connection
// and the connection test both ask to sign in again instead of sending.
TEST(OAuth, AJobConnectionRenewsTheTokenAndSignsInWithXoauth2)
{
    SmtpTestServer::trustTestCa();
    // The server knows this refresh token from the start, so no browser is needed here.
    OAuthTestServer auth({QStringLiteral("test-client"), kAccessToken, {QStringLiteral("rt-stored-1")}, false});
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::StartTls;
    o.user = QStringLiteral("alice@example.com");
    o.oauthToken = kAccessToken;
    SmtpTestServer smtp(o);

    // The record has no access token and no authorization address: the token address, the client
    // and the refresh token are enough for a renewal.
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = smtp.port();
    svr.SvrSecurity = TSvrSecurity::StartTls;
    svr.SvrUserName = QStringLiteral("alice@example.com");
    svr.SvrLogin = TSvrLogin::OAuth2;
    svr.SvrOAuth.TokenUrl = auth.url(QStringLiteral("/token"));
    svr.SvrOAuth.ClientId = QStringLiteral("test-client");
    svr.SvrOAuth.RefreshToken = QStringLiteral("rt-stored-1");
    {
        // This session ends before the tokens are withdrawn, so the one made afterwards has to
        // renew for itself.
        TEmailSvrData session(svr);
        QStringList log;
        session.GetConnectionLog(log);
        ASSERT_EQ(log, QStringList{"Connected.."});
        QStringList transcript;
        session.GetSMTPSvr().setTranscriptSink([&](const QString &line) { transcript << line; });
        session.GetSMTPSvr().send(svr.SvrUserName, {QStringLiteral("bob@example.org")}, "Subject: x\r\n\r\nhi\r\n");
        // XOAUTH2 sends the token inside a base64 text, where a search for the plain token finds
        // nothing. The next check therefore asks for the line with its argument replaced.
        EXPECT_FALSE(transcript.join(u'\n').contains(kAccessToken));
        EXPECT_TRUE(transcript.contains(QStringLiteral("C: AUTH XOAUTH2 <hidden>")));
    }
    ASSERT_EQ(smtp.receivedMessages().size(), 1);
    EXPECT_EQ(smtp.receivedMessages()[0].authUser, "alice@example.com");

    auth.revokeRefreshTokens();
    TEmailSvrData session(svr);
    QStringList log;
    session.GetConnectionLog(log);
    // A failed renewal leaves one line in the log and no connection.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Error: Failed to establish connection. The sign-in could not be renewed")))
        << qPrintable(log[0]);
    EXPECT_FALSE(session.GetSMTPSvr().isConnected());
    QStringList lines;
    SendTestEmail(svr, TEmailMsg{QStringLiteral("bob@example.org"), QStringLiteral("t"), QStringLiteral("b")},
                  [&lines](const QString &line) { lines << line; });
    // One line means that the test stopped at the renewal and did not go on to report a connection
    // or a send.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"Sign in\" again"))) << qPrintable(lines[0]);
    EXPECT_EQ(smtp.receivedMessages().size(), 1);
    // The single attempt belongs to the first session. Neither failed renewal got as far as a
    // login at the mail server.
    EXPECT_EQ(smtp.authAttempts(), QStringList{"XOAUTH2"});
}

// A provider that rotates refresh tokens withdraws each one it replaces: every
// later renewal, from any copy of the record, must use the newest, and the
// listener hears of each new one once.
TEST(OAuth, RotatedRefreshTokensAreUsedFromEveryCopyAndTold)
{
    SmtpTestServer::trustTestCa();
    OAuthTestServer::Options options{QStringLiteral("test-client"), kAccessToken, {QStringLiteral("rt-first")}, false};
    options.rotate = true;
    OAuthTestServer auth(options);
    TEmailSvr svr;
    svr.SvrLogin = TSvrLogin::OAuth2;
    svr.SvrOAuth.TokenUrl = auth.url(QStringLiteral("/token"));
    svr.SvrOAuth.ClientId = QStringLiteral("test-client");
    svr.SvrOAuth.RefreshToken = QStringLiteral("rt-first");

    QList<std::pair<QString, QString>> told;
    // The listener is set for the whole program and refers to a local list, so it is taken away
    // again after the loop.
    SetRefreshTokenListener([&told](const QString &replaced, const QString &newest) { told.append({replaced, newest}); });
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        // The original record is never updated and still holds rt-first, which the server has
        // withdrawn after the first round. From the second round on, the renewal works only if the
        // newest token is remembered outside the record.
        TEmailSvr copy = svr; // each job and test starts from the record as the window holds it
        ASSERT_NO_THROW(ObtainAccessToken(copy)) << i;
        EXPECT_EQ(copy.SvrOAuth.AccessToken, kAccessToken);
        seen << copy.SvrOAuth.RefreshToken;
    }
    SetRefreshTokenListener({});
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[0].first, QStringLiteral("rt-first"));
    // The reports form a chain: rt-first is replaced by seen[0], that by seen[1], and that by
    // seen[2].
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(told[i].second, seen[i]);
        if (i > 0)
            EXPECT_EQ(told[i].first, seen[i - 1]);
    }
    // Asking with the oldest token leads through all three replacements to the last one.
    EXPECT_EQ(NewestRefreshToken(QStringLiteral("rt-first")), seen.last());
    // One request for each renewal: the withdrawn token is not tried before the newest.
    EXPECT_EQ(auth.tokenRequests(), 3);
}

TEST(OAuth, PresetsCarryTheProvidersOwnSettings)
{
    const QList<TOAuthPreset> presets = LoadOAuthPresets();
    // The entries are addressed by position below, so their order is part of what is checked.
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets[0].Name, "Microsoft 365");
    EXPECT_EQ(presets[0].SmtpHost, "smtp.office365.com");
    // Port 587 starts in plain text and switches with STARTTLS, while Google's 465 is encrypted
    // from the first byte. Port and security have to be changed together.
    EXPECT_EQ(presets[0].SmtpPort, 587);
    EXPECT_EQ(presets[0].Security, TSvrSecurity::StartTls);
    EXPECT_EQ(presets[0].Scope, "https://outlook.office.com/SMTP.Send offline_access");
    EXPECT_EQ(presets[1].Name, "Google");
    EXPECT_EQ(presets[1].SmtpHost, "smtp.gmail.com");
    EXPECT_EQ(presets[1].SmtpPort, 465);
    EXPECT_EQ(presets[1].Security, TSvrSecurity::SslTls);
    EXPECT_EQ(presets[1].Scope, "https://mail.google.com/");
    // Only the two real providers; codes and tokens pass through these addresses, so both must be
    // encrypted. The custom entry is left for the user to fill in.
    for (const TOAuthPreset &p : presets.mid(0, 2)) {
        EXPECT_TRUE(p.AuthorizationUrl.startsWith(QStringLiteral("https://"))) << qPrintable(p.Name);
        EXPECT_TRUE(p.TokenUrl.startsWith(QStringLiteral("https://"))) << qPrintable(p.Name);
    }
    EXPECT_EQ(presets[2].Name, "Custom");
    EXPECT_TRUE(presets[2].TokenUrl.isEmpty());
}

} // namespace
