#pragma once

#include "core/JobRecord.h"
#include "core/Settings.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAppSettingsStorage;
struct TJournalJobInfo;
class TFileList;
class TLinkLabel;
class TPathEdit;
class TSearchEditPanel;

// The main window in which a job is put together and sent. It owns the
// settings: read when it is created, written when it closes.
class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    // The windows the main window opens. Each has a working default; tests
    // replace them with scripted stand-ins. Message boxes and file dialogs go
    // through UiHooks.
    struct THooks {
        // The send window, modal, with copies of the server and job records.
        std::function<void(QWidget *parent, const TEmailSvr &svr, const TEmailerSetup &job)> openSendWindow;
        // The preview window, not shown yet; rowCount receives the number of
        // rows it can show (live mode).
        std::function<std::unique_ptr<QDialog>(QWidget *parent, const TEmailerSetup &job, bool livePreview,
                                               int &rowCount)>
            createPreview;
        // The validation window, modal, without an owner.
        std::function<void(const QString &listDataFile, int emailColIndex)> openValidationWindow;
        // The Setup dialog, modal, editing svr; true when confirmed with OK.
        std::function<bool(QWidget *parent, TEmailSvr &svr)> runSetup;
        // A new user manual window owned by the application (no parent).
        std::function<QWidget *()> createHelpWindow;
        // The pre-flight check: in a window of its own ("Check job"), and
        // before a send, where false stops the send.
        std::function<void(QWidget *parent, const TEmailerSetup &job)> openJobCheck;
        std::function<bool(QWidget *parent, const TEmailerSetup &job)> confirmJobBeforeSend;
        // Modal windows owned by the main window.
        std::function<void(QWidget *parent)> openUpdateCheck;
        std::function<void(QWidget *parent)> openAbout;
        // The question before a job that an earlier run left unfinished is
        // sent again. resendUnconfirmed receives the user's tick.
        enum class ResumeAnswer { SendToTheRest, SendToEveryone, Cancel };
        std::function<ResumeAnswer(QWidget *parent, const QString &question, bool &resendUnconfirmed)> askResume;
        // A question with Yes and No; defaultYes picks the button Enter presses.
        std::function<bool(QWidget *parent, const QString &question, bool defaultYes)> askYesNo;
    };

    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    THooks &Hooks() { return FHooks; }
    // Takes the list as if it had been chosen in the file dialog: its columns
    // fill the column list and the address column is guessed.
    void OpenListFile(const QString &path);
    const TSettings &Settings() const { return FSettings; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createHeaderBand();
    QWidget *createConfigGroup();
    QWidget *createFilterGroup();
    QWidget *createButtonColumn();
    void createMenu();

    void deSelectMailingListButtonClick();
    void deSelectEmailTemplateButtonClick();
    void deTextMacrosFolderButtonClick();
    // The deliver mode's choices: the folder field shows in folder mode only.
    QWidget *createDeliverChoice(QWidget *parent);
    void setDeliverMode(TDeliverMode mode);
    TDeliverMode deliverMode() const;
    void lblAttAddClick();
    void lblAttAddMacrosClick();
    void lblAttRemoveSelectedClick();
    void lblAttRemoveAllClick();
    void actSendEmailExecute();
    // Stores the window's choices, then opens the send window: a crash
    // during the send must not leave another job showing at the next start.
    void startSend(TEmailerSetup job);
    // At start: the latest send that left contacts undecided, offered with
    // its own list, template and subject.
    void offerUnfinishedRun();
    void showJob(const TJournalJobInfo &info);
    void actCheckJobExecute();
    void deSelectMailingListEdited();
    void orderTabs();
    void actExitExecute();
    void actTemplatePreviewExecute();
    void actLivePreviewExecute();
    void btnValidateEmailAddrClick();
    void mnuSetupClick();
    void mnuUserGuideClick();
    void mnuCheckForUpdatesClick();
    void mnuAboutClick();

    // Places the preview at its remembered geometry, shows it modally and
    // remembers where the user left it.
    void showPreview(QDialog &preview);
    // Takes the last-used values over from the controls and writes everything.
    void saveSettings();

    // Refills the column list (and the filter's columns) from a list file.
    // Fills the column list (and the filter's) from the list; returns the
    // guessed address column, or -1.
    int fillColumns(const QString &path);
    // A list path is given and names a list file; a refused one empties the
    // column box, which would otherwise show another list's columns.
    bool checkListChosen();
    bool refuseNonList(const QString &path);
    bool checkTemplateChosen();
    // With "Filter data" ticked, a value needs its column.
    bool checkFilterColumnChosen();
    // Folder mode needs its folder, and the sender's address from Setup.
    bool checkDeliverFolderChosen();
    TJobInputs jobInputs() const;
    // Runs a handler, showing what it throws instead of letting it escape.
    void guarded(const std::function<void()> &handler);
    QString dialogStartDir(const QString &rememberedFile) const;

    THooks FHooks;
    std::unique_ptr<TAppSettingsStorage> jaini;
    TSettings FSettings;
    QString FListDataFile;
    int FListEmailAddrColumnIndex = -1;
    QString FEmailTemplateFile;
    QString FLastDialogFolder; // the one open-file dialog keeps only its folder between uses
    bool FShownOnce = false;

    QLabel *imgLogo = nullptr;
    TPathEdit *deSelectMailingList = nullptr;
    QComboBox *cmbSelectColumn = nullptr;
    QPushButton *btnValidateEmailAddr = nullptr;
    TPathEdit *deSelectEmailTemplate = nullptr;
    TPathEdit *deTextMacrosFolder = nullptr;
    QLineEdit *edtEmailMsgSubject = nullptr;
    QLineEdit *edtEmailCc = nullptr;
    QLineEdit *edtEmailBcc = nullptr;
    QLineEdit *edtEmailReplyTo = nullptr;
    TFileList *jflEmailAtt = nullptr;
    QGroupBox *ckgbFilterData = nullptr;
    TSearchEditPanel *sepDatasetFilter = nullptr;
    QAction *actTemplatePreview = nullptr;
    QAction *actLivePreview = nullptr;
    QAction *actSendEmail = nullptr;
    QString FColumnsOfList; // the list whose columns the column box shows
    QAction *actCheckJob = nullptr;
    QAction *actExit = nullptr;
    QComboBox *cmbDeliverMode = nullptr;
    TPathEdit *deDeliverFolder = nullptr;
};
