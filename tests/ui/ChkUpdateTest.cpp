/*
 * Runs the update window against a local HTTP server and checks what its labels say, in which
 * colour, and what closing it does. The last constructor argument is the delay in milliseconds
 * before the check starts, kept short so that the tests need not wait long. The result label stays
 * hidden until the check has ended, so the tests wait for it to become visible before they read
 * anything else.
 */
#include "ui/TaskParking.h"
#include "ui/uChkUpdate.h"
#include "util/ProductInfo.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/LocalHttpServer.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

QLabel *label(QWidget &w, const char *name) { return child<QLabel>(w, name); }

// The window's colours are read from the palette, so a colour set by other means would not be seen
// here.
QColor textColour(QLabel *l) { return l->palette().color(QPalette::WindowText); }

TEST(TfmChkUpdate, ShowsWhetherTheAnswerIsNewer)
{
    // The installed version is 1.0, so 1.1 and 10.0 are news and 1.0 is not. An empty answer
    // counts as up to date and leaves the version label empty.
    const struct {
        QByteArray answer;
        QString latest;
        QString text;
        QColor colour;
    } rows[] = {
        {"1.1", "1.1", "A software update is available. Download it from the Tarvolo website", QColor(0, 0, 255)},
        {"10.0", "10.0", "A software update is available. Download it from the Tarvolo website", QColor(0, 0, 255)},
        {"1.0", "1.0", "The installed version is up to date. There are no new updates available", QColor(0, 128, 64)},
        {"", "", "The installed version is up to date. There are no new updates available", QColor(0, 128, 64)},
    };
    for (const auto &row : rows) {
        // A new server and window for each row, so the count of one request below belongs to this
        // row alone.
        LocalHttpServer server;
        server.on("/updchk.php", {200, row.answer});
        TfmChkUpdate w(nullptr, QString::fromLatin1(server.url("/updchk.php")), QStringLiteral("87654321"), 10);
        EXPECT_EQ(w.windowTitle(), "Software update check");
        auto *result = label(w, "HtLabel1");
        w.show();
        EXPECT_EQ(label(w, "lblVer_Installed")->text(), "1.0");
        EXPECT_FALSE(result->isVisible());
        ASSERT_TRUE(waitUntil([&] { return result->isVisible(); }, 15000));
        EXPECT_EQ(label(w, "lblVer_Website")->text(), row.latest) << row.answer.constData();
        // The label holds markup, such as bold around a word; going through a document leaves only
        // the words to compare.
        QTextDocument doc;
        doc.setHtml(result->text());
        EXPECT_EQ(doc.toPlainText(), row.text) << row.answer.constData();
        EXPECT_EQ(textColour(result), row.colour) << row.answer.constData();
        // Stops the test when there is no request, as the next line reads the first one.
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_TRUE(server.requests()[0].startsWith("GET /updchk.php?APPKEY=87654321 HTTP/1.1"));
    }
}

TEST(TfmChkUpdate, AFailedRequestShowsTheErrorInRed)
{
    quint16 closedPort;
    {
        // The system picks a free port and the probe gives it up at the end of the block, so the
        // window's connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    TfmChkUpdate w(nullptr, QStringLiteral("http://127.0.0.1:%1/updchk.php").arg(closedPort), "1", 10);
    w.show();
    auto *result = label(w, "HtLabel1");
    ASSERT_TRUE(waitUntil([&] { return result->isVisible(); }, 15000));
    EXPECT_EQ(label(w, "lblVer_Website")->text(), "error");
    EXPECT_EQ(result->text(), "An error occured when checking for updates.");
    EXPECT_EQ(textColour(result), QColor(255, 0, 0));
}

TEST(TfmChkUpdate, TheAnswerIsShownAsPlainTextAndTheLinkOpensTheWebSite)
{
    UiHookGuard hooks;
    LocalHttpServer server;
    // The answer holds markup on purpose: the version label must show the tags as they are and not
    // turn them into bold text.
    server.on("/updchk.php", {200, "<b>9.9</b>"});
    TfmChkUpdate w(nullptr, QString::fromLatin1(server.url("/updchk.php")), "1", 10);
    w.show();
    auto *result = label(w, "HtLabel1");
    ASSERT_TRUE(waitUntil([&] { return result->isVisible(); }, 15000));
    EXPECT_EQ(label(w, "lblVer_Website")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label(w, "lblVer_Website")->text(), "<b>9.9</b>");
    EXPECT_TRUE(result->text().contains("<b>website</b>"));
    // Emits the link's signal directly, which spares the test from finding the link's place on
    // screen; the hook guard records the address that would be opened.
    emit result->linkActivated(QStringLiteral("#website"));
    EXPECT_EQ(hooks.opened, QStringList{WebSiteUrl});
}

TEST(TfmChkUpdate, ClosingBeforeTheTimerStartsNoCheck)
{
    LocalHttpServer server;
    server.on("/updchk.php", {200, "1.1"});
    {
        // With a delay of 200 ms the window is closed and destroyed well before the check is due;
        // the wait of 400 ms afterwards would reveal a timer that still fired.
        TfmChkUpdate w(nullptr, QString::fromLatin1(server.url("/updchk.php")), "1", 200);
        w.show();
        EXPECT_EQ(label(w, "lblVer_Website")->text(), "checking..");
        w.close();
    }
    QTest::qWait(400); // past the timer's time
    EXPECT_EQ(server.connections(), 0);
}

TEST(TfmChkUpdate, ClosingWhileCheckingDropsTheLateResult)
{
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    silent.silent = true;
    server.on("/updchk.php", silent);
    TfmChkUpdate w(nullptr, QString::fromLatin1(server.url("/updchk.php")), "1", 10);
    w.show();
    // Closing must wait until the server has the request; otherwise this would only test closing
    // before the check.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }, 15000)) << server.requests().size();
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The request gives up on its own; nothing reaches the closed window.
    ASSERT_TRUE(waitUntil([&] { return ParkedTaskCount() == 0; }, 15000)) << ParkedTaskCount();
    // Lets events that are still queued reach the window, which is closed but not destroyed, so
    // its labels can still be read.
    QTest::qWait(50);
    EXPECT_EQ(label(w, "lblVer_Website")->text(), "checking..");
    EXPECT_FALSE(label(w, "HtLabel1")->isVisible());
}

} // namespace
