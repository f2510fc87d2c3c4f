/*
 * Sends the shown message to one address as a test and logs how it goes. The constructor copies
 * the server and the job, so later changes by the caller don't reach this dialog. Each click on
 * Send starts a task through FMonitor, whose signals feed the log and take ended tasks out of
 * FTasks. What is still in FTasks when the dialog is destroyed goes to ParkUntilFinished.
 */
#include "ui/uTestMessage.h"

#include "core/SmtpTest.h"
#include "ui/TaskParking.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmTestMessage::TfmTestMessage(QWidget *parent, const TEmailSvr &svr, const TEmailerSetup &job, int rowIndex)
    : QDialog(parent), FEmailSvr(svr), FJob(job), FRowIndex(rowIndex)
{
    setObjectName(QStringLiteral("fmTestMessage"));
    setWindowTitle(tr("Send a test message"));
    FMonitor = new TaskEventMonitor(this);
    connect(FMonitor, &TaskEventMonitor::taskMessage, this, &TfmTestMessage::taskMessage);
    // Keeps FTasks down to the tasks not yet reported as ended, the ones the destructor has to
    // park.
    connect(FMonitor, &TaskEventMonitor::taskTerminated, this,
            [this](const TaskControl &task) { FTasks.removeAll(task); });

    auto *layout = new QVBoxLayout(this);
    // rowIndex counts from 0 and people count from 1, so row 0 reads "contact 1".
    auto *intro = new QLabel(
        tr("The message of contact %1, with \"[TEST] \" before its subject, goes to:").arg(rowIndex + 1), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    edtTestTo = new QLineEdit(svr.SvrUserName, this);
    edtTestTo->setObjectName(QStringLiteral("edtTestTo"));
    edtTestTo->setAccessibleName(tr("Send the test message to"));
    intro->setBuddy(edtTestTo);
    layout->addWidget(edtTestTo);
    mmoStatusLog = new QPlainTextEdit(this);
    mmoStatusLog->setObjectName(QStringLiteral("mmoStatusLog"));
    mmoStatusLog->setReadOnly(true);
    mmoStatusLog->setAccessibleName(tr("Log"));
    layout->addWidget(mmoStatusLog, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btSend = new QPushButton(tr("&Send"), this);
    btSend->setObjectName(QStringLiteral("btSend"));
    btSend->setDefault(true);
    btClose = new QPushButton(tr("&Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    buttons->addWidget(btSend);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);
    connect(btSend, &QPushButton::clicked, this, &TfmTestMessage::btSendClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

TfmTestMessage::~TfmTestMessage()
{
    for (const TaskControl &task : std::as_const(FTasks))
        ParkUntilFinished(task);
}

void TfmTestMessage::btSendClick()
{
    // An address of spaces alone counts as empty: nothing is logged and no task starts.
    const QString to = edtTestTo->text().trimmed();
    if (to.isEmpty())
        return;
    mmoStatusLog->appendPlainText(tr("To %1: sending the test message..").arg(to));
    // Send stays enabled, so a second click adds another task beside the first.
    FTasks.append(StartSendJobTestMessageTask(*FMonitor, FEmailSvr, FJob, FRowIndex, to));
}

void TfmTestMessage::taskMessage(const TaskControl &, const TaskMessage &message)
{
    // The type is checked before the value is read as text; other messages are ignored.
    if (message.id == MSG_SMTPTEST_STATUS && message.value.holds<QString>())
        mmoStatusLog->appendPlainText(message.value.record<QString>());
}
