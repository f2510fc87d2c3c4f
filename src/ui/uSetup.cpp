#include "ui/uSetup.h"

#include "platform/base/Error.h"
#include "ui/UiUtil.h"
#include "ui/uSMTPTest.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QRegularExpression kNumberish(QStringLiteral("^[+-]?[0-9]*$"));

// A caption; with a buddy its accelerator focuses that field and a screen
// reader announces the field by it.
QLabel *label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

TClampSpinBox *spinField(QWidget *parent, const QString &name, int minimum, int maximum)
{
    auto *field = new TClampSpinBox(parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    return field;
}

} // namespace

QValidator::State TClampSpinBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    const QString text = input.trimmed();
    if (!kNumberish.match(text).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TClampSpinBox::fixup(QString &input) const
{
    bool ok = false;
    const qlonglong v = input.trimmed().toLongLong(&ok);
    // Digits beyond 64 bits are still a number that is too large.
    const bool huge = !ok && input.trimmed().size() > 1 && kNumberish.match(input.trimmed()).hasMatch();
    int clamped = minimum();
    if (ok)
        clamped = int(std::clamp<qlonglong>(v, minimum(), maximum()));
    else if (huge)
        clamped = input.trimmed().startsWith(u'-') ? minimum() : maximum();
    input = QString::number(clamped);
}

std::int32_t TfmSetup::PortFromText(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        throw TarvoloError(QStringLiteral("'%1' is not a valid integer value for %2 type").arg(text, QStringLiteral("Integer")));
    return v;
}

TfmSetup::TfmSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSetup"));
    KeepWindowRules();
    setWindowTitle(QStringLiteral("Setup"));
    SetFixedDialogFrame(this);
    SetBackground(this, kPanelGrey);

    auto *group = new QGroupBox(QStringLiteral("Email server settings"), this);
    group->setObjectName(QStringLiteral("gbEmailSvr"));
    auto *grid = new QGridLayout(group);

    edtSvrName = new QLineEdit(group);
    edtSvrName->setObjectName(QStringLiteral("edtSvrName"));
    edtSvrPort = new QLineEdit(group);
    edtSvrPort->setObjectName(QStringLiteral("edtSvrPort"));
    edtSvrPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSvrPort));
    edtSvrPort->setMaximumWidth(70);
    ckUseSSL = new QCheckBox(QStringLiteral("Use SS&L"), group);
    ckUseSSL->setObjectName(QStringLiteral("ckUseSSL"));
    edtSvrUsername = new QLineEdit(group);
    edtSvrUsername->setObjectName(QStringLiteral("edtSvrUsername"));
    edtSvrPassword = new QLineEdit(group);
    edtSvrPassword->setObjectName(QStringLiteral("edtSvrPassword"));
    edtSvrPassword->setEchoMode(QLineEdit::Password);
    edtSvrPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'

    edtSvrFromName = new QLineEdit(group);
    edtSvrFromName->setObjectName(QStringLiteral("edtSvrFromName"));
    edtSvrBCCEmailAddr = new QLineEdit(group);
    edtSvrBCCEmailAddr->setObjectName(QStringLiteral("edtSvrBCCEmailAddr"));

    int row = 0;
    grid->addWidget(label(QStringLiteral("SMTP &server"), group, edtSvrName), row++, 0, 1, 2);
    grid->addWidget(edtSvrName, row++, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("&Port"), group, edtSvrPort), row++, 0, 1, 2);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(edtSvrPort);
    portRow->addSpacing(12);
    portRow->addWidget(ckUseSSL);
    portRow->addStretch(1);
    grid->addLayout(portRow, row++, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("&Username"), group, edtSvrUsername), row, 0);
    grid->addWidget(label(QStringLiteral("Pass&word"), group, edtSvrPassword), row++, 1);
    grid->addWidget(edtSvrUsername, row, 0);
    grid->addWidget(edtSvrPassword, row++, 1);
    grid->addWidget(label(QStringLiteral("Sender &name"), group, edtSvrFromName), row++, 0, 1, 2);
    grid->addWidget(edtSvrFromName, row++, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("&Reply to email address (optional)"), group, edtSvrBCCEmailAddr), row++, 0,
                    1, 2);
    grid->addWidget(edtSvrBCCEmailAddr, row++, 0, 1, 2);

    ckgbSvrThrottleSending = new QCheckBox(QStringLiteral("T&hrottle email sending"), group);
    ckgbSvrThrottleSending->setObjectName(QStringLiteral("ckgbSvrThrottleSending"));
    auto *separator = new QFrame(group);
    separator->setObjectName(QStringLiteral("bvlSvrThrottle"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto *throttleHead = new QHBoxLayout;
    throttleHead->addWidget(ckgbSvrThrottleSending);
    throttleHead->addWidget(separator, 1);
    grid->addItem(new QSpacerItem(0, 6), row++, 0);
    grid->addLayout(throttleHead, row++, 0, 1, 2);

    pnlSvrThrottle = new QWidget(group);
    pnlSvrThrottle->setObjectName(QStringLiteral("pnlSvrThrottle"));
    seSvrThrottleEmailLimit = spinField(pnlSvrThrottle, QStringLiteral("seSvrThrottleEmailLimit"), 1, 999999);
    seSvrThrottleTimeIntvl = spinField(pnlSvrThrottle, QStringLiteral("seSvrThrottleTimeIntvl"), 1, 60);
    auto *throttleGrid = new QGridLayout(pnlSvrThrottle);
    throttleGrid->setContentsMargins(18, 0, 0, 0);
    throttleGrid->addWidget(
        label(QStringLiteral("Limit emails sent to a &maximum of"), pnlSvrThrottle, seSvrThrottleEmailLimit), 0, 0);
    throttleGrid->addWidget(seSvrThrottleEmailLimit, 0, 1);
    throttleGrid->addWidget(label(QStringLiteral("emails"), pnlSvrThrottle), 0, 2);
    throttleGrid->addWidget(label(QStringLiteral("p&er"), pnlSvrThrottle, seSvrThrottleTimeIntvl), 1, 0,
                            Qt::AlignRight);
    throttleGrid->addWidget(seSvrThrottleTimeIntvl, 1, 1);
    throttleGrid->addWidget(label(QStringLiteral("minutes."), pnlSvrThrottle), 1, 2);
    throttleGrid->setColumnStretch(3, 1);
    grid->addWidget(pnlSvrThrottle, row++, 0, 1, 2);
    SetControlsEnabled(pnlSvrThrottle, false);

    // Temporary refusals and lost connections.
    seSvrRetryTries = spinField(group, QStringLiteral("seSvrRetryTries"), 1, 10);
    seSvrRetryDelay = spinField(group, QStringLiteral("seSvrRetryDelay"), 1, 3600);
    seSvrGreetingTimeout = spinField(group, QStringLiteral("seSvrGreetingTimeout"), 5, 300);
    auto *retryGrid = new QGridLayout;
    retryGrid->addWidget(label(QStringLiteral("Tr&y a contact up to"), group, seSvrRetryTries), 0, 0);
    retryGrid->addWidget(seSvrRetryTries, 0, 1);
    retryGrid->addWidget(label(QStringLiteral("times, first &again after"), group, seSvrRetryDelay), 0, 2);
    retryGrid->addWidget(seSvrRetryDelay, 0, 3);
    retryGrid->addWidget(label(QStringLiteral("s"), group), 0, 4);
    retryGrid->addWidget(label(QStringLiteral("&Give up on a server silent for"), group, seSvrGreetingTimeout), 1, 0,
                         1, 3, Qt::AlignRight);
    retryGrid->addWidget(seSvrGreetingTimeout, 1, 3);
    retryGrid->addWidget(label(QStringLiteral("s"), group), 1, 4);
    retryGrid->setColumnStretch(5, 1);
    grid->addItem(new QSpacerItem(0, 6), row++, 0);
    grid->addLayout(retryGrid, row++, 0, 1, 2);

    btTest = new QPushButton(QStringLiteral("&Test email server settings"), this);
    btTest->setObjectName(QStringLiteral("btTest"));
    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btTest);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(ckgbSvrThrottleSending, &QCheckBox::toggled, this, &TfmSetup::ckgbSvrThrottleSendingClick);
    connect(btOK, &QPushButton::clicked, this, &TfmSetup::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btTest, &QPushButton::clicked, this, &TfmSetup::btTestClick);

    setFixedSize(QSize(356, 363).expandedTo(sizeHint()));
}

void TfmSetup::SetEmailSvr(const TEmailSvr &AEmailSvr)
{
    edtSvrName->setText(AEmailSvr.SvrName);
    edtSvrPort->setText(QString::number(AEmailSvr.SvrPort));
    ckUseSSL->setChecked(AEmailSvr.SvrUseSSL);
    edtSvrUsername->setText(AEmailSvr.SvrUserName);
    edtSvrPassword->setText(AEmailSvr.SvrPassword);
    edtSvrFromName->setText(AEmailSvr.SvrSenderName);
    edtSvrBCCEmailAddr->setText(AEmailSvr.SvrReplyToEmailAddr);

    const TSvrThrottling &t = AEmailSvr.SvrThrottling;
    ckgbSvrThrottleSending->setChecked(t.SvrThrottleSending_Enabled);
    seSvrThrottleEmailLimit->setValue(t.SvrThrottleSending_EmailLimit);
    // Whole minutes: what is shown is what OK stores.
    const double minutes = double(t.SvrThrottleSending_IntervalSecs) / 60.0;
    seSvrThrottleTimeIntvl->setValue(int(std::clamp(std::round(minutes), 1.0, 60.0)));
    seSvrRetryTries->setValue(AEmailSvr.SvrRetry_Tries);
    seSvrRetryDelay->setValue(AEmailSvr.SvrRetry_FirstDelayMs / 1000);
    seSvrGreetingTimeout->setValue(AEmailSvr.SvrGreetingTimeoutMs / 1000);
}

TEmailSvr TfmSetup::GetEmailSvr() const
{
    TEmailSvr svr;
    svr.SvrName = edtSvrName->text();
    svr.SvrPort = PortFromText(edtSvrPort->text());
    svr.SvrUseSSL = ckUseSSL->isChecked();
    svr.SvrUserName = edtSvrUsername->text();
    svr.SvrPassword = edtSvrPassword->text();
    svr.SvrSenderName = edtSvrFromName->text();
    svr.SvrReplyToEmailAddr = edtSvrBCCEmailAddr->text();
    svr.SvrThrottling.SvrThrottleSending_Enabled = ckgbSvrThrottleSending->isChecked();
    svr.SvrThrottling.SvrThrottleSending_EmailLimit = seSvrThrottleEmailLimit->value();
    svr.SvrThrottling.SvrThrottleSending_IntervalSecs = seSvrThrottleTimeIntvl->value() * 60;
    svr.SvrRetry_Tries = seSvrRetryTries->value();
    svr.SvrRetry_FirstDelayMs = seSvrRetryDelay->value() * 1000;
    svr.SvrGreetingTimeoutMs = seSvrGreetingTimeout->value() * 1000;
    return svr;
}

void TfmSetup::btOKClick()
{
    // A typed spin value counts as the field would show it after leaving it.
    seSvrThrottleEmailLimit->interpretText();
    seSvrThrottleTimeIntvl->interpretText();
    for (TClampSpinBox *field : {seSvrRetryTries, seSvrRetryDelay, seSvrGreetingTimeout})
        field->interpretText();
    try {
        PortFromText(edtSvrPort->text());
    } catch (const TarvoloError &e) {
        ShowErrorMessage(this, e.message());
        edtSvrPort->setFocus();
        return;
    }
    accept();
}

void TfmSetup::btTestClick()
{
    TEmailSvr svr;
    try {
        svr.SvrPort = PortFromText(edtSvrPort->text());
    } catch (const TarvoloError &e) {
        ShowErrorMessage(this, e.message());
        return;
    }
    svr.SvrName = edtSvrName->text();
    svr.SvrUseSSL = ckUseSSL->isChecked();
    svr.SvrUserName = edtSvrUsername->text();
    svr.SvrPassword = edtSvrPassword->text();
    svr.SvrSenderName = edtSvrFromName->text();
    svr.SvrReplyToEmailAddr = edtSvrBCCEmailAddr->text();
    // The test does not throttle.
    svr.SvrThrottling = TSvrThrottling{false, 0, 0};
    svr.SvrGreetingTimeoutMs = seSvrGreetingTimeout->value() * 1000;

    TfmSMTPTest test(this, svr);
    test.exec();
    // Enter confirms the dialog now, not another test.
    btOK->setFocus(Qt::OtherFocusReason);
}

void TfmSetup::ckgbSvrThrottleSendingClick(bool checked) { SetControlsEnabled(pnlSvrThrottle, checked); }
