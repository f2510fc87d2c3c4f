/*
 * Drives the test message window and the preview window through their real widgets. The first test
 * sends to an SMTP server run by the test and compares the status log with the mail that server
 * received. The second opens the preview with and without its live flag and looks only at one
 * button. Both build their job from small files in a fresh folder.
 */
#include "ui/uPreview.h"
#include "ui/uTestMessage.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

TEmailerSetup makeJob(const QString &dir)
{
    writeFile(dir + QStringLiteral("/l.csv"), "Ann,ann@example.org\nBob,bob@example.org\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%]</p>");
    TEmailerSetup job;
    job.ListDataFile = dir + QStringLiteral("/l.csv");
    job.ListDataFile_EmailColIndex = 1;
    job.EmailTemplateFile = dir + QStringLiteral("/t.html");
    job.EmailSubject = QStringLiteral("News for [%COL_1%]");
    job.SvrUserName = QStringLiteral("me@example.com");
    return job;
}

} // namespace

TEST(TfmTestMessage, SendsTheShownContactsMessageToTheTestAddress)
{
    UiHookGuard hooks;
    SmtpTestServer smtp;
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = smtp.port();
    svr.SvrUserName = QStringLiteral("me@example.com");
    // The last argument picks the contact, counted from 0: 1 is Bob, which the subject check at
    // the end confirms.
    TfmTestMessage w(nullptr, svr, makeJob(makeTempSubdir()), 1);
    w.show();
    auto *to = child<QLineEdit>(w, "edtTestTo");
    EXPECT_EQ(to->text(), QStringLiteral("me@example.com")) << "the sender's own address first";
    to->setText(QStringLiteral("check@example.com"));
    child<QPushButton>(w, "btSend")->click();
    auto *log = child<QPlainTextEdit>(w, "mmoStatusLog");
    // The ASSERT ends the test on a timeout, before the received mail is read.
    ASSERT_TRUE(waitUntil([&] { return log->toPlainText().contains(QStringLiteral("Success!")); }, 30000))
        << log->toPlainText().toStdString();
    // The address is not run into the line's dots.
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("To check@example.com: sending the test message..")));
    EXPECT_FALSE(log->toPlainText().contains(QStringLiteral("example.com..")));
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0].rcptTos, QStringList{QStringLiteral("check@example.com")});
    EXPECT_TRUE(mail[0].data.contains("Subject: [TEST] News for Bob")) << mail[0].data.left(600).toStdString();
}

TEST(TfmTestMessage, OnlyTheLivePreviewOffersIt)
{
    UiHookGuard hooks;
    const TEmailerSetup job = makeJob(makeTempSubdir());
    for (const bool live : {true, false}) {
        int rows = 0;
        TfmPreview preview(nullptr, job, live, rows);
        // Both turns get a server, so the live flag alone decides whether the button shows.
        preview.SetTestMessageServer(TEmailSvr(), job);
        preview.show();
        EXPECT_EQ(child<QPushButton>(preview, "btSendTest")->isVisible(), live);
    }
}
