#include "ui/uEmailAddrValidate.h"

#include "lists/InvalidContactRemoval.h"
#include "platform/base/Error.h"
#include "ui/GradientProgressBar.h"
#include "ui/BusyWork.h"
#include "ui/UiUtil.h"
#include "ui/uMainControls.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 15);
    return l;
}

// "%.0n": a whole number with the user's thousands separator.
QString formatCount(std::int32_t n)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(n));
}

} // namespace

int TfmEmailAddrValidate::percentOf(std::int32_t part, std::int32_t whole)
{
    if (whole == 0)
        return 0;
    return static_cast<int>(std::trunc(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
}

TfmEmailAddrValidate::TfmEmailAddrValidate(QWidget *owner, const QString &listDataFile, int emailAddrCol)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FListDataFile(listDataFile), FEmailAddrCol(emailAddrCol)
{
    setObjectName(QStringLiteral("fmEmailAddrValidate"));
    setWindowTitle(QStringLiteral("Valid email address check"));
    setModal(true);
    setFixedSize(423, 378);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    mmoLog = new QPlainTextEdit(this);
    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setGeometry(12, 12, 399, 250);
    mmoLog->setReadOnly(true);
    mmoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    GroupBox2 = new QGroupBox(QStringLiteral("Results:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(12, 268, 399, 80);
    addLabel(GroupBox2, QStringLiteral("Label2"), QStringLiteral("Total contacts:"), 8, 18, 180);
    addLabel(GroupBox2, QStringLiteral("Label3"), QStringLiteral("Total email addresses validated:"), 8, 33, 180);
    addLabel(GroupBox2, QStringLiteral("Label4"), QStringLiteral("Total valid email addresses:"), 8, 48, 180);
    addLabel(GroupBox2, QStringLiteral("Label5"), QStringLiteral("Total invalid email addresses:"), 8, 63, 180);
    lblTotalContacts = addLabel(GroupBox2, QStringLiteral("lblTotalContacts"), QStringLiteral("0"), 190, 18, 70);
    lblTotalValidated = addLabel(GroupBox2, QStringLiteral("lblTotalValidated"), QStringLiteral("0"), 190, 33, 70);
    lblTotalValid = addLabel(GroupBox2, QStringLiteral("lblTotalValid"), QStringLiteral("0"), 190, 48, 70);
    TotalInvalid = addLabel(GroupBox2, QStringLiteral("TotalInvalid"), QStringLiteral("0"), 190, 63, 70);
    auto *Bevel1 = new QFrame(GroupBox2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(262, 16, 4, 58);
    addLabel(GroupBox2, QStringLiteral("Label1"), QStringLiteral("Progress"), 272, 18, 100);
    pbProgress = new QProgressBar(GroupBox2);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(272, 38, 117, 20);
    applyGradientStyle(pbProgress);

    auto *link = new TLinkLabel(QStringLiteral("Remove invalid contacts from list data file"), this, QColor(0, 0, 255));
    connect(link, &TLinkLabel::clicked, this, &TfmEmailAddrValidate::lblRmvInvalidContactsClick);
    lblRmvInvalidContacts = link;
    lblRmvInvalidContacts->setObjectName(QStringLiteral("lblRmvInvalidContacts"));
    lblRmvInvalidContacts->setGeometry(12, 356, 250, 15);
    lblRmvInvalidContacts->hide();

    btStart = new QPushButton(QStringLiteral("Start"), this);
    btStart->setObjectName(QStringLiteral("btStart"));
    btStart->setGeometry(267, 350, 70, 25);
    btStart->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(341, 350, 70, 25);
    btCancel->setAutoDefault(false);
    connect(btStart, &QPushButton::clicked, this, &TfmEmailAddrValidate::btStartClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEmailAddrValidate::btCancelClick);

    JvTimer1 = new QTimer(this);
    JvTimer1->setObjectName(QStringLiteral("JvTimer1"));
    JvTimer1->setInterval(500);
    connect(JvTimer1, &QTimer::timeout, this, &TfmEmailAddrValidate::JvTimer1Timer);

    oem1 = new TaskEventMonitor(this);
    oem1->setObjectName(QStringLiteral("oem1"));
    connect(oem1, &TaskEventMonitor::taskMessage, this, &TfmEmailAddrValidate::oem1TaskMessage);
    connect(oem1, &TaskEventMonitor::taskTerminated, this, &TfmEmailAddrValidate::oem1TaskTerminated);
}

TfmEmailAddrValidate::~TfmEmailAddrValidate()
{
    // Dropping the handle waits for the run, which ends after its current
    // row; the monitor goes with the window.
    if (FTask.isValid())
        EndEmailAddrValidation(FTask);
}

void TfmEmailAddrValidate::addLog(const QString &line) { mmoLog->appendPlainText(line); }

void TfmEmailAddrValidate::btStartClick()
{
    if (FBGProcessRunning)
        return;
    FBGProcessRunning = true;
    btStart->setEnabled(false);
    // Row indices of the run before would name other rows once this run
    // fills the list again, so no removal while it runs.
    lblRmvInvalidContacts->hide();
    JvTimer1->start();
    FCounters = TEmailAddrValidationMSGDATA();
    FListRows_InvalidEmailAddr.clear();
    // Taken before the run reads the file: an edit during the run counts.
    FListStamp = ListFileStamp::of(FListDataFile);
    FTask = StartEmailAddrValidation(*oem1, FListDataFile, FEmailAddrCol);
    FTask.invoke(QStringLiteral("DoValidate"));
}

void TfmEmailAddrValidate::btCancelClick()
{
    if (FBGProcessRunning) {
        EndEmailAddrValidation(FTask);
        return;
    }
    QDialog::reject();
}

void TfmEmailAddrValidate::reject() { btCancelClick(); }

void TfmEmailAddrValidate::closeEvent(QCloseEvent *event)
{
    // Closed by the title bar during a run: the run is asked to end, and the
    // window's end waits for it.
    if (FBGProcessRunning)
        EndEmailAddrValidation(FTask);
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TfmEmailAddrValidate::oem1TaskMessage(const TaskControl &, const TaskMessage &message)
{
    if (message.id == MSG_VALIDATE_ERROR) {
        addLog(message.value.holds<QString>() ? message.value.record<QString>() : QString());
        return;
    }
    if (message.value.holds<TEmailAddrValidationMSGDATA>())
        FCounters = message.value.record<TEmailAddrValidationMSGDATA>();
    switch (message.id) {
    case MSG_VALIDATE_START:
        addLog(QStringLiteral("Checking for valid email addresses in list data file %1, column %2..")
                   .arg(FListDataFile)
                   .arg(FEmailAddrCol + 1));
        break;
    case MSG_VALIDATE_INVALID:
        FListRows_InvalidEmailAddr.push_back(FCounters.TotalValidated - 1);
        addLog(QStringLiteral("Invalid email address found at row %1").arg(FCounters.TotalValidated));
        break;
    case MSG_VALIDATE_COMPLETE:
        addLog(QStringLiteral("Processing complete."));
        break;
    default:
        break;
    }
}

void TfmEmailAddrValidate::JvTimer1Timer() { ShowCounters(); }

void TfmEmailAddrValidate::ShowCounters()
{
    lblTotalContacts->setText(formatCount(FCounters.TotalEmailAddresses));
    lblTotalValidated->setText(formatCount(FCounters.TotalValidated));
    lblTotalValid->setText(formatCount(FCounters.TotalValid));
    pbProgress->setValue(percentOf(FCounters.TotalValidated, FCounters.TotalEmailAddresses));
    TotalInvalid->setText(QStringLiteral("%1 (%2%)")
                              .arg(formatCount(FCounters.TotalErrors))
                              .arg(percentOf(FCounters.TotalErrors, FCounters.TotalValidated)));
    GroupBox2->repaint();
}

void TfmEmailAddrValidate::oem1TaskTerminated(const TaskControl &task)
{
    if (!(task == FTask))
        return;
    btStart->setEnabled(true);
    JvTimer1->stop();
    ShowCounters();
    lblRmvInvalidContacts->setVisible(!FListRows_InvalidEmailAddr.empty());
    FBGProcessRunning = false;
    // An error that escaped the run ends it without a message; say it.
    const QString fatal = task.fatalError();
    if (!fatal.isEmpty())
        addLog(fatal);
}

void TfmEmailAddrValidate::lblRmvInvalidContactsClick()
{
    if (FBGProcessRunning || FListRows_InvalidEmailAddr.empty())
        return;
    // The rows found name other contacts once the list has been edited.
    const auto listChanged = [this] {
        try {
            CheckListFileUnchanged(FListDataFile, FListStamp);
            return false;
        } catch (const TarvoloError &e) {
            FListRows_InvalidEmailAddr.clear();
            lblRmvInvalidContacts->hide();
            ShowErrorMessage(this, e.message());
            return true;
        }
    };
    if (listChanged())
        return;
    const QString path = AskSaveFile(this, QStringLiteral("Select new file to save removed contacts"),
                                     QStringLiteral("Comma-separated values files (*.csv)|*.csv"),
                                     QStringLiteral("csv"), QStringLiteral("SaveDialog1"));
    if (path.isEmpty() || listChanged())
        return;
    try {
        // Rewriting a big list takes a while: the window keeps painting.
        RunBusy([&] { RemoveInvalidContacts(FListDataFile, FListRows_InvalidEmailAddr, path); });
    } catch (const TarvoloError &e) {
        ShowErrorMessage(this, e.message());
        return;
    }
    FListRows_InvalidEmailAddr.clear();
    lblRmvInvalidContacts->hide();
}
