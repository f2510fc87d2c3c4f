#pragma once

#include "core/JobCheck.h"
#include "core/Records.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The pre-flight check of a job in a window: progress while it runs, then a
// summary with a count per kind of problem (blocking kinds first, in red)
// and the first rows of each kind, which can be saved as CSV.
//
// Review: opened from "Check job"; Close ends it.
// BeforeSend: opened by "Send email"; it accepts by itself when nothing
// blocking is found, else asks: "Send anyway" accepts, Cancel rejects.
//
// The check runs on a thread of its own; closing the window stops it.
class TfmJobCheck;

// Checks the job before it is sent: true to go on. Quick checks that find
// nothing blocking show no window at all; otherwise the window opens in
// BeforeSend mode and the user decides.
bool ConfirmJobBeforeSend(QWidget *parent, const TEmailerSetup &job);

class TfmJobCheck : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Review, BeforeSend };
    // The first rows of a kind that are listed; the CSV holds all.
    static constexpr int kRowsPerKind = 50;

    TfmJobCheck(QWidget *parent, const TEmailerSetup &job, Mode mode);
    ~TfmJobCheck() override;

    // The finished report, if the check ran to its end.
    const std::optional<JobCheckReport> &Report() const { return FReport; }
    // Starts the check before the window is shown (showing starts it too).
    void start();

signals:
    // The check has ended, with a report or an error.
    void checkEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finished(const JobCheckReport &report);
    void failed(const QString &error);
    void fillSummary(const JobCheckReport &report);
    void btSaveClick();
    void stopWorker();

    TEmailerSetup FJob;
    Mode FMode;
    std::optional<JobCheckReport> FReport;
    std::atomic<bool> FCancel{false};
    std::thread FWorker;
    bool FStarted = false;

    QLabel *lblSummary = nullptr;
    QProgressBar *pbProgress = nullptr;
    QTreeWidget *tvProblems = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btSendAnyway = nullptr;
    QPushButton *btClose = nullptr;
};
