/*
 * Asks a server for the latest version in a background task and shows how it compares with the
 * installed one. The first show starts a timer, the timer starts the task, and the task sends back
 * one record. The monitor's two signals carry on from there: the message stores the answer in two
 * fields, and the end of the task displays it. Closing or destroying the dialog goes through
 * FormClose, which stops the timer and lets go of the task after a short wait at most.
 */
#include "ui/uChkUpdate.h"

#include "ui/TaskParking.h"
#include "ui/UiUtil.h"
#include "util/HttpGet.h"
#include "util/ProductInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr quint16 MSG_UPDCHK_RESULT = 1; // the task's only message
// Limits, in milliseconds, how long closing the dialog may hold up the UI thread for a task about
// to end.
constexpr int kCloseWaitMs = 100;

// Carries the answer from the task to the dialog. succeeded stays false unless HttpGet reports
// otherwise.
struct UpdateCheckResult {
    bool succeeded = false;
    QString response;
};

} // namespace

// Fills in the program's own address and key; the other constructor lets a caller choose them and
// the delay.
TfmChkUpdate::TfmChkUpdate(QWidget *parent) : TfmChkUpdate(parent, UpdateCheckUrl, UpdateCheckAppKey) {}

TfmChkUpdate::TfmChkUpdate(QWidget *parent, const QString &updateCheckUrl, const QString &appKey, int delayMs)
    : QDialog(parent), FUrl(updateCheckUrl), FAppKey(appKey)
{
    setObjectName(QStringLiteral("fmChkUpdate"));
    KeepWindowRules();
    setWindowTitle(tr("Software update check"));
    SetFixedDialogFrame(this);
    SetBackground(this, Qt::white);

    // Connected before a task exists, so neither signal can come ahead of its handler.
    FMonitor = new TaskEventMonitor(this);
    connect(FMonitor, &TaskEventMonitor::taskMessage, this, &TfmChkUpdate::taskMessage);
    connect(FMonitor, &TaskEventMonitor::taskTerminated, this, &TfmChkUpdate::taskTerminated);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(77, 79);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/PngImage_1.png")).scaled(77, 79, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto *Label7 = new QLabel(QStringLiteral("Tarvolo Home Edition"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    QFont titleFont = Label7->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    Label7->setFont(titleFont);
    auto *Label4 = new QLabel(tr("Your version:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    auto *Label5 = new QLabel(tr("Latest version:"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    lblVer_Installed = new QLabel(QStringLiteral("[]"), this);
    lblVer_Installed->setObjectName(QStringLiteral("lblVer_Installed"));
    lblVer_Website = new QLabel(QStringLiteral("[]"), this);
    lblVer_Website->setObjectName(QStringLiteral("lblVer_Website"));
    // The answer comes from the network: never read it as markup.
    lblVer_Website->setTextFormat(Qt::PlainText);

    HtLabel1 = new QLabel(QStringLiteral("[Update check result text]"), this);
    HtLabel1->setObjectName(QStringLiteral("HtLabel1"));
    // Rich text is needed for the link. Only the dialog's own texts may go in here; the server's
    // answer belongs in the plain label above.
    HtLabel1->setTextFormat(Qt::RichText);
    HtLabel1->setWordWrap(true);
    HtLabel1->setFixedSize(316, 47);
    HtLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HtLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QFont resultFont = HtLabel1->font();
    resultFont.setPixelSize(12);
    HtLabel1->setFont(resultFont);
    HtLabel1->hide();
    connect(HtLabel1, &QLabel::linkActivated, this, &TfmChkUpdate::HtLabel1UrlClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(delayMs);
    connect(Timer1, &QTimer::timeout, this, &TfmChkUpdate::Timer1Timer);

    auto *versions = new QGridLayout;
    versions->addWidget(Label7, 0, 0, 1, 2);
    versions->addWidget(Label4, 1, 0);
    versions->addWidget(lblVer_Installed, 1, 1);
    versions->addWidget(Label5, 2, 0);
    versions->addWidget(lblVer_Website, 2, 1);
    versions->setColumnStretch(1, 1);
    versions->setRowStretch(3, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(versions, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addLayout(top);
    layout->addWidget(HtLabel1);

    setFixedSize(QSize(340, 145).expandedTo(sizeHint()));
}

// Covers a dialog destroyed without being closed first. After done has run, FormClose finds no
// task left and returns early.
TfmChkUpdate::~TfmChkUpdate() { FormClose(); }

void TfmChkUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again; the flag keeps the check to one
    // run for each dialog object.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// Accepting, rejecting and the title bar's close button all lead here, so the task is released
// before the dialog closes.
void TfmChkUpdate::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmChkUpdate::FormShow()
{
    lblVer_Installed->setText(InstalledVersion);
    lblVer_Website->setText(tr("checking.."));
    Timer1->start();
}

void TfmChkUpdate::Timer1Timer()
{
    // A QTimer repeats by default; stopping it here makes it fire once, so only one task is
    // started.
    Timer1->stop();
    DoUpdateCheck();
}

void TfmChkUpdate::DoUpdateCheck()
{
    // Local copies for the routine to capture by value: the task can outlive the dialog, so it
    // must not read the members through this.
    const QString url = FUrl;
    const QString key = FAppKey;
    FOTC = TaskControl::createRoutine(
        [url, key](TaskContext &ctx) {
            UpdateCheckResult result;
            // The callback lets the request ask whether the dialog wants it to stop. After a stop
            // request the result is not sent, as nobody is left to show it.
            result.succeeded = HttpGet(url, key, result.response, [&ctx] { return ctx.stopRequested(); });
            if (!ctx.stopRequested())
                ctx.send(MSG_UPDCHK_RESULT, TaskValue::fromRecord(result));
        },
        QStringLiteral("DoUpdateCheckTask"));
    // FOTC is assigned before the task runs, because both handlers compare the sender with it.
    FOTC.monitorWith(*FMonitor).run();
}

void TfmChkUpdate::taskMessage(const TaskControl &task, const TaskMessage &message)
{
    if (!(task == FOTC) || message.id != MSG_UPDCHK_RESULT)
        return;
    const auto result = message.value.record<UpdateCheckResult>();
    UpdateCheckSucceeded = result.succeeded;
    UpdateCheckResponse = result.response;
}

// Relies on the message having been handled before the task's end is reported: ShowResult reads
// only the stored fields.
void TfmChkUpdate::taskTerminated(const TaskControl &task)
{
    if (!(task == FOTC))
        return;
    ShowResult();
}

void TfmChkUpdate::ShowResult()
{
    QColor colour;
    QString text;
    // The outcome decides text and colour, and also whether the server's answer is shown at all:
    // on failure the version label reads "error" instead.
    switch (ClassifyUpdateCheck(UpdateCheckSucceeded, UpdateCheckResponse, InstalledVersion)) {
    case UpdateCheckOutcome::UpdateAvailable:
        lblVer_Website->setText(UpdateCheckResponse);
        colour = QColor(0, 0, 255);
        // The link's own target does not matter: a click opens the web site.
        text = tr("A software update is available. Download it from the Tarvolo "
                  "<a href=\"#website\" style=\"color:#0000ff\"><b>website</b></a>");
        break;
    case UpdateCheckOutcome::UpToDate:
        lblVer_Website->setText(UpdateCheckResponse);
        colour = QColor(0, 128, 64);
        text = tr("The installed version is up to date. There are no new updates available");
        break;
    case UpdateCheckOutcome::Failed:
        lblVer_Website->setText(tr("error"));
        colour = QColor(255, 0, 0);
        text = tr("An error occured when checking for updates.");
        break;
    }
    // The palette colours the text around the link; the link carries a colour in its own style.
    QPalette pal = HtLabel1->palette();
    pal.setColor(QPalette::WindowText, colour);
    HtLabel1->setPalette(pal);
    HtLabel1->setText(text);
    HtLabel1->show();
}

void TfmChkUpdate::HtLabel1UrlClick() { ShellOpen(WebSiteUrl); }

void TfmChkUpdate::FormClose()
{
    // The timer goes first, so that it cannot start a task after this one has been let go.
    Timer1->stop();
    if (!FOTC.isValid())
        return;
    // A request that ends within 30 ms of the stop is finished with here; one blocked for five
    // seconds is parked after about 100 ms.
    FOTC.stop();
    FOTC.waitFor(kCloseWaitMs);
    // A request that has not given up yet ends on its own, unobserved.
    if (!FOTC.isFinished())
        ParkUntilFinished(FOTC);
    // By now the task has ended or the parking list holds a handle of its own, so letting go of
    // this one does not wait for the network.
    FOTC = TaskControl();
}
