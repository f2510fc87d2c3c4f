/*
 * Runs one send job behind a modal window and keeps the display, the log and the send rate in step
 * with the background task. The first show event starts the task; from then on its messages arrive
 * in OmniEventMonitor1TaskMessage, which updates the window and passes each record to
 * FSendRateLimit. When that returns a due verdict, applySendRateLimit tells the task to go on, now
 * or after a wait counted by one of two timers. Closing goes through done and FormClose, which
 * stop the timers before the task; FClosed then shuts out messages that are still queued.
 */
#include "ui/uSend.h"

#include "core/MessageDelivery.h"
#include "core/SendTask.h"
#include "core/SentCopy.h"
#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "ui/GradientProgressBar.h"
#include "lists/ListFilter.h"
#include "ui/UiUtil.h"
#include "util/CountText.h"
#include "util/HomePath.h"
#include "util/Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One clock for the whole process, kept in a function-local static. While it is empty, now() falls
// back to the system clock, so both the rate limit and the log's time stamps follow whatever is
// set here.
std::function<QDateTime()> &clockHook()
{
    static std::function<QDateTime()> clock;
    return clock;
}

int &countdownTickMs()
{
    static int ms = 1000;
    return ms;
}

// The locale's long time format without its time zone: the log is read on
// the machine that wrote it.
QString longTimeFormat()
{
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    // Takes out a run of t together with the blanks around it: "h:mm:ss AP tttt" becomes "h:mm:ss
    // AP". Without this the zone name would stand in each stamped line.
    f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return f.trimmed();
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w = 80)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setGeometry(x, y, w, 16);
    return l;
}

} // namespace

void TfmSend::setClock(std::function<QDateTime()> clock) { clockHook() = std::move(clock); }

void TfmSend::setCountdownTickMs(int ms) { countdownTickMs() = ms; }

QDateTime TfmSend::now() { return clockHook() ? clockHook()() : QDateTime::currentDateTime(); }

// Only builds the window; nothing is sent until it is shown. FWrites is fixed here from the
// delivery mode and from then on selects the wording for writing files or for sending.
TfmSend::TfmSend(QWidget *owner, const TEmailSvr &AEmailSvr, const TEmailerSetup &AEmailerSetup)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FEmailSvr(AEmailSvr), FEmailerSetup(AEmailerSetup), FWrites(AEmailerSetup.DeliverMode == TDeliverMode::Folder)
{
    setObjectName(QStringLiteral("fmSend"));
    KeepWindowRules();
    setWindowTitle(FWrites ? tr("Write messages to a folder") : tr("Send email to list"));
    setModal(true);
    setFixedSize(383, 332);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);
    setAutoFillBackground(true);

    QPalette red = pal;
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));

    auto *grpProgress =
        new QGroupBox(FWrites ? tr("Progress of the messages written") : tr("E-mail sending progress"), this);
    grpProgress->setObjectName(QStringLiteral("grpSendProgress"));
    grpProgress->setFixedHeight(92);
    addLabel(grpProgress, QString(), tr("Total contacts:"), 10, 22, 100);
    addLabel(grpProgress, QString(), FWrites ? tr("Total files written:") : tr("Total emails sent:"),
             10, 44, 100);
    addLabel(grpProgress, QString(), tr("Total errors:"), 10, 66, 100);
    lblTotalContacts = addLabel(grpProgress, QStringLiteral("lblTotalContacts"), QStringLiteral("0"), 112, 22, 70);
    lblTotalEmailsSent = addLabel(grpProgress, QStringLiteral("lblTotalEmailsSent"), QStringLiteral("0"), 112, 44, 70);
    lblTotalErrors = addLabel(grpProgress, QStringLiteral("lblTotalErrors"), QStringLiteral("0"), 112, 66, 70);
    lblTotalErrors->setPalette(red);
    addLabel(grpProgress, QString(), FWrites ? tr("Status:") : tr("Sending status:"), 186, 22, 90);
    lblSendStatus = addLabel(grpProgress, QStringLiteral("lblSendStatus"), tr("INITIALIZING"), 278, 22, 86);
    lblSendStatus->setPalette(red);
    QFont bold = lblSendStatus->font();
    bold.setBold(true);
    lblSendStatus->setFont(bold);
    addLabel(grpProgress, QString(), tr("Progress:"), 186, 44, 90);
    pbSendProgress = new QProgressBar(grpProgress);
    pbSendProgress->setObjectName(QStringLiteral("pbSendProgress"));
    pbSendProgress->setGeometry(186, 62, 174, 20);
    applyGradientStyle(pbSendProgress);

    auto *grpLog = new QGroupBox(tr("Status log"), this);
    grpLog->setObjectName(QStringLiteral("grpStatusLog"));
    mmoStatusLog = new QPlainTextEdit(grpLog);
    mmoStatusLog->setObjectName(QStringLiteral("mmoStatusLog"));
    mmoStatusLog->setReadOnly(true);
    mmoStatusLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoStatusLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *logLayout = new QVBoxLayout(grpLog);
    logLayout->setContentsMargins(8, 6, 8, 8);
    logLayout->addWidget(mmoStatusLog);

    pnlMsg = new QWidget(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFixedHeight(26);
    lblEmailThrottleMsg = new QLabel(pnlMsg);
    lblEmailThrottleMsg->setObjectName(QStringLiteral("lblEmailThrottleMsg"));
    lblEmailThrottleMsg->setPalette(red);
    lblEmailThrottleMsg->setWordWrap(true);
    auto *msgLayout = new QVBoxLayout(pnlMsg);
    msgLayout->setContentsMargins(8, 0, 8, 0);
    msgLayout->addWidget(lblEmailThrottleMsg);
    pnlMsg->hide();

    lblReport = new QLabel(this);
    lblReport->setObjectName(QStringLiteral("lblReport"));
    lblReport->setText(tr("<a href=\"open\">Open the report</a>&nbsp;&nbsp;&nbsp;"
                          "<a href=\"save\">Save a copy of the report...</a>"));
    lblReport->setTextFormat(Qt::RichText);
    lblReport->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(lblReport, &QLabel::linkActivated, this, &TfmSend::lblReportLinkActivated);
    lblReport->hide();
    // Once the job has ended: sending never stops by a stray key.
    btClose = new QPushButton(tr("&Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->hide();
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    lblReportWhere = new QLabel(this);
    lblReportWhere->setObjectName(QStringLiteral("lblReportWhere"));
    lblReportWhere->setTextFormat(Qt::RichText);
    lblReportWhere->setWordWrap(true);
    lblReportWhere->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(lblReportWhere, &QLabel::linkActivated, this, &TfmSend::lblReportLinkActivated);
    lblReportWhere->hide();
    auto *endRow = new QHBoxLayout;
    endRow->addWidget(lblReport);
    endRow->addStretch(1);
    endRow->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(grpProgress);
    layout->addWidget(grpLog, 1);
    layout->addWidget(pnlMsg);
    layout->addWidget(lblReportWhere);
    layout->addLayout(endRow);

    OmniEventMonitor1 = new TaskEventMonitor(this);
    OmniEventMonitor1->setObjectName(QStringLiteral("OmniEventMonitor1"));
    connect(OmniEventMonitor1, &TaskEventMonitor::taskMessage, this, &TfmSend::OmniEventMonitor1TaskMessage);

    tmrEmailSendingResume = new QTimer(this);
    tmrEmailSendingResume->setObjectName(QStringLiteral("tmrEmailSendingResume"));
    tmrEmailSendingResume->setInterval(countdownTickMs());
    // A coarse timer may tick early, and a pause cut short lets one e-mail too many through.
    tmrEmailSendingResume->setTimerType(Qt::PreciseTimer);
    connect(tmrEmailSendingResume, &QTimer::timeout, this, &TfmSend::tmrEmailSendingResumeTimer);
    FShortWait = new QTimer(this);
    FShortWait->setSingleShot(true);
    FShortWait->setTimerType(Qt::PreciseTimer);
    connect(FShortWait, &QTimer::timeout, this, [] { ResumeSendEmailTask(); });
}

// FormClose leaves an empty control behind, so this stop applies only to a window that is
// destroyed without having gone through done().
TfmSend::~TfmSend()
{
    // Destroyed without being closed: the task must not go on sending.
    if (FMailerTaskControl.isValid())
        StopSendEmailTask(FMailerTaskControl);
}

// Show events can come more than once, for example after the window was minimised. FStarted makes
// sure that a later one does not start the job a second time.
void TfmSend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FStarted) {
        FStarted = true;
        FormShow();
    }
}

// The order matters: the limit must exist and know the messages of earlier runs before the task
// starts, since its first verdict already depends on them. The task gets the adjusted
// FEmailerSetup, so the fields set here must be filled in before StartSendEmailTask.
void TfmSend::FormShow()
{
    // Files are not held to the server's send-rate limit.
    FSendRateLimit = TSendRateLimit(DeliverModeSends(FEmailerSetup.DeliverMode) ? FEmailSvr.SvrThrottling : TSvrThrottling{});
    FSendRateLimit.noteJournals(FEmailerSetup, now());
    // With a limit the task starts no message before this window allows it.
    FEmailerSetup.AwaitSendRateVerdict = FSendRateLimit.enabled();
    FEmailerSetup.SendRateLimit = FEmailSvr.SvrThrottling;
    FMailerTaskControl = StartSendEmailTask(*OmniEventMonitor1, FEmailSvr, FEmailerSetup);
}

// The Close button, Esc after the end and the title bar's close button all arrive here through
// QDialog. FClosed keeps the shutdown from running twice.
void TfmSend::done(int result)
{
    if (!FClosed)
        FormClose();
    QDialog::done(result);
}

void TfmSend::keyPressEvent(QKeyEvent *event)
{
    // Esc must not cancel a send by accident; once the job has ended it
    // closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (FEnded)
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmSend::FormClose()
{
    FClosed = true;
    // A countdown left running would resume a task that is being stopped.
    tmrEmailSendingResume->stop();
    FShortWait->stop();
    // A job at 100 percent has nothing left to cancel, so it gets neither the log line nor the
    // stop command. The control's stop() below is called in either case.
    if (FStarted && FPctComplete != 100) {
        setStatus(tr("CANCELLING"));
        addLogLine(tr(" Cancel signal received. Process terminating.."));
        FMailerTaskControl.post(MSG_SEND_COMMAND, CMD_STOP);
    }
    FMailerTaskControl.stop();
    FMailerTaskControl = TaskControl();
}

void TfmSend::setStatus(const QString &status) { lblSendStatus->setText(status); }

// Adds no separator between the time and the text, which is why the texts passed in here begin
// with a blank. The clock is read once, so date and time belong together even around midnight.
void TfmSend::addLogLine(const QString &text)
{
    const QDateTime t = now();
    const QLocale locale;
    appendLog({locale.toString(t.date(), QLocale::ShortFormat) + u' ' + locale.toString(t.time(), longTimeFormat())
               + text});
}

void TfmSend::addLogText(const QStringList &lines)
{
    // One entry may hold several lines. CR LF stands first in the pattern so that it counts as one
    // break; with CR first, "a\r\nb" would show an empty line between a and b.
    QStringList parts;
    for (const QString &line : lines)
        parts << line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    appendLog(parts);
}

void TfmSend::appendLog(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // The log follows its newest line unless the user has scrolled up to read.
    QScrollBar *bar = mmoStatusLog->verticalScrollBar();
    // Must be read before the lines are added: they raise the maximum, and a log that stood at its
    // end would then look scrolled up.
    const bool follow = bar->value() >= bar->maximum();
    for (const QString &line : lines)
        mmoStatusLog->appendPlainText(line);
    if (follow)
        showLogEnd();
}

void TfmSend::showLogEnd()
{
    // The cursor at the end brings a wrapped last line wholly into view.
    mmoStatusLog->moveCursor(QTextCursor::End);
    mmoStatusLog->ensureCursorVisible();
}

// From here on Esc closes the window, because FEnded is set. The links and the button are shown
// before the log is scrolled, since they take height from it.
void TfmSend::jobEnded()
{
    FEnded = true;
    showReportLinks();
    btClose->show();
    btClose->setFocus(Qt::OtherFocusReason);
    // The log is shorter now the Close button stands below it.
    layout()->activate();
    showLogEnd();
}

void TfmSend::showCounters(const TEmailSendingMSGDATA &data)
{
    lblTotalEmailsSent->setText(CountText(data.TotalSent));
    lblTotalErrors->setText(CountText(data.TotalErrors));
    int pct = 0;
    // Sent, failed and skipped contacts count as done: 7 + 1 + 2 of 30 give 33.3, shown as 33.
    // Truncating keeps 999 of 1000 at 99, so 100 is not reached early; FormClose relies on that.
    // Adding as double avoids integer overflow, and a total of 0 leaves 0 percent.
    if (data.TotalEmailAddresses > 0)
        pct = static_cast<int>(std::trunc((static_cast<double>(data.TotalSent) + data.TotalErrors + data.TotalSkipped) *
                                          100.0 / data.TotalEmailAddresses));
    pbSendProgress->setValue(pct);
    FPctComplete = pct;
}

// The switch updates the window first; the rate limit is asked afterwards, so status and counters
// are already current when a pause begins. A message without a record leaves data at its defaults
// and never reaches the rate limit.
void TfmSend::OmniEventMonitor1TaskMessage(const TaskControl &, const TaskMessage &message)
{
    // Late messages of a job being stopped change nothing any more, and must
    // not pause or resume anything.
    if (FClosed)
        return;
    const bool hasRecord = message.value.holds<TEmailSendingMSGDATA>();
    const TEmailSendingMSGDATA data = hasRecord ? message.value.record<TEmailSendingMSGDATA>() : TEmailSendingMSGDATA();

    switch (message.id) {
    case MSG_SEND_INITIALIZING:
        setStatus(tr("INITIALIZING"));
        addLogLine(tr(" Initializing.."));
        break;
    case MSG_SEND_TOTAL:
        lblTotalContacts->setText(CountText(data.TotalEmailAddresses));
        // Remembered for a later stall: once the task has given its total, the window need not
        // count the list itself.
        FTotalShown = true;
        addLogLine(FWrites ? tr(" Writing messages to %1..").arg(QDir::toNativeSeparators(FEmailerSetup.DeliverFolder))
                           : tr(" Sending emails.."));
        if (data.TotalSkipped > 0)
            addLogLine(FWrites ? PluralText("TfmSend",
                                            QT_TRANSLATE_N_NOOP("TfmSend", " %n contacts' messages were written by an "
                                                                           "earlier run and are passed over."),
                                            " %n contact's message was written by an earlier run and is passed over.",
                                            data.TotalSkipped)
                               : PluralText("TfmSend",
                                            QT_TRANSLATE_N_NOOP("TfmSend", " %n contacts were sent the e-mail by an "
                                                                           "earlier run and are passed over."),
                                            " %n contact was sent the e-mail by an earlier run and is passed over.",
                                            data.TotalSkipped));
        break;
    case MSG_SEND_PREPARING:
        setStatus(tr("PREPARING"));
        break;
    case MSG_SEND_SENDING:
        setStatus(FWrites ? tr("WRITING") : tr("SENDING"));
        break;
    case MSG_SEND_ERROR:
        setStatus(tr("ERROR"));
        showCounters(data);
        logFailedContact(data);
        break;
    case MSG_SEND_SENT:
        setStatus(FWrites ? tr("WRITTEN") : tr("SENT"));
        showCounters(data);
        // A connection opened again on the way is told here.
        addLogText(data.ErrorLogSL);
        break;
    case MSG_SEND_STALLED:
        setStatus(tr("STALLED"));
        if (!FTotalShown)
            showJobTotal();
        if (hasRecord)
            addLogText(data.ErrorLogSL);
        addLogLine(tr(" Fatal error occured. Processing terminated."));
        jobEnded();
        break;
    case MSG_SEND_THROTTLED:
        setStatus(tr("THROTTLE"));
        addLogLine(tr(" Email sending has been throttled (Exceeded configured sending limit for the email server)."));
        break;
    case MSG_SEND_COMPLETE:
        setStatus(tr("COMPLETE"));
        // Rows passed over as sent before may have been the last ones.
        if (hasRecord)
            showCounters(data);
        addLogLine(CompletionLogText(data, !FEmailerSetup.JournalFile.isEmpty()));
        if (const QString copies = CopiesNotStoredText(data.TotalCopiesNotStored); !copies.isEmpty())
            addLogLine(copies);
        jobEnded();
        break;
    default:
        break;
    }
    if (hasRecord) {
        // Given each message that carries a record, not only those for mail sent. Only a due
        // verdict is acted on, because only then is the task waiting for word; resuming it at
        // another moment could let a message through too soon.
        const TSendRateLimit::Verdict verdict = FSendRateLimit.onTaskMessage(message.id, data, now());
        if (verdict.due)
            applySendRateLimit(verdict.waitMs);
    }
}

void TfmSend::showJobTotal()
{
    // Stalled before the task counted (no connection, say): the window
    // counts the job's contacts itself; a list it cannot read keeps the 0.
    try {
        // Counts with the job's own filter, so the figure is that of the contacts selected, not of
        // the rows in the file.
        lblTotalContacts->setText(
            CountText(CountFilteredRows(FEmailerSetup.ListDataFile, FEmailerSetup.ListDataFilterCondition)));
    } catch (const std::exception &) {
    }
}

// Splits the task's text into notes and a reason: the last entry is the reason, those before it
// are logged as they are. An empty list means that the address itself was refused. Without a row
// number the error belongs to no contact, so the text is logged unchanged.
void TfmSend::logFailedContact(const TEmailSendingMSGDATA &data)
{
    if (data.RowNo <= 0) {
        addLogText(data.ErrorLogSL);
        return;
    }
    // Notes on the way (a connection opened again) come first, as they come.
    QStringList notes = data.ErrorLogSL;
    const QString reason = notes.isEmpty() ? tr("The e-mail address is not valid.") : notes.takeLast();
    addLogText(notes);
    addLogLine(FailedContactLogText(data, reason));
}

void TfmSend::showReportLinks()
{
    if (!FEmailerSetup.JournalFile.isEmpty() && QFileInfo::exists(FEmailerSetup.JournalFile))
        lblReport->show();
}

// Serves the links of both labels; the href tells what to do. Open, copy and folder return early,
// and what remains is the save link.
void TfmSend::lblReportLinkActivated(const QString &link)
{
    const QString journal = FEmailerSetup.JournalFile;
    if (link == QLatin1String("open")) {
        // The system's program for CSV files; without one, where the file is.
        if (!ShellOpen(journal)) {
            // The label shows rich text, so the path is escaped last; a & or < in a folder name
            // would otherwise be read as markup. The copy link uses the full path, not the
            // shortened one shown here.
            lblReportWhere->setText(
                tr("No program opens CSV files here. The report is %1<br>"
                   "<a href=\"copy\">Copy path</a>&nbsp;&nbsp;&nbsp;<a href=\"folder\">Show folder</a>")
                    .arg(HomeAbbreviatedPath(QDir::toNativeSeparators(journal)).toHtmlEscaped()));
            lblReportWhere->show();
        }
        return;
    }
    if (link == QLatin1String("copy")) {
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(journal));
        return;
    }
    if (link == QLatin1String("folder")) {
        if (!ShellOpen(QFileInfo(journal).absolutePath()))
            ShowErrorMessage(
                this,
                tr("No program shows the folder %1.").arg(QDir::toNativeSeparators(QFileInfo(journal).absolutePath())));
        return;
    }
    const QString target =
        AskSaveFile(this, tr("Save a copy of the report"), tr("CSV files|*.csv"), QStringLiteral("csv"));
    if (target.isEmpty())
        return;
    // A journal that cannot be opened is turned into a TarvoloError, so that it and a failed write
    // end in the same message box.
    QFile in(journal);
    try {
        if (!in.open(QIODevice::ReadOnly))
            throw TarvoloError(
                tr("The report %1 cannot be read: %2.").arg(QDir::toNativeSeparators(journal), in.errorString()));
        writeFileAtomically(target, in.readAll());
    } catch (const TarvoloError &e) {
        ShowErrorMessage(this, e.message());
    }
}

// Three cases: no wait resumes the task at once; a wait below kShortestPauseMs leaves it waiting
// for the single-shot timer, with no countdown shown; a longer one pauses it and starts the
// visible countdown.
void TfmSend::applySendRateLimit(qint64 waitMs)
{
    if (waitMs <= 0) {
        ResumeSendEmailTask();
        return;
    }
    if (waitMs < TSendRateLimit::kShortestPauseMs) {
        FShortWait->start(static_cast<int>(waitMs));
        return;
    }
    // The rounding below turns 2001 to 3000 ms into 3 seconds.
    PauseSendEmailTask();
    // Whole seconds, rounded up: the countdown never ends early.
    FEmailSendingPaused_Secs = static_cast<std::int32_t>((waitMs + 999) / 1000);
    // Set again for each pause, so a tick changed after the window was built still applies.
    tmrEmailSendingResume->setInterval(countdownTickMs());
    tmrEmailSendingResume->start();
    // Shown at once, so the first second of a pause does not show an old
    // or empty text.
    showThrottleMessage();
    pnlMsg->show();
}

void TfmSend::showThrottleMessage()
{
    // 3725 seconds give 01:02:05. Two digits are a minimum width, so 100 hours show as 100:00:00;
    // a negative rest counts as 0.
    const int s = std::max(FEmailSendingPaused_Secs, 0);
    const QString hms = QStringLiteral("%1:%2:%3")
                            .arg(s / 3600, 2, 10, QLatin1Char('0'))
                            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                            .arg(s % 60, 2, 10, QLatin1Char('0'));
    lblEmailThrottleMsg->setText(tr("Email Throtting ACTIVE! %1 minutes until email sending will resume.").arg(hms));
}

// Counts ticks, not clock time, so a late tick can lengthen the pause but not shorten it. A pause
// of 3 seconds shows 3 at once, then 2 and 1, and the third tick resumes the task. The timer is
// stopped before that, so that no further tick resumes it again.
void TfmSend::tmrEmailSendingResumeTimer()
{
    --FEmailSendingPaused_Secs;
    if (FEmailSendingPaused_Secs > 0) {
        showThrottleMessage();
        return;
    }
    tmrEmailSendingResume->stop();
    ResumeSendEmailTask();
    pnlMsg->hide();
}
