/*
 * Builds the setup dialog in code and carries one mail server account between a TEmailSvr and the
 * input fields. SetEmailSvr fills the fields, btOKClick checks them and accepts, and GetEmailSvr
 * reads them back; it throws on a port that btOKClick would have refused. The trusted
 * certificates, the OAuth refresh token and the last security choice have no field of their own
 * and live in members between those calls. A browser sign-in runs beside the dialog and ends in
 * OAuthSignInEnded whatever its outcome. Whatever changes the height of the content calls FitSize,
 * because the dialog has a fixed size.
 */
#include "ui/uSetup.h"

#include "core/MessageAssembly.h"
#include "core/OAuthSignIn.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "ui/UiUtil.h"
#include "ui/uSMTPTest.h"
#include "util/Translations.h"

#include <QDesktopServices>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The preset whose endpoints are typed in; stored under this name.
const QString kCustomProvider = QStringLiteral("Custom");
// Also matches an empty text and a lone sign, which a user passes through while typing a number.
// Both functions of TClampSpinBox build on that.
const QRegularExpression kNumberish(QStringLiteral("^[+-]?[0-9]*$"));

// A caption; with a buddy its accelerator focuses that field and a screen
// reader announces the field by it.
QLabel *label(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    // Captions such as "emails" or "s" pass no buddy: they only follow a field and must not take
    // an accelerator.
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// A port: digits only.
QLineEdit *portField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    // The validator keeps out other characters but sets no upper limit and accepts an empty field;
    // the range is checked by PortFromText. The field is its parent and deletes it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setMaximumWidth(70);
    return field;
}

// Each entry carries its TSvrSecurity value as item data. Reading and selecting go through that
// value, so neither the order of the entries nor their translated text matters.
QComboBox *securityField(QWidget *parent, const QString &name)
{
    auto *field = new QComboBox(parent);
    field->setObjectName(name);
    for (TSvrSecurity sec : {TSvrSecurity::None, TSvrSecurity::StartTls, TSvrSecurity::SslTls})
        field->addItem(sec == TSvrSecurity::None ? QCoreApplication::translate("TfmSetup", "None") : SecurityText(sec), int(sec));
    return field;
}

TClampSpinBox *spinField(QWidget *parent, const QString &name, TSettingRange range)
{
    auto *field = new TClampSpinBox(parent);
    field->setObjectName(name);
    field->setRange(range.minimum, range.maximum);
    return field;
}

} // namespace

// A replaceable function, so the sign-in can run without starting a real browser. Its result
// decides which waiting text ShowOAuthWait shows: false asks the user to open the address by hand.
std::function<bool(const QUrl &)> TfmSetup::OpenBrowser = [](const QUrl &url) {
    return QDesktopServices::openUrl(url);
};

// A number outside the range is Intermediate, not Invalid, so it can be typed and is corrected
// later by fixup. With a range of 1 to 100, "250" may stand for now, while the a in "1a" is
// refused as it is typed. Digits too many for an int are Intermediate as well.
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

// Called by the spin box when the text is not acceptable as editing ends. With a range of 1 to
// 100, "250" becomes 100 and "-5" becomes 1. An empty text or a lone sign becomes the minimum, and
// a number beyond 64 bits goes to the end its sign points to.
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

// Adds the scheme only to a bare mail address, that is, text with an @ and no colon. Other text
// comes back trimmed but otherwise unchanged, so btOKClick can still tell that it is the wrong
// kind of address.
QString TfmSetup::UnsubscribeMailtoFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) || !t.contains(u'@')
        || t.contains(u':'))
        return t;
    return QStringLiteral("mailto:") + t;
}

// Throws TarvoloError with a text fit for the user. An empty text or one too large for an int,
// such as 99999999999, gets the first message; a number that parses but lies outside kPortRange
// gets the second. Callers that allow an empty port must test for that themselves.
std::int32_t TfmSetup::PortFromText(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        throw TarvoloError(tr("'%1' is not a valid integer value for %2 type").arg(text, QStringLiteral("Integer")));
    // A larger number would wrap to another port.
    if (!kPortRange.holds(v))
        throw TarvoloError(
            tr("The port is a number from %1 to %2: '%3'.").arg(kPortRange.minimum).arg(kPortRange.maximum).arg(text));
    return v;
}

// Fields are created in the order in which Tab should visit them. Most signals are connected at
// the end, because a combo box already changes its index when its first entry is added, and the
// handlers expect the other fields to exist.
TfmSetup::TfmSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSetup"));
    KeepWindowRules();
    setWindowTitle(tr("Setup"));
    SetFixedDialogFrame(this);
    SetBackground(this, kPanelGrey);

    // The settings scroll only on a screen too small for them; the buttons
    // stay in view.
    scrSettings = new QScrollArea(this);
    scrSettings->setObjectName(QStringLiteral("scrSettings"));
    scrSettings->setFrameShape(QFrame::NoFrame);
    scrSettings->setWidgetResizable(true);
    scrSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrSettings->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields, and it scrolls to them
    // Created without a parent; scrSettings takes ownership when setWidget is called near the end.
    pnlSettings = new QWidget;
    pnlSettings->setObjectName(QStringLiteral("pnlSettings"));
    SetBackground(pnlSettings, kPanelGrey);
    auto *group = new QGroupBox(tr("Email server settings"), pnlSettings);
    group->setObjectName(QStringLiteral("gbEmailSvr"));
    auto *grid = new QGridLayout(group);

    edtSvrName = new QLineEdit(group);
    edtSvrName->setObjectName(QStringLiteral("edtSvrName"));
    edtSvrPort = portField(group, QStringLiteral("edtSvrPort"));
    cmbSvrSecurity = securityField(group, QStringLiteral("cmbSvrSecurity"));
    ckAllowPlainAuth = new QCheckBox(tr("A&llow password over an unencrypted connection"), group);
    ckAllowPlainAuth->setObjectName(QStringLiteral("ckAllowPlainAuth"));
    edtSvrUsername = new QLineEdit(group);
    edtSvrUsername->setObjectName(QStringLiteral("edtSvrUsername"));
    edtSvrPassword = new QLineEdit(group);
    edtSvrPassword->setObjectName(QStringLiteral("edtSvrPassword"));
    edtSvrPassword->setEchoMode(QLineEdit::Password);
    edtSvrPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'


    // Counts grid rows: row++ closes a row, while a plain row leaves it open for a second cell
    // beside the first. A field inserted in between therefore needs no renumbering below it.
    int row = 0;
    grid->addWidget(label(tr("SMTP &server"), group, edtSvrName), row++, 0, 1, 2);
    grid->addWidget(edtSvrName, row++, 0, 1, 2);
    grid->addWidget(label(tr("&Port"), group, edtSvrPort), row++, 0, 1, 2);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(edtSvrPort);
    portRow->addSpacing(12);
    portRow->addWidget(label(tr("Connection secur&ity"), group, cmbSvrSecurity));
    portRow->addWidget(cmbSvrSecurity);
    portRow->addStretch(1);
    grid->addLayout(portRow, row++, 0, 1, 2);
    grid->addWidget(ckAllowPlainAuth, row++, 0, 1, 2);
    grid->addWidget(label(tr("&Username"), group, edtSvrUsername), row, 0);
    grid->addWidget(label(tr("Pass&word"), group, edtSvrPassword), row++, 1);
    grid->addWidget(edtSvrUsername, row, 0);
    grid->addWidget(edtSvrPassword, row++, 1);

    // OAuth 2.0: a third way to sign in beside none and the password.
    cmbSvrLogin = new QComboBox(group);
    cmbSvrLogin->setObjectName(QStringLiteral("cmbSvrLogin"));
    cmbSvrLogin->addItem(tr("Password"), int(TSvrLogin::Password));
    cmbSvrLogin->addItem(QStringLiteral("OAuth 2.0"), int(TSvrLogin::OAuth2));
    auto *loginRow = new QHBoxLayout;
    loginRow->addWidget(label(tr("Sig&n in with"), group, cmbSvrLogin));
    loginRow->addWidget(cmbSvrLogin);
    loginRow->addStretch(1);
    grid->addLayout(loginRow, row++, 0, 1, 2);
    // Beside the server settings rather than below them: the dialog stays
    // as high as a laptop screen.
    gbOAuth = new QGroupBox(QStringLiteral("OAuth 2.0"), pnlSettings);
    gbOAuth->setObjectName(QStringLiteral("gbOAuth"));
    auto *oauthGrid = new QGridLayout(gbOAuth);
    cmbOAuthProvider = new QComboBox(gbOAuth);
    cmbOAuthProvider->setObjectName(QStringLiteral("cmbOAuthProvider"));
    // The name is stored as item data next to the caption, so a saved provider is found again in
    // any language. If the presets cannot be loaded, the custom entry is still there and endpoints
    // can be typed in.
    try {
        for (const TOAuthPreset &p : LoadOAuthPresets())
            cmbOAuthProvider->addItem(p.Name == kCustomProvider ? tr("Custom") : p.Name, p.Name);
    } catch (const TarvoloError &) {
        cmbOAuthProvider->addItem(tr("Custom"), kCustomProvider);
    }
    const auto oauthField = [this, oauthGrid](const QString &name, const QString &text, int r) {
        auto *e = new QLineEdit(gbOAuth);
        e->setObjectName(name);
        oauthGrid->addWidget(label(text, gbOAuth, e), r, 0);
        oauthGrid->addWidget(e, r, 1);
        return e;
    };
    oauthGrid->addWidget(label(tr("Pro&vider"), gbOAuth, cmbOAuthProvider), 0, 0);
    oauthGrid->addWidget(cmbOAuthProvider, 0, 1);
    edtOAuthClientId = oauthField(QStringLiteral("edtOAuthClientId"), tr("Application (client) I&D"), 1);
    edtOAuthClientSecret = oauthField(QStringLiteral("edtOAuthClientSecret"), tr("Client secret (optional)"), 2);
    edtOAuthClientSecret->setEchoMode(QLineEdit::Password);
    edtOAuthAuthorizationUrl = oauthField(QStringLiteral("edtOAuthAuthorizationUrl"), tr("Authori&zation URL"), 3);
    edtOAuthTokenUrl = oauthField(QStringLiteral("edtOAuthTokenUrl"), tr("To&ken URL"), 4);
    edtOAuthScope = oauthField(QStringLiteral("edtOAuthScope"), tr("Scope"), 5);
    btOAuthSignIn = new QPushButton(tr("Sign in"), gbOAuth);
    btOAuthSignIn->setObjectName(QStringLiteral("btOAuthSignIn"));
    lblOAuthStatus = new QLabel(tr("Not signed in."), gbOAuth);
    lblOAuthStatus->setObjectName(QStringLiteral("lblOAuthStatus"));
    lblOAuthStatus->setTextFormat(Qt::PlainText); // it may show the provider's own text
    lblOAuthStatus->setWordWrap(true);
    lblOAuthStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The sign-in address, for a browser of the user's choice or when none
    // could be opened.
    edtOAuthSignInUrl = new QLineEdit(gbOAuth);
    edtOAuthSignInUrl->setObjectName(QStringLiteral("edtOAuthSignInUrl"));
    edtOAuthSignInUrl->setReadOnly(true);
    edtOAuthSignInUrl->setAccessibleName(tr("Sign-in address"));
    btOAuthCopyUrl = new QPushButton(tr("Copy"), gbOAuth);
    btOAuthCopyUrl->setObjectName(QStringLiteral("btOAuthCopyUrl"));
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(edtOAuthSignInUrl, 1);
    urlRow->addWidget(btOAuthCopyUrl);
    oauthGrid->addWidget(btOAuthSignIn, 6, 0, Qt::AlignTop);
    oauthGrid->addWidget(lblOAuthStatus, 7, 0, 1, 2);
    oauthGrid->addLayout(urlRow, 8, 0, 1, 2);
    oauthGrid->setRowStretch(9, 1);
    edtOAuthSignInUrl->hide();
    btOAuthCopyUrl->hide();
    // Only refreshes the remaining time on display, once a second; it does not end the sign-in.
    tmrOAuthWait = new QTimer(this);
    tmrOAuthWait->setInterval(1000);
    connect(tmrOAuthWait, &QTimer::timeout, this, &TfmSetup::ShowOAuthWait);
    connect(btOAuthCopyUrl, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(edtOAuthSignInUrl->text()); });
    // Hidden until OAuth 2.0 is chosen; cmbSvrLoginChange shows it and fits the dialog to it.
    gbOAuth->setVisible(false);

    // Made after the sign-in fields: Tab goes from the password to them.
    edtSvrFromName = new QLineEdit(group);
    edtSvrFromName->setObjectName(QStringLiteral("edtSvrFromName"));
    edtSvrBCCEmailAddr = new QLineEdit(group);
    edtSvrBCCEmailAddr->setObjectName(QStringLiteral("edtSvrBCCEmailAddr"));
    grid->addWidget(label(tr("Sender na&me"), group, edtSvrFromName), row++, 0, 1, 2);
    grid->addWidget(edtSvrFromName, row++, 0, 1, 2);
    grid->addWidget(label(tr("&Reply to email address (optional)"), group, edtSvrBCCEmailAddr), row++, 0, 1, 2);
    grid->addWidget(edtSvrBCCEmailAddr, row++, 0, 1, 2);

    // List-Unsubscribe: where recipients leave the list; mailbox providers
    // expect it of bulk mail.
    edtSvrUnsubscribeMailto = new QLineEdit(group);
    edtSvrUnsubscribeMailto->setObjectName(QStringLiteral("edtSvrUnsubscribeMailto"));
    edtSvrUnsubscribeMailto->setPlaceholderText(QStringLiteral("mailto:leave@example.com"));
    edtSvrUnsubscribeUrl = new QLineEdit(group);
    edtSvrUnsubscribeUrl->setObjectName(QStringLiteral("edtSvrUnsubscribeUrl"));
    edtSvrUnsubscribeUrl->setPlaceholderText(QStringLiteral("https://example.com/leave?id=[%COL_1%]"));
    grid->addWidget(label(tr("Unsu&bscribe address (optional)"), group, edtSvrUnsubscribeMailto), row, 0);
    grid->addWidget(label(tr("Unsubscribe &form (optional)"), group, edtSvrUnsubscribeUrl), row++, 1);
    grid->addWidget(edtSvrUnsubscribeMailto, row, 0);
    grid->addWidget(edtSvrUnsubscribeUrl, row++, 1);

    ckgbSvrThrottleSending = new QCheckBox(tr("T&hrottle email sending"), group);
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
    seSvrThrottleEmailLimit = spinField(pnlSvrThrottle, QStringLiteral("seSvrThrottleEmailLimit"), kThrottleLimitRange);
    seSvrThrottleTimeIntvl = spinField(pnlSvrThrottle, QStringLiteral("seSvrThrottleTimeIntvl"), kThrottleMinutesRange);
    auto *throttleGrid = new QGridLayout(pnlSvrThrottle);
    throttleGrid->setContentsMargins(18, 0, 0, 0);
    throttleGrid->addWidget(label(tr("Limit emails sent to a ma&ximum of"), pnlSvrThrottle, seSvrThrottleEmailLimit), 0,
                            0);
    throttleGrid->addWidget(seSvrThrottleEmailLimit, 0, 1);
    throttleGrid->addWidget(label(tr("emails"), pnlSvrThrottle), 0, 2);
    throttleGrid->addWidget(label(tr("p&er"), pnlSvrThrottle, seSvrThrottleTimeIntvl), 1, 0, Qt::AlignRight);
    throttleGrid->addWidget(seSvrThrottleTimeIntvl, 1, 1);
    throttleGrid->addWidget(label(tr("minutes."), pnlSvrThrottle), 1, 2);
    throttleGrid->setColumnStretch(3, 1);
    grid->addWidget(pnlSvrThrottle, row++, 0, 1, 2);
    // Matches the unticked box. The toggled signal comes only on a change, so loading an account
    // without a limit would not disable these fields.
    SetControlsEnabled(pnlSvrThrottle, false);

    // Temporary refusals and lost connections.
    seSvrRetryTries = spinField(group, QStringLiteral("seSvrRetryTries"), kRetryTriesRange);
    seSvrRetryDelay = spinField(group, QStringLiteral("seSvrRetryDelay"), kRetryDelaySecsRange);
    seSvrGreetingTimeout = spinField(group, QStringLiteral("seSvrGreetingTimeout"), kGreetingTimeoutSecsRange);
    auto *retryGrid = new QGridLayout;
    retryGrid->addWidget(label(tr("Tr&y a contact up to"), group, seSvrRetryTries), 0, 0);
    retryGrid->addWidget(seSvrRetryTries, 0, 1);
    retryGrid->addWidget(label(tr("times, first &again after"), group, seSvrRetryDelay), 0, 2);
    retryGrid->addWidget(seSvrRetryDelay, 0, 3);
    retryGrid->addWidget(label(tr("s"), group), 0, 4);
    retryGrid->addWidget(label(tr("&Give up on a server silent for"), group, seSvrGreetingTimeout), 1, 0, 1, 3,
                         Qt::AlignRight);
    retryGrid->addWidget(seSvrGreetingTimeout, 1, 3);
    retryGrid->addWidget(label(tr("s"), group), 1, 4);
    retryGrid->setColumnStretch(5, 1);
    grid->addItem(new QSpacerItem(0, 6), row++, 0);
    grid->addLayout(retryGrid, row++, 0, 1, 2);

    // Certificates trusted in the connection test, each for one host and port.
    lstCertificatePins = new QListWidget(group);
    lstCertificatePins->setObjectName(QStringLiteral("lstCertificatePins"));
    // Room for about three entries; longer lists scroll inside the box, so the dialog does not
    // grow with them.
    lstCertificatePins->setMaximumHeight(lstCertificatePins->fontMetrics().height() * 3 + 8);
    lstCertificatePins->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstCertificatePins->setAccessibleName(tr("Trusted server certificates"));
    btForgetCertificate = new QPushButton(tr("Forget"), group);
    btForgetCertificate->setObjectName(QStringLiteral("btForgetCertificate"));
    btForgetCertificate->setEnabled(false);
    auto *pinsHead = new QHBoxLayout;
    pinsHead->addWidget(label(tr("Trusted server certificates"), group, lstCertificatePins));
    pinsHead->addStretch(1);
    pinsHead->addWidget(btForgetCertificate);
    grid->addItem(new QSpacerItem(0, 6), row++, 0);
    grid->addLayout(pinsHead, row++, 0, 1, 2);
    grid->addWidget(lstCertificatePins, row++, 0, 1, 2);

    // The IMAP account: where a copy of each message sent is kept.
    gbImap = new QGroupBox(tr("IMAP account (optional)"), pnlSettings);
    gbImap->setObjectName(QStringLiteral("gbImap"));
    auto *imapGrid = new QGridLayout(gbImap);
    edtImapServer = new QLineEdit(gbImap);
    edtImapServer->setObjectName(QStringLiteral("edtImapServer"));
    edtImapServer->setPlaceholderText(tr("imap.example.com"));
    edtImapPort = portField(gbImap, QStringLiteral("edtImapPort"));
    cmbImapSecurity = securityField(gbImap, QStringLiteral("cmbImapSecurity"));
    edtImapUsername = new QLineEdit(gbImap);
    edtImapUsername->setObjectName(QStringLiteral("edtImapUsername"));
    edtImapUsername->setPlaceholderText(tr("the SMTP username"));
    edtImapPassword = new QLineEdit(gbImap);
    edtImapPassword->setObjectName(QStringLiteral("edtImapPassword"));
    edtImapPassword->setEchoMode(QLineEdit::Password);
    edtImapPassword->setPlaceholderText(tr("the SMTP password"));
    ckImapKeepSentCopy = new QCheckBox(tr("Keep a copy in the Sent folder"), gbImap);
    ckImapKeepSentCopy->setObjectName(QStringLiteral("ckImapKeepSentCopy"));
    edtImapSentFolder = new QLineEdit(gbImap);
    edtImapSentFolder->setObjectName(QStringLiteral("edtImapSentFolder"));
    edtImapSentFolder->setPlaceholderText(tr("Sent"));
    edtImapSentFolder->setToolTip(tr("Used when the server marks no folder as the Sent folder and none is "
                                                 "called Sent, Sent Items or the like."));
    // Compact: it stands below the OAuth 2.0 settings, beside the server's.
    imapGrid->addWidget(label(tr("IMAP server"), gbImap, edtImapServer), 0, 0);
    imapGrid->addWidget(edtImapServer, 0, 1, 1, 3);
    imapGrid->addWidget(label(tr("IMAP port"), gbImap, edtImapPort), 1, 0);
    imapGrid->addWidget(edtImapPort, 1, 1);
    imapGrid->addWidget(label(tr("IMAP security"), gbImap, cmbImapSecurity), 1, 2);
    imapGrid->addWidget(cmbImapSecurity, 1, 3);
    imapGrid->addWidget(label(tr("IMAP username"), gbImap, edtImapUsername), 2, 0);
    imapGrid->addWidget(edtImapUsername, 2, 1, 1, 3);
    imapGrid->addWidget(label(tr("IMAP password"), gbImap, edtImapPassword), 3, 0);
    imapGrid->addWidget(edtImapPassword, 3, 1, 1, 3);
    imapGrid->addWidget(ckImapKeepSentCopy, 4, 0, 1, 4);
    imapGrid->addWidget(label(tr("Sent folder"), gbImap, edtImapSentFolder), 5, 0);
    imapGrid->addWidget(edtImapSentFolder, 5, 1, 1, 3);
    const int imapRow = 6;
    imapGrid->setRowStretch(imapRow, 1);
    // The usual port of the choice, unless one was typed.
    connect(cmbImapSecurity, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A port that equals the default of any of the three choices counts as not typed by the
        // user and follows the new choice; any other number stays. The text is read once, before
        // it can be replaced.
        const QString port = edtImapPort->text();
        for (TSvrSecurity sec : {TSvrSecurity::None, TSvrSecurity::StartTls, TSvrSecurity::SslTls}) {
            if (port.isEmpty() || port == QString::number(DefaultImapPort(sec))) {
                edtImapPort->setText(
                    QString::number(DefaultImapPort(TSvrSecurity(cmbImapSecurity->itemData(index).toInt()))));
                break;
            }
        }
    });
    connect(edtImapServer, &QLineEdit::textChanged, this, &TfmSetup::EnableImapFields);

    btTest = new QPushButton(tr("&Test email server settings"), this);
    btTest->setObjectName(QStringLiteral("btTest"));
    btOK = new QPushButton(tr("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(tr("&Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Each language under its own name, so that a user finds theirs whatever
    // the windows speak now.
    cmbLanguage = new QComboBox(this);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    // An empty language code stands for the system's choice, and SetUiLanguage relies on this
    // entry being the first.
    cmbLanguage->addItem(tr("System default"), QString());
    for (const QString &lang : TranslatedLanguages(true))
        cmbLanguage->addItem(LanguageName(lang), lang);
    cmbLanguage->setAccessibleName(tr("Language"));
    cmbLanguage->setToolTip(tr("The language of the windows; a change takes effect at the next start."));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btTest);
    buttons->addSpacing(12);
    buttons->addWidget(label(tr("Language"), this, cmbLanguage));
    buttons->addWidget(cmbLanguage);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto *settings = new QHBoxLayout(pnlSettings);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(group, 0, Qt::AlignTop);
    auto *side = new QVBoxLayout;
    side->addWidget(gbOAuth);
    side->addWidget(gbImap);
    side->addStretch(1);
    settings->addLayout(side);
    scrSettings->setWidget(pnlSettings);
    layButtons = buttons;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scrSettings, 1);
    layout->addLayout(buttons);

    connect(cmbSvrSecurity, &QComboBox::currentIndexChanged, this, &TfmSetup::cmbSvrSecurityChange);
    connect(cmbSvrLogin, &QComboBox::currentIndexChanged, this, &TfmSetup::cmbSvrLoginChange);
    // activated comes only when the user picks an entry. With currentIndexChanged, SetEmailSvr
    // would set off the preset and overwrite the stored endpoints, server and port.
    connect(cmbOAuthProvider, &QComboBox::activated, this, &TfmSetup::cmbOAuthProviderChange);
    connect(btOAuthSignIn, &QPushButton::clicked, this, &TfmSetup::btOAuthSignInClick);
    connect(ckgbSvrThrottleSending, &QCheckBox::toggled, this, &TfmSetup::ckgbSvrThrottleSendingClick);
    connect(btOK, &QPushButton::clicked, this, &TfmSetup::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btTest, &QPushButton::clicked, this, &TfmSetup::btTestClick);
    connect(lstCertificatePins, &QListWidget::currentRowChanged, this,
            [this](int r) { btForgetCertificate->setEnabled(r >= 0); });
    connect(btForgetCertificate, &QPushButton::clicked, this, &TfmSetup::btForgetCertificateClick);

    FitSize();
}

// A language that is not in the list selects the first entry, the system default, and
// GetUiLanguage then returns an empty string.
void TfmSetup::SetUiLanguage(const QString &language)
{
    const int i = cmbLanguage->findData(language);
    cmbLanguage->setCurrentIndex(i >= 0 ? i : 0);
}

QString TfmSetup::GetUiLanguage() const { return cmbLanguage->currentData().toString(); }

// Gives the dialog the size its content needs now, within the room of the screen. Called after a
// group, a wrapped text or the sign-in address has appeared or gone, and again when the dialog is
// shown. The layout is refreshed first, because otherwise its size hint could still be that of the
// earlier content.
void TfmSetup::FitSize()
{
    pnlSettings->layout()->invalidate();
    pnlSettings->layout()->activate();
    QSize content = pnlSettings->sizeHint();
    if (pnlSettings->hasHeightForWidth()) // wrapped texts take the lines they need at that width
        content.setHeight(std::max(content.height(), pnlSettings->heightForWidth(content.width())));
    const QMargins m = layout()->contentsMargins();
    const QSize buttons = layButtons->sizeHint();
    QSize want(std::max(content.width(), buttons.width()) + m.left() + m.right(),
               content.height() + layout()->spacing() + buttons.height() + m.top() + m.bottom());
    want = want.expandedTo(QSize(356, 363));
    // The room the screen has, less the window frame (guessed as a title bar
    // until the window manager has put one around the dialog).
    if (QScreen *screen = this->screen()) {
        QSize frame = frameGeometry().size() - size();
        if (!isVisible() || frame.isEmpty())
            frame = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8);
        const QSize room = screen->availableGeometry().size() - frame;
        // When the height does not fit, the dialog takes the full room and becomes wider by the
        // scroll bar, which would otherwise cover the right edge of the fields. Content 900 high
        // in a room of 800 gives a dialog 800 high that scrolls.
        if (want.height() > room.height())
            want = QSize(want.width() + scrSettings->verticalScrollBar()->sizeHint().width(), room.height());
        want = want.boundedTo(room);
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(want);
    // Moved only while visible; before that the window has no final position to correct.
    if (isVisible())
        FitOnScreen(this);
}

void TfmSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitSize(); // the screen it opens on may be another one
}

// Fills the fields from a stored account. Setting a combo box can run its change handler, so the
// order of the lines decides whether stored values survive.
void TfmSetup::SetEmailSvr(const TEmailSvr &AEmailSvr)
{
    edtSvrName->setText(AEmailSvr.SvrName);
    edtSvrPort->setText(QString::number(AEmailSvr.SvrPort));
    // Set before the index changes, so that cmbSvrSecurityChange finds the same choice as old and
    // new. A port equal to that choice's default is then replaced by itself, and any other one is
    // left alone.
    FSecurityShown = cmbSvrSecurity->findData(int(AEmailSvr.SvrSecurity));
    cmbSvrSecurity->setCurrentIndex(FSecurityShown); // the stored port stays
    ckAllowPlainAuth->setChecked(AEmailSvr.SvrAllowPlainAuth);
    edtSvrUsername->setText(AEmailSvr.SvrUserName);
    edtSvrPassword->setText(AEmailSvr.SvrPassword);
    edtSvrFromName->setText(AEmailSvr.SvrSenderName);
    edtSvrBCCEmailAddr->setText(AEmailSvr.SvrReplyToEmailAddr);
    edtSvrUnsubscribeMailto->setText(AEmailSvr.SvrUnsubscribeMailto);
    edtSvrUnsubscribeUrl->setText(AEmailSvr.SvrUnsubscribeUrl);
    const TSvrOAuth &o = AEmailSvr.SvrOAuth;
    // A provider without a preset is shown as custom. The endpoints below come from the account in
    // either case, not from the preset.
    const int provider = cmbOAuthProvider->findData(o.Provider);
    cmbOAuthProvider->setCurrentIndex(provider >= 0 ? provider : cmbOAuthProvider->findData(kCustomProvider));
    edtOAuthClientId->setText(o.ClientId);
    edtOAuthClientSecret->setText(o.ClientSecret);
    edtOAuthAuthorizationUrl->setText(o.AuthorizationUrl);
    edtOAuthTokenUrl->setText(o.TokenUrl);
    edtOAuthScope->setText(o.Scope);
    // No field shows the token. It is held here so that ServerFromFields can hand it back and an
    // account signed in earlier stays signed in after OK.
    FOAuthRefreshToken = o.RefreshToken;
    lblOAuthStatus->setText(FOAuthRefreshToken.isEmpty() ? tr("Not signed in.") : tr("Signed in."));
    cmbSvrLogin->setCurrentIndex(cmbSvrLogin->findData(int(AEmailSvr.SvrLogin)));
    // Called directly because the combo box sends no signal when the index stays the same; the
    // OAuth group and the password field would then keep their former state.
    cmbSvrLoginChange(cmbSvrLogin->currentIndex());

    const TSvrThrottling &t = AEmailSvr.SvrThrottling;
    ckgbSvrThrottleSending->setChecked(t.SvrThrottleSending_Enabled);
    seSvrThrottleEmailLimit->setValue(t.SvrThrottleSending_EmailLimit);
    // Whole minutes: what is shown is what OK stores.
    const double minutes = double(t.SvrThrottleSending_IntervalSecs) / 60.0;
    seSvrThrottleTimeIntvl->setValue(int(std::clamp(std::round(minutes), double(kThrottleMinutesRange.minimum),
                                                          double(kThrottleMinutesRange.maximum))));
    seSvrRetryTries->setValue(AEmailSvr.SvrRetry_Tries);
    // Whole seconds only: 1500 ms is shown as 1 and comes back from GetEmailSvr as 1000 ms.
    seSvrRetryDelay->setValue(AEmailSvr.SvrRetry_FirstDelayMs / 1000);
    seSvrGreetingTimeout->setValue(AEmailSvr.SvrGreetingTimeoutMs / 1000);
    FCertificatePins = AEmailSvr.SvrCertificatePins;
    ShowCertificatePins();

    const TImapAccount &imap = AEmailSvr.SvrImap;
    edtImapServer->setText(imap.Server);
    // The security goes before the port. Its change handler may put a default port into the field,
    // and the line after it then restores the stored one.
    cmbImapSecurity->setCurrentIndex(cmbImapSecurity->findData(int(imap.Security)));
    edtImapPort->setText(QString::number(imap.Port));
    edtImapUsername->setText(imap.UserName);
    edtImapPassword->setText(imap.Password);
    ckImapKeepSentCopy->setChecked(imap.KeepSentCopy);
    edtImapSentFolder->setText(imap.SentFolder);
    // An empty server name set over an empty field sends no textChanged, so the enabled state is
    // brought up to date here.
    EnableImapFields();
}

// The server name decides whether there is an IMAP account; blanks alone do not count. Disabled
// fields keep their contents, and ImapFromFields still reads them, so clearing the name for a
// moment loses nothing.
void TfmSetup::EnableImapFields()
{
    const bool account = !edtImapServer->text().trimmed().isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{edtImapPort, cmbImapSecurity, edtImapUsername, edtImapPassword,
                                                       ckImapKeepSentCopy, edtImapSentFolder})
        w->setEnabled(account);
}

TImapAccount TfmSetup::ImapFromFields() const
{
    TImapAccount imap;
    imap.Server = edtImapServer->text().trimmed();
    imap.Security = TSvrSecurity(cmbImapSecurity->currentData().toInt());
    // An empty port means the usual one for the chosen security. Anything else must pass
    // PortFromText, which throws; the caller handles that.
    imap.Port = edtImapPort->text().isEmpty() ? DefaultImapPort(imap.Security) : PortFromText(edtImapPort->text());
    imap.UserName = edtImapUsername->text().trimmed();
    // Taken as typed, unlike the fields around it, since blanks can be part of a password.
    imap.Password = edtImapPassword->text();
    imap.KeepSentCopy = ckImapKeepSentCopy->isChecked();
    imap.SentFolder = edtImapSentFolder->text().trimmed();
    return imap;
}

// Rebuilds the list in the order of FCertificatePins, so that row r shows entry r.
// btForgetCertificateClick removes by that row, so the list must not be sorted or filtered on its
// own.
void TfmSetup::ShowCertificatePins()
{
    lstCertificatePins->clear();
    for (const TSvrCertificatePin &pin : std::as_const(FCertificatePins)) {
        // The fingerprint's ends tell the entries apart; the whole one is in the tip.
        auto *item = new QListWidgetItem(
            QStringLiteral("%1  %2\u2026%3").arg(pin.Server(), pin.Sha256.left(11), pin.Sha256.right(8)),
            lstCertificatePins);
        item->setToolTip(tr("SHA-256 %1").arg(pin.Sha256));
    }
    // Clearing the list drops the current row. The button is set here directly, so it does not
    // depend on a row signal being sent during the rebuild.
    btForgetCertificate->setEnabled(lstCertificatePins->currentRow() >= 0);
}

// Removes the certificate from the dialog's copy only. The change reaches the account when
// GetEmailSvr is read after OK, and Cancel drops it.
void TfmSetup::btForgetCertificateClick()
{
    const int r = lstCertificatePins->currentRow();
    if (r < 0 || r >= FCertificatePins.size())
        return;
    FCertificatePins.removeAt(r);
    ShowCertificatePins();
}

// Reads what saving and the connection test both need. Throttling and the retry and timeout values
// are left at their defaults for the caller to set. Throws TarvoloError if the SMTP port, or an
// IMAP port that is not empty, is no valid port.
TEmailSvr TfmSetup::ServerFromFields() const
{
    TEmailSvr svr;
    svr.SvrName = edtSvrName->text();
    svr.SvrPort = PortFromText(edtSvrPort->text());
    svr.SvrSecurity = TSvrSecurity(cmbSvrSecurity->currentData().toInt());
    svr.SvrAllowPlainAuth = ckAllowPlainAuth->isChecked();
    // User name and password are passed on as typed, blanks included, whereas the addresses and
    // OAuth endpoints below are trimmed.
    svr.SvrUserName = edtSvrUsername->text();
    svr.SvrPassword = edtSvrPassword->text();
    svr.SvrSenderName = edtSvrFromName->text();
    svr.SvrReplyToEmailAddr = edtSvrBCCEmailAddr->text();
    svr.SvrUnsubscribeMailto = UnsubscribeMailtoFromText(edtSvrUnsubscribeMailto->text());
    svr.SvrUnsubscribeUrl = edtSvrUnsubscribeUrl->text().trimmed();
    svr.SvrLogin = TSvrLogin(cmbSvrLogin->currentData().toInt());
    svr.SvrOAuth.Provider = cmbOAuthProvider->currentData().toString();
    svr.SvrOAuth.ClientId = edtOAuthClientId->text().trimmed();
    svr.SvrOAuth.ClientSecret = edtOAuthClientSecret->text();
    svr.SvrOAuth.AuthorizationUrl = edtOAuthAuthorizationUrl->text().trimmed();
    svr.SvrOAuth.TokenUrl = edtOAuthTokenUrl->text().trimmed();
    svr.SvrOAuth.Scope = edtOAuthScope->text().trimmed();
    svr.SvrOAuth.RefreshToken = FOAuthRefreshToken;
    svr.SvrCertificatePins = FCertificatePins;
    svr.SvrImap = ImapFromFields();
    return svr;
}

// Adds what the connection test leaves out or sets itself, and turns the displayed units back into
// the stored ones: 5 minutes become 300 seconds, 10 seconds become 10000 ms. Meant to be read
// after btOKClick has accepted, since the ports are parsed again here and can throw.
TEmailSvr TfmSetup::GetEmailSvr() const
{
    TEmailSvr svr = ServerFromFields();
    svr.SvrThrottling.SvrThrottleSending_Enabled = ckgbSvrThrottleSending->isChecked();
    svr.SvrThrottling.SvrThrottleSending_EmailLimit = seSvrThrottleEmailLimit->value();
    svr.SvrThrottling.SvrThrottleSending_IntervalSecs = seSvrThrottleTimeIntvl->value() * 60;
    svr.SvrRetry_Tries = seSvrRetryTries->value();
    svr.SvrRetry_FirstDelayMs = seSvrRetryDelay->value() * 1000;
    svr.SvrGreetingTimeoutMs = seSvrGreetingTimeout->value() * 1000;
    return svr;
}

// Checks the fields in turn and stops at the first problem, with a message and the focus on that
// field; the dialog then stays open. It stores nothing itself, so a caller reads GetEmailSvr once
// the dialog has been accepted.
void TfmSetup::btOKClick()
{
    // A typed spin value counts as the field would show it after leaving it.
    seSvrThrottleEmailLimit->interpretText();
    seSvrThrottleTimeIntvl->interpretText();
    for (TClampSpinBox *field : {seSvrRetryTries, seSvrRetryDelay, seSvrGreetingTimeout})
        field->interpretText();
    for (QLineEdit *port : {edtSvrPort, edtImapPort}) {
        try {
            // The SMTP port is required. The IMAP port may be empty, because ImapFromFields then
            // takes the default; if it holds something, it is checked even while the group is
            // disabled for lack of a server.
            if (port == edtSvrPort || !port->text().isEmpty())
                PortFromText(port->text());
        } catch (const TarvoloError &e) {
            ShowErrorMessage(this, e.message());
            port->setFocus();
            return;
        }
    }
    // Each field holds its own kind of address, or nothing.
    const QString mailto = UnsubscribeMailtoFromText(edtSvrUnsubscribeMailto->text());
    const QString url = edtSvrUnsubscribeUrl->text().trimmed();
    // Pairs each field with the text of its problem; an empty text means there is none. The scheme
    // is checked first, so a web address in the mail field gets the message about the kind of
    // address, and only a value of the right kind goes on to UnsubscribeValueProblem.
    const std::pair<QLineEdit *, QString> checks[] = {
        {edtSvrUnsubscribeMailto, mailto.isEmpty() || mailto.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
                                      ? UnsubscribeValueProblem(mailto)
                                      : tr("The unsubscribe address is an e-mail address.")},
        {edtSvrUnsubscribeUrl, url.isEmpty() || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
                                   ? UnsubscribeValueProblem(url)
                                   : tr("The unsubscribe form is an address that begins with https://.")},
    };
    for (const auto &[field, problem] : checks) {
        // Both fields are optional, so whatever was worked out for an empty one is ignored here.
        if (!field->text().trimmed().isEmpty() && !problem.isEmpty()) {
            ShowErrorMessage(this, problem);
            field->setFocus();
            return;
        }
    }
    accept();
}

// Tests the values now in the fields, saved or not, in a dialog of its own. Only the ports can
// stop it; the unsubscribe fields are not checked here because they are checked on OK.
void TfmSetup::btTestClick()
{
    TEmailSvr svr;
    try {
        svr = ServerFromFields();
    } catch (const TarvoloError &e) {
        ShowErrorMessage(this, e.message());
        return;
    }
    // The test does not throttle.
    svr.SvrThrottling = TSvrThrottling{false, 0, 0};
    // ServerFromFields does not fill in this value, so without the line the test would wait for
    // the default time instead of the one shown.
    svr.SvrGreetingTimeoutMs = seSvrGreetingTimeout->value() * 1000;

    TfmSMTPTest test(this, svr);
    test.exec();
    // A certificate trusted there is kept with the other settings on OK.
    FCertificatePins = test.CertificatePins();
    ShowCertificatePins();
    // Enter confirms the dialog now, not another test.
    btOK->setFocus(Qt::OtherFocusReason);
}

void TfmSetup::ckgbSvrThrottleSendingClick(bool checked) { SetControlsEnabled(pnlSvrThrottle, checked); }

// FSecurityShown holds the row chosen before this change, as the signal brings only the new one.
// If the defaults are 587 and 465, a field with 587 changes to 465, while 2525 stays. It is
// updated last, because the old value is needed for the comparison.
void TfmSetup::cmbSvrSecurityChange(int index)
{
    // The usual port of the new choice, unless the user typed one of their own.
    const auto previous = TSvrSecurity(cmbSvrSecurity->itemData(FSecurityShown).toInt());
    const QString port = edtSvrPort->text().trimmed();
    if (port.isEmpty() || port == QString::number(DefaultPortFor(previous)))
        edtSvrPort->setText(QString::number(DefaultPortFor(TSvrSecurity(cmbSvrSecurity->itemData(index).toInt()))));
    FSecurityShown = index;
}

// The password is disabled but not cleared, so switching back to it brings it up again. The OAuth
// group takes room when it appears, hence the new size.
void TfmSetup::cmbSvrLoginChange(int index)
{
    const bool oauth = TSvrLogin(cmbSvrLogin->itemData(index).toInt()) == TSvrLogin::OAuth2;
    gbOAuth->setVisible(oauth);
    edtSvrPassword->setEnabled(!oauth);
    FitSize();
}

void TfmSetup::cmbOAuthProviderChange(int index)
{
    // A preset fills its endpoints and its server; "Custom" keeps what is typed.
    for (const TOAuthPreset &p : LoadOAuthPresets()) {
        // Endpoints are filled in only from a preset that has a token URL; an entry without one
        // leaves the fields as they are.
        if (p.Name != cmbOAuthProvider->itemData(index).toString() || p.TokenUrl.isEmpty())
            continue;
        edtOAuthAuthorizationUrl->setText(p.AuthorizationUrl);
        edtOAuthTokenUrl->setText(p.TokenUrl);
        edtOAuthScope->setText(p.Scope);
        edtSvrName->setText(p.SmtpHost);
        // Before the port, because changing the security runs cmbSvrSecurityChange, which may put
        // in its own default. The preset's port is written last and stands.
        cmbSvrSecurity->setCurrentIndex(cmbSvrSecurity->findData(int(p.Security)));
        edtSvrPort->setText(QString::number(p.SmtpPort));
    }
}

// The same button starts a sign-in and cancels it; a set FOAuthFlow means that one is under way.
// The method returns while the user is still in the browser, and the result comes later through
// succeeded or failed.
void TfmSetup::btOAuthSignInClick()
{
    if (FOAuthFlow) { // the button cancels a sign-in under way
        OAuthSignInEnded(tr("The sign-in was cancelled."), {});
        return;
    }
    // Reads only the OAuth fields. Going through ServerFromFields would parse the ports too, and a
    // wrong port would then keep the user from signing in.
    const TEmailSvr svr = [this] {
        TEmailSvr s;
        s.SvrOAuth.ClientId = edtOAuthClientId->text().trimmed();
        s.SvrOAuth.ClientSecret = edtOAuthClientSecret->text();
        s.SvrOAuth.AuthorizationUrl = edtOAuthAuthorizationUrl->text().trimmed();
        s.SvrOAuth.TokenUrl = edtOAuthTokenUrl->text().trimmed();
        s.SvrOAuth.Scope = edtOAuthScope->text().trimmed();
        return s;
    }();
    FOAuthFlow = new OAuthAuthorizationFlow(EndpointsFor(svr.SvrOAuth), this);
    // Connected before start(), so that a result reported early is not missed.
    connect(FOAuthFlow, &OAuthAuthorizationFlow::succeeded, this,
            [this](const OAuthTokens &tokens) { OAuthSignInEnded(QString(), tokens); });
    connect(FOAuthFlow, &OAuthAuthorizationFlow::failed, this,
            [this](const QString &error) { OAuthSignInEnded(error, {}); });
    QUrl url;
    try {
        // A flow that cannot start ends like a failed one, which also clears FOAuthFlow; otherwise
        // the next click would be taken for a cancel.
        url = FOAuthFlow->start(kOAuthWaitMs);
    } catch (const TarvoloError &e) {
        OAuthSignInEnded(e.message(), {});
        return;
    }
    btOAuthSignIn->setText(tr("Cancel sign-in"));
    // The address appears before the browser is tried, so it is there to copy whether or not one
    // opens.
    ShowSignInAddress(url);
    FOAuthBrowserOpened = OpenBrowser(url);
    // Serves the countdown on display; the flow was given the same time in start() and keeps its
    // own limit.
    FOAuthDeadline = QDeadlineTimer(kOAuthWaitMs);
    tmrOAuthWait->start();
    ShowOAuthWait();
}

void TfmSetup::ShowOAuthWait()
{
    // Rounded up to whole seconds: 299001 ms show as 5:00 and 59500 ms as 1:00. A deadline that
    // has passed gives 0:00, and the text stays until the flow reports its end.
    const qint64 secs = (FOAuthDeadline.remainingTime() + 999) / 1000;
    const QString left = tr("%1:%2 left.").arg(secs / 60).arg(secs % 60, 2, 10, QLatin1Char('0'));
    SetOAuthStatus(FOAuthBrowserOpened ? tr("Waiting for the sign-in in your browser... ") + left
                                       : tr("No browser could be opened. Open the address below in a browser and sign "
                                            "in there. ")
                                             + left);
}

// An empty URL hides the address row, any other shows it.
void TfmSetup::ShowSignInAddress(const QUrl &url)
{
    // Fully encoded, so that the copied text works when pasted into a browser.
    edtOAuthSignInUrl->setText(url.toString(QUrl::FullyEncoded));
    edtOAuthSignInUrl->setCursorPosition(0);
    // Nothing to do if the row is already hidden for an empty address or already shown for a real
    // one. isHidden() gives the row's own state, whereas isVisible() would also be false while the
    // dialog itself is not shown.
    if (edtOAuthSignInUrl->isHidden() == url.isEmpty())
        return;
    edtOAuthSignInUrl->setVisible(!url.isEmpty());
    btOAuthCopyUrl->setVisible(!url.isEmpty());
    FitSize();
}

// Runs each second during a sign-in. The dialog is fitted again only when the wrapped text needs
// another height, so the ticking time does not resize it; lines holds that height in pixels.
void TfmSetup::SetOAuthStatus(const QString &text)
{
    if (lblOAuthStatus->text() == text)
        return;
    const int lines = lblOAuthStatus->heightForWidth(lblOAuthStatus->width());
    lblOAuthStatus->setText(text);
    // A longer text gets its lines instead of being cut.
    if (lblOAuthStatus->heightForWidth(lblOAuthStatus->width()) != lines)
        FitSize();
}

// The one way out of a sign-in, used for success, failure, cancelling and a flow that did not
// start. It resets the button, the timer and the address row first, then looks at the result. An
// error leaves an earlier FOAuthRefreshToken in place, so a failed attempt does not sign the
// account out.
void TfmSetup::OAuthSignInEnded(const QString &error, const OAuthTokens &tokens)
{
    if (FOAuthFlow) {
        FOAuthFlow->cancel();
        // Deleted later rather than at once, since this may run inside a signal that the flow
        // itself is sending. The pointer is cleared right away, so the next click starts a new
        // sign-in.
        FOAuthFlow->deleteLater();
        FOAuthFlow = nullptr;
    }
    btOAuthSignIn->setText(tr("Sign in"));
    tmrOAuthWait->stop();
    ShowSignInAddress(QUrl());
    if (!error.isEmpty()) {
        SetOAuthStatus(error);
        return;
    }
    // An access token alone runs out, and only the refresh token is kept in the settings. Without
    // one the sign-in counts as not lasting, and a token from before stays.
    if (tokens.refreshToken.isEmpty()) {
        SetOAuthStatus(tr("Signed in, but the provider gave no lasting sign-in (ask for the "
                          "offline_access scope)."));
        return;
    }
    // Kept in memory until the account is read back; a dialog closed with Cancel does not pass it
    // on.
    FOAuthRefreshToken = tokens.refreshToken;
    SetOAuthStatus(tr("Signed in."));
}
