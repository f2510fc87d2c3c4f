#pragma once

#include "core/Records.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QSpinBox>
#include <QUrl>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QBoxLayout;
class QScrollArea;
class QTimer;
class OAuthAuthorizationFlow;
struct OAuthTokens;

// A spin field that brings what is typed into its range when it loses the
// focus: below the minimum becomes the minimum, above the maximum the
// maximum, an empty field or one that is not a number the minimum.
class TClampSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

// The server settings dialog. The opener fills it, shows it modally and on
// OK reads the record back:
//
//     TfmSetup dlg(this);
//     dlg.SetEmailSvr(FSettings.FEmailSvr);
//     if (dlg.exec() == QDialog::Accepted) {
//         FSettings.FEmailSvr = dlg.GetEmailSvr();
//         SaveSettings();
//     }
//
// OK closes the dialog only when the port is a decimal integer; otherwise it
// shows the conversion error and keeps the dialog open with its values.
class TfmSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSetup(QWidget *parent = nullptr);

    // Fills the fields; a stored interval is shown in whole minutes, and both
    // throttle values are brought into their ranges.
    void SetEmailSvr(const TEmailSvr &AEmailSvr);
    // The record as the fields hold it, throttle included (the interval in
    // seconds). Throws TarvoloError when the port is not a decimal integer.
    TEmailSvr GetEmailSvr() const;

    // The language chosen for the windows ("de"; empty: the system's). It
    // takes effect at the program's next start.
    void SetUiLanguage(const QString &language);
    QString GetUiLanguage() const;

    // "'abc' is not a valid integer value for Integer type" unless the text
    // is a decimal 32-bit integer.
    static std::int32_t PortFromText(const QString &text);
    // The unsubscribe address as stored: "mailto:" put before a bare e-mail
    // address; anything else as typed, trimmed.
    static QString UnsubscribeMailtoFromText(const QString &text);

    // Opens the sign-in address in the system browser; a test puts its own
    // browser here. False when no browser could be started.
    static std::function<bool(const QUrl &)> OpenBrowser;
    // How long a sign-in waits for the browser's answer.
    static constexpr int kOAuthWaitMs = 5 * 60 * 1000;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // As large as the settings need, within the room of the screen; they
    // scroll where the screen is smaller.
    void FitSize();
    void btOKClick();
    void btTestClick();
    void ckgbSvrThrottleSendingClick(bool checked);
    void cmbSvrSecurityChange(int index);
    void cmbSvrLoginChange(int index);
    void cmbOAuthProviderChange(int index);
    void btOAuthSignInClick();
    void OAuthSignInEnded(const QString &error, const OAuthTokens &tokens);
    // The status of a sign-in under way with the time it has left.
    void ShowOAuthWait();
    // The address to sign in at and its Copy button; none hides them.
    void ShowSignInAddress(const QUrl &url);
    void SetOAuthStatus(const QString &text);
    // The server part of the record as the fields hold it, throttle aside.
    TEmailSvr ServerFromFields() const;
    void ShowCertificatePins();
    void btForgetCertificateClick();
    // The IMAP account's part of the record, and what its fields allow.
    TImapAccount ImapFromFields() const;
    void EnableImapFields();

    QLineEdit *edtSvrName = nullptr;
    QLineEdit *edtSvrPort = nullptr;
    QComboBox *cmbSvrSecurity = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QCheckBox *ckAllowPlainAuth = nullptr;
    int FSecurityShown = 0;
    QLineEdit *edtSvrUsername = nullptr;
    QLineEdit *edtSvrPassword = nullptr;
    QComboBox *cmbSvrLogin = nullptr;
    QGroupBox *gbOAuth = nullptr;
    QComboBox *cmbOAuthProvider = nullptr;
    QLineEdit *edtOAuthClientId = nullptr;
    QLineEdit *edtOAuthClientSecret = nullptr;
    QLineEdit *edtOAuthAuthorizationUrl = nullptr;
    QLineEdit *edtOAuthTokenUrl = nullptr;
    QLineEdit *edtOAuthScope = nullptr;
    QPushButton *btOAuthSignIn = nullptr;
    QLabel *lblOAuthStatus = nullptr;
    QLineEdit *edtOAuthSignInUrl = nullptr;
    QPushButton *btOAuthCopyUrl = nullptr;
    QTimer *tmrOAuthWait = nullptr;
    QDeadlineTimer FOAuthDeadline;
    bool FOAuthBrowserOpened = false;
    QString FOAuthRefreshToken; // the sign-in's result, kept only in memory until OK
    OAuthAuthorizationFlow *FOAuthFlow = nullptr;
    QLineEdit *edtSvrFromName = nullptr;
    QLineEdit *edtSvrBCCEmailAddr = nullptr;
    QLineEdit *edtSvrUnsubscribeMailto = nullptr;
    QLineEdit *edtSvrUnsubscribeUrl = nullptr;
    QCheckBox *ckgbSvrThrottleSending = nullptr;
    QWidget *pnlSvrThrottle = nullptr;
    TClampSpinBox *seSvrThrottleEmailLimit = nullptr;
    TClampSpinBox *seSvrThrottleTimeIntvl = nullptr;
    TClampSpinBox *seSvrRetryTries = nullptr;
    TClampSpinBox *seSvrRetryDelay = nullptr;
    TClampSpinBox *seSvrGreetingTimeout = nullptr;
    QList<TSvrCertificatePin> FCertificatePins;
    QListWidget *lstCertificatePins = nullptr;
    QPushButton *btForgetCertificate = nullptr;
    QGroupBox *gbImap = nullptr;
    QLineEdit *edtImapServer = nullptr;
    QLineEdit *edtImapPort = nullptr;
    QComboBox *cmbImapSecurity = nullptr;
    QLineEdit *edtImapUsername = nullptr;
    QLineEdit *edtImapPassword = nullptr;
    QCheckBox *ckImapKeepSentCopy = nullptr;
    QLineEdit *edtImapSentFolder = nullptr;
    QScrollArea *scrSettings = nullptr;
    QWidget *pnlSettings = nullptr;
    QBoxLayout *layButtons = nullptr;
    QPushButton *btTest = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btCancel = nullptr;
};
