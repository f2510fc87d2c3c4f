#pragma once

#include "core/Records.h"
#include "core/SendRateLimit.h"
#include "platform/tasks/Task.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QWidget;

// The modal progress window of one send: starts the send task when shown,
// shows its counters, status and a time-stamped log, applies the server's
// send-rate limit by pausing and resuming the task, and stops the task when
// it closes. Nothing restarts a finished job.
class TfmSend : public QDialog
{
    Q_OBJECT
public:
    TfmSend(QWidget *owner, const TEmailSvr &AEmailSvr, const TEmailerSetup &AEmailerSetup);
    ~TfmSend() override;

    // Seams for tests: the clock of the send-rate limit and the log's time
    // stamps (empty: the system clock), and the countdown's tick (1000 ms).
    static void setClock(std::function<QDateTime()> clock);
    static void setCountdownTickMs(int ms);

    void OmniEventMonitor1TaskMessage(const TaskControl &task, const TaskMessage &message);
    void tmrEmailSendingResumeTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void FormClose();
    // Gives the waiting task its word: go on, or pause for waitMs first.
    void applySendRateLimit(qint64 waitMs);
    void showCounters(const TEmailSendingMSGDATA &data);
    void setStatus(const QString &status);
    // A line of the window's own, after the date and time.
    void addLogLine(const QString &text);
    // Error text of the task, as it comes.
    void addLogText(const QStringList &lines);
    // Lines to the log, which follows them unless scrolled up.
    void appendLog(const QStringList &lines);
    void showLogEnd();
    // COMPLETE or STALLED: the links, the last line and the Close button.
    void jobEnded();
    void showJobTotal();
    void showThrottleMessage();
    void logFailedContact(const TEmailSendingMSGDATA &data);
    // The links to the job's journal, once the job has ended.
    void showReportLinks();
    void lblReportLinkActivated(const QString &link);
    static QDateTime now();

    TEmailSvr FEmailSvr;
    TEmailerSetup FEmailerSetup;
    std::int32_t FPctComplete = 0;
    // Counts this run's messages and those the job's journals show.
    TSendRateLimit FSendRateLimit;
    std::int32_t FEmailSendingPaused_Secs = 0;
    TaskControl FMailerTaskControl;
    bool FStarted = false;
    bool FClosed = false;
    bool FEnded = false;
    bool FTotalShown = false; // the task has said how many contacts the job has
    bool FWrites = false; // folder mode: the messages are written, not sent

    QLabel *lblTotalContacts = nullptr;
    QLabel *lblTotalEmailsSent = nullptr;
    QLabel *lblTotalErrors = nullptr;
    QLabel *lblSendStatus = nullptr;
    QProgressBar *pbSendProgress = nullptr;
    QWidget *pnlMsg = nullptr;
    QLabel *lblEmailThrottleMsg = nullptr;
    QPlainTextEdit *mmoStatusLog = nullptr;
    TaskEventMonitor *OmniEventMonitor1 = nullptr;
    QTimer *tmrEmailSendingResume = nullptr;
    QTimer *FShortWait = nullptr; // holds the next message back for less than a pause
    QLabel *lblReport = nullptr;
    QPushButton *btClose = nullptr;
    QLabel *lblReportWhere = nullptr; // where the report is, when nothing opens it
};
