/*
 * Sends test messages through one server record and logs how each attempt went. Each click on the
 * send button starts a task whose handle is kept in FTasks; its events come back through FMonitor,
 * where taskMessage writes a status line or shows a certificate and taskTerminated drops the
 * handle. Trusting a certificate edits the pins in FEmailSvr, the dialog's own copy of the record,
 * so the next test is started with them and CertificatePins() returns them to the opener. Closing
 * the window hands the unfinished tasks to ParkUntilFinished.
 */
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
    setWindowTitle(tr("Email sending server (SMTP) connection test"));
    SetFixedDialogFrame(this);
    SetBackground(this, kPanelGrey);

    // A child of the dialog, made and connected before any task can be started, because
    // StartSendTestEmailTask needs it to report to.
    FMonitor = new TaskEventMonitor(this);
    connect(FMonitor, &TaskEventMonitor::taskMessage, this, &TfmSMTPTest::taskMessage);
    connect(FMonitor, &TaskEventMonitor::taskTerminated, this, &TfmSMTPTest::taskTerminated);

    auto *heading =
        new QLabel(tr("Test the sending email server (SMTP) settings by sending a test email message"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    heading->setFont(bold);

    edtEmailTo = new QLineEdit(QStringLiteral("[EMAIL ADDRESS]"), this);
    edtEmailTo->setObjectName(QStringLiteral("edtEmailTo"));
    edtEmailSubj = new QLineEdit(tr("Tarvolo test email message"), this);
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
    left->addWidget(caption(tr("&To (email address):"), edtEmailTo));
    left->addWidget(edtEmailTo);
    left->addWidget(caption(tr("Su&bject:"), edtEmailSubj));
    left->addWidget(edtEmailSubj);
    left->addWidget(caption(tr("&Message text:"), mmoEmailMesg));
    left->addWidget(mmoEmailMesg, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(caption(tr("Status log:"), mmoStatusLog));
    right->addWidget(mmoStatusLog, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);

    // Shown only when the server's certificate could not be verified.
    lblCertificate = new QLabel(this);
    lblCertificate->setObjectName(QStringLiteral("lblCertificate"));
    lblCertificate->setWordWrap(true);
    lblCertificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblCertificate->setVisible(false);
    btTrustCertificate = new QPushButton(this);
    btTrustCertificate->setObjectName(QStringLiteral("btTrustCertificate"));
    btTrustCertificate->setVisible(false);
    auto *trustRow = new QHBoxLayout;
    trustRow->addWidget(btTrustCertificate);
    trustRow->addStretch(1);

    btSendTestMsg = new QPushButton(tr("&Send test email"), this);
    btSendTestMsg->setObjectName(QStringLiteral("btSendTestMsg"));
    btSendTestMsg->setDefault(true);
    btCancel = new QPushButton(tr("&Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btSendTestMsg);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns, 1);
    layout->addWidget(lblCertificate);
    layout->addLayout(trustRow);
    layout->addLayout(buttons);

    connect(btSendTestMsg, &QPushButton::clicked, this, &TfmSMTPTest::btSendTestMsgClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btTrustCertificate, &QPushButton::clicked, this, &TfmSMTPTest::btTrustCertificateClick);

    // At least 356 by 382, and larger where fonts or translations need it: a hint of 340 by 420
    // gives 356 by 420.
    setFixedSize(QSize(356, 382).expandedTo(sizeHint()));
}

TfmSMTPTest::~TfmSMTPTest()
{
    // The monitor goes with the window, so nothing more is shown; a test
    // still talking to its server finishes on its own.
    for (const TaskControl &task : std::as_const(FTasks))
        ParkUntilFinished(task);
}

// Fills the fields at the first show only; a later show event must not wipe the log or a message
// the user has edited.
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
    // The handle is kept so that the destructor can park the task; two quick clicks leave two
    // entries, each removed when its own task ends.
    FTasks.append(StartSendTestEmailTask(*FMonitor, FEmailSvr, msg));
}

// Checks both the id and the type held before reading the value, so record is never asked for a
// type that is not there. Other messages are ignored.
void TfmSMTPTest::taskMessage(const TaskControl &, const TaskMessage &message)
{
    if (message.id == MSG_SMTPTEST_STATUS && message.value.holds<QString>())
        mmoStatusLog->appendPlainText(message.value.record<QString>());
    else if (message.id == MSG_SMTPTEST_CERTIFICATE && message.value.holds<TlsPeerCertificate>())
        ShowUntrustedCertificate(message.value.record<TlsPeerCertificate>());
}

void TfmSMTPTest::ShowUntrustedCertificate(const TlsPeerCertificate &certificate)
{
    // Remembered for btTrustCertificateClick. When several tests report, the last one replaces
    // both this and the button text, so the button trusts the certificate on show.
    FUntrusted = certificate;
    const QString server = TSvrCertificatePin{certificate.host, certificate.port, {}}.Server();
    const QString fingerprint = certificate.sha256;
    // For 32 bytes written as colon-separated pairs the text has 64 + 31 = 95 characters; 95 / 2 +
    // 1 = 48 puts 16 pairs with their colons on the first line and leaves 47 characters for the
    // second.
    const qsizetype half = fingerprint.size() / 2 + 1; // after a colon, so each line keeps whole bytes
    lblCertificate->setText(
        QStringList{certificate.changed ? tr("The certificate of %1 has changed since it was trusted:").arg(server)
                                        : tr("The certificate of %1 could not be verified:").arg(server),
                    tr("For: %1").arg(certificate.subject), tr("Issued by: %1").arg(certificate.issuer),
                    tr("Valid %1").arg(certificate.validity()), tr("SHA-256: %1").arg(fingerprint.left(half)),
                    fingerprint.mid(half)}
            .join(u'\n'));
    btTrustCertificate->setText(tr("Trust this certificate for %1").arg(server));
    lblCertificate->setVisible(true);
    btTrustCertificate->setVisible(true);
    // Measured again after the label and button became visible, as hidden widgets do not count in
    // the layout's size hint.
    setFixedSize(QSize(356, 382).expandedTo(sizeHint()));
}

void TfmSMTPTest::btTrustCertificateClick()
{
    // One certificate per host and port: trusting a replaced one forgets the old.
    const TSvrCertificatePin pin{FUntrusted.host, FUntrusted.port, FUntrusted.sha256};
    QList<TSvrCertificatePin> &pins = FEmailSvr.SvrCertificatePins;
    // Removing before appending keeps a single pin per server: a new one for port 587 replaces the
    // old one for 587 and leaves that host's pin for 465 alone.
    pins.removeIf([&](const TSvrCertificatePin &p) { return p.IsFor(pin.Host, pin.Port); });
    pins << pin;
    mmoStatusLog->appendPlainText(
        tr("The certificate %1 is trusted for %2. Send the test email again.").arg(pin.Sha256, pin.Server()));
    lblCertificate->setVisible(false);
    btTrustCertificate->setVisible(false);
    // Nothing is resent by itself; the focus moves to the send button since the one just clicked
    // is now hidden.
    btSendTestMsg->setFocus();
}

void TfmSMTPTest::taskTerminated(const TaskControl &task) { FTasks.removeAll(task); }
