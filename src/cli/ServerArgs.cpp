/*
 * Builds the server record from the command line: connection, sign-in, certificate trust and the
 * optional IMAP account. serverFromArgs fills the name, port and security first, then calls
 * signInFromArgs, which needs the user name, and addTrustFromArgs, which needs the port and
 * security. imapFromArgs adds to the same record afterwards. Contradictory or malformed options
 * are thrown as UsageError, while problems outside the command line, such as an unset variable or
 * an unreadable certificate file, are thrown as TarvoloError.
 */
#include "cli/ServerArgs.h"

#include "cli/Json.h"
#include "core/EmailSvrData.h"
#include "core/OAuthSignIn.h"
#include "core/Settings.h"
#include "core/StoredSignIns.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Only from the environment: a secret on the command line would show in the
// process list.
QString secretFromEnvironment(const Args &a, const QString &option)
{
    // The option's value is the name of the variable, not the secret. A variable that is set but
    // empty passes here, so callers that cannot use an empty value test for it themselves.
    const QString var = a.value(option);
    if (!qEnvironmentVariableIsSet(var.toLocal8Bit().constData()))
        throw TarvoloError(QCoreApplication::translate("Cli", "The environment variable %1 is not set.").arg(var));
    return qEnvironmentVariable(var.toLocal8Bit().constData());
}

// One day, the upper limit of secondsArg. In milliseconds it is 86,400,000, which fits the 32-bit
// result.
constexpr int kMaxSeconds = 24 * 3600;

// Certificates trusted by fingerprint for the server and port connected
// to, and a file of further authorities.
void addTrustFromArgs(const Args &a, TEmailSvr &svr)
{
    const quint16 port = MakeSmtpSettings(svr).port; // as connected: SSL/TLS moves 25 to 465
    for (const QString &text : a.values(QStringLiteral("trust-fingerprint"))) {
        // An empty result marks text that is no fingerprint.
        const QString sha256 = normalizeFingerprint(text);
        if (sha256.isEmpty())
            throw UsageError(QStringLiteral("--trust-fingerprint takes a SHA-256 fingerprint, 64 hexadecimal digits "
                                            "(colons allowed): \"%1\".")
                                 .arg(text));
        // Each pin is tied to this host and port, so the same fingerprint does not count for
        // another server.
        svr.SvrCertificatePins << TSvrCertificatePin{svr.SvrName, port, sha256};
    }
    svr.SvrCaFile = a.value(QStringLiteral("ca-file"));
    if (!TlsTrust{{}, svr.SvrCaFile}.caFileReadable())
        throw TarvoloError(QCoreApplication::translate(
                               "Cli", "The certificate authority file \"%1\" holds no certificate that can be read.")
                               .arg(svr.SvrCaFile));
}

} // namespace

namespace {

// Shared by --security and --imap-security, hence the option name in the error. Words match
// exactly, in lower case; an option that is not given yields the caller's fallback.
TSvrSecurity securityArg(const Args &a, const QString &option, TSvrSecurity fallback)
{
    if (!a.has(option))
        return fallback;
    const QString s = a.value(option);
    if (s == QLatin1String("none"))
        return TSvrSecurity::None;
    if (s == QLatin1String("starttls"))
        return TSvrSecurity::StartTls;
    if (s == QLatin1String("ssl"))
        return TSvrSecurity::SslTls;
    throw UsageError(QStringLiteral("--%1 is none, starttls or ssl: \"%2\".").arg(option, s));
}

} // namespace

// The sign-in (password, token or stored sign-in) and the sender's name and Reply-To.
static void signInFromArgs(const Args &a, TEmailSvr &svr);

QStringList serverOptionNames()
{
    return {QStringLiteral("server"),          QStringLiteral("port"),        QStringLiteral("security"),
            QStringLiteral("user"),            QStringLiteral("password-env"), QStringLiteral("oauth-token-env"),
            QStringLiteral("sender-name"),     QStringLiteral("reply-to"),    QStringLiteral("greeting-timeout"),
            QStringLiteral("trust-fingerprint"), QStringLiteral("ca-file")};
}

QStringList serverFlagNames()
{
    return {QStringLiteral("ssl"), QStringLiteral("allow-plain-auth"), QStringLiteral("oauth-stored")};
}

// The fallback is in seconds too, but skips the range test and the rounding: it comes from the
// program, not from the user.
std::int32_t secondsArg(const Args &a, const QString &name, double fallback, bool zeroAllowed)
{
    if (!a.has(name))
        return static_cast<std::int32_t>(fallback * 1000);
    bool ok = false;
    const double s = a.value(name).toDouble(&ok);
    // Written so that a NaN fails too; "inf" is above a day.
    if (!ok || !(zeroAllowed ? s >= 0 : s > 0) || !(s <= kMaxSeconds))
        throw UsageError(QStringLiteral("--%1 takes a number of seconds %2 %3: \"%4\".")
                             .arg(name, zeroAllowed ? QStringLiteral("from 0 to") : QStringLiteral("above 0, at most"))
                             .arg(kMaxSeconds)
                             .arg(a.value(name)));
    // Adding 0.5 rounds to the nearest millisecond. 0.0004 seconds gives 0.4 + 0.5 = 0.9, cut to
    // 0; where zero is not allowed, this is raised to 1 so that a positive value never turns into
    // 0.
    const auto ms = static_cast<std::int32_t>(s * 1000 + 0.5);
    return zeroAllowed ? ms : std::max(1, ms);
}

// With smtp false the record gets only a user name, sign-in and trust settings; the SMTP server
// fields keep their defaults.
TEmailSvr serverFromArgs(const Args &a, bool smtp)
{
    TEmailSvr svr;
    if (!smtp) {
        // Refused rather than ignored, so that nobody believes these settings had an effect.
        for (const QString &option : {QStringLiteral("server"), QStringLiteral("port"), QStringLiteral("security"),
                                      QStringLiteral("ssl"), QStringLiteral("greeting-timeout")}) {
            if (a.has(option))
                throw UsageError(QStringLiteral("--deliver drafts sends nothing through SMTP: leave out --%1.").arg(option));
        }
        // The login name of the IMAP account unless --imap-user says otherwise.
        svr.SvrUserName = a.value(QStringLiteral("user"), a.value(QStringLiteral("from")));
        if (svr.SvrUserName.isEmpty())
            throw UsageError(QStringLiteral("--deliver drafts needs the sender's address: give --from or --user."));
        // Comes after the user name is set, because --oauth-stored looks the sign-in up by it.
        signInFromArgs(a, svr);
        addTrustFromArgs(a, svr);
        return svr;
    }
    svr.SvrName = a.required(QStringLiteral("server"));
    // Called only for its check that the option is there; the number itself is read and
    // range-checked on the next line.
    a.required(QStringLiteral("port"));
    svr.SvrPort = a.intValue(QStringLiteral("port"), 25, kPortRange.minimum, kPortRange.maximum);
    if (a.has(QStringLiteral("security"))) {
        if (a.has(QStringLiteral("ssl")))
            throw UsageError(QStringLiteral("Give either --security or --ssl."));
        svr.SvrSecurity = securityArg(a, QStringLiteral("security"), svr.SvrSecurity);
    } else {
        // The older flag has no word for the kind of encryption, so the port helps decide: it must
        // be read before this line.
        svr.SvrSecurity = SecurityFromUseSSL(a.has(QStringLiteral("ssl")), svr.SvrPort);
    }
    // The user name is the sender's address of every e-mail: without it each
    // contact would fail on its own.
    svr.SvrUserName = a.required(QStringLiteral("user"));
    signInFromArgs(a, svr);
    // Divided by 1000.0, not 1000, to keep fractions: a default of 1500 ms goes in as 1.5 and
    // comes back as 1500, where integer division would make it 1000.
    svr.SvrGreetingTimeoutMs = secondsArg(a, QStringLiteral("greeting-timeout"), svr.SvrGreetingTimeoutMs / 1000.0);
    // Must follow the port and security settings, as the pins are made for the port that results
    // from both.
    addTrustFromArgs(a, svr);
    return svr;
}

// Reads svr.SvrUserName, so the caller sets it first. Giving none of the three secrets is allowed
// and leaves the login fields at their defaults.
static void signInFromArgs(const Args &a, TEmailSvr &svr)
{
    svr.SvrAllowPlainAuth = a.has(QStringLiteral("allow-plain-auth"));
    // Each option given counts as 1, so a sum of 2 or 3 means that secrets compete.
    const int ways = int(a.has(QStringLiteral("password-env"))) + int(a.has(QStringLiteral("oauth-token-env")))
                     + int(a.has(QStringLiteral("oauth-stored")));
    if (ways > 1)
        throw UsageError(QStringLiteral("Give one of --password-env, --oauth-token-env and --oauth-stored."));
    if (a.has(QStringLiteral("password-env")))
        svr.SvrPassword = secretFromEnvironment(a, QStringLiteral("password-env"));
    if (a.has(QStringLiteral("oauth-token-env"))) {
        svr.SvrLogin = TSvrLogin::OAuth2;
        svr.SvrOAuth.AccessToken = secretFromEnvironment(a, QStringLiteral("oauth-token-env"));
        // An empty password is let through above, but an empty token is refused here, before any
        // connection is made.
        if (svr.SvrOAuth.AccessToken.isEmpty())
            throw TarvoloError(QCoreApplication::translate("Cli", "The environment variable %1 is empty.")
                                   .arg(a.value(QStringLiteral("oauth-token-env"))));
    }
    if (a.has(QStringLiteral("oauth-stored"))) {
        const std::optional<TSvrOAuth> signIn = LoadSignIn(svr.SvrUserName);
        if (!signIn)
            throw TarvoloError(
                QCoreApplication::translate("Cli", "No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.")
                    .arg(svr.SvrUserName));
        svr.SvrLogin = TSvrLogin::OAuth2;
        svr.SvrOAuth = *signIn;
        SetSignInAgainAdvice(
            QCoreApplication::translate("Cli", "Run tarvolo-cli oauth-sign-in for %1 again.").arg(svr.SvrUserName));
        // A token the provider rotates during the job is kept at once: the
        // old one may be refused from then on.
        SetRefreshTokenListener([](const QString &replaced, const QString &newest) {
            // A failure to store the token is printed and goes no further, so a TarvoloError from
            // here does not break off the job that is using the new token.
            try {
                ReplaceStoredRefreshToken(replaced, newest);
            } catch (const TarvoloError &e) {
                printError(QCoreApplication::translate("Cli", "The renewed sign-in could not be kept: ") + e.message());
            }
        });
    }
    svr.SvrSenderName = a.value(QStringLiteral("sender-name"));
    svr.SvrReplyToEmailAddr = a.value(QStringLiteral("reply-to"));
}

QStringList imapOptionNames()
{
    return {QStringLiteral("imap-server"),       QStringLiteral("imap-port"),
            QStringLiteral("imap-security"),     QStringLiteral("imap-user"),
            QStringLiteral("imap-password-env"), QStringLiteral("imap-oauth-token-env"),
            QStringLiteral("sent-folder")};
}

QStringList imapFlagNames() { return {QStringLiteral("keep-sent-copy")}; }

// Meant to run after serverFromArgs with the same arguments: the fingerprints added at the end are
// normalized but not tested here, since addTrustFromArgs has already refused malformed ones.
void imapFromArgs(const Args &a, TEmailSvr &svr)
{
    TImapAccount &imap = svr.SvrImap;
    if (!a.has(QStringLiteral("imap-server"))) {
        // Without a server there is no account, so any other IMAP option is an error; with none of
        // them, the account stays at its defaults.
        for (const QString &option : imapOptionNames() + imapFlagNames()) {
            if (a.has(option))
                throw UsageError(QStringLiteral("--%1 needs --imap-server HOST.").arg(option));
        }
        return;
    }
    imap.Server = a.value(QStringLiteral("imap-server"));
    if (a.has(QStringLiteral("imap-port")))
        imap.Port = a.intValue(QStringLiteral("imap-port"), 993, kPortRange.minimum, kPortRange.maximum);
    // The port chooses the default only when it was given: --imap-port 143 alone means STARTTLS,
    // while --imap-port 993, or no port at all, means SSL/TLS. An explicit --imap-security wins
    // over both.
    imap.Security = securityArg(a, QStringLiteral("imap-security"),
                                a.has(QStringLiteral("imap-port")) && imap.Port == 143 ? TSvrSecurity::StartTls
                                                                                      : TSvrSecurity::SslTls);
    // The other direction: a port not given follows from the security, so this must come after
    // that is settled. It must also precede the pins below, which store the port.
    if (!a.has(QStringLiteral("imap-port")))
        imap.Port = DefaultImapPort(imap.Security);
    imap.UserName = a.value(QStringLiteral("imap-user"));
    if (a.has(QStringLiteral("imap-password-env")) && a.has(QStringLiteral("imap-oauth-token-env")))
        throw UsageError(QStringLiteral("Give either --imap-password-env or --imap-oauth-token-env."));
    // With neither secret option, both fields are left untouched.
    if (a.has(QStringLiteral("imap-password-env")))
        imap.Password = secretFromEnvironment(a, QStringLiteral("imap-password-env"));
    if (a.has(QStringLiteral("imap-oauth-token-env"))) {
        imap.AccessToken = secretFromEnvironment(a, QStringLiteral("imap-oauth-token-env"));
        if (imap.AccessToken.isEmpty())
            throw TarvoloError(QStringLiteral("The environment variable %1 is empty.")
                                   .arg(a.value(QStringLiteral("imap-oauth-token-env"))));
    }
    imap.KeepSentCopy = a.has(QStringLiteral("keep-sent-copy"));
    imap.SentFolder = a.value(QStringLiteral("sent-folder"));
    // A fingerprint names one certificate: trusted for the IMAP server too.
    for (const QString &text : a.values(QStringLiteral("trust-fingerprint")))
        svr.SvrCertificatePins << TSvrCertificatePin{imap.Server, imap.Port, normalizeFingerprint(text)};
}
