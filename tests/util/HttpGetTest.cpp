/*
 * Checks HttpGet against a local server and ClassifyUpdateCheck against fixed answers. A request
 * runs on a worker thread while the test thread turns the event loop that lets the server reply;
 * the test then reads the result from a future and, where it matters, the requests the server
 * recorded. The last test needs no network, since it passes the success flag and the answer text
 * directly.
 */
#include "util/HttpGet.h"

#include "support/LocalHttpServer.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QTest>

#include <future>

namespace {

struct Got {
    bool ok = false;
    QString body;
};

// HttpGet blocks, and the server needs this thread's event loop.
Got getFrom(const QString &url, const QString &key, const std::function<bool()> &cancelled = {})
{
    auto future = std::async(std::launch::async, [=] {
        Got g;
        // Text left from before the call shows whether HttpGet clears the body on failure; an
        // empty string here would hide a body left untouched.
        g.body = QStringLiteral("stale");
        g.ok = HttpGet(url, key, g.body, cancelled);
        return g;
    });
    // A zero wait only polls. Blocking on the future here would stop the event loop, and the
    // server could not answer the request being waited for.
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(5);
    return future.get();
}

TEST(HttpGet, SendsTheKeyAndTheBrowserHeadersAndReturnsTheBody)
{
    LocalHttpServer server;
    server.on("/updchk.php", {200, "1.1", "text/plain; charset=utf-8"});
    const Got got = getFrom(QString::fromLatin1(server.url("/updchk.php")), QStringLiteral("12345678"));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.body, "1.1");
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray head = server.requests()[0];
    // The key is appended to the address as the APPKEY query parameter, so the server sees it in
    // the request line.
    EXPECT_TRUE(head.startsWith("GET /updchk.php?APPKEY=12345678 HTTP/1.1\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
                              "like Gecko) Chrome/80.0.3987.132 Safari/537.36"))
        << head.constData();
    EXPECT_TRUE(head.contains("\r\nContent-Type: application/x-www-form-urlencoded; charset=utf-8"));
}

TEST(HttpGet, DecodesByTheDeclaredCharsetAndUtf8Otherwise)
{
    LocalHttpServer server;
    // The single byte E9 is é in ISO-8859-1 but is not valid UTF-8 on its own, so this passes only
    // if the declared charset is used. The next answer declares none and spells é as the UTF-8
    // bytes C3 A9; its line end must survive too.
    server.on("/latin1", {200, "caf\xe9", "text/plain; charset=ISO-8859-1"});
    server.on("/none", {200, "caf\xc3\xa9\r\n", "text/plain"});
    server.on("/empty", {200, "", "text/plain"});
    EXPECT_EQ(getFrom(QString::fromLatin1(server.url("/latin1")), "1").body, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(getFrom(QString::fromLatin1(server.url("/none")), "1").body, QStringLiteral("caf\u00e9\r\n"));
    const Got empty = getFrom(QString::fromLatin1(server.url("/empty")), "1");
    // An empty answer is a success; ok, not the body, tells it from a failure.
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.body.isEmpty());
}

TEST(HttpGet, FollowsRedirectsButNotEndlessly)
{
    LocalHttpServer server;
    server.on("/old", {302, "", "text/plain", server.url("/new")});
    server.on("/new", {200, "2.0"});
    server.on("/loop", {302, "", "text/plain", server.url("/loop")});
    const Got moved = getFrom(QString::fromLatin1(server.url("/old")), "1");
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.body, "2.0");

    // The server has already recorded the requests for /old and /new, so only the growth from here
    // on belongs to the loop.
    const int before = int(server.requests().size());
    const Got loop = getFrom(QString::fromLatin1(server.url("/loop")), "1");
    EXPECT_FALSE(loop.ok);
    EXPECT_TRUE(loop.body.isEmpty());
    // The request and 15 redirects at least; the client may repeat a request
    // whose connection the server closed.
    EXPECT_GE(server.requests().size() - before, 16);
}

TEST(HttpGet, FailuresReturnFalseWithAnEmptyBody)
{
    LocalHttpServer server;
    server.on("/gone", {404, "<html>not here</html>"});
    server.on("/broken", {500, "oops"});
    quint16 closedPort;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // leaving a port number where nothing should be listening.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const QString urls[] = {
        QString::fromLatin1(server.url("/gone")),
        QString::fromLatin1(server.url("/broken")),
        QStringLiteral("http://127.0.0.1:%1/updchk.php").arg(closedPort),
        QStringLiteral("http://no-such-host.invalid/updchk.php"),
    };
    for (const QString &url : urls) {
        const Got got = getFrom(url, "1");
        EXPECT_FALSE(got.ok) << url.toStdString();
        EXPECT_TRUE(got.body.isEmpty()) << url.toStdString();
    }
}

TEST(HttpGet, ACancelledRequestGivesUpWithoutAnAnswer)
{
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    silent.silent = true;
    server.on("/slow", silent);
    // The worker reads this flag through the callback while the test thread sets it, hence the
    // atomic.
    std::atomic<bool> cancel{false};
    auto future = std::async(std::launch::async, [&] {
        QString body;
        return HttpGet(QString::fromLatin1(server.url("/slow")), "1", body, [&] { return cancel.load(); });
    });
    // Cancelling only after the request has arrived makes sure the call is given up while waiting
    // for the answer, not before it was sent.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }, 10000)) << server.requests().size();
    cancel = true;
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(5);
    EXPECT_FALSE(future.get());
}

TEST(UpdateCheck, ComparesVersionsAsText)
{
    struct Row {
        const char *answer;
        UpdateCheckOutcome expected;
    };
    // Characters decide, not numbers: 10.0 beats 1.0 because 0 sorts after the dot at the second
    // place, and a trailing newline makes 1.0 the longer, greater text. A leading space sorts
    // before 1, so that answer counts as up to date.
    const Row rows[] = {
        {"1.0", UpdateCheckOutcome::UpToDate},         {"0.9", UpdateCheckOutcome::UpToDate},
        {"", UpdateCheckOutcome::UpToDate},            {"1.1", UpdateCheckOutcome::UpdateAvailable},
        {"1.0.1", UpdateCheckOutcome::UpdateAvailable}, {"2", UpdateCheckOutcome::UpdateAvailable},
        {"10.0", UpdateCheckOutcome::UpdateAvailable}, {"1.0\n", UpdateCheckOutcome::UpdateAvailable},
        {"<html>", UpdateCheckOutcome::UpdateAvailable}, {" 1.1", UpdateCheckOutcome::UpToDate},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ClassifyUpdateCheck(true, QString::fromLatin1(r.answer), "1.0"), r.expected) << r.answer;
    // Without a successful request the answer is ignored, even one that would compare as newer.
    EXPECT_EQ(ClassifyUpdateCheck(false, "9.9", "1.0"), UpdateCheckOutcome::Failed);
}

} // namespace
