/*
 * Runs the main window of a mail-merge program: it collects a list, a template, filter and
 * delivery choices, and starts previews, checks and sends from them. User commands mostly go
 * through guarded(), which turns exceptions into messages. The handlers test the fields, take a
 * snapshot with jobInputs(), let BuildEmailerSetup turn it into a job and hand that to a window
 * opened through FHooks. Sends, new or resumed, meet in startSend(), which settles the journal
 * file. FSettings is shared state: loaded in the constructor, copied to the widgets at the first
 * show and gathered back by saveSettings().
 */
#include "ui/uMain.h"

#include "core/FolderDelivery.h"
#include "core/JobJournal.h"
#include "core/OAuthSignIn.h"
#include "core/ServerSizeLimits.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "platform/settings/AppSettingsStorage.h"
#include "ui/uAbt.h"
#include "ui/uChkUpdate.h"
#include "ui/uEmailAddrValidate.h"
#include "ui/uHelp.h"
#include "ui/uMainControls.h"
#include "ui/uPreview.h"
#include "ui/uSearchEditPanel.h"
#include "ui/uSend.h"
#include "ui/uSetup.h"
#include "ui/BusyWork.h"
#include "ui/UiUtil.h"
#include "ui/uJobCheck.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>
#include <QCheckBox>
#include <QDateTime>
#include <QMessageBox>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Captions and their patterns alternate, separated by bars; several patterns for one caption are
// separated by semicolons. The macro only marks the text for translation in the TfmMain context,
// so each use has to pass it through tr().
const char *const kListFilter = QT_TRANSLATE_NOOP(
    "TfmMain",
    "All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files "
    "(*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods");
const char *const kTemplateFilter = QT_TRANSLATE_NOOP(
    "TfmMain",
    "All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|"
    "HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|"
    "OpenDocument texts (*.odt)|*.odt");
const char *const kAttachmentFilter = QT_TRANSLATE_NOOP("TfmMain", "All files (*.*)|*.*");

const char *const kNoListMessage = QT_TRANSLATE_NOOP("TfmMain", "Error. A list data file has not been selected.");
const char *const kNoTemplateMessage =
    QT_TRANSLATE_NOOP("TfmMain", "Error. An email template file has not been selected.");
const char *const kNoRowsMessage = QT_TRANSLATE_NOOP("TfmMain", "Filter query returned no data.");
// The manual is recognised among the top-level windows by this object name, both to bring an open
// one forward and to close it together with the main window.
const QString kHelpWindowName = QStringLiteral("fmHelp");
const char *const kNoFilterColumnMessage = QT_TRANSLATE_NOOP("TfmMain", "Choose the column to filter on.");
const char *const kNoDeliverFolderMessage = QT_TRANSLATE_NOOP("TfmMain", "Choose the folder to write the messages to.");
const char *const kNoSenderMessage = QT_TRANSLATE_NOOP(
    "TfmMain", "Enter your e-mail address as the user name in File > Setup: it is the sender of every message.");

// A field's caption; its underlined letter with Alt moves to the field.
QLabel *captionLabel(const QString &text, QWidget *parent, QWidget *field)
{
    auto *label = new QLabel(text, parent);
    // The field may be null: the attachments caption is made before its list exists and gets its
    // buddy later.
    label->setBuddy(field);
    return label;
}

} // namespace

// The order of construction matters. The hooks come first because createMenu() hides the entries
// whose hook is empty, and the actions come before the button column that reads their icons and
// state. orderTabs() needs the widgets in place, and the size is fixed only after the menu has its
// entries. The input fields stay empty here; the first showEvent() fills them.
TfmMain::TfmMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmMain"));
    KeepWindowRules();
    setWindowTitle(kAppTitle + QStringLiteral(" v1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/PngImage_2.png")));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    // Handlers reach other windows through these function objects rather than by naming the dialog
    // classes. The modal ones are built on the stack and are gone when exec() returns.
    FHooks.openSendWindow = [](QWidget *p, const TEmailSvr &svr, const TEmailerSetup &job) {
        TfmSend send(p, svr, job);
        send.exec();
    };
    // The dialog's constructor fills rowCount, which is how actLivePreviewExecute() learns that
    // there is nothing to show before it opens the window.
    FHooks.createPreview = [this](QWidget *p, const TEmailerSetup &job, bool live, int &rowCount) {
        auto preview = std::make_unique<TfmPreview>(p, job, live, rowCount);
        // A live preview also gets the server and a second setup, built as SendEmail from the same
        // fields, because the job it displays was built as LivePreview.
        if (live)
            preview->SetTestMessageServer(FSettings.FEmailSvr, BuildEmailerSetup(TJobKind::SendEmail, jobInputs(),
                                                                                 FSettings.FEmailSvr));
        return std::unique_ptr<QDialog>(preview.release());
    };
    // Owned by the main window, so it opens centred on it.
    FHooks.openValidationWindow = [this](const QString &listDataFile, int emailColIndex) {
        TfmEmailAddrValidate validate(this, listDataFile, emailColIndex);
        validate.exec();
    };
    // svr is both input and output: it is changed only when the dialog is accepted, and the return
    // value tells the caller whether to store it.
    FHooks.runSetup = [this](QWidget *p, TEmailSvr &svr) {
        TfmSetup setup(p);
        setup.SetEmailSvr(svr);
        setup.SetUiLanguage(ChosenUiLanguage(*jaini));
        if (setup.exec() != QDialog::Accepted)
            return false;
        svr = setup.GetEmailSvr();
        // The language is written by itself, and only when it differs from the one in force; it
        // does not travel in svr.
        if (setup.GetUiLanguage() != ChosenUiLanguage(*jaini))
            SaveChosenUiLanguage(*jaini, setup.GetUiLanguage());
        return true;
    };
    // Unlike the other windows this one is returned unopened: mnuUserGuideClick() shows it without
    // exec(), so the main window stays usable beside it.
    FHooks.createHelpWindow = [this]() -> QWidget * { return ShowUserManual(this); };
    FHooks.openUpdateCheck = [](QWidget *p) {
        TfmChkUpdate check(p);
        check.exec();
    };
    FHooks.openJobCheck = [](QWidget *p, const TEmailerSetup &job) {
        TfmJobCheck check(p, job, TfmJobCheck::Mode::Review);
        check.exec();
    };
    FHooks.confirmJobBeforeSend = &ConfirmJobBeforeSend;
    FHooks.openAbout = [](QWidget *p) {
        TfmAbt about(p);
        about.exec();
    };
    // resendUnconfirmed carries a value both ways. Coming in, true means there are contacts whose
    // delivery is in doubt, so the check box is offered; going out, it tells whether the user
    // ticked that box. writes only changes the wording, for jobs that go to a folder.
    FHooks.askResume = [](QWidget *p, const QString &question, bool &resendUnconfirmed, bool writes) {
        QMessageBox box(QMessageBox::Question, kAppTitle, question, QMessageBox::NoButton, p);
        QPushButton *rest = box.addButton(writes ? tr("Write the rest") : tr("Send to the rest"), QMessageBox::AcceptRole);
        QPushButton *everyone =
            box.addButton(writes ? tr("Write all again") : tr("Send to everyone again"), QMessageBox::DestructiveRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(rest);
        if (resendUnconfirmed)
            box.setCheckBox(new QCheckBox(tr("Also send to the contacts that may have got it")));
        box.exec();
        // Without a check box the answer is false, so nothing is sent twice unless the user asked
        // for it.
        resendUnconfirmed = box.checkBox() && box.checkBox()->isChecked();
        if (box.clickedButton() == rest)
            return THooks::ResumeAnswer::SendToTheRest;
        // Whatever is neither of the two named buttons counts as Cancel, including closing the box
        // with Escape.
        return box.clickedButton() == everyone ? THooks::ResumeAnswer::SendToEveryone : THooks::ResumeAnswer::Cancel;
    };

    // Only a click on Yes gives true; Escape or closing the box counts as No. defaultYes decides
    // which button Enter presses, so callers pass false where a hasty Enter would repeat or
    // replace something.
    FHooks.askYesNo = [](QWidget *p, const QString &question, bool defaultYes) {
        QMessageBox box(QMessageBox::Question, kAppTitle, question, QMessageBox::Yes | QMessageBox::No, p);
        box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };

    actTemplatePreview =
        new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("Template Preview"), this);
    actTemplatePreview->setObjectName(QStringLiteral("actTemplatePreview"));
    actLivePreview = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("Live Preview"), this);
    actLivePreview->setObjectName(QStringLiteral("actLivePreview"));
    actCheckJob = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), tr("Check job"), this);
    actCheckJob->setObjectName(QStringLiteral("actCheckJob"));
    // The slot body runs inside guarded() because an exception must not escape from a slot into
    // Qt's event loop. The other commands that read files or settings are connected in the same
    // way.
    connect(actCheckJob, &QAction::triggered, this, [this] { guarded([this] { actCheckJobExecute(); }); });
    actSendEmail = new QAction(style()->standardIcon(QStyle::SP_CommandLink), tr("Send email"), this);
    actSendEmail->setObjectName(QStringLiteral("actSendEmail"));
    actExit = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), tr("Exit"), this);
    actExit->setObjectName(QStringLiteral("actExit"));
    connect(actSendEmail, &QAction::triggered, this, [this] { guarded([this] { actSendEmailExecute(); }); });
    // Exit needs no guard of its own: it only closes the window, and closeEvent() guards the
    // saving.
    connect(actExit, &QAction::triggered, this, &TfmMain::actExitExecute);
    connect(actTemplatePreview, &QAction::triggered, this, [this] { guarded([this] { actTemplatePreviewExecute(); }); });
    connect(actLivePreview, &QAction::triggered, this, [this] { guarded([this] { actLivePreviewExecute(); }); });

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createHeaderBand());

    auto *body = new QWidget(central);
    body->setObjectName(QStringLiteral("pnlBody"));
    SetBackground(body, kPanelGrey);
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(8, 6, 8, 6);
    bodyRow->setSpacing(8);
    auto *groups = new QVBoxLayout;
    groups->setSpacing(6);
    groups->addWidget(createConfigGroup());
    groups->addWidget(createFilterGroup());
    bodyRow->addLayout(groups, 1);
    bodyRow->addWidget(createButtonColumn(), 0, Qt::AlignTop);
    column->addWidget(body, 1);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sbMain"));
    bar->setSizeGripEnabled(false);
    SetBackground(bar, Qt::white);
    setStatusBar(bar);
    createMenu();
    orderTabs();

    const int menuHeight = menuBar()->sizeHint().height();
    // The larger of the two sizes wins in each direction, so long translations or big fonts still
    // fit. With a menu 22 high the base is 535 x 509; a size hint of 560 x 500 then gives 560 x
    // 509.
    setFixedSize(QSize(535, 487 + menuHeight).expandedTo(sizeHint()));

    // The store's root and the settings, then the remembered position as it
    // was, even off every screen.
    jaini = std::make_unique<TAppSettingsStorage>(kSettingsOrganization, kSettingsApplication);
    LoadSettings(*jaini, FSettings);
    // What the server said at its last connection, for the job check.
    if (!FSettings.FSizeLimitServer.isEmpty() && KnownServerSizeLimit(FSettings.FSizeLimitServer) == 0)
        NoteServerSizeLimit(FSettings.FSizeLimitServer, FSettings.FSizeLimit);
    // A provider that rotates refresh tokens may refuse the old one from now
    // on: the new one is stored as soon as a renewal brings it.
    QPointer<TfmMain> self(this);
    // Both arguments are ignored because saveSettings() asks for the newest token itself. The save
    // is queued to the window's event loop, so the widgets it reads are touched on the thread that
    // owns them, whichever thread reports the renewal.
    SetRefreshTokenListener([self](const QString &, const QString &) {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->guarded([&] { self->saveSettings(); });
            },
            Qt::QueuedConnection);
    });
    move(FSettings.FLastUsed.WinX, FSettings.FLastUsed.WinY);
    // These two only give the browse dialogs a folder to start in; the visible fields take their
    // text from FSettings in showEvent().
    FListDataFile = FSettings.FLastUsed.FListDataFile;
    FEmailTemplateFile = FSettings.FLastUsed.FEmailTemplateFile;
}

// The listener is registered outside the window and points back to it, so an empty one takes its
// place before the window goes.
TfmMain::~TfmMain() { SetRefreshTokenListener({}); }

QWidget *TfmMain::createHeaderBand()
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("pnlHeader"));
    band->setFixedHeight(40);
    SetBackground(band, kBandGreen, Qt::white);

    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(2, 1, 8, 1);
    row->setSpacing(6);
    imgLogo = new QLabel(band);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(38, 38);
    imgLogo->setPixmap(
        QPixmap(QStringLiteral(":/PngImage_1.png")).scaled(38, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(imgLogo);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Captures only the band, which becomes the parent and therefore the owner of each label.
    auto makeTitle = [band](const QString &name, const QString &text, int pixels) {
        auto *label = new QLabel(text, band);
        label->setObjectName(name);
        QFont f(QStringLiteral("Tahoma"));
        // Pixels rather than points: the band has a fixed height of 40 pixels, and a size in
        // points would grow with the screen's font resolution while the band did not.
        f.setPixelSize(pixels);
        f.setBold(true);
        label->setFont(f);
        return label;
    };
    texts->addWidget(makeTitle(QStringLiteral("lblTitle"), QStringLiteral("Tarvolo "), 20));
    texts->addWidget(makeTitle(QStringLiteral("lblSubTitle"), QStringLiteral("Home Edition "), 12));
    row->addLayout(texts, 1);
    return band;
}

// Builds the fields from top to bottom. Each field is created before its caption is added, since
// the caption needs it as its buddy, and is added to the layout after it so that it appears
// underneath. The group is the parent, so Qt deletes them all with it.
QWidget *TfmMain::createConfigGroup()
{
    auto *group = new QGroupBox(tr("Mail merge configuration"), this);
    group->setObjectName(QStringLiteral("gbMailMergeConfig"));
    auto *form = new QVBoxLayout(group);
    form->setContentsMargins(8, 4, 8, 6);
    form->setSpacing(2);

    deSelectMailingList = new TPathEdit(group);
    deSelectMailingList->setObjectName(QStringLiteral("deSelectMailingList"));
    form->addWidget(
        captionLabel(tr("Select &mailing list data file (*.CSV, *.XLS, *.XLSX)"), group, deSelectMailingList->edit()));
    form->addWidget(deSelectMailingList);
    connect(deSelectMailingList, &TPathEdit::browseClicked, this,
            [this] { guarded([this] { deSelectMailingListButtonClick(); }); });
    // A typed or pasted path counts once the field is left: keyboard users
    // choose the column from it like everyone else.
    connect(deSelectMailingList->edit(), &QLineEdit::editingFinished, this,
            [this] { guarded([this] { deSelectMailingListEdited(); }); });

    auto *colRow = new QHBoxLayout;
    cmbSelectColumn = new QComboBox(group);
    form->addWidget(captionLabel(tr("Select the col&umn that contains e-mail address"), group, cmbSelectColumn));
    cmbSelectColumn->setObjectName(QStringLiteral("cmbSelectColumn"));
    // The column can only be one of the names read from the list, so its index doubles as the
    // column number given to the job; with nothing chosen it is -1.
    cmbSelectColumn->setEditable(false);
    cmbSelectColumn->setMinimumWidth(120);
    btnValidateEmailAddr = new QPushButton(tr("&Validate email addresses"), group);
    btnValidateEmailAddr->setObjectName(QStringLiteral("btnValidateEmailAddr"));
    colRow->addWidget(cmbSelectColumn, 1);
    colRow->addWidget(btnValidateEmailAddr);
    form->addLayout(colRow);
    connect(btnValidateEmailAddr, &QPushButton::clicked, this, [this] { guarded([this] { btnValidateEmailAddrClick(); }); });

    deSelectEmailTemplate = new TPathEdit(group);
    deSelectEmailTemplate->setObjectName(QStringLiteral("deSelectEmailTemplate"));
    form->addWidget(captionLabel(tr("Select email t&emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)"), group,
                                 deSelectEmailTemplate->edit()));
    form->addWidget(deSelectEmailTemplate);
    connect(deSelectEmailTemplate, &TPathEdit::browseClicked, this,
            [this] { guarded([this] { deSelectEmailTemplateButtonClick(); }); });

    deTextMacrosFolder = new TPathEdit(group);
    deTextMacrosFolder->setObjectName(QStringLiteral("deTextMacrosFolder"));
    form->addWidget(captionLabel(tr("Select f&older containing text files (for text-file macros) (optional)"), group,
                                 deTextMacrosFolder->edit()));
    form->addWidget(deTextMacrosFolder);
    connect(deTextMacrosFolder, &TPathEdit::browseClicked, this,
            [this] { guarded([this] { deTextMacrosFolderButtonClick(); }); });

    edtEmailMsgSubject = new QLineEdit(group);
    edtEmailMsgSubject->setObjectName(QStringLiteral("edtEmailMsgSubject"));
    form->addWidget(captionLabel(tr("Email su&bject"), group, edtEmailMsgSubject));
    form->addWidget(edtEmailMsgSubject);

    // One row for the copies: most jobs leave them empty.
    auto *copyRow = new QHBoxLayout;
    // The last parameter is a reference to the member pointer, so one call both creates the field
    // and stores it in the class.
    const auto copyField = [&](const QString &caption, const QString &name, QLineEdit *&edit) {
        edit = new QLineEdit(group);
        edit->setObjectName(name);
        edit->setPlaceholderText(tr("optional"));
        edit->setToolTip(tr("Addresses separated by \",\" or \";\"; they may hold macros such as "
                            "[%COL_3%]."));
        // A screen reader should not meet the shortcut mark: "Re&ply-To" becomes "Reply-To" here,
        // while the visible caption keeps the ampersand for Alt+P.
        edit->setAccessibleName(QString(caption).remove(u'&'));
        copyRow->addWidget(captionLabel(caption, group, edit));
        copyRow->addWidget(edit, 1);
    };
    copyField(tr("Cc"), QStringLiteral("edtEmailCc"), edtEmailCc);
    copyField(tr("Bcc"), QStringLiteral("edtEmailBcc"), edtEmailBcc);
    copyField(tr("Re&ply-To"), QStringLiteral("edtEmailReplyTo"), edtEmailReplyTo);
    form->addLayout(copyRow);

    auto *attRow = new QHBoxLayout;
    attRow->setSpacing(10);
    // The list it belongs to is created further down, so the buddy is null for now and set once
    // the list exists.
    auto *attCaption = captionLabel(tr("Email &attachments (optional)"), group, nullptr);
    attRow->addWidget(attCaption, 1);
    // The four links are kept only as local variables. orderTabs() finds them again by object
    // name, so a name changed here has to be changed there too, or the link drops out of the tab
    // chain.
    auto *add = new TLinkLabel(tr("Add"), group);
    add->setObjectName(QStringLiteral("lblAttAdd"));
    auto *addMacros = new TLinkLabel(tr("Add with macros..."), group);
    addMacros->setObjectName(QStringLiteral("lblAttAddMacros"));
    auto *removeSelected = new TLinkLabel(tr("Remove selected"), group);
    removeSelected->setObjectName(QStringLiteral("lblAttRemoveSelected"));
    auto *removeAll = new TLinkLabel(tr("Remove all"), group);
    removeAll->setObjectName(QStringLiteral("lblAttRemoveAll"));
    attRow->addWidget(add);
    attRow->addWidget(addMacros);
    attRow->addWidget(removeSelected);
    attRow->addWidget(removeAll);
    form->addLayout(attRow);
    jflEmailAtt = new TFileList(group);
    jflEmailAtt->setObjectName(QStringLiteral("jflEmailAtt"));
    attCaption->setBuddy(jflEmailAtt);
    // Four entries before it scrolls, in whatever font and scale.
    jflEmailAtt->setFixedHeight(4 * jflEmailAtt->RowHeight() + 2 * jflEmailAtt->frameWidth());
    form->addWidget(jflEmailAtt);
    // Screen readers announce each field by the caption above it.
    deSelectMailingList->setAccessibleName(tr("Mailing list data file"));
    cmbSelectColumn->setAccessibleName(tr("Column that contains the e-mail address"));
    deSelectEmailTemplate->setAccessibleName(tr("Email template"));
    deTextMacrosFolder->setAccessibleName(tr("Folder of text files for text-file macros"));
    edtEmailMsgSubject->setAccessibleName(tr("Email subject"));
    jflEmailAtt->setAccessibleName(tr("Email attachments"));
    add->setAccessibleName(tr("Add attachments"));
    removeSelected->setAccessibleName(tr("Remove the selected attachments"));
    removeAll->setAccessibleName(tr("Remove all attachments"));
    addMacros->setAccessibleName(tr("Add an attachment with macros"));
    connect(add, &TLinkLabel::clicked, this, [this] { guarded([this] { lblAttAddClick(); }); });
    connect(addMacros, &TLinkLabel::clicked, this, [this] { guarded([this] { lblAttAddMacrosClick(); }); });
    connect(removeSelected, &TLinkLabel::clicked, this, &TfmMain::lblAttRemoveSelectedClick);
    connect(removeAll, &TLinkLabel::clicked, this, &TfmMain::lblAttRemoveAllClick);
    return group;
}

// Builds the optional filter. The tick on the group decides whether the filter counts: jobInputs()
// and checkFilterColumnChosen() both look at it before they ask the panel anything.
QWidget *TfmMain::createFilterGroup()
{
    ckgbFilterData = new QGroupBox(tr("Filte&r data"), this);
    ckgbFilterData->setObjectName(QStringLiteral("ckgbFilterData"));
    // A checkable group disables everything inside it while unticked.
    ckgbFilterData->setCheckable(true);
    // Starts unticked, and showEvent() unticks it again after loading: a filter is not carried
    // over from the previous session.
    ckgbFilterData->setChecked(false);
    auto *box = new QVBoxLayout(ckgbFilterData);
    box->setContentsMargins(8, 4, 8, 6);
    sepDatasetFilter = new TSearchEditPanel(ckgbFilterData);
    sepDatasetFilter->setObjectName(QStringLiteral("sepDatasetFilter"));
    sepDatasetFilter->SetMaxEditPanels(1);
    TSearchOps ops;
    ops.Equals = true;
    ops.StartsWith = true;
    ops.Between = true;
    ops.GreaterThan = true;
    ops.LessThan = true;
    sepDatasetFilter->SetSearchOps(ops);
    sepDatasetFilter->SetCaption(tr("No datasource assigned"));
    sepDatasetFilter->setMinimumHeight(TEditPanel::RowHeight);
    box->addWidget(sepDatasetFilter);
    return ckgbFilterData;
}

// Builds the buttons from a table. Each one merely triggers its action, so the work and the
// enabled state live in the action and the button follows. The actions must exist before this is
// called.
QWidget *TfmMain::createButtonColumn()
{
    auto *panel = new QWidget(this);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    // Each button's caption with its underlined letter for Alt.
    const struct {
        QAction *action;
        // orderTabs() looks the buttons up by these names.
        const char *name;
        // The actions' own texts have no shortcut letter, so the button captions are listed
        // separately. They are only marked here and translated by tr() in the loop.
        const char *caption;
    } buttons[] = {{actTemplatePreview, "btTemplatePreview", QT_TR_NOOP("&Template Preview")},
                   {actLivePreview, "btLivePreview", QT_TR_NOOP("&Live Preview")},
                   {actCheckJob, "btCheckJob", QT_TR_NOOP("&Check job")},
                   {actSendEmail, "btSendEmail", QT_TR_NOOP("&Send email")},
                   {actExit, "btExit", QT_TR_NOOP("E&xit")}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(b.action->icon(), tr(b.caption), panel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedSize(122, 40);
        button->setIconSize(QSize(18, 18));
        QAction *action = b.action;
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
        // enabledChanged reports later changes only, so the state at this moment has to be copied
        // by hand.
        button->setEnabled(action->isEnabled());
        col->addWidget(button);
        // The delivery choice belongs to sending and therefore sits right under that button, ahead
        // of Exit.
        if (action == actSendEmail)
            col->addWidget(createDeliverChoice(panel));
    }
    return panel;
}

// Builds the delivery choice and the folder field, which is seen only in folder mode. Each entry
// carries the mode's name as its data, so the choice is read and restored without depending on the
// translated text or the position.
QWidget *TfmMain::createDeliverChoice(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setFixedWidth(122);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    cmbDeliverMode = new QComboBox(box);
    cmbDeliverMode->setObjectName(QStringLiteral("cmbDeliverMode"));
    cmbDeliverMode->addItem(tr("Send"), DeliverModeName(TDeliverMode::Send));
    cmbDeliverMode->addItem(tr("Write to a folder"), DeliverModeName(TDeliverMode::Folder));
    cmbDeliverMode->addItem(tr("Save as drafts"), DeliverModeName(TDeliverMode::Drafts));
    cmbDeliverMode->setAccessibleName(tr("Deliver"));
    cmbDeliverMode->setToolTip(tr("Send each message, write it as an .eml file into a folder, or save it "
                                              "in the Drafts folder of the IMAP account set in Setup."));
    rows->addWidget(captionLabel(tr("&Deliver"), box, cmbDeliverMode));
    rows->addWidget(cmbDeliverMode);
    deDeliverFolder = new TPathEdit(box);
    deDeliverFolder->setObjectName(QStringLiteral("deDeliverFolder"));
    deDeliverFolder->setAccessibleName(tr("Folder to write the messages to"));
    deDeliverFolder->edit()->setPlaceholderText(tr("folder"));
    deDeliverFolder->setToolTip(tr("The folder each message is written to, as ROW-ADDRESS.eml."));
    rows->addWidget(deDeliverFolder);
    connect(deDeliverFolder, &TPathEdit::browseClicked, this, [this] {
        guarded([this] {
            // An empty answer means the dialog was cancelled, and the folder already entered
            // stays.
            const QString folder = AskFolder(this, deDeliverFolder->text());
            if (!folder.isEmpty())
                deDeliverFolder->setText(folder);
        });
    });
    // Connected after the entries are added and the folder field exists: the first addItem() moves
    // the index from -1 to 0 and would otherwise call this with no folder field to show or hide.
    connect(cmbDeliverMode, &QComboBox::currentIndexChanged, this,
            [this] { deDeliverFolder->setVisible(deliverMode() == TDeliverMode::Folder); });
    // Matches the entry selected at this point, Send; from here on the connection keeps it in
    // step.
    deDeliverFolder->setVisible(false);
    return box;
}

void TfmMain::setDeliverMode(TDeliverMode mode)
{
    // findData() gives -1 for a name that is not listed, and max() turns that into 0, the Send
    // entry; Drafts, for example, gives 2. A changed index also fires the signal that shows or
    // hides the folder field.
    cmbDeliverMode->setCurrentIndex(std::max(0, cmbDeliverMode->findData(DeliverModeName(mode))));
}

TDeliverMode TfmMain::deliverMode() const
{
    // Reads back the name stored with the entry. A name that cannot be matched falls back to Send.
    return DeliverModeFromName(cmbDeliverMode->currentData().toString()).value_or(TDeliverMode::Send);
}

// Has to run after the hooks are assigned, because the visibility set at the end depends on which
// of them are filled.
void TfmMain::createMenu()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *setup = file->addAction(tr("&Setup"));
    setup->setObjectName(QStringLiteral("mnuSetup"));
    connect(setup, &QAction::triggered, this, [this] { guarded([this] { mnuSetupClick(); }); });
    file->addSeparator();
    QAction *exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &TfmMain::actExitExecute);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *guide = help->addAction(tr("User &guide"));
    guide->setObjectName(QStringLiteral("mnuUserGuide"));
    connect(guide, &QAction::triggered, this, [this] { guarded([this] { mnuUserGuideClick(); }); });
    QAction *updates = help->addAction(tr("Check for updates"));
    updates->setObjectName(QStringLiteral("mnuCheckForUpdates"));
    connect(updates, &QAction::triggered, this, [this] { guarded([this] { mnuCheckForUpdatesClick(); }); });
    QAction *about = help->addAction(tr("A&bout"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { guarded([this] { mnuAboutClick(); }); });

    // A command whose window this build does not have stays out of sight.
    setup->setVisible(bool(FHooks.runSetup));
    guide->setVisible(bool(FHooks.createHelpWindow));
    updates->setVisible(bool(FHooks.openUpdateCheck));
    about->setVisible(bool(FHooks.openAbout));
    // A Help menu with none of its three entries left would open empty, so it is hidden as a
    // whole; one visible entry is enough to keep it.
    help->menuAction()->setVisible(guide->isVisible() || updates->isVisible() || about->isVisible());
}

// Runs a handler and shows its exception as a message, then returns normally. What the handler had
// done before it threw stays done, and the caller goes on with its next statement; startSend() and
// closeEvent() rely on that when settings cannot be stored.
void TfmMain::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const TarvoloError &e) {
        // This type comes first so that its own message is shown as it is, without the conversion
        // from what().
        ShowErrorMessage(this, e.message());
    } catch (const std::exception &e) {
        ShowErrorMessage(this, QString::fromUtf8(e.what()));
    }
}

// Picks the folder a browse dialog opens in. If the remembered file still exists, its folder is
// used, so an existing C:/lists/a.csv gives C:/lists. Otherwise it is the folder of the last file
// picked in this session.
QString TfmMain::dialogStartDir(const QString &rememberedFile) const
{
    const QFileInfo info(rememberedFile);
    if (!rememberedFile.isEmpty() && info.isFile())
        return info.absolutePath();
    return FLastDialogFolder;
}

// Reads the column names of a list into the column box and the filter panel, and returns the
// column taken for the addresses. That index may lie outside the list, so OpenListFile() checks
// it; showEvent() and showJob() ignore it and restore a choice of their own. A file that cannot be
// read throws.
int TfmMain::fillColumns(const QString &path)
{
    // Noted before the reading starts, so a path that fails is not read again, with the same
    // message, each time the field is left.
    FColumnsOfList = path;
    // Emptied before the reading, so that a failure cannot leave the former list's columns on
    // offer for the new path.
    cmbSelectColumn->clear();
    // A list of a million rows takes a second or more to read: the window
    // keeps painting meanwhile.
    const TListColumns columns = RunBusy([&path] { return ReadListColumns(path); });
    cmbSelectColumn->addItems(columns.names);
    sepDatasetFilter->SetItems(columns.names);
    orderTabs();
    return columns.emailColIndex;
}

void TfmMain::orderTabs()
{
    // Controls the filter builder makes later would otherwise come after the
    // buttons: Tab follows the window as it is seen, top to bottom, then the
    // buttons on the right.
    QList<QWidget *> chain;
    chain << deSelectMailingList->edit() << deSelectMailingList->browseButton() << cmbSelectColumn
          << btnValidateEmailAddr << deSelectEmailTemplate->edit() << deSelectEmailTemplate->browseButton()
          << deTextMacrosFolder->edit() << deTextMacrosFolder->browseButton() << edtEmailMsgSubject << edtEmailCc
          << edtEmailBcc << edtEmailReplyTo;
    for (const char *name : {"lblAttAdd", "lblAttAddMacros", "lblAttRemoveSelected", "lblAttRemoveAll"})
        chain << findChild<QWidget *>(QString::fromLatin1(name));
    chain << jflEmailAtt << ckgbFilterData;
    // The filter panel's controls are not known by name here, so they are collected afresh on each
    // call, and only those that accept Tab are taken.
    for (QWidget *w : sepDatasetFilter->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    for (const char *name : {"btTemplatePreview", "btLivePreview", "btCheckJob", "btSendEmail"})
        chain << findChild<QWidget *>(QString::fromLatin1(name));
    chain << cmbDeliverMode << deDeliverFolder->edit() << deDeliverFolder->browseButton()
          << findChild<QWidget *>(QStringLiteral("btExit"));
    // findChild() gives null for a name it does not find; such gaps are dropped so that the
    // neighbours are linked directly.
    chain.removeAll(nullptr);
    // Each call links one pair, and the pairs must follow the order of the chain because each
    // builds on the one before: A, B, C gives (A, B), then (B, C).
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void TfmMain::deSelectMailingListButtonClick()
{
    // The last argument is false for a single file and true for the attachments, where several may
    // be picked. An empty result means the dialog was cancelled.
    const QStringList chosen = AskOpenFiles(this, dialogStartDir(FListDataFile), tr(kListFilter), false);
    if (chosen.isEmpty())
        return;
    OpenListFile(chosen.first());
}

// editingFinished comes on Enter and again when the field loses focus. Comparing with
// FColumnsOfList makes the second one harmless: Enter reads the list, and the Tab after it finds
// the same path and stops.
void TfmMain::deSelectMailingListEdited()
{
    const QString path = deSelectMailingList->text().trimmed();
    // refuseNonList() stands last because it may show a message and clear the columns, which must
    // not happen for an empty or unchanged path.
    if (path.isEmpty() || path == FColumnsOfList || refuseNonList(path))
        return;
    OpenListFile(path);
}

// The common way in for a picked and for a typed path. The path is shown before the list is read,
// so after a failed read the user still sees which file was meant.
void TfmMain::OpenListFile(const QString &path)
{
    FColumnsOfList = path;
    FLastDialogFolder = QFileInfo(path).absolutePath();
    deSelectMailingList->setText(path);
    const int col = fillColumns(path);
    // Takes the detected column if it exists, otherwise the first. With 5 columns, 2 selects index
    // 2, while -1 or 7 selects 0; a list without columns is left with nothing selected.
    if (cmbSelectColumn->count() > 0)
        cmbSelectColumn->setCurrentIndex(col >= 0 && col < cmbSelectColumn->count() ? col : 0);
}

void TfmMain::deSelectEmailTemplateButtonClick()
{
    const QStringList chosen = AskOpenFiles(this, dialogStartDir(FEmailTemplateFile), tr(kTemplateFilter), false);
    if (chosen.isEmpty())
        return;
    FLastDialogFolder = QFileInfo(chosen.first()).absolutePath();
    deSelectEmailTemplate->setText(chosen.first());
}

void TfmMain::deTextMacrosFolderButtonClick()
{
    const QString folder = AskFolder(this, deTextMacrosFolder->text());
    if (!folder.isEmpty())
        deTextMacrosFolder->setText(folder);
}

void TfmMain::lblAttAddClick()
{
    const QStringList chosen = AskOpenFiles(this, FLastDialogFolder, tr(kAttachmentFilter), true);
    if (chosen.isEmpty())
        return;
    // Only the first file's folder is remembered; files picked together in one dialog come from
    // the same folder.
    FLastDialogFolder = QFileInfo(chosen.first()).absolutePath();
    jflEmailAtt->AddFiles(chosen);
}

// Asks for an attachment path that may hold macros. The widgets are children of the dialog on the
// stack, so they disappear with it and the path must be read before the method returns.
void TfmMain::lblAttAddMacrosClick()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Add with macros"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *caption = new QLabel(tr("The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or "
                                  "[%COL_6%].\nA path that is not full is taken from the list's folder."),
                               &dialog);
    layout->addWidget(caption);
    auto *path = new TPathEdit(&dialog);
    path->setObjectName(QStringLiteral("edtAttMacros"));
    path->setAccessibleName(tr("Attachment path with macros"));
    layout->addWidget(path);
    // Browsing puts the path of a real file into the field, replacing what was typed, as a
    // starting point in which parts can be exchanged for macros. The dialog is the context object,
    // so the connection ends with the local variables the lambda refers to.
    connect(path, &TPathEdit::browseClicked, &dialog, [&] {
        const QStringList chosen = AskOpenFiles(&dialog, FLastDialogFolder, tr(kAttachmentFilter), false);
        if (!chosen.isEmpty())
            path->setText(chosen.first());
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(520, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The text is added as written, with its macros still in it; only spaces at the ends are
    // removed.
    jflEmailAtt->AddFiles({path->text().trimmed()});
}

void TfmMain::lblAttRemoveSelectedClick() { jflEmailAtt->RemoveFirstSelected(); }

void TfmMain::lblAttRemoveAllClick() { jflEmailAtt->clear(); }

// Like the other check methods, it returns true when the command may go on and shows its own
// message before it returns false, so callers simply stop.
bool TfmMain::checkListChosen()
{
    if (deSelectMailingList->text().isEmpty()) {
        ShowMessage(this, tr(kNoListMessage));
        return false;
    }
    return !refuseNonList(deSelectMailingList->text());
}

// Returns true when the file is refused, the opposite sense of the check methods. An empty problem
// text means the path is accepted and nothing is changed.
bool TfmMain::refuseNonList(const QString &path)
{
    const QString problem = ListDataFileProblem(path);
    if (problem.isEmpty())
        return false;
    // Forgetting the path lets the same one be tried again: deSelectMailingListEdited() would
    // otherwise take it for a list already read. The columns go too, as they belonged to another
    // file.
    FColumnsOfList.clear();
    cmbSelectColumn->clear();
    ShowMessage(this, problem);
    return true;
}

bool TfmMain::checkFilterColumnChosen()
{
    // A column missing in the filter matters only while the filter is ticked; an unticked one
    // passes in whatever state it is.
    if (!ckgbFilterData->isChecked() || !sepDatasetFilter->FieldMissing())
        return true;
    ShowMessage(this, tr(kNoFilterColumnMessage));
    return false;
}

// Tests what the chosen mode needs: drafts need an IMAP server, a folder needs its path and a
// sender address, and plain sending needs nothing from here. It reads the settings as well as the
// fields, so Setup may be where the user has to go.
bool TfmMain::checkDeliverFolderChosen()
{
    if (deliverMode() == TDeliverMode::Drafts && FSettings.FEmailSvr.SvrImap.Server.trimmed().isEmpty()) {
        ShowMessage(this, tr("Saving drafts needs the IMAP account: fill it in in Setup."));
        return false;
    }
    if (deliverMode() != TDeliverMode::Folder)
        return true;
    if (deDeliverFolder->text().trimmed().isEmpty()) {
        ShowMessage(this, tr(kNoDeliverFolderMessage));
        return false;
    }
    if (FSettings.FEmailSvr.SvrUserName.trimmed().isEmpty()) {
        ShowMessage(this, tr(kNoSenderMessage));
        return false;
    }
    return true;
}

bool TfmMain::checkTemplateChosen()
{
    if (!deSelectEmailTemplate->text().isEmpty())
        return true;
    ShowMessage(this, tr(kNoTemplateMessage));
    return false;
}

// Takes one snapshot of the fields for whichever job kind the caller builds. The copy addresses
// and the delivery folder are trimmed, the subject is kept as typed, and EmailColIndex is -1 when
// no column is selected.
TJobInputs TfmMain::jobInputs() const
{
    TJobInputs in;
    in.ListDataFile = deSelectMailingList->text();
    in.EmailColIndex = cmbSelectColumn->currentIndex();
    in.EmailTemplateFile = deSelectEmailTemplate->text();
    in.EmailSubject = edtEmailMsgSubject->text();
    in.TextFileFolder = deTextMacrosFolder->text();
    in.Attachments = jflEmailAtt->Paths();
    in.EmailCc = edtEmailCc->text().trimmed();
    in.EmailBcc = edtEmailBcc->text().trimmed();
    in.EmailReplyTo = edtEmailReplyTo->text().trimmed();
    in.FilterEnabled = ckgbFilterData->isChecked();
    // The panel may still hold conditions while the group is unticked; they are left out, so that
    // an inactive filter cannot reach the job.
    if (in.FilterEnabled)
        sepDatasetFilter->GetSelection(&in.FilterLines);
    in.DeliverMode = deliverMode();
    in.DeliverFolder = deDeliverFolder->text().trimmed();
    return in;
}

// Goes from the cheap field checks to the job check and then to the question about earlier runs,
// and each of them can stop the send. Nothing is journalled or opened until startSend().
void TfmMain::actSendEmailExecute()
{
    if (!checkListChosen() || !checkTemplateChosen() || !checkFilterColumnChosen())
        return;
    TEmailerSetup job = BuildEmailerSetup(TJobKind::SendEmail, jobInputs(), FSettings.FEmailSvr);
    if (!checkDeliverFolderChosen())
        return;
    // The hook is optional: without one the send goes on unchecked, with one a false answer ends
    // it quietly, as the user has just decided.
    if (FHooks.confirmJobBeforeSend && !FHooks.confirmJobBeforeSend(this, job))
        return;
    // Every send keeps a journal. A job an earlier run left unfinished may be
    // resumed in its own, after asking; one it finished is sent again only
    // when the user says so.
    job.JournalFingerprint = JobFingerprint(job);
    if (const std::optional<TEarlierRun> earlier = FindLatestRun(JournalFolder(), job.JournalFingerprint)) {
        if (earlier->info.finished) {
            // No is the default, so that Enter alone does not send a finished job a second time.
            // After Yes the job has no journal file yet, and startSend() gives it a new one.
            if (!FHooks.askYesNo(this, SentRunQuestionText(*earlier), false))
                return;
        } else {
            // Offers the check box only if the earlier run left contacts in doubt; after the call
            // the same variable holds the user's choice.
            bool resendUnconfirmed = !earlier->summary.unconfirmed.isEmpty();
            switch (FHooks.askResume(this, ResumeQuestionText(*earlier), resendUnconfirmed,
                                     job.DeliverMode == TDeliverMode::Folder)) {
            case THooks::ResumeAnswer::Cancel:
                return;
            case THooks::ResumeAnswer::SendToTheRest:
                // Continuing means writing on in the old journal: the path and the resume flag go
                // together, and a path set here keeps startSend() from making a new one.
                job.JournalFile = earlier->journalPath;
                job.JournalResume = true;
                job.JournalResendUnconfirmed = resendUnconfirmed;
                break;
            case THooks::ResumeAnswer::SendToEveryone:
                // Nothing to set: the journal path stays empty, so startSend() starts a fresh
                // journal and the earlier run is not continued.
                break;
            }
        }
    }
    startSend(job);
}

// The last step shared by a new send and one resumed at start-up. The job comes by value because
// the overwrite, resend and journal fields are still filled in here, without touching the caller's
// copy.
void TfmMain::startSend(TEmailerSetup job)
{
    // A file already in the folder is replaced only when the user says so.
    if (job.DeliverMode == TDeliverMode::Folder) {
        const QStringList existing = RunBusy([&job] { return ExistingMessageFiles(job); });
        if (!existing.isEmpty()) {
            if (!FHooks.askYesNo(this, ExistingMessageFilesText(existing, job.DeliverFolder) +
                                           tr("\n\nReplace them?"),
                                 false))
                return;
            // Set only after an explicit Yes. If no files were in the way, the flag stays as the
            // job was built.
            job.DeliverOverwrite = true;
        }
    }
    // A file is written whole or not at all: one the earlier run may not
    // have finished is written again.
    if (job.DeliverMode == TDeliverMode::Folder && job.JournalResume)
        job.JournalResendUnconfirmed = true;
    if (job.JournalFile.isEmpty())
        job.JournalFile = NewJournalPath(JournalFolder(), job, QDateTime::currentDateTime());
    // A store that cannot be written is reported; the journal still guards
    // the contacts, so the send goes on.
    guarded([this] { saveSettings(); });
    FHooks.openSendWindow(this, FSettings.FEmailSvr, job);
}

// Called from a zero timer after the first show, so the question appears over a finished window.
// It follows the steps of a normal send but takes the journal from the stopped run instead of
// searching for one.
void TfmMain::offerUnfinishedRun()
{
    const std::optional<TEarlierRun> run = FindRunToOfferAtStart(JournalFolder());
    if (!run)
        return;
    if (!FHooks.askYesNo(this, StoppedRunQuestionText(*run), true)) {
        // Only No to this question dismisses the run. Leaving at one of the later checks returns
        // without dismissing it.
        DismissRunAtStart(*run);
        return;
    }
    // The fields must be filled before the next steps, since both checkDeliverFolderChosen() and
    // jobInputs() read the job from the widgets.
    showJob(run->info);
    if (!checkDeliverFolderChosen())
        return;
    TEmailerSetup job = BuildEmailerSetup(TJobKind::SendEmail, jobInputs(), FSettings.FEmailSvr);
    // Its rows are those of the list as that run filtered it.
    job.ListDataFilterCondition = run->info.filter;
    if (FHooks.confirmJobBeforeSend && !FHooks.confirmJobBeforeSend(this, job))
        return;
    // Taken only after the filter of that run is in place, so it is computed from the job as it
    // will be sent.
    job.JournalFingerprint = JobFingerprint(job);
    job.JournalFile = run->journalPath;
    job.JournalResume = true;
    startSend(job);
}

// Puts a journalled job into the fields, replacing what is there. It reports no errors: a list
// that is gone or unreadable just leaves the column box empty.
void TfmMain::showJob(const TJournalJobInfo &info)
{
    deSelectMailingList->setText(info.listFile);
    // Cleared here as well as in fillColumns(), which is not reached when the file no longer
    // exists; the old columns must not stay beside the new path.
    cmbSelectColumn->clear();
    if (QFileInfo(info.listFile).isFile()) {
        try {
            fillColumns(info.listFile);
        } catch (const std::exception &) {
            // The send says what is wrong with the list.
        }
    }
    // The journal holds a column number, which may not fit the list any more. With 3 columns, 2 is
    // selected, while 4 gives -1, nothing selected; so does any number when the list could not be
    // read.
    cmbSelectColumn->setCurrentIndex(info.emailColumn < cmbSelectColumn->count() ? info.emailColumn : -1);
    deSelectEmailTemplate->setText(info.templateFile);
    edtEmailMsgSubject->setText(info.subject);
    deTextMacrosFolder->setText(info.textFolder);
    // AddFiles() adds to what is there, so the present attachments have to go first.
    jflEmailAtt->clear();
    jflEmailAtt->AddFiles(info.attachments);
    // The filter panel does not show the run's filter; offerUnfinishedRun() puts that condition
    // directly into the job.
    ckgbFilterData->setChecked(false);
    setDeliverMode(info.deliverMode);
    if (info.deliverMode == TDeliverMode::Folder)
        deDeliverFolder->setText(info.deliverFolder);
}

// Builds the same kind of job as a send, so that the check looks at what would be sent. It does
// not ask about the delivery folder and touches no journal.
void TfmMain::actCheckJobExecute()
{
    if (!checkListChosen() || !checkTemplateChosen() || !checkFilterColumnChosen())
        return;
    FHooks.openJobCheck(this, BuildEmailerSetup(TJobKind::SendEmail, jobInputs(), FSettings.FEmailSvr));
}

// Goes through closeEvent(), so leaving by the menu or the button saves the settings just as the
// window's close button does.
void TfmMain::actExitExecute() { close(); }

// Needs only a template. The hook still wants a row count, but without live rows it has no meaning
// here and is not looked at.
void TfmMain::actTemplatePreviewExecute()
{
    if (!checkTemplateChosen())
        return;
    const TEmailerSetup job = BuildEmailerSetup(TJobKind::TemplatePreview, jobInputs(), FSettings.FEmailSvr);
    int rowCount = 0;
    std::unique_ptr<QDialog> preview = FHooks.createPreview(this, job, false, rowCount);
    showPreview(*preview);
}

void TfmMain::actLivePreviewExecute()
{
    if (!checkListChosen() || !checkTemplateChosen() || !checkFilterColumnChosen())
        return;
    const TEmailerSetup job = BuildEmailerSetup(TJobKind::LivePreview, jobInputs(), FSettings.FEmailSvr);
    int rowCount = 0;
    std::unique_ptr<QDialog> preview = FHooks.createPreview(this, job, true, rowCount);
    // The dialog is already built, though never shown, when the count is known. It is destroyed
    // before the message appears.
    if (rowCount <= 0) {
        preview.reset();
        ShowMessage(this, tr(kNoRowsMessage));
        return;
    }
    showPreview(*preview);
}

// Opens the preview where it was last left. The position and size are read again after exec() and
// written through the reference into FSettings, so they reach the store with the next
// saveSettings().
void TfmMain::showPreview(QDialog &preview)
{
    TLastUsed &lu = FSettings.FLastUsed;
    // resize() keeps to the window's size limits, so all zeros give its smallest size.
    preview.move(lu.PrvWinX, lu.PrvWinY);
    preview.resize(lu.PrvWinW, lu.PrvWinH);
    // Remembered on another screen, or never: it opens on this one.
    if (lu.PrvWinW <= 0 || lu.PrvWinH <= 0)
        CentreOn(&preview, this);
    preview.exec();
    lu.PrvWinX = preview.x();
    lu.PrvWinY = preview.y();
    lu.PrvWinW = preview.width();
    lu.PrvWinH = preview.height();
}

void TfmMain::btnValidateEmailAddrClick()
{
    if (!checkListChosen())
        return;
    // The path also becomes the remembered list file, from whose folder the next browse dialog
    // starts.
    FListDataFile = deSelectMailingList->text();
    FListEmailAddrColumnIndex = cmbSelectColumn->currentIndex();
    FHooks.openValidationWindow(FListDataFile, FListEmailAddrColumnIndex);
}

void TfmMain::mnuSetupClick()
{
    // The dialog works on a copy, so Cancel leaves the server settings in use untouched.
    TEmailSvr edited = FSettings.FEmailSvr;
    if (!FHooks.runSetup(this, edited))
        return;
    FSettings.FEmailSvr = edited;
    // Stores the fields of the main window too, not just the server. If the store cannot be
    // written, the caller's guard reports it and the new server data stays in force for this
    // session.
    saveSettings();
}

// Keeps to one manual window: an open one is brought forward, and the hook is called only if none
// is found.
void TfmMain::mnuUserGuideClick()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == kHelpWindowName) {
            w->show();
            // A minimised window would stay in the task bar with raise() alone; it is restored
            // first, then raised and given the focus.
            w->showNormal();
            w->raise();
            w->activateWindow();
            return;
        }
    }
    QWidget *help = FHooks.createHelpWindow();
    help->show();
}

void TfmMain::mnuCheckForUpdatesClick() { FHooks.openUpdateCheck(this); }

void TfmMain::mnuAboutClick() { FHooks.openAbout(this); }

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once. Filling the fields again would overwrite what the user
    // has typed since, so all the rest happens on the first show only.
    if (FShownOnce)
        return;
    FShownOnce = true;
    const TLastUsed &lu = FSettings.FLastUsed;
    deSelectMailingList->setText(lu.FListDataFile);
    if (!lu.FListDataFile.isEmpty() && QFileInfo(lu.FListDataFile).isFile()) {
        try {
            fillColumns(lu.FListDataFile);
        } catch (const std::exception &) {
            // A remembered list that cannot be read any more is not worth a message at start-up.
        }
    }
    // The column is remembered by name because its place in the file may change: if "Email" moved
    // from index 2 to 4, index 4 is selected. An empty or vanished name gives -1, so the user has
    // to choose.
    cmbSelectColumn->setCurrentIndex(lu.FListEmailColName.isEmpty() ? -1 : cmbSelectColumn->findText(lu.FListEmailColName));
    deSelectEmailTemplate->setText(lu.FEmailTemplateFile);
    edtEmailMsgSubject->setText(lu.FEmailSubject);
    edtEmailCc->setText(lu.FEmailCc);
    edtEmailBcc->setText(lu.FEmailBcc);
    edtEmailReplyTo->setText(lu.FEmailReplyTo);
    deTextMacrosFolder->setText(lu.FTextMacrosFolder);
    jflEmailAtt->clear();
    jflEmailAtt->AddFiles(lu.FEmailAttachmentList);
    ckgbFilterData->setChecked(false);
    // A stored mode that is empty or unknown becomes Send. The folder field is shown or hidden by
    // the change of index this may cause.
    setDeliverMode(DeliverModeFromName(lu.FDeliverMode).value_or(TDeliverMode::Send));
    deDeliverFolder->setText(lu.FDeliverFolder);
    // Asked once the window is up, with the job it names shown in it.
    QTimer::singleShot(0, this, [this] { guarded([this] { offerUnfinishedRun(); }); });
    // Said once the window is up, not silently sent without a password.
    if (StoredPasswordUnreadable(*jaini))
        QTimer::singleShot(0, this, [this] {
            ShowMessage(this, tr("The stored SMTP password could not be read: its key file %1 is missing "
                                 "or cannot be used. Enter the password again in File > Setup; until "
                                 "then the stored one is kept as it is.")
                                  .arg(jaini->KeyFileName()));
        });
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never refused: a store that cannot be written is reported,
    // and the window goes anyway.
    guarded([this] { saveSettings(); });
    event->accept();
    // The manual goes with the application.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == kHelpWindowName)
            w->close();
}

// Gathers the fields, the window position, the newest token and the server's size limit into
// FSettings, then writes it all at once. It is called on closing, before each send, after Setup
// and when a token is renewed; failures are left to the caller's guard.
void TfmMain::saveSettings()
{
    TLastUsed &lu = FSettings.FLastUsed;
    lu.FListDataFile = deSelectMailingList->text();
    // An empty name stands for no selection, which showEvent() turns back into -1.
    lu.FListEmailColName = cmbSelectColumn->currentIndex() >= 0 ? cmbSelectColumn->currentText() : QString();
    lu.FEmailTemplateFile = deSelectEmailTemplate->text();
    lu.FEmailSubject = edtEmailMsgSubject->text();
    lu.FEmailCc = edtEmailCc->text();
    lu.FEmailBcc = edtEmailBcc->text();
    lu.FEmailReplyTo = edtEmailReplyTo->text();
    lu.FTextMacrosFolder = deTextMacrosFolder->text();
    lu.FEmailAttachmentList = jflEmailAtt->Paths();
    lu.FDeliverMode = DeliverModeName(deliverMode());
    lu.FDeliverFolder = deDeliverFolder->text();
    // x() and y() include the window frame, as does move() in the constructor, so the window does
    // not creep by the height of its title bar from one start to the next.
    lu.WinX = x();
    lu.WinY = y();
    TSvrOAuth &oauth = FSettings.FEmailSvr.SvrOAuth;
    // A renewal during this session may have brought a newer token than the one in FSettings. It
    // has to be fetched before the write below, or the outdated one would be stored again.
    oauth.RefreshToken = NewestRefreshToken(oauth.RefreshToken);
    FSettings.FSizeLimitServer = ServerSizeLimitKey(FSettings.FEmailSvr);
    // Kept together with the server it belongs to; 0 stands for a limit that is not known. The
    // constructor hands the pair back at the next start if nothing newer is known by then.
    FSettings.FSizeLimit = KnownServerSizeLimit(FSettings.FSizeLimitServer);
    SaveSettings(*jaini, FSettings);
}
