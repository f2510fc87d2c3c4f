#include "ui/uSMTPTest.h"

#include "ui/TaskParking.h"
#include "ui/UiUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmSMTPTest::TfmSMTPTest(QWidget *parent, const TEmailSvr &AEmailSvr) : QDialog(parent), FEmailSvr(AEmailSvr)
{
    setObjectName(QStringLiteral("fmSMTPTest"));
    KeepWindowRules();
    setWindowTitle(QStringLiteral("Email sending server (SMTP) connection test"));
    SetFixedDialogFrame(this);
    SetBackground(this, kPanelGrey);

    FMonitor = new TaskEventMonitor(this);
    connect(FMonitor, &TaskEventMonitor::taskMessage, this, &TfmSMTPTest::taskMessage);
    connect(FMonitor, &TaskEventMonitor::taskTerminated, this, &TfmSMTPTest::taskTerminated);

    auto *heading = new QLabel(
        QStringLiteral("Test the sending email server (SMTP) settings by sending a test email message"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    heading->setFont(bold);

    edtEmailTo = new QLineEdit(QStringLiteral("[EMAIL ADDRESS]"), this);
    edtEmailTo->setObjectName(QStringLiteral("edtEmailTo"));
    edtEmailSubj = new QLineEdit(QStringLiteral("Tarvolo test email message"), this);
    edtEmailSubj->setObjectName(QStringLiteral("edtEmailSubj"));
    mmoEmailMesg = new QPlainTextEdit(this);
    mmoEmailMesg->setObjectName(QStringLiteral("mmoEmailMesg"));
    mmoEmailMesg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoEmailMesg->setTabChangesFocus(true);
    mmoStatusLog = new QPlainTextEdit(this);
    mmoStatusLog->setObjectName(QStringLiteral("mmoStatusLog"));
    mmoStatusLog->setReadOnly(true);
    // Clicking still selects text to copy; Tab passes it by.
    mmoStatusLog->setFocusPolicy(Qt::ClickFocus);
    mmoStatusLog->setFixedWidth(147);

    auto *left = new QVBoxLayout;
    const auto caption = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    left->addWidget(caption(QStringLiteral("&To (email address):"), edtEmailTo));
    left->addWidget(edtEmailTo);
    left->addWidget(caption(QStringLiteral("Su&bject:"), edtEmailSubj));
    left->addWidget(edtEmailSubj);
    left->addWidget(caption(QStringLiteral("&Message text:"), mmoEmailMesg));
    left->addWidget(mmoEmailMesg, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(caption(QStringLiteral("Status log:"), mmoStatusLog));
    right->addWidget(mmoStatusLog, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);

    btSendTestMsg = new QPushButton(QStringLiteral("&Send test email"), this);
    btSendTestMsg->setObjectName(QStringLiteral("btSendTestMsg"));
    btSendTestMsg->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btSendTestMsg);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(btSendTestMsg, &QPushButton::clicked, this, &TfmSMTPTest::btSendTestMsgClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(QSize(356, 382).expandedTo(sizeHint()));
}

TfmSMTPTest::~TfmSMTPTest()
{
    // The monitor goes with the window, so nothing more is shown; a test
    // still talking to its server finishes on its own.
    for (const TaskControl &task : std::as_const(FTasks))
        ParkUntilFinished(task);
}

void TfmSMTPTest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfmSMTPTest::FormShow()
{
    edtEmailTo->setFocus();
    edtEmailTo->selectAll();
    mmoEmailMesg->setPlainText(DefaultTestEmailText(FEmailSvr.SvrName));
    mmoStatusLog->clear();
}

void TfmSMTPTest::btSendTestMsgClick()
{
    TEmailMsg msg;
    msg.ToAddress = edtEmailTo->text();
    msg.Subject = edtEmailSubj->text();
    msg.EmailMesg = mmoEmailMesg->toPlainText();
    FTasks.append(StartSendTestEmailTask(*FMonitor, FEmailSvr, msg));
}

void TfmSMTPTest::taskMessage(const TaskControl &, const TaskMessage &message)
{
    if (message.id == MSG_SMTPTEST_STATUS && message.value.holds<QString>())
        mmoStatusLog->appendPlainText(message.value.record<QString>());
}

void TfmSMTPTest::taskTerminated(const TaskControl &task) { FTasks.removeAll(task); }
