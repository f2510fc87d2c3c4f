/*
 * Runs the commands of the main window by clicking its buttons and triggering its menu items, then
 * checks which window opens, which message appears and what is saved. Most tests replace the
 * functions in Hooks() that open other windows, so they can record the arguments and play the
 * user's part; others open the real windows and let a timer close them. What should outlast a run
 * is read back through a new settings store, so the window's own memory cannot hide a missing
 * save.
 */
#include "ui/uMain.h"
#include "ui/uMainControls.h"
#include "ui/uPreview.h"
#include "ui/uSearchEditPanel.h"

#include "core/ServerSizeLimits.h"
#include "core/Settings.h"
#include "platform/settings/AppSettingsStorage.h"
#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include "UiHookGuard.h"
#include "core/OAuthSignIn.h"
#include "support/OAuthTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/WaitUntil.h"

#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the preview: notes where it was shown, then the user moves
// and sizes it and closes it.
class ScriptedPreview : public QDialog
{
public:
    ScriptedPreview(QRect *shownAt, QRect userGeometry, bool *destroyed)
        : m_shownAt(shownAt), m_user(userGeometry), m_destroyed(destroyed)
    {
        // Gives the first opening, when no geometry is remembered yet, a known size to check.
        setMinimumSize(300, 200);
    }
    // Writes through a pointer, so the flag has to outlive the dialog.
    ~ScriptedPreview() override { *m_destroyed = true; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        *m_shownAt = QRect(pos(), size());
        // Runs after the show event is over, so the geometry noted above is the one the main
        // window chose. The dialog is then moved and sized while it is open, and accept() ends its
        // modal loop.
        QTimer::singleShot(0, this, [this] {
            move(m_user.topLeft());
            resize(m_user.size());
            accept();
        });
    }

private:
    QRect *m_shownAt;
    QRect m_user;
    bool *m_destroyed;
};

// The hook installed in the constructor captures this, so an object has to stay where it was made.
// hooks is declared before w: it is in place before the window is built and goes only after the
// window is destroyed.
struct Commands {
    UiHookGuard hooks;
    TfmMain w;
    // Refers to the list of notes, not to the member of UiHookGuard that is itself called
    // messages.
    QStringList &messages = hooks.notes;
    QStringList &errors = hooks.errors;
    QList<TEmailerSetup> previewJobs;
    QList<bool> previewModes;
    QList<QRect> shownAt;
    // Handed to the main window as the number of rows found. With 0 a live preview must not be
    // shown.
    int rowCount = 3;
    QRect userGeometry{50, 60, 700, 500};
    bool previewDestroyed = false;
    // Invalid until a preview is shown, which tells a dialog that was opened from one that was
    // only created.
    QRect lastShown;

    Commands()
    {
        w.Hooks().createPreview = [this](QWidget *, const TEmailerSetup &job, bool live, int &rows) {
            previewJobs.append(job);
            previewModes.append(live);
            rows = rowCount;
            // Reset for each dialog, so that the flag speaks of the latest one and not of an
            // earlier one.
            previewDestroyed = false;
            return std::unique_ptr<QDialog>(new ScriptedPreview(&lastShown, userGeometry, &previewDestroyed));
        };
        w.show();
    }
    // The name has to be that of a path edit in the window, since the result of the search is used
    // as it is. The same goes for click() and menu().
    void setText(const char *pathEdit, const QString &text)
    {
        w.findChild<TPathEdit *>(QString::fromLatin1(pathEdit))->setText(text);
    }
    void click(const char *button) { QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton); }
    void menu(const char *action) { w.findChild<QAction *>(QString::fromLatin1(action))->trigger(); }
};

// A list file that exists: the main window refuses any other.
QString someList()
{
    const QString path = makeTempSubdir() + QStringLiteral("/l.csv");
    writeFile(path, "a,b,c@d.org\n");
    return path;
}

} // namespace

TEST(TfmMainCommands, TemplatePreviewNeedsOnlyATemplateAndRemembersTheGeometry)
{
    Commands c;
    c.click("btTemplatePreview");
    EXPECT_EQ(c.messages, QStringList{QStringLiteral("Error. An email template file has not been selected.")});
    EXPECT_TRUE(c.previewJobs.isEmpty());

    c.setText("deSelectEmailTemplate", QStringLiteral("/t.html"));
    // The filter is switched on although there is no list. A template preview has to leave both
    // out of its job, as the empty fields below show.
    c.w.findChild<QGroupBox *>(QStringLiteral("ckgbFilterData"))->setChecked(true);
    c.click("btTemplatePreview");
    ASSERT_EQ(c.previewJobs.size(), 1);
    EXPECT_FALSE(c.previewModes[0]);
    EXPECT_EQ(c.previewJobs[0].EmailTemplateFile, QStringLiteral("/t.html"));
    EXPECT_TRUE(c.previewJobs[0].ListDataFile.isEmpty());
    EXPECT_TRUE(c.previewJobs[0].ListDataFilterCondition.isEmpty());
    EXPECT_TRUE(c.previewDestroyed);
    // First opening: the smallest size, centred on the main window.
    EXPECT_EQ(c.lastShown.size(), QSize(300, 200));
    // Halving widths and heights rounds to whole pixels, so the two centres may lie up to 2 pixels
    // apart.
    const QPoint off = c.lastShown.center() - c.w.frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    const TLastUsed &lu = c.w.Settings().FLastUsed;
    EXPECT_EQ(QRect(lu.PrvWinX, lu.PrvWinY, lu.PrvWinW, lu.PrvWinH), c.userGeometry);

    // The next preview of either kind opens where the last one was left.
    c.setText("deSelectMailingList", someList());
    // Takes effect only once the next preview is open. That preview must still appear at 50, 60
    // with 700 by 500, and the new values are what it leaves behind.
    c.userGeometry = QRect(5, 6, 400, 300);
    c.click("btLivePreview");
    EXPECT_EQ(c.lastShown, QRect(50, 60, 700, 500));
    // Closing the window saves the settings. The check below loads them into a fresh object, so
    // the geometry has to come from the store.
    c.w.close();
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
    TSettings saved;
    LoadSettings(store, saved);
    EXPECT_EQ(QRect(saved.FLastUsed.PrvWinX, saved.FLastUsed.PrvWinY, saved.FLastUsed.PrvWinW, saved.FLastUsed.PrvWinH),
              QRect(5, 6, 400, 300));
}

TEST(TfmMainCommands, LivePreviewChecksAndShowsOnlyWhenThereAreRows)
{
    Commands c;
    // With both files missing only the list is asked for. Once it is chosen, the same button asks
    // for the template, which fixes the order of the checks.
    c.click("btLivePreview");
    c.setText("deSelectMailingList", someList());
    c.click("btLivePreview");
    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("Error. A list data file has not been selected."),
                                       QStringLiteral("Error. An email template file has not been selected.")}));
    EXPECT_TRUE(c.previewJobs.isEmpty());

    c.messages.clear();
    c.setText("deSelectEmailTemplate", QStringLiteral("/t.html"));
    c.rowCount = 0;
    c.click("btLivePreview");
    ASSERT_EQ(c.previewJobs.size(), 1);
    EXPECT_TRUE(c.previewModes[0]);
    EXPECT_EQ(c.messages, QStringList{QStringLiteral("Filter query returned no data.")});
    EXPECT_TRUE(c.previewDestroyed);
    EXPECT_FALSE(c.lastShown.isValid()) << "freed unshown";
    const TLastUsed &lu = c.w.Settings().FLastUsed;
    // A preview that was never shown must not leave a geometry behind, or the next one would open
    // with values no user had chosen.
    EXPECT_EQ(lu.PrvWinW, 0);

    c.rowCount = 4;
    c.click("btLivePreview");
    EXPECT_EQ(c.previewJobs.size(), 2);
    EXPECT_TRUE(c.lastShown.isValid());
    EXPECT_EQ(c.messages.size(), 1);
}

TEST(TfmMainCommands, ErrorWhileCreatingAPreviewIsShownAndNothingOpens)
{
    Commands c;
    c.setText("deSelectEmailTemplate", QStringLiteral("/t.html"));
    // The return type is written out because the body only throws. The exception has to be caught
    // within the command, since Qt does not support exceptions that pass through its event
    // handling.
    c.w.Hooks().createPreview = [](QWidget *, const TEmailerSetup &, bool, int &) -> std::unique_ptr<QDialog> {
        throw TarvoloError(QStringLiteral("The template /t.html cannot be read."));
    };
    c.click("btTemplatePreview");
    EXPECT_EQ(c.errors, QStringList{QStringLiteral("The template /t.html cannot be read.")});
    EXPECT_TRUE(c.w.isVisible());
}

TEST(TfmMainCommands, ValidationGetsTheListAndTheColumn)
{
    Commands c;
    QList<QPair<QString, int>> opened;
    c.w.Hooks().openValidationWindow = [&opened](const QString &path, int col) { opened.append({path, col}); };
    c.click("btnValidateEmailAddr");
    EXPECT_EQ(c.messages, QStringList{QStringLiteral("Error. A list data file has not been selected.")});
    EXPECT_TRUE(opened.isEmpty());

    const QString list = someList();
    c.setText("deSelectMailingList", list);
    c.click("btnValidateEmailAddr");
    // An empty combo box has the current index -1, which is what the click above passes on. With
    // two entries and the second one chosen, the next click passes 1.
    auto *col = c.w.findChild<QComboBox *>(QStringLiteral("cmbSelectColumn"));
    col->addItems({QStringLiteral("COL_1"), QStringLiteral("COL_2")});
    col->setCurrentIndex(1);
    c.click("btnValidateEmailAddr");
    EXPECT_EQ(opened, (QList<QPair<QString, int>>{{list, -1}, {list, 1}}));
}

TEST(TfmMainCommands, SetupOkTakesTheServerOverAndSavesCancelChangesNothing)
{
    Commands c;
    c.w.findChild<QLineEdit *>(QStringLiteral("edtEmailMsgSubject"))->setText(QStringLiteral("Now"));
    // Captured by reference, so the same hook plays Cancel first and OK later. It changes the
    // server data both times, so the first round shows that the changes are dropped unless the
    // hook returns true.
    bool confirm = false;
    TEmailSvr seen;
    c.w.Hooks().runSetup = [&](QWidget *parent, TEmailSvr &svr) {
        EXPECT_EQ(parent, &c.w);
        seen = svr;
        svr.SvrName = QStringLiteral("mail.example.net");
        svr.SvrPassword = QStringLiteral("new-secret");
        return confirm;
    };
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarvolo Home Edition/v10.conf");
    c.menu("mnuSetup");
    // Setup is handed the current settings, here still the port 25 that a new profile starts with.
    EXPECT_EQ(seen.SvrPort, 25);
    EXPECT_TRUE(c.w.Settings().FEmailSvr.SvrName.isEmpty());
    EXPECT_FALSE(QFile::exists(file)) << "nothing saved on Cancel";

    confirm = true;
    c.menu("mnuSetup");
    EXPECT_EQ(c.w.Settings().FEmailSvr.SvrName, QStringLiteral("mail.example.net"));
    ASSERT_TRUE(QFile::exists(file));
    // The password must not stand in the file as it was typed, and yet loading the settings below
    // has to give it back unchanged.
    EXPECT_FALSE(readFile(file).contains("new-secret"));
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
    TSettings saved;
    LoadSettings(store, saved);
    EXPECT_EQ(saved.FEmailSvr.SvrName, QStringLiteral("mail.example.net"));
    EXPECT_EQ(saved.FEmailSvr.SvrPassword, QStringLiteral("new-secret"));
    EXPECT_EQ(saved.FLastUsed.FEmailSubject, QStringLiteral("Now")) << "all settings are saved";
}

TEST(TfmMainCommands, UserGuideIsOneWindowBroughtBack)
{
    Commands c;
    int created = 0;
    // The widget is made without a parent and deletes itself when closed. The test finds it among
    // the top-level widgets, as the command does not hand it out.
    c.w.Hooks().createHelpWindow = [&created] {
        ++created;
        auto *help = new QWidget;
        help->setObjectName(QStringLiteral("fmHelp"));
        help->setAttribute(Qt::WA_DeleteOnClose);
        return help;
    };
    c.menu("mnuUserGuide");
    ASSERT_EQ(created, 1);
    QWidget *help = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("fmHelp"))
            help = w;
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parent(), nullptr) << "owned by the application";
    // Minimized, the window must be restored by the second call and not just found again.
    help->showMinimized();
    c.menu("mnuUserGuide");
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(help->isMinimized());
    EXPECT_TRUE(help->isVisible());

    // The manual goes with the application.
    QPointer<QWidget> guard(help);
    c.w.close();
    // A window with WA_DeleteOnClose is deleted by a posted event. No event loop runs at this
    // point, so the event is delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(TfmMainCommands, UpdateCheckAndAboutAreOwnedByTheMainWindow)
{
    Commands c;
    QList<QWidget *> owners;
    c.w.Hooks().openUpdateCheck = [&owners](QWidget *p) { owners.append(p); };
    c.w.Hooks().openAbout = [&owners](QWidget *p) { owners.append(p); };
    c.menu("mnuCheckForUpdates");
    c.menu("mnuAbout");
    // Both hooks have to receive the main window itself, in the order in which the two menu items
    // were triggered.
    EXPECT_EQ(owners, (QList<QWidget *>{&c.w, &c.w}));
    QStringList menus;
    for (QAction *a : c.w.menuBar()->actions())
        menus.append(a->text());
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
}

namespace {

// Closes the modal windows the main window opens, noting their names.
struct ModalCloser {
    // Class names in the order of opening. A window that stayed open after close() would be noted
    // again on the next tick and spoil the exact list a test expects.
    QStringList seen;
    QTimer timer;
    ModalCloser()
    {
        timer.setInterval(20);
        // A modal window runs its own event loop inside the click that opened it, and there this
        // timer keeps firing. Without it that click would never return.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen.append(QString::fromLatin1(modal->metaObject()->className()));
                modal->close();
            }
        });
        timer.start();
    }
};

} // namespace

TEST(TfmMainCommands, OpensTheRealWindows)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/list.csv"), "ann@example.org,London\nbob@example.org,Paris\n");
    writeFile(dir + QStringLiteral("/t.html"), "<html><body>Hello [%COL_2%]</body></html>");
    UiHookGuard hooks;
    TfmMain w;
    const QStringList &messages = hooks.notes;
    const QStringList &errors = hooks.errors;
    w.show();
    w.findChild<TPathEdit *>(QStringLiteral("deSelectMailingList"))->setText(dir + QStringLiteral("/list.csv"));
    w.findChild<TPathEdit *>(QStringLiteral("deSelectEmailTemplate"))->setText(dir + QStringLiteral("/t.html"));

    // Has to run before the first click. Being declared after the window, it is also destroyed
    // first and its timer stops with it.
    ModalCloser closer;
    // The order of the buttons here and of the menu items below is the order of the class names in
    // the expected list.
    for (const char *button : {"btTemplatePreview", "btLivePreview", "btnValidateEmailAddr", "btCheckJob", "btSendEmail"})
        QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    for (const char *item : {"mnuSetup", "mnuCheckForUpdates", "mnuAbout"})
        w.findChild<QAction *>(QString::fromLatin1(item))->trigger();
    // The check before the send finds nothing that blocks, so it shows no window.
    EXPECT_EQ(closer.seen, (QStringList{"TfmPreview", "TfmPreview", "TfmEmailAddrValidate", "TfmJobCheck", "TfmSend",
                                        "TfmSetup", "TfmChkUpdate", "TfmAbt"}));
    for (const char *item : {"mnuSetup", "mnuUserGuide", "mnuCheckForUpdates", "mnuAbout"})
        EXPECT_TRUE(w.findChild<QAction *>(QString::fromLatin1(item))->isVisible()) << item;
    // Triggered twice on purpose: the second call has to bring back the window of the first, so
    // that one visible manual is counted. It is not modal and therefore not closed by the timer.
    w.findChild<QAction *>(QStringLiteral("mnuUserGuide"))->trigger();
    w.findChild<QAction *>(QStringLiteral("mnuUserGuide"))->trigger();
    int manuals = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        manuals += top->objectName() == QStringLiteral("fmHelp") && top->isVisible();
    EXPECT_EQ(manuals, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // A filter that keeps no row: no preview opens.
    w.findChild<QGroupBox *>(QStringLiteral("ckgbFilterData"))->setChecked(true);
    // Forgets the windows seen so far, so that an empty list below means the live preview did not
    // open.
    closer.seen.clear();
    auto *builder = w.findChild<TSearchEditPanel *>(QStringLiteral("sepDatasetFilter"));
    builder->SetItems({QStringLiteral("COL_1"), QStringLiteral("COL_2")});
    TEditPanel *row = builder->EditPanel(0);
    row->cmbField->setCurrentIndex(1);
    // The operator is found by its text, so its place in the box does not matter.
    row->cmbOperator->setCurrentIndex(row->cmbOperator->findText(QStringLiteral("equals")));
    // The second column holds only London and Paris, so "equals Berlin" keeps none of the rows.
    row->txtCriteriaA->setText(QStringLiteral("Berlin"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btLivePreview")), Qt::LeftButton);
    EXPECT_TRUE(closer.seen.isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Filter query returned no data.")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The live preview's test message is built as the send builds it: sender and
// unsubscribe addresses from Setup, and the size limit the server named at
// its last connection, which a later run of the program still knows.
TEST(TfmMainCommands, TheLivePreviewsTestMessageIsBuiltAsTheSendBuildsIt)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/list.csv"), "ann@example.org,London\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>Hello [%COL_2%]</p>");
    UiHookGuard hooks;
    // Server name and port joined by a colon. They have to match what the Setup hook enters below,
    // or the limit would belong to another server.
    const QString key = QStringLiteral("smtp.example.net:587");
    {
        // The inner block stands for a first run of the program: this window is closed and
        // destroyed before the second one is built.
        TfmMain w;
        w.Hooks().runSetup = [](QWidget *, TEmailSvr &svr) {
            svr.SvrName = QStringLiteral("smtp.example.net");
            svr.SvrPort = 587;
            svr.SvrSecurity = TSvrSecurity::StartTls;
            svr.SvrUserName = QStringLiteral("me@example.com");
            svr.SvrSenderName = QStringLiteral("Me");
            svr.SvrUnsubscribeUrl = QStringLiteral("https://example.com/u?id=[%COL_1%]");
            return true;
        };
        w.show();
        w.findChild<TPathEdit *>(QStringLiteral("deSelectMailingList"))->setText(dir + QStringLiteral("/list.csv"));
        w.findChild<TPathEdit *>(QStringLiteral("deSelectEmailTemplate"))->setText(dir + QStringLiteral("/t.html"));
        w.findChild<QLineEdit *>(QStringLiteral("edtEmailMsgSubject"))->setText(QStringLiteral("Hi"));
        w.findChild<QAction *>(QStringLiteral("mnuSetup"))->trigger();
        NoteServerSizeLimit(key, 777777);

        // Holds only the list, its address column and the template. Whatever else the test
        // message's job contains must have been added by the main window from its settings.
        TEmailerSetup live;
        live.ListDataFile = dir + QStringLiteral("/list.csv");
        live.ListDataFile_EmailColIndex = 0;
        live.EmailTemplateFile = dir + QStringLiteral("/t.html");
        int rows = 0;
        const std::unique_ptr<QDialog> dlg = w.Hooks().createPreview(&w, live, true, rows);
        // The hook was not replaced here, so it has to return the real preview, which alone can
        // tell the job it would send.
        auto *preview = dynamic_cast<TfmPreview *>(dlg.get());
        ASSERT_NE(preview, nullptr);
        const TEmailerSetup job = preview->TestMessageJob();
        EXPECT_EQ(job.SvrUserName, QStringLiteral("me@example.com"));
        EXPECT_EQ(job.SvrSenderName, QStringLiteral("Me"));
        EXPECT_EQ(job.ListUnsubscribe, QStringList{QStringLiteral("https://example.com/u?id=[%COL_1%]")});
        EXPECT_EQ(job.SvrSizeLimit, 777777);
        EXPECT_FALSE(job.ListDataFile.isEmpty());
        w.close();
    }
    NoteServerSizeLimit(key, 0); // gone from memory: the next run reads it from the settings
    // No code of the test notes the limit again, so building the window must have read it back
    // from the settings.
    TfmMain again;
    EXPECT_EQ(KnownServerSizeLimit(key), 777777);
    EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join(u'\n').toStdString();
}

// A renewal that brings a new refresh token, on whatever thread, is stored at
// once: the provider may refuse the old one from now on.
TEST(TfmMainCommands, ARotatedRefreshTokenIsStoredAtOnce)
{
    SmtpTestServer::trustTestCa();
    OAuthTestServer::Options options{QStringLiteral("test-client"), QStringLiteral("at-1"),
                                     {QStringLiteral("rt-main-first")}, false};
    // Makes the server give out a new refresh token at the renewal. The assertion after the thread
    // checks that it did, since an unchanged token would prove nothing.
    options.rotate = true;
    OAuthTestServer auth(options);
    UiHookGuard hooks;
    TfmMain w;
    w.Hooks().runSetup = [&](QWidget *, TEmailSvr &svr) {
        svr.SvrLogin = TSvrLogin::OAuth2;
        svr.SvrOAuth.TokenUrl = auth.url(QStringLiteral("/token"));
        svr.SvrOAuth.ClientId = QStringLiteral("test-client");
        svr.SvrOAuth.RefreshToken = QStringLiteral("rt-main-first");
        return true;
    };
    w.findChild<QAction *>(QStringLiteral("mnuSetup"))->trigger();

    TEmailSvr job = w.Settings().FEmailSvr; // a job's copy, renewed on its own thread
    // The thread is joined before the job is read, so both never use it at the same time. The main
    // window is not told by the test and has to learn of the new token by itself.
    std::thread([&job] { ObtainAccessToken(job); }).join();
    const QString rotated = job.SvrOAuth.RefreshToken;
    ASSERT_NE(rotated, QStringLiteral("rt-main-first"));
    // Opens the store anew on each call, so it sees what has been saved and not what the window
    // holds.
    const auto stored = [] {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings saved;
        LoadSettings(store, saved);
        return saved.FEmailSvr.SvrOAuth.RefreshToken;
    };
    // The save may come only after the thread has ended, so the store is asked repeatedly for up
    // to 10 seconds.
    EXPECT_TRUE(waitUntil([&] { return stored() == rotated; }, 10000)) << stored().toStdString();
    // The window's own copy has to change as well, or its next save would put the old token back.
    EXPECT_EQ(w.Settings().FEmailSvr.SvrOAuth.RefreshToken, rotated);
    EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join(u'\n').toStdString();
}
