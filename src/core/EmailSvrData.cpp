/*
 * Turns a server record into the settings of an SMTP client and keeps one such client connected
 * for a job. The settings are made once, in the constructor; Connect then renews the OAuth token
 * where needed, opens the connection and leaves the outcome as one log line. Reconnect drops the
 * socket and takes the same path again. The advice texts are copied into the settings, so a later
 * SetAdviceReader does not change a client that already exists.
 */
#include "core/EmailSvrData.h"

#include "core/OAuthSignIn.h"
#include "core/ServerSizeLimits.h"

#include <atomic>
#include <exception>

namespace {
std::atomic<TAdviceReader> adviceReader{TAdviceReader::Setup};
} // namespace

void SetAdviceReader(TAdviceReader reader) { adviceReader = reader; }

TAdviceReader CurrentAdviceReader() { return adviceReader; }

SmtpSettings MakeSmtpSettings(const TEmailSvr &AEmailSvr)
{
    SmtpSettings s;
    s.host = AEmailSvr.SvrName;
    // The cast to unsigned comes first so that a negative value wraps in a defined way: 65561
    // gives 25, and -1 gives 65535.
    s.port = static_cast<quint16>(static_cast<std::uint32_t>(AEmailSvr.SvrPort) & 0xFFFFu);
    s.user = AEmailSvr.SvrUserName;
    s.password = AEmailSvr.SvrPassword;
    // Zero or a negative value leaves the client's own default in place.
    if (AEmailSvr.SvrGreetingTimeoutMs > 0)
        s.greetingTimeoutMs = AEmailSvr.SvrGreetingTimeoutMs;
    s.tls = TlsFor<SmtpSettings::Tls>(AEmailSvr.SvrSecurity);
    // Has to stand before the pin lookup below: a record with SSL/TLS and port 25 then gets the
    // pins stored for 465.
    if (s.tls == SmtpSettings::Tls::Implicit && s.port == 25)
        s.port = 465; // implicit TLS is never spoken on the plain SMTP port
    s.allowPlainAuth = AEmailSvr.SvrAllowPlainAuth;
    s.plainAuthAdvice =
        adviceReader == TAdviceReader::CommandLine
            ? QStringLiteral("Give --security starttls or --security ssl, or --allow-plain-auth.")
            : QStringLiteral("Choose \"STARTTLS\" or \"SSL/TLS\" under \"Connection security\" in Setup, or tick "
                             "\"Allow password over an unencrypted connection\".");
    // A pin is for the port actually connected to.
    s.trust.pinnedSha256 = PinnedFingerprintsFor(AEmailSvr, s.host, s.port);
    s.trust.caFile = AEmailSvr.SvrCaFile;
    s.untrustedAdvice =
        adviceReader == TAdviceReader::CommandLine
            ? QStringLiteral("If it is your own server's certificate, give --trust-fingerprint with its SHA-256 "
                             "fingerprint, or --ca-file with the authority that issued it.")
            : QStringLiteral("If it is your own server's certificate, trust it in the connection test of Setup, or "
                             "add the authority that issued it to the system's trusted certificates.");
    // The token copied here may be empty or stale; Connect hands the client a newer one before it
    // connects.
    if (AEmailSvr.SvrLogin == TSvrLogin::OAuth2) {
        s.password.clear();
        s.oauthToken = AEmailSvr.SvrOAuth.AccessToken;
    }
    return s;
}

QStringList PinnedFingerprintsFor(const TEmailSvr &AEmailSvr, const QString &host, quint16 port)
{
    QStringList pins;
    for (const TSvrCertificatePin &pin : AEmailSvr.SvrCertificatePins) {
        if (pin.IsFor(host, port))
            pins << normalizeFingerprint(pin.Sha256);
    }
    return pins;
}

TEmailSvrData::TEmailSvrData(const TEmailSvr &AEmailSvr)
    : FEmailSvr(AEmailSvr), FIdSMTP(std::make_unique<SmtpClient>(MakeSmtpSettings(AEmailSvr)))
{
    Connect();
}

TEmailSvrData::~TEmailSvrData() = default;

void TEmailSvrData::Connect()
{
    FConnectionLog.clear();
    try {
        if (FEmailSvr.SvrLogin == TSvrLogin::OAuth2) {
            // A fresh token for every connection: a throttled job may outlive one.
            if (!FEmailSvr.SvrOAuth.RefreshToken.isEmpty())
                FEmailSvr.SvrOAuth.AccessToken.clear();
            // Works on this object's own copy of the record, so the caller's record keeps its old
            // token. If it throws, no connection is tried and the log gets the reason.
            ObtainAccessToken(FEmailSvr);
            FIdSMTP->setOAuthToken(FEmailSvr.SvrOAuth.AccessToken);
        }
        FIdSMTP->connectToHost();
        // Reached only once connectToHost has returned without throwing, so a failed attempt
        // records no limit.
        NoteServerSizeLimit(ServerSizeLimitKey(FEmailSvr), FIdSMTP->sizeLimit());
        FConnectionLog << QStringLiteral("Connected..");
    } catch (const TarvoloError &e) {
        FConnectionLog << QStringLiteral("Error: Failed to establish connection. ") + e.message();
    } catch (const std::exception &e) {
        FConnectionLog << QStringLiteral("Error: Failed to establish connection. ") + QString::fromLocal8Bit(e.what());
    }
}

bool TEmailSvrData::Reconnect()
{
    FIdSMTP->disconnectFromHost();
    Connect();
    // Connect swallows its errors into the log, so success has to be asked of the client.
    return FIdSMTP->isConnected();
}
