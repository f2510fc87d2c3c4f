/*
 * Drives the setup dialog through its real widgets, found by object name, and compares what they
 * show with the server record that goes in through SetEmailSvr and comes out of GetEmailSvr.
 * Messages are caught by a guard and the browser is replaced through a static hook, so a test can
 * read what the dialog would report or open. Where a button opens a modal window, a timer set up
 * beforehand does the work inside that window, because the click does not return until it closes.
 * The sign-in and certificate tests talk to local test servers. The last group measures the
 * dialog's geometry, and one of its tests starts the others again in child processes with other
 * screens.
 */
#include "ui/uSetup.h"
#include "ui/uSMTPTest.h"

#include "FindControl.h"
#include "WindowFit.h"
#include "support/OAuthTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"
#include "UiHookGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Each call builds the same record afresh, so a test can change its copy and still compare with a
// new one. The times divide evenly into the units the dialog shows: 900 seconds are 15 minutes,
// 30000 ms are 30 seconds, 45000 ms are 45 seconds. That is why an unedited round trip can be
// expected to be exact.
TEmailSvr sampleServer()
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("smtp.example.com");
    svr.SvrPort = 587;
    svr.SvrSecurity = TSvrSecurity::StartTls;
    svr.SvrUserName = QStringLiteral("me@example.com");
    svr.SvrPassword = QStringLiteral("pa55word");
    svr.SvrSenderName = QStringLiteral("Me Myself");
    svr.SvrReplyToEmailAddr = QStringLiteral("reply@example.com");
    svr.SvrUnsubscribeMailto = QStringLiteral("mailto:leave@example.com");
    svr.SvrUnsubscribeUrl = QStringLiteral("https://example.com/leave?id=[%COL_1%]");
    svr.SvrThrottling = TSvrThrottling{true, 50, 900};
    svr.SvrRetry_Tries = 4;
    svr.SvrRetry_FirstDelayMs = 30000;
    svr.SvrGreetingTimeoutMs = 45000;
    // Port 993 is the usual one for SSL/TLS. The IMAP test depends on this pair: a usual port is
    // replaced when the security choice changes, a port of one's own is not.
    svr.SvrImap = TImapAccount{QStringLiteral("imap.example.com"), 993, TSvrSecurity::SslTls, QString(), QString(),
                               QString(), true, QStringLiteral("Gesendete Objekte")};
    return svr;
}

// A spin box keeps its text in a child line edit. Keys are sent to that child, and its raw text
// can be read before the spin box has turned it into a value.
QLineEdit *editOf(QSpinBox *spin) { return spin->findChild<QLineEdit *>(); }

// Delivers the focus-out event directly, so the field takes over its typed text without the window
// having to be active. sendEvent returns after the event is handled, so the value can be read at
// once, and it does not take ownership, so the event can live on the stack.
void leaveField(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

TEST(TfmSetup, FillsFromAndReturnsTheServerRecord)
{
    TfmSetup dlg;
    EXPECT_EQ(dlg.windowTitle(), "Setup");
    dlg.SetEmailSvr(sampleServer());
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrName")->text(), "smtp.example.com");
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrPort")->text(), "587");
    EXPECT_EQ(child<QComboBox>(dlg, "cmbSvrSecurity")->currentText(), "STARTTLS");
    EXPECT_FALSE(child<QCheckBox>(dlg, "ckAllowPlainAuth")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrUsername")->text(), "me@example.com");
    auto *password = child<QLineEdit>(dlg, "edtSvrPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrFromName")->text(), "Me Myself");
    // The reply-to address lives in the widget named edtSvrBCCEmailAddr; the name does not tell
    // which record field it fills.
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrBCCEmailAddr")->text(), "reply@example.com");
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrUnsubscribeMailto")->text(), "mailto:leave@example.com");
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrUnsubscribeUrl")->text(), "https://example.com/leave?id=[%COL_1%]");
    EXPECT_TRUE(child<QCheckBox>(dlg, "ckgbSvrThrottleSending")->isChecked());
    EXPECT_EQ(child<QSpinBox>(dlg, "seSvrThrottleEmailLimit")->value(), 50);
    // The record holds seconds and the field shows minutes: 900 / 60 = 15. The two delay fields
    // below go from milliseconds to seconds in the same way.
    EXPECT_EQ(child<QSpinBox>(dlg, "seSvrThrottleTimeIntvl")->value(), 15);
    EXPECT_EQ(child<QSpinBox>(dlg, "seSvrRetryTries")->value(), 4);
    EXPECT_EQ(child<QSpinBox>(dlg, "seSvrRetryDelay")->value(), 30);
    EXPECT_EQ(child<QSpinBox>(dlg, "seSvrGreetingTimeout")->value(), 45);

    // Nothing was edited, so the record must come back as it went in. The comparison goes field by
    // field, so a field added to the record is covered once it gets its own line here.
    const TEmailSvr back = dlg.GetEmailSvr();
    const TEmailSvr want = sampleServer();
    EXPECT_EQ(back.SvrName, want.SvrName);
    EXPECT_EQ(back.SvrPort, want.SvrPort);
    EXPECT_EQ(back.SvrSecurity, want.SvrSecurity);
    EXPECT_EQ(back.SvrAllowPlainAuth, want.SvrAllowPlainAuth);
    EXPECT_EQ(back.SvrUserName, want.SvrUserName);
    EXPECT_EQ(back.SvrPassword, want.SvrPassword);
    EXPECT_EQ(back.SvrSenderName, want.SvrSenderName);
    EXPECT_EQ(back.SvrReplyToEmailAddr, want.SvrReplyToEmailAddr);
    EXPECT_EQ(back.SvrUnsubscribeMailto, want.SvrUnsubscribeMailto);
    EXPECT_EQ(back.SvrUnsubscribeUrl, want.SvrUnsubscribeUrl);
    EXPECT_TRUE(back.SvrThrottling.SvrThrottleSending_Enabled);
    EXPECT_EQ(back.SvrThrottling.SvrThrottleSending_EmailLimit, 50);
    EXPECT_EQ(back.SvrThrottling.SvrThrottleSending_IntervalSecs, 900);
    EXPECT_EQ(back.SvrRetry_Tries, 4);
    EXPECT_EQ(back.SvrRetry_FirstDelayMs, 30000);
    EXPECT_EQ(back.SvrGreetingTimeoutMs, 45000);
}

// An interval in seconds becomes whole minutes from 1 to 60, and the limit is held between 1 and
// 999999. The record that comes back carries the corrected values: 100 seconds show as 2 minutes
// and return as 120, while 7200 seconds would be 120 minutes, show as 60 and return as 3600.
TEST(TfmSetup, StoredThrottleValuesAreBroughtIntoRange)
{
    // The first two columns go into the record, the next two are what the spin boxes show, and the
    // last is the shown minutes times 60.
    const struct {
        std::int32_t limit, secs;
        int shownLimit, shownMinutes, storedSecs;
    } rows[] = {
        {20, 600, 20, 10, 600},      {20, 100, 20, 2, 120},         {20, 7200, 20, 60, 3600},
        {0, 0, 1, 1, 60},            {5000000, 60, 999999, 1, 60},  {-3, -600, 1, 1, 60},
    };
    for (const auto &r : rows) {
        TfmSetup dlg;
        TEmailSvr svr = sampleServer();
        // Throttling is off in these rows, so they also establish that a switched-off limit is
        // still corrected and returned, not dropped.
        svr.SvrThrottling = TSvrThrottling{false, r.limit, r.secs};
        dlg.SetEmailSvr(svr);
        EXPECT_EQ(child<QSpinBox>(dlg, "seSvrThrottleEmailLimit")->value(), r.shownLimit) << r.limit;
        EXPECT_EQ(child<QSpinBox>(dlg, "seSvrThrottleTimeIntvl")->value(), r.shownMinutes) << r.secs;
        const TEmailSvr back = dlg.GetEmailSvr();
        EXPECT_FALSE(back.SvrThrottling.SvrThrottleSending_Enabled);
        EXPECT_EQ(back.SvrThrottling.SvrThrottleSending_EmailLimit, r.shownLimit);
        EXPECT_EQ(back.SvrThrottling.SvrThrottleSending_IntervalSecs, r.storedSecs) << r.secs;
    }
}

// A widget counts as disabled while its parent is, so checking the spin box inside the panel shows
// whether the user could really edit it.
TEST(TfmSetup, ThrottlePanelFollowsItsCheckBox)
{
    TfmSetup dlg;
    auto *panel = child<QWidget>(dlg, "pnlSvrThrottle");
    auto *limit = child<QSpinBox>(dlg, "seSvrThrottleEmailLimit");
    auto *check = child<QCheckBox>(dlg, "ckgbSvrThrottleSending");
    // Before any record is set the check box is off, and the panel must already agree with it.
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(limit->isEnabled());

    TEmailSvr off = sampleServer();
    off.SvrThrottling.SvrThrottleSending_Enabled = false;
    dlg.SetEmailSvr(off);
    EXPECT_FALSE(limit->isEnabled());
    EXPECT_EQ(limit->value(), 50); // still shows the stored values

    dlg.show();
    // The click goes near the left edge, on the box itself. A check box reacts on its indicator
    // and label, and the middle of a wide one can miss both.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(limit->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_FALSE(limit->isEnabled());

    // Here the record alone switches throttling on. A panel that listened to mouse clicks but not
    // to SetEmailSvr would pass the steps above and fail this one.
    TfmSetup on;
    on.SetEmailSvr(sampleServer());
    EXPECT_TRUE(on.findChild<QSpinBox *>(QStringLiteral("seSvrThrottleTimeIntvl"))->isEnabled());
}

// Out-of-range text may stand in the field while it is being typed and is corrected on leaving:
// 1234567 becomes 999999 and 75 minutes become 60. Text without a number gives the minimum. The
// rows share one dialog, so the empty limit follows 999999 and still yields 1, which shows that
// the previous value is not restored.
TEST(TfmSetup, TypedSpinValuesAreClampedWhenTheFieldIsLeft)
{
    TfmSetup dlg;
    dlg.SetEmailSvr(sampleServer());
    dlg.show();
    auto *limit = child<QSpinBox>(dlg, "seSvrThrottleEmailLimit");
    auto *interval = child<QSpinBox>(dlg, "seSvrThrottleTimeIntvl");
    const struct {
        QSpinBox *field;
        const char *typed;
        int value;
    } rows[] = {
        {limit, "0", 1},          {limit, "1234567", 999999}, {limit, "", 1},        {limit, "77", 77},
        {interval, "", 1},        {interval, "75", 60},       {interval, "-", 1},    {interval, "30", 30},
    };
    for (const auto &r : rows) {
        // The old text is deleted by a key of its own, because a row with nothing to type sends no
        // keys and would otherwise leave the old number standing.
        editOf(r.field)->selectAll();
        QTest::keyClick(editOf(r.field), Qt::Key_Delete);
        QTest::keyClicks(editOf(r.field), QString::fromLatin1(r.typed));
        leaveField(r.field);
        EXPECT_EQ(r.field->value(), r.value) << r.typed;
        // The text is checked besides the value, since a field could hold the clamped number and
        // still display what was typed.
        EXPECT_EQ(r.field->text(), QString::number(r.value)) << r.typed;
    }
    // Letters cannot be typed at all.
    editOf(limit)->selectAll();
    // The first digit replaces the selected text, and the two letters are then refused, which
    // leaves 12.
    QTest::keyClicks(editOf(limit), QStringLiteral("12ab"));
    EXPECT_EQ(editOf(limit)->text(), "12");
}

TEST(TfmSetup, PortTakesDigitsOnlyAndAnEmptyPortKeepsTheDialogOpen)
{
    // Declared ahead of the dialog and so destroyed after it: the messages are caught for as long
    // as the dialog lives.
    UiHookGuard hooks;
    TfmSetup dlg;
    dlg.SetEmailSvr(sampleServer());
    dlg.show();
    auto *port = child<QLineEdit>(dlg, "edtSvrPort");
    port->clear();
    // The letter, the minus and the blank are dropped one by one as they are typed, so the digits
    // 2, 5, 2, 5 remain.
    QTest::keyClicks(port, QStringLiteral("2a5-2 5"));
    EXPECT_EQ(port->text(), "2525");

    port->clear();
    QTest::mouseClick(child<QPushButton>(dlg, "btOK"), Qt::LeftButton);
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: '' is not a valid integer value for Integer type"});
    EXPECT_TRUE(dlg.isVisible());
    // Rejected is also the result a dialog has before it is ever closed, so the visibility check
    // above is what tells that OK was refused.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Reading the record checks the port by itself, so a caller that does not go through OK gets
    // the exception and no half-valid record.
    EXPECT_THROW(dlg.GetEmailSvr(), TarvoloError);

    // Too large for a 32-bit port value.
    hooks.messages.clear();
    // The field is still empty from the clear above, so these digits are its whole text. The
    // number lies far above 2147483647 and gets the message for text that is no integer, not the
    // one for a port out of range.
    QTest::keyClicks(port, QStringLiteral("99999999999"));
    QTest::mouseClick(child<QPushButton>(dlg, "btTest"), Qt::LeftButton);
    EXPECT_EQ(hooks.messages,
              QStringList{"Tarvolo - Home Edition: '99999999999' is not a valid integer value for Integer type"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no test window

    // A port beyond 16 bits would wrap to another one; 0 is none. The test
    // button takes the port the same way.
    for (const QString text : {QStringLiteral("82026"), QStringLiteral("65536"), QStringLiteral("0")}) {
        // Cleared in each round, so the comparison below sees the one message of this round. Cut
        // to 16 bits, 82026 would become 16490 and 65536 would become 0.
        hooks.messages.clear();
        port->setText(text);
        QTest::mouseClick(child<QPushButton>(dlg, "btOK"), Qt::LeftButton);
        EXPECT_EQ(hooks.messages,
                  QStringList{"Tarvolo - Home Edition: The port is a number from 1 to 65535: '" + text + "'."});
        EXPECT_TRUE(dlg.isVisible()) << text.toStdString();
        EXPECT_THROW(dlg.GetEmailSvr(), TarvoloError) << text.toStdString();
    }

    // The same dialog accepts a good port after all the refusals, and the record can still be read
    // once the window has closed.
    port->setText(QStringLiteral("465"));
    QTest::mouseClick(child<QPushButton>(dlg, "btOK"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetEmailSvr().SvrPort, 465);
}

// Each unsubscribe field holds its own kind of address: a bare e-mail
// address gets "mailto:", anything else that does not fit keeps the dialog
// open on that field with the reason.
TEST(TfmSetup, UnsubscribeFieldsTakeOnlyTheirKindOfAddress)
{
    // One row holds the texts of both fields and the outcome. storedMailto counts for accepted
    // rows; where an error is expected it is not looked at.
    struct Case {
        QString mailto, url;
        QString error; // empty: accepted
        QString storedMailto;
    };
    const QList<Case> cases = {
        {"", "", "", ""},
        {" leave@example.com ", "", "", "mailto:leave@example.com"},
        {"MAILTO:leave@example.com?subject=[%COL_2%]", "https://example.com/u?id=[%COL_1%]", "",
         "MAILTO:leave@example.com?subject=[%COL_2%]"},
        {"https://example.com/u", "", "The unsubscribe address is an e-mail address.", ""},
        {"", "http://example.com/u", "The unsubscribe form is an address that begins with https://.", ""},
        {"", "mailto:leave@example.com", "The unsubscribe form is an address that begins with https://.", ""},
        {"", "https://example.com/a b", "\"https://example.com/a b\" holds a blank or a control character.", ""},
        {"mailto:", "", "\"mailto:\" names no address.", ""},
    };
    for (const Case &c : cases) {
        // A new guard and a new dialog for each row keep messages and focus of one case out of the
        // next.
        UiHookGuard hooks;
        TfmSetup dlg;
        dlg.SetEmailSvr(sampleServer());
        dlg.show();
        auto *mailto = child<QLineEdit>(dlg, "edtSvrUnsubscribeMailto");
        auto *url = child<QLineEdit>(dlg, "edtSvrUnsubscribeUrl");
        mailto->setText(c.mailto);
        url->setText(c.url);
        QTest::mouseClick(child<QPushButton>(dlg, "btOK"), Qt::LeftButton);
        if (c.error.isEmpty()) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << hooks.messages.join(u'|').toStdString();
            EXPECT_EQ(dlg.GetEmailSvr().SvrUnsubscribeMailto, c.storedMailto);
            EXPECT_EQ(dlg.GetEmailSvr().SvrUnsubscribeUrl, c.url.trimmed());
        } else {
            EXPECT_EQ(hooks.messages, QStringList{QStringLiteral("Tarvolo - Home Edition: ") + c.error})
                << c.mailto.toStdString() << " " << c.url.toStdString();
            EXPECT_TRUE(dlg.isVisible());
            // Every refused row fills just one of the two fields, so the filled one is the culprit
            // and must have the focus. The dialog's focusWidget() answers even when the window is
            // not the active one.
            EXPECT_EQ(dlg.focusWidget(), c.mailto.isEmpty() ? url : mailto);
        }
    }
}

TEST(TfmSetup, CancelAndTheCloseBoxRejectTheDialog)
{
    TfmSetup dlg;
    dlg.SetEmailSvr(sampleServer());
    dlg.show();
    child<QLineEdit>(dlg, "edtSvrName")->setText(QStringLiteral("changed.example.com"));
    QTest::mouseClick(child<QPushButton>(dlg, "btCancel"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());

    // The dialog is shown again because QDialog turns closing into a rejection while it is
    // visible.
    dlg.show();
    dlg.close();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(TfmSetup, TestButtonOpensTheConnectionTestWithTheTypedValues)
{
    TfmSetup dlg;
    dlg.SetEmailSvr(sampleServer());
    dlg.show();
    child<QLineEdit>(dlg, "edtSvrName")->setText(QStringLiteral("typed.example.net"));

    QString message;
    bool opened = false;
    // Looks for the test window once the button has opened it modally.
    QTimer poll;
    // The button runs the test window modally, so the click further down blocks. This handler has
    // to be connected and the timer running before that, and it is then called from the test
    // window's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TfmSMTPTest *test = dlg.findChild<TfmSMTPTest *>();
        // The window object may exist before it is on screen, so both are checked; until then the
        // timer tries again.
        if (test && test->isVisible()) {
            poll.stop();
            opened = true;
            message = test->findChild<QPlainTextEdit *>(QStringLiteral("mmoEmailMesg"))->toPlainText();
            EXPECT_EQ(test->parentWidget(), &dlg);
            // Closing ends the modal loop and lets the click return. Without it the test would
            // hang.
            test->close();
        }
    });
    poll.start(10);
    QTest::mouseClick(child<QPushButton>(dlg, "btTest"), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(dlg.findChild<TfmSMTPTest *>(), nullptr); // destroyed after it closed
    // The record said smtp.example.com, so this name can come only from the edited field.
    EXPECT_TRUE(message.contains(QStringLiteral("Testing email server: typed.example.net"))) << message.toStdString();
    // The dialog keeps its own values.
    EXPECT_EQ(dlg.GetEmailSvr().SvrName, "typed.example.net");
    EXPECT_TRUE(dlg.isVisible());
}

// While it lives, no browser can be opened for a sign-in.
struct NoBrowser {
    // The hook is static and shared by all dialogs in the process. This member is initialised
    // before the constructor body runs, so it holds the earlier hook and not the replacement, and
    // the destructor can put it back.
    std::function<bool(const QUrl &)> saved = TfmSetup::OpenBrowser;
    NoBrowser() { TfmSetup::OpenBrowser = [](const QUrl &) { return false; }; }
    ~NoBrowser() { TfmSetup::OpenBrowser = saved; }
};

// The sample server signing in with OAuth 2.0 at a made-up provider.
void chooseOAuth(TfmSetup &dlg)
{
    // The record goes in first, so that filling the dialog cannot replace the login choice and the
    // addresses entered after it.
    dlg.SetEmailSvr(sampleServer());
    auto *login = child<QComboBox>(dlg, "cmbSvrLogin");
    login->setCurrentIndex(login->findText("OAuth 2.0"));
    child<QLineEdit>(dlg, "edtOAuthAuthorizationUrl")->setText(QStringLiteral("https://login.example.com/authorize"));
    child<QLineEdit>(dlg, "edtOAuthTokenUrl")->setText(QStringLiteral("https://login.example.com/token"));
    child<QLineEdit>(dlg, "edtOAuthClientId")->setText(QStringLiteral("client-1"));
}

} // namespace

// The usual port follows the choice until the user types one of their own.
TEST(TfmSetup, SecurityChoiceFillsTheUsualPortUnlessOneWasTyped)
{
    TfmSetup dlg;
    TEmailSvr svr;
    svr.SvrPort = 25;
    dlg.SetEmailSvr(svr);
    auto *security = child<QComboBox>(dlg, "cmbSvrSecurity");
    auto *port = child<QLineEdit>(dlg, "edtSvrPort");
    EXPECT_EQ(security->currentText(), "None");
    // 25, 587 and 465 are the usual ports of None, STARTTLS and SSL/TLS. A field that holds one of
    // them moves along with the choice, so 25 becomes 587 here and 465 in the next step.
    security->setCurrentIndex(security->findText("STARTTLS"));
    EXPECT_EQ(port->text(), "587");
    security->setCurrentIndex(security->findText("SSL/TLS"));
    EXPECT_EQ(port->text(), "465");
    // 2525 is none of the usual ports and counts as the user's own. setText does not emit
    // textEdited, so the dialog cannot depend on that signal to notice it.
    port->setText("2525");
    security->setCurrentIndex(security->findText("STARTTLS"));
    EXPECT_EQ(port->text(), "2525");
    child<QCheckBox>(dlg, "ckAllowPlainAuth")->setChecked(true);
    const TEmailSvr back = dlg.GetEmailSvr();
    EXPECT_EQ(back.SvrSecurity, TSvrSecurity::StartTls);
    EXPECT_EQ(back.SvrPort, 2525);
    EXPECT_TRUE(back.SvrAllowPlainAuth);
    // An empty field counts as no choice of one's own, so the next security choice fills it again.
    port->clear();
    security->setCurrentIndex(security->findText("None"));
    EXPECT_EQ(port->text(), "25");
}

// The IMAP account: its fields follow the server field, the security choice
// fills the usual port unless one was typed, and OK returns what they hold.
TEST(TfmSetup, ImapAccountFieldsFillAndReturnTheAccount)
{
    TfmSetup dlg;
    dlg.SetEmailSvr(sampleServer());
    auto *server = child<QLineEdit>(dlg, "edtImapServer");
    auto *port = child<QLineEdit>(dlg, "edtImapPort");
    auto *security = child<QComboBox>(dlg, "cmbImapSecurity");
    auto *keep = child<QCheckBox>(dlg, "ckImapKeepSentCopy");
    EXPECT_EQ(server->text(), "imap.example.com");
    EXPECT_EQ(port->text(), "993");
    EXPECT_EQ(security->currentText(), "SSL/TLS");
    EXPECT_TRUE(keep->isChecked());
    EXPECT_EQ(child<QLineEdit>(dlg, "edtImapSentFolder")->text(), "Gesendete Objekte");

    // 993 is the usual port for SSL/TLS and gives way to 143. The 1143 set afterwards is not a
    // usual port and survives the change back.
    security->setCurrentIndex(security->findText("STARTTLS"));
    EXPECT_EQ(port->text(), "143");
    port->setText("1143");
    security->setCurrentIndex(security->findText("SSL/TLS"));
    EXPECT_EQ(port->text(), "1143") << "a typed port stays";
    child<QLineEdit>(dlg, "edtImapUsername")->setText("box@example.com");
    child<QLineEdit>(dlg, "edtImapPassword")->setText("imap-secret");
    TImapAccount back = dlg.GetEmailSvr().SvrImap;
    EXPECT_EQ(back.Server, "imap.example.com");
    EXPECT_EQ(back.Port, 1143);
    EXPECT_EQ(back.Security, TSvrSecurity::SslTls);
    EXPECT_EQ(back.UserName, "box@example.com");
    EXPECT_EQ(back.Password, "imap-secret");
    EXPECT_TRUE(back.KeepSentCopy);

    // Without a server there is no account to describe: the other IMAP fields are disabled, and
    // the record returns an empty server name although they still hold text.
    server->clear();
    for (const char *name : {"edtImapPort", "cmbImapSecurity", "edtImapUsername", "edtImapPassword",
                             "ckImapKeepSentCopy", "edtImapSentFolder"})
        EXPECT_FALSE(child<QWidget>(dlg, name)->isEnabled()) << name;
    EXPECT_TRUE(dlg.GetEmailSvr().SvrImap.Server.isEmpty());
}

// Sign in from the dialog: the browser is the test's, which consents at the
// fake authorization server and follows the redirect back; OK then carries
// the renewal token, and a preset fills in its server.
TEST(TfmSetup, SignInThroughTheBrowserKeepsTheRenewalToken)
{
    SmtpTestServer::trustTestCa();
    // The client id given here is the same as the one entered in the dialog further down.
    OAuthTestServer auth({QStringLiteral("test-client"), QStringLiteral("at-ui-1"), {}, false});
    QUrl opened;
    const auto saved = TfmSetup::OpenBrowser;
    // Returning true tells the dialog that a browser was opened, while the address is merely
    // recorded. The lambda refers to a local variable, so the hook must be put back before that
    // variable goes out of scope.
    TfmSetup::OpenBrowser = [&opened](const QUrl &url) {
        opened = url;
        return true;
    };
    // A failed ASSERT leaves the function early, so the hook is put back by a destructor. It is
    // declared after the recorded address and therefore runs before that is destroyed.
    struct Restore {
        std::function<bool(const QUrl &)> hook;
        ~Restore() { TfmSetup::OpenBrowser = hook; }
    } restore{saved};

    TfmSetup dlg;
    TEmailSvr svr;
    svr.SvrPort = 25;
    dlg.SetEmailSvr(svr);
    auto *login = child<QComboBox>(dlg, "cmbSvrLogin");
    login->setCurrentIndex(login->findText("OAuth 2.0"));
    auto *provider = child<QComboBox>(dlg, "cmbOAuthProvider");
    provider->setCurrentIndex(provider->findText("Microsoft 365"));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it to set off the filling in of the preset.
    emit provider->activated(provider->currentIndex());
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrName")->text(), "smtp.office365.com");
    EXPECT_EQ(child<QLineEdit>(dlg, "edtSvrPort")->text(), "587");
    EXPECT_EQ(child<QComboBox>(dlg, "cmbSvrSecurity")->currentText(), "STARTTLS");

    // Custom allows the test server's own addresses to be entered in place of those of the preset.
    provider->setCurrentIndex(provider->findText("Custom"));
    emit provider->activated(provider->currentIndex());
    child<QLineEdit>(dlg, "edtOAuthAuthorizationUrl")->setText(auth.url(QStringLiteral("/authorize")));
    child<QLineEdit>(dlg, "edtOAuthTokenUrl")->setText(auth.url(QStringLiteral("/token")));
    child<QLineEdit>(dlg, "edtOAuthClientId")->setText(QStringLiteral("test-client"));
    auto *signIn = child<QPushButton>(dlg, "btOAuthSignIn");
    auto *status = child<QLabel>(dlg, "lblOAuthStatus");
    dlg.show();
    // The same button cancels a sign-in under way.
    QTest::mouseClick(signIn, Qt::LeftButton);
    ASSERT_TRUE(opened.isValid()) << qPrintable(status->text());
    // The countdown may have lost a second between the click and this check, so both 5:00 and 4:59
    // are accepted.
    EXPECT_TRUE(status->text().startsWith("Waiting for the sign-in in your browser... 5:00 left.")
                || status->text().startsWith("Waiting for the sign-in in your browser... 4:59 left."))
        << qPrintable(status->text());
    EXPECT_EQ(child<QLineEdit>(dlg, "edtOAuthSignInUrl")->text(), opened.toString(QUrl::FullyEncoded))
        << "the address shows for a browser of one's own choice";
    QTest::mouseClick(signIn, Qt::LeftButton);
    EXPECT_EQ(status->text(), "The sign-in was cancelled.");
    EXPECT_EQ(signIn->text(), "Sign in");
    // Emptied so that the validity check below proves a second opening; the address from the
    // cancelled attempt would pass it as well.
    opened.clear();
    QTest::mouseClick(signIn, Qt::LeftButton);
    ASSERT_TRUE(opened.isValid()) << qPrintable(status->text());
    EXPECT_EQ(signIn->text(), "Cancel sign-in");

    // Consenting yields the redirect address, and fetching it does what the browser would do on
    // its way back to the waiting dialog.
    const QUrl back = OAuthTestServer::consent(opened);
    QNetworkAccessManager network;
    QNetworkReply *loopback = network.get(QNetworkRequest(back));
    // The dialog has to receive the redirect and finish the sign-in, which takes several passes of
    // the event loop, hence a wait of up to 20 seconds and no immediate check.
    ASSERT_TRUE(waitUntil([status] { return status->text() == QLatin1String("Signed in."); }, 20000))
        << qPrintable(status->text());
    loopback->deleteLater();
    EXPECT_EQ(signIn->text(), "Sign in");
    const TEmailSvr result = dlg.GetEmailSvr();
    EXPECT_EQ(result.SvrLogin, TSvrLogin::OAuth2);
    EXPECT_TRUE(result.SvrOAuth.RefreshToken.startsWith(QStringLiteral("rt-")));
    EXPECT_TRUE(result.SvrOAuth.AccessToken.isEmpty()) << "the access token is never kept";
    EXPECT_EQ(result.SvrOAuth.ClientId, "test-client");
    // The renewal token belongs in the record and must not appear in the text on screen.
    EXPECT_FALSE(status->text().contains(result.SvrOAuth.RefreshToken));
}

TEST(TfmSetup, ListsTrustedCertificatesAndForgetsTheChosenOne)
{
    // Both pins name the same host but differ in port and certificate, so an entry cannot be told
    // apart by its host alone.
    const TSvrCertificatePin first{QStringLiteral("mail.example.test"), 465, SmtpTestServer::certificateSha256("selfsigned")};
    const TSvrCertificatePin second{QStringLiteral("mail.example.test"), 587,
                                    SmtpTestServer::certificateSha256("selfsigned-new")};
    TEmailSvr svr = sampleServer();
    svr.SvrCertificatePins = {first, second};
    TfmSetup dlg;
    dlg.SetEmailSvr(svr);
    dlg.show();
    auto *list = child<QListWidget>(dlg, "lstCertificatePins");
    auto *forget = child<QPushButton>(dlg, "btForgetCertificate");
    // "AB:44:45:99…52:D0:A6": the ends of the fingerprint, the whole in the tip.
    const auto shown = [](const TSvrCertificatePin &pin) {
        // Two hex digits and a colon per byte: the left 11 characters are four bytes with three
        // colons, the right 8 are three bytes with two.
        return pin.Server() + "  " + pin.Sha256.left(11) + QChar(0x2026) + pin.Sha256.right(8);
    };
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), shown(first));
    EXPECT_EQ(list->item(1)->text(), shown(second));
    EXPECT_EQ(list->item(1)->toolTip(), "SHA-256 " + second.Sha256);
    EXPECT_FALSE(forget->isEnabled()) << "nothing chosen yet";

    // Choosing a row is what enables the button. Forgetting row 0 must leave the other pin, both
    // in the list and in the record read from the dialog.
    list->setCurrentRow(0);
    ASSERT_TRUE(forget->isEnabled());
    QTest::mouseClick(forget, Qt::LeftButton);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), shown(second));
    EXPECT_EQ(dlg.GetEmailSvr().SvrCertificatePins, QList<TSvrCertificatePin>{second});
}

// A certificate trusted in the connection test comes back to the dialog,
// which keeps it with the other values.
TEST(TfmSetup, CertificateTrustedInTheConnectionTestIsListed)
{
    // OpenSSL takes its default trusted certificates from the file this variable names. With it
    // unset, a setting left in the environment cannot change how the self-signed certificate is
    // judged.
    qunsetenv("SSL_CERT_FILE");
    SmtpTestServer::Options o;
    o.mode = SmtpTestServer::Mode::Tls;
    o.cert = QStringLiteral("selfsigned");
    SmtpTestServer server(o);
    TEmailSvr svr = sampleServer();
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = server.port();
    svr.SvrSecurity = TSvrSecurity::SslTls;
    TfmSetup dlg;
    dlg.SetEmailSvr(svr);
    dlg.show();

    bool trusted = false;
    QTimer poll;
    // Works in stages, one per tick: wait for the window, press send once, wait until the trust
    // button appears, then press it and close the window. The close releases the click on the test
    // button below.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TfmSMTPTest *test = dlg.findChild<TfmSMTPTest *>();
        if (!test || !test->isVisible())
            return;
        auto *send = test->findChild<QPushButton *>(QStringLiteral("btSendTestMsg"));
        auto *trust = test->findChild<QPushButton *>(QStringLiteral("btTrustCertificate"));
        // The mark sits on the button itself and reads as false until it is set. It is set before
        // the click, so a tick that arrives while the click is being handled does not send a
        // second time.
        if (!send->property("clicked").toBool()) {
            send->setProperty("clicked", true);
            QTest::mouseClick(send, Qt::LeftButton);
        } else if (trust->isVisible()) {
            poll.stop();
            QTest::mouseClick(trust, Qt::LeftButton);
            trusted = true;
            test->close();
        }
    });
    poll.start(20);
    // Passing the dialog as context cancels this call if the dialog is destroyed first, so the
    // captured reference is not used after that.
    QTimer::singleShot(30000, &dlg, [&] {
        if (auto *test = dlg.findChild<TfmSMTPTest *>())
            test->close(); // the test fails below rather than hanging
    });
    QTest::mouseClick(child<QPushButton>(dlg, "btTest"), Qt::LeftButton);
    ASSERT_TRUE(trusted);
    // The pin ties the certificate's fingerprint to the host and the port of this server, both as
    // entered in the dialog.
    const TSvrCertificatePin pin{QStringLiteral("127.0.0.1"), server.port(),
                                 SmtpTestServer::certificateSha256("selfsigned")};
    EXPECT_EQ(dlg.GetEmailSvr().SvrCertificatePins, QList<TSvrCertificatePin>{pin});
    EXPECT_EQ(child<QListWidget>(dlg, "lstCertificatePins")->count(), 1);
}

// Without a browser the dialog says so at once and offers the address to copy;
// the wait counts down, and a provider's text shows as plain text.
TEST(TfmSetup, SignInWithoutABrowserShowsTheAddressToCopy)
{
    // Lives longer than the dialog below, so the hook stays in place for every sign-in the dialog
    // starts.
    const NoBrowser noBrowser;
    TfmSetup dlg;
    chooseOAuth(dlg);
    dlg.show();
    auto *status = child<QLabel>(dlg, "lblOAuthStatus");
    auto *address = child<QLineEdit>(dlg, "edtOAuthSignInUrl");
    auto *copy = child<QPushButton>(dlg, "btOAuthCopyUrl");
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_FALSE(address->isVisible());
    EXPECT_FALSE(copy->isVisible());

    QTest::mouseClick(child<QPushButton>(dlg, "btOAuthSignIn"), Qt::LeftButton);
    EXPECT_TRUE(status->text().startsWith("No browser could be opened.")) << qPrintable(status->text());
    ASSERT_TRUE(address->isVisible());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_TRUE(address->isReadOnly());
    EXPECT_TRUE(address->text().startsWith("https://login.example.com/authorize?")) << qPrintable(address->text());
    EXPECT_TRUE(address->text().contains("client_id=client-1"));
    // Emptied first, so that a match afterwards can come only from the copy button.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address->text());

    // The time left goes down by the second.
    const QString first = status->text();
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("[45]:[0-5][0-9] left\\."))))
        << qPrintable(first);
    // The text changes once a second, so three seconds leave room for a slow machine. The next
    // check wants 4:50 to 4:59, that is, a countdown still within its first ten seconds.
    EXPECT_TRUE(waitUntil([&] { return status->text() != first; }, 3000)) << qPrintable(first);
    EXPECT_TRUE(status->text().contains(QStringLiteral("4:5"))) << qPrintable(status->text());
    // Every line of the status is in view, none cut off.
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));

    QTest::mouseClick(child<QPushButton>(dlg, "btOAuthSignIn"), Qt::LeftButton);
    EXPECT_EQ(status->text(), "The sign-in was cancelled.");
    EXPECT_FALSE(address->isVisible());
}

// Setup fits its screen with every choice, the buttons in view, and is as
// small again once OAuth 2.0 is given up. Run as it is on the screen it gets,
// and by the next test on a laptop screen at scale 1 and 2.
TEST(SetupSize, FitsTheScreenInEveryState)
{
    TfmSetup dlg;
    dlg.SetEmailSvr(sampleServer());
    dlg.show();
    // Position and frame are settled once the window system has shown the window, so nothing is
    // measured before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QApplication::processEvents();
    const QRect area = dlg.screen()->availableGeometry();
    auto *login = child<QComboBox>(dlg, "cmbSvrLogin");
    auto *scroll = child<QScrollArea>(dlg, "scrSettings");
    // The size with the login the sample record starts with. The loop ends on Password again, and
    // the dialog must then be back at exactly this size.
    const QSize passwordSize = dlg.size();
    for (const char *state : {"Password", "OAuth 2.0", "Password"}) {
        login->setCurrentIndex(login->findText(QLatin1String(state)));
        // Showing and hiding rows is followed by layout work that waits in the event queue; it has
        // to run before sizes are read.
        QApplication::processEvents();
        SCOPED_TRACE(state);
        // The frame counts too: a window whose contents fit could still have its title bar or
        // border off the screen.
        EXPECT_TRUE(area.contains(dlg.frameGeometry()))
            << dlg.width() << "x" << dlg.height() << " on " << area.width() << "x" << area.height();
        for (const char *name : {"btOK", "btCancel", "btTest"}) {
            auto *button = child<QPushButton>(dlg, name);
            // Button positions are relative to their parent, so they are mapped to the dialog
            // before being compared with its area.
            const QRect at(button->mapTo(&dlg, QPoint(0, 0)), button->size());
            EXPECT_TRUE(dlg.rect().contains(at)) << name;
        }
        // What does not fit scrolls, and every field can be scrolled to.
        auto *last = child<QWidget>(dlg, "seSvrGreetingTimeout");
        // Scrolls to the greeting timeout field and then demands that the whole field lies inside
        // the visible part, not just an edge of it.
        scroll->ensureWidgetVisible(last);
        const QRect lastAt(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(lastAt));
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "sideways scrolling";
        // Back to the top, so each state is looked at from the same position.
        scroll->verticalScrollBar()->setValue(0);
        if (area.height() >= 700) // a laptop screen takes every state without scrolling
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(textsFit(dlg));
    }
    EXPECT_EQ(dlg.size(), passwordSize) << "back to Password, the dialog is as small as before";
}

// The sign-in's longest text, its wait without a browser, is whole beside
// the address to copy.
TEST(SetupSize, TheSignInTextsAreWhole)
{
    const NoBrowser noBrowser;
    TfmSetup dlg;
    chooseOAuth(dlg);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto *status = child<QLabel>(dlg, "lblOAuthStatus");
    QTest::mouseClick(child<QPushButton>(dlg, "btOAuthSignIn"), Qt::LeftButton);
    QApplication::processEvents();
    // If another text were showing, the size checks below would pass without having measured the
    // long one, so the test stops here.
    ASSERT_TRUE(status->text().startsWith("No browser could be opened.")) << qPrintable(status->text());
    EXPECT_TRUE(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()));
    EXPECT_TRUE(textsFit(dlg));
    // Cancelled, the status is short again and still whole.
    QTest::mouseClick(child<QPushButton>(dlg, "btOAuthSignIn"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(textsFit(dlg));
}

TEST(SetupSize, FitsALaptopScreenAtScaleOneAndTwo)
{
    // The child runs select every SetupSize test, this one included. Skipping when the scale is
    // already set keeps a child from starting children of its own.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "this is a run on the laptop screen";
    struct Case {
        const char *scale;
        int width, height;
    };
    // 2560 by 1440 pixels at scale 2 give the same 1280 by 720 units of layout space as the first
    // case, so the dialog has equal room in both.
    for (const Case &c : {Case{"1", 1280, 720}, Case{"2", 2560, 1440}}) {
        const ProcessResult r = runOnScreen(QStringLiteral("SetupSize.*"), c.scale, c.width, c.height);
        EXPECT_EQ(r.exitCode, 0) << c.scale << r.out.toStdString() << r.err.toStdString();
        // The group has three tests, and in the child this one is skipped, so two remain to pass.
        // The number has to change when a test joins the group. It also catches a run that exits
        // with 0 without having run them.
        EXPECT_TRUE(r.out.contains("[  PASSED  ] 2 tests")) << r.out.toStdString();
    }
}
