/*
 * Checks one column of a list data file on a background task and turns the task's messages into a
 * log, running totals and a list of failed rows. Start resets the state, stamps the file and
 * launches the task; its messages update FCounters and the rows, while a half-second timer copies
 * the counters to the labels. A run ends in finishRun, either when the task terminates or at once
 * when the user stops it. The failed rows can then be removed from the list, as long as the file
 * still matches the stamp taken at the start.
 */
#include "ui/uEmailAddrValidate.h"

#include "lists/InvalidContactRemoval.h"
#include "platform/base/Error.h"
#include "platform/base/HeapRelease.h"
#include "ui/GradientProgressBar.h"
#include "ui/BusyWork.h"
#include "ui/TaskParking.h"
#include "ui/UiUtil.h"
#include "util/CountText.h"
#include "util/HomePath.h"
#include "ui/uMainControls.h"

#include <QFileInfo>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>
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
QString formatCount(std::int32_t n) { return CountText(n); }

} // namespace

int TfmEmailAddrValidate::percentOf(std::int32_t part, std::int32_t whole)
{
    // Both totals are zero until the first counters arrive; without this test 0 / 0 would give
    // NaN, which has no defined conversion to int.
    if (whole == 0)
        return 0;
    // 29 / 100 is stored slightly below 0.29, so times 100 it is just under 29 and truncates to
    // 28. Multiplying first would change such results.
    return static_cast<int>(std::trunc(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
}

TfmEmailAddrValidate::TfmEmailAddrValidate(QWidget *owner, const QString &listDataFile, int emailAddrCol)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FListDataFile(listDataFile), FEmailAddrCol(emailAddrCol)
{
    setObjectName(QStringLiteral("fmEmailAddrValidate"));
    setWindowTitle(tr("Valid email address check"));
    setModal(true);
    KeepWindowRules();
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    mmoLog = new QPlainTextEdit(this);
    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setGeometry(12, 12, 399, 250);
    mmoLog->setReadOnly(true);
    // A log of tens of thousands of lines keeps no undo steps for them.
    mmoLog->setUndoRedoEnabled(false);
    mmoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    GroupBox2 = new QGroupBox(tr("Results:"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // Columns as wide as their longest text in this font, at any scale.
    const QFontMetrics fm(GroupBox2->font());
    const QStringList captions{tr("Total contacts:"), tr("Total email addresses validated:"),
                               tr("Total valid email addresses:"), tr("Total invalid email addresses:")};
    int captionWidth = 0;
    for (const QString &c : captions)
        captionWidth = std::max(captionWidth, fm.horizontalAdvance(c) + 6);
    // Room for the largest 32-bit count followed by a percentage, the form TotalInvalid takes, so
    // the totals can grow during a run without being cut off.
    const int valueWidth = fm.horizontalAdvance(formatCount(INT32_MAX) + QStringLiteral(" (100%)")) + 6;
    const int lineHeight = std::max(15, fm.height() + 1);
    const int valueX = 8 + captionWidth;
    const int bevelX = valueX + valueWidth + 2;
    const int barX = bevelX + 10;
    // The bar keeps at least 117 pixels and a margin of 10. With barX at 300 the box grows to 427
    // and the bar is 117 wide; with barX at 250 the box stays at 399 and the bar gets 139.
    const int groupWidth = std::max(399, barX + 117 + 10);
    const int groupHeight = std::max(80, 18 + 4 * lineHeight + 4);
    // These names, the captions and values[] run in step by index, so a change of order must also
    // reach the four assignments after the loop.
    const char *captionNames[] = {"Label2", "Label3", "Label4", "Label5"};
    const char *valueNames[] = {"lblTotalContacts", "lblTotalValidated", "lblTotalValid", "TotalInvalid"};
    QLabel *values[4];
    for (int i = 0; i < 4; ++i) {
        QLabel *caption = addLabel(GroupBox2, QString::fromLatin1(captionNames[i]), captions[i], 8,
                                   18 + i * lineHeight, captionWidth);
        values[i] = addLabel(GroupBox2, QString::fromLatin1(valueNames[i]), QStringLiteral("0"), valueX,
                             18 + i * lineHeight, valueWidth);
        // addLabel gives a fixed height of 15, which a larger font would overflow.
        caption->resize(caption->width(), lineHeight);
        values[i]->resize(values[i]->width(), lineHeight);
        values[i]->setAccessibleName(captions[i]);
    }
    lblTotalContacts = values[0];
    lblTotalValidated = values[1];
    lblTotalValid = values[2];
    TotalInvalid = values[3];
    GroupBox2->setGeometry(12, 268, groupWidth, groupHeight);
    auto *Bevel1 = new QFrame(GroupBox2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(bevelX, 16, 4, 4 * lineHeight - 2);
    addLabel(GroupBox2, QStringLiteral("Label1"), tr("Progress"), barX, 18, groupWidth - barX - 10);
    pbProgress = new QProgressBar(GroupBox2);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(barX, 18 + lineHeight + 5, groupWidth - barX - 10, 20);
    pbProgress->setAccessibleName(tr("Progress"));
    applyGradientStyle(pbProgress);
    const int bottom = 268 + groupHeight;
    const int width = groupWidth + 24;
    mmoLog->resize(groupWidth, 250);
    mmoLog->setAccessibleName(tr("Log"));

    auto *link = new TLinkLabel(tr("Remove invalid contacts from list data file"), this, QColor(0, 0, 255));
    connect(link, &TLinkLabel::clicked, this, &TfmEmailAddrValidate::lblRmvInvalidContactsClick);
    lblRmvInvalidContacts = link;
    lblRmvInvalidContacts->setObjectName(QStringLiteral("lblRmvInvalidContacts"));
    lblRmvInvalidContacts->setGeometry(12, bottom + 8, fm.horizontalAdvance(link->text()) + 8, lineHeight);
    // finishRun shows the link once a run has left failed rows.
    lblRmvInvalidContacts->hide();

    btStart = new QPushButton(tr("&Start"), this);
    btStart->setObjectName(QStringLiteral("btStart"));
    btStart->setGeometry(width - 156, bottom + 2, 70, 25);
    btStart->setDefault(true);
    btCancel = new QPushButton(tr("&Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(width - 82, bottom + 2, 70, 25);
    setFixedSize(width, std::max(378, bottom + 2 + 25 + 3));
    // Buttons in a dialog are auto-default, so Enter would press Cancel whenever it had the focus;
    // this leaves Start as the default.
    btCancel->setAutoDefault(false);
    connect(btStart, &QPushButton::clicked, this, &TfmEmailAddrValidate::btStartClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEmailAddrValidate::btCancelClick);

    JvTimer1 = new QTimer(this);
    JvTimer1->setObjectName(QStringLiteral("JvTimer1"));
    JvTimer1->setInterval(500);
    connect(JvTimer1, &QTimer::timeout, this, &TfmEmailAddrValidate::JvTimer1Timer);

    // One monitor serves successive runs, which is why both handlers compare the sending task with
    // FTask before they act.
    oem1 = new TaskEventMonitor(this);
    oem1->setObjectName(QStringLiteral("oem1"));
    connect(oem1, &TaskEventMonitor::taskMessage, this, &TfmEmailAddrValidate::oem1TaskMessage);
    connect(oem1, &TaskEventMonitor::taskTerminated, this, &TfmEmailAddrValidate::oem1TaskTerminated);
}

TfmEmailAddrValidate::~TfmEmailAddrValidate() { abandonRun(); }

void TfmEmailAddrValidate::abandonRun()
{
    if (!FTask.isValid())
        return;
    // Asked to end and left to end on its own: reading a big list takes a
    // while, and the window does not wait for it.
    EndEmailAddrValidation(FTask);
    FTask.discardMessages();
    ParkUntilFinished(FTask);
    // Cleared last, because the calls above need the handle. From here on the old task no longer
    // matches FTask, so a late termination cannot reach finishRun.
    FTask = TaskControl();
}

void TfmEmailAddrValidate::addLog(const QString &line) { mmoLog->appendPlainText(line); }

void TfmEmailAddrValidate::btStartClick()
{
    if (FBGProcessRunning)
        return;
    // Set before anything else, so that a second call returns above until finishRun clears it.
    FBGProcessRunning = true;
    btStart->setEnabled(false);
    // Row indices of the run before would name other rows once this run
    // fills the list again, so no removal while it runs.
    lblRmvInvalidContacts->hide();
    JvTimer1->start();
    // The timer shows zeros until the new run sends its first counters, not the totals of the
    // previous one.
    FCounters = TEmailAddrValidationMSGDATA();
    FListRows_InvalidEmailAddr.clear();
    // Taken before the run reads the file: an edit during the run counts.
    FListStamp = ListFileStamp::of(FListDataFile);
    // A run before this one passed a million small messages from its thread
    // and left their memory free but held; this run reads the list anew.
    releaseFreeHeapMemory();
    FTask = StartEmailAddrValidation(*oem1, FListDataFile, FEmailAddrCol);
    // The work is requested only after FTask holds the handle, since messages from a task that
    // does not match it are ignored.
    FTask.invoke(QStringLiteral("DoValidate"));
}

void TfmEmailAddrValidate::btCancelClick()
{
    // During a run the button only stops it and leaves the window open with its results; a further
    // click closes the window.
    if (FBGProcessRunning) {
        stopRun();
        return;
    }
    // Called on the base class by name: the reject override leads back to this method and would
    // recurse without end.
    QDialog::reject();
}

void TfmEmailAddrValidate::stopRun()
{
    if (!FBGProcessRunning)
        return;
    // Done at once: the rows the run tested but the window has not shown yet
    // are dropped with it, so the totals and the rows to remove stay one set.
    abandonRun();
    // Logged here because abandonRun drops the task's remaining messages, MSG_VALIDATE_COMPLETE
    // among them. Failed rows already received stay, so a run cut short can still offer the
    // removal.
    addLog(tr("Processing complete."));
    finishRun(QString());
}

// Esc arrives here, so it too stops a run first and closes the window only when none is active.
void TfmEmailAddrValidate::reject() { btCancelClick(); }

void TfmEmailAddrValidate::closeEvent(QCloseEvent *event)
{
    // Unlike Cancel, closing the window stops the run and ends the dialog in one step.
    stopRun();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TfmEmailAddrValidate::oem1TaskMessage(const TaskControl &task, const TaskMessage &message)
{
    if (!(task == FTask))
        return;
    // An error carries text in place of counters, so it is logged and leaves FCounters as they
    // were.
    if (message.id == MSG_VALIDATE_ERROR) {
        addLog(message.value.holds<QString>() ? message.value.record<QString>() : QString());
        return;
    }
    // Must come before the switch: the case for an invalid address takes its row from the counters
    // sent with that same message.
    if (message.value.holds<TEmailAddrValidationMSGDATA>())
        FCounters = message.value.record<TEmailAddrValidationMSGDATA>();
    switch (message.id) {
    case MSG_VALIDATE_START:
        // The column is held from 0 and shown from 1, so FEmailAddrCol 0 reads as column 1.
        addLog(tr("Checking for valid email addresses in list data file %1, column %2..")
                   .arg(HomeAbbreviatedPath(FListDataFile))
                   .arg(FEmailAddrCol + 1));
        break;
    case MSG_VALIDATE_INVALID:
        // TotalValidated already includes the failed address. If the fifth one fails it is 5:
        // index 4 is stored for the removal and the log says row 5.
        FListRows_InvalidEmailAddr.push_back(FCounters.TotalValidated - 1);
        addLog(tr("Invalid email address found at row %1").arg(FCounters.TotalValidated));
        break;
    case MSG_VALIDATE_COMPLETE:
        addLog(tr("Processing complete."));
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
    // The bar measures progress through the whole list, while the invalid share below is taken of
    // the addresses tested so far. With 200 of 1000 tested and 50 errors, the bar stands at 20 and
    // the label reads 50 (25%).
    pbProgress->setValue(percentOf(FCounters.TotalValidated, FCounters.TotalEmailAddresses));
    TotalInvalid->setText(QStringLiteral("%1 (%2%)")
                              .arg(formatCount(FCounters.TotalErrors))
                              .arg(percentOf(FCounters.TotalErrors, FCounters.TotalValidated)));
    GroupBox2->repaint();
}

void TfmEmailAddrValidate::oem1TaskTerminated(const TaskControl &task)
{
    // A run that was stopped has already been through finishRun, and its handle no longer matches.
    if (!(task == FTask))
        return;
    // An error that escaped the run ends it without a message; say it.
    finishRun(task.fatalError());
}

void TfmEmailAddrValidate::finishRun(const QString &fatalError)
{
    btStart->setEnabled(true);
    JvTimer1->stop();
    // Counters may have arrived since the last tick, and the timer is now stopped, so the final
    // values are written here.
    ShowCounters();
    lblRmvInvalidContacts->setVisible(!FListRows_InvalidEmailAddr.empty());
    FBGProcessRunning = false;
    if (!fatalError.isEmpty())
        addLog(fatalError);
}

void TfmEmailAddrValidate::lblRmvInvalidContactsClick()
{
    // Both conditions matter when the method is called directly, not through the link, which is
    // hidden in these states.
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
    const QString path = AskSaveFile(this, tr("Select new file to save removed contacts"),
                                     tr("Comma-separated values files (*.csv)|*.csv"), QStringLiteral("csv"),
                                     QStringLiteral("SaveDialog1"),
                                     QFileInfo(FListDataFile).absolutePath()); // beside the list
    // Checked a second time because the list can be edited while the save dialog is open. An empty
    // path means the user cancelled; the rows and the link then stay.
    if (path.isEmpty() || listChanged())
        return;
    // The list is read again beside what the runs before left free.
    releaseFreeHeapMemory();
    try {
        // Rewriting a big list takes a while: the window keeps painting.
        RunBusy([&] { RemoveInvalidContacts(FListDataFile, FListRows_InvalidEmailAddr, path, &FListStamp); });
    } catch (const TarvoloError &e) {
        // The rows and the link are kept, so the user can try again, for instance with another
        // target file.
        ShowErrorMessage(this, e.message());
        return;
    }
    // The indices belong to the list as it was before the removal; using them again would hit
    // other contacts. A new run has to find new ones.
    FListRows_InvalidEmailAddr.clear();
    lblRmvInvalidContacts->hide();
}
