#pragma once

#include "platform/tasks/Task.h"

#include <QDialog>

class QLabel;
class QTimer;

// "Software update check": one second after it is shown it asks the update
// endpoint for the latest version on a worker task and says whether the
// installed version is up to date. The opener shows it modally:
//
//     TfmChkUpdate dlg(this);
//     dlg.exec();
//
// Nothing comes back. The second constructor points the check elsewhere
// (tests use a server of their own).
class TfmChkUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit TfmChkUpdate(QWidget *parent = nullptr);
    TfmChkUpdate(QWidget *parent, const QString &updateCheckUrl, const QString &appKey, int delayMs = 1000);
    ~TfmChkUpdate() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Result {
        bool succeeded = false;
        QString response;
    };

    void FormShow();
    void Timer1Timer();
    void DoUpdateCheck();
    void taskMessage(const TaskControl &task, const TaskMessage &message);
    void taskTerminated(const TaskControl &task);
    void ShowResult();
    void HtLabel1UrlClick();
    void FormClose();

    QString FUrl;
    QString FAppKey;
    TaskControl FOTC;
    TaskEventMonitor *FMonitor = nullptr;
    bool FShown = false;
    bool UpdateCheckSucceeded = false;
    QString UpdateCheckResponse;

    QLabel *Image1 = nullptr;
    QLabel *lblVer_Installed = nullptr;
    QLabel *lblVer_Website = nullptr;
    QLabel *HtLabel1 = nullptr;
    QTimer *Timer1 = nullptr;
};
