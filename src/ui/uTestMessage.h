#pragma once

#include "core/Records.h"
#include "platform/tasks/Task.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Send a test message" of the live preview: the shown contact's message,
// with "[TEST] " before its subject, to the sender's own address or one the
// user types, over the configured server; the log reads like the connection
// test's. Closing never waits for a send still under way.
class TfmTestMessage : public QDialog
{
    Q_OBJECT
public:
    TfmTestMessage(QWidget *parent, const TEmailSvr &svr, const TEmailerSetup &job, int rowIndex);
    ~TfmTestMessage() override;

    void btSendClick();

private:
    void taskMessage(const TaskControl &task, const TaskMessage &message);

    TEmailSvr FEmailSvr;
    TEmailerSetup FJob;
    int FRowIndex;
    TaskEventMonitor *FMonitor = nullptr;
    QList<TaskControl> FTasks;

    QLineEdit *edtTestTo = nullptr;
    QPlainTextEdit *mmoStatusLog = nullptr;
    QPushButton *btSend = nullptr;
    QPushButton *btClose = nullptr;
};
