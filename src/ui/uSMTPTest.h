#pragma once

#include "core/Records.h"
#include "core/SmtpTest.h"
#include "platform/tasks/Task.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The connection test: sends one plain-text e-mail with the server record it
// was made with and logs how the connection went. Opened modally by the Setup
// dialog:
//
//     TfmSMTPTest test(this, svr);
//     test.exec();
//
// Each "Send test email" starts one more independent test on a thread of its
// own; closing the window never waits for them, and no line reaches it after
// it has closed. When the server's certificate cannot be verified the window
// shows it and offers to trust it for that host and port; what comes back is
// the record's pins with the ones trusted here:
//
//     svr.SvrCertificatePins = test.CertificatePins();
class TfmSMTPTest : public QDialog
{
    Q_OBJECT
public:
    TfmSMTPTest(QWidget *parent, const TEmailSvr &AEmailSvr);
    ~TfmSMTPTest() override;

    const QList<TSvrCertificatePin> &CertificatePins() const { return FEmailSvr.SvrCertificatePins; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btSendTestMsgClick();
    void taskMessage(const TaskControl &task, const TaskMessage &message);
    void taskTerminated(const TaskControl &task);
    void ShowUntrustedCertificate(const TlsPeerCertificate &certificate);
    void btTrustCertificateClick();

    TEmailSvr FEmailSvr;
    TaskEventMonitor *FMonitor = nullptr;
    QList<TaskControl> FTasks;
    bool FShown = false;
    TlsPeerCertificate FUntrusted; // the one the trust button is for

    QLineEdit *edtEmailTo = nullptr;
    QLineEdit *edtEmailSubj = nullptr;
    QPlainTextEdit *mmoEmailMesg = nullptr;
    QPlainTextEdit *mmoStatusLog = nullptr;
    QLabel *lblCertificate = nullptr;
    QPushButton *btTrustCertificate = nullptr;
    QPushButton *btSendTestMsg = nullptr;
    QPushButton *btCancel = nullptr;
};
