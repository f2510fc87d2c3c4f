#include "ui/uMain.h"
#include "ui/uSend.h"

#include "core/JobJournal.h"
#include "core/Settings.h"
#include "platform/settings/AppSettingsStorage.h"
#include "support/SendJob.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include "UiHookGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>

namespace {

// The main window of a program that is killed while it sends: it runs in a
// second process of this test program, with this process's settings and
// journals, and presses Send email.
const char *const kChildVariable = "TARVOLO_TEST_SEND_UNTIL_KILLED";

void sendUntilKilled()
{
    // The folders of the process that started this one, read before any
    // settings are.
    const QStringList dirs = qEnvironmentVariable(kChildVariable).split(u'\n');
    qputenv("XDG_CONFIG_HOME", dirs.value(0).toUtf8());
    qputenv("XDG_DATA_HOME", dirs.value(1).toUtf8());
    UiHookGuard hooks;
    TfmMain w;
    w.Hooks().confirmJobBeforeSend = [](QWidget *, const TEmailerSetup &) { return true; };
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btSendEmail")), Qt::LeftButton);
    ADD_FAILURE() << "the send window closed before the program was killed";
}

QStringList received(const SmtpTestServer &smtp)
{
    QStringList to;
    for (const SmtpTestServer::Message &m : smtp.receivedMessages())
        to << m.rcptTos;
    return to;
}

} // namespace

// List A was sent to everyone; then the program was killed while it sent
// list B. The next start shows list B (stored when that send started),
// offers its unfinished run and sends only to the rest; sending B once more
// asks first, and No sends nothing.
TEST(CrashRecovery, AProgramKilledDuringASendOffersTheRestAtTheNextStart)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        sendUntilKilled();
        return;
    }
    // The settings and journals of this test are not those of the next.
    struct LeaveNoTrace {
        ~LeaveNoTrace()
        {
            QDir(JournalFolder()).removeRecursively();
            QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarvolo Home Edition")).removeRecursively();
        }
    } leaveNoTrace;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    SmtpTestServer::Options o;
    o.extraArgs = {QStringLiteral("--delay-data-ms"), QStringLiteral("150")};
    SmtpTestServer smtp(o);
    const TEmailerSetup a = csvJob("Al,al@example.org\nAmy,amy@example.org\n");
    const TEmailerSetup b = csvJob(contactRows(10));
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FEmailSvr = localServer(smtp.port());
        s.FLastUsed.FListDataFile = b.ListDataFile;
        s.FLastUsed.FListEmailColName = QStringLiteral("COL_2");
        s.FLastUsed.FEmailTemplateFile = b.EmailTemplateFile;
        s.FLastUsed.FEmailSubject = b.EmailSubject;
        SaveSettings(store, s);
    }
    // List A's finished run, as a send of it leaves it.
    TEmailerSetup sentA = a;
    sentA.JournalFingerprint = JobFingerprint(a);
    const QString journalA = NewJournalPath(JournalFolder(), a, QDateTime::currentDateTime().addSecs(-3600));
    QDir().mkpath(JournalFolder());
    writeFile(journalA, "row,address,outcome,detail,message_id,time\r\n"
                        "1,al@example.org,sent,250 ok,1@x,2026-03-01T10:00:00Z\r\n"
                        "2,amy@example.org,sent,250 ok,2@x,2026-03-01T10:00:01Z\r\n");
    TJournalJobInfo infoA = JournalJobInfoOf(sentA);
    infoA.started = QDateTime::currentDateTime().addSecs(-3600);
    infoA.total = 2;
    infoA.finished = true;
    WriteJournalJobInfo(journalA, infoA);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable),
               qEnvironmentVariable("XDG_CONFIG_HOME") + u'\n' + qEnvironmentVariable("XDG_DATA_HOME"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CrashRecovery.AProgramKilledDuringASendOffersTheRestAtTheNextStart")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(waitForThread([&] { return smtp.receivedMessages().size() >= 3; }, 60000))
        << child.readAllStandardOutput().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    const qsizetype before = smtp.receivedMessages().size();
    ASSERT_LT(before, 10) << "the send ended before the program was killed";

    UiHookGuard hooks;
    TfmMain w;
    QStringList questions;
    QList<bool> answers{true, false};
    w.Hooks().askYesNo = [&](QWidget *, const QString &question, bool defaultYes) {
        questions << (defaultYes ? QStringLiteral("yes: ") : QStringLiteral("no: ")) + question;
        return !answers.isEmpty() && answers.takeFirst();
    };
    w.Hooks().confirmJobBeforeSend = [](QWidget *, const TEmailerSetup &) { return true; };
    QList<TEmailerSetup> sends;
    w.Hooks().openSendWindow = [&](QWidget *p, const TEmailSvr &svr, const TEmailerSetup &job) {
        sends << job;
        TfmSend send(p, svr, job);
        send.show();
        auto *status = send.findChild<QLabel *>(QStringLiteral("lblSendStatus"));
        EXPECT_TRUE(waitUntil([&] { return status->text() == QLatin1String("COMPLETE"); }, 60000));
        send.close();
    };
    w.show();
    ASSERT_TRUE(waitUntil([&] { return !sends.isEmpty(); }, 60000)) << questions.join(u'\n').toStdString();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("yes: The send of members.csv stopped on ")))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].endsWith(QStringLiteral(" of 10 contacts decided. Send to the rest?")))
        << questions[0].toStdString();
    EXPECT_EQ(sends[0].ListDataFile, b.ListDataFile);
    EXPECT_TRUE(sends[0].JournalResume);

    // Every contact of B once; a contact whose message was in flight at the
    // kill may be left unconfirmed instead.
    EXPECT_FALSE(received(smtp).contains(QStringLiteral("al@example.org"))) << "list A was not sent again";
    const QStringList unconfirmed = expectEveryContactOnce(received(smtp), sends[0].JournalFile, 10);

    // B is done now: sending it again asks, No by default, and No sends nothing.
    if (!unconfirmed.isEmpty())
        return; // the resumed run could not decide that contact, so the job is not finished
    const qsizetype afterResume = smtp.receivedMessages().size();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btSendEmail")), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].startsWith(QStringLiteral("no: members.csv was sent to every contact on ")))
        << questions[1].toStdString();
    EXPECT_TRUE(questions[1].endsWith(QStringLiteral(" (10 sent). Send it to every contact again?")))
        << questions[1].toStdString();
    EXPECT_EQ(sends.size(), 1);
    EXPECT_EQ(smtp.receivedMessages().size(), afterResume);
}
