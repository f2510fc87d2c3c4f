/*
 * Carries the settings record to and from named values in the user's store. LoadSettings and
 * SaveSettings mirror each other name by name, so a value added to one needs its twin in the
 * other. Loading also repairs: numbers of the server settings are brought into range, texts that
 * name no known choice fall back, and damaged certificate entries are dropped. Saving writes the
 * record as it stands and flushes at the end. The interface language is kept outside the record,
 * with a reader and writer of its own.
 */
#include "core/Settings.h"

#include "platform/settings/AppSettingsStorage.h"
#include "platform/smtp/TlsTrust.h"

#include <algorithm>
#include <optional>

const QString kSettingsOrganization = QStringLiteral("Tarvolo Home Edition");
const QString kSettingsApplication = QStringLiteral("v10");

namespace {
const QString kAttachments = QStringLiteral("LastUsed_EmailAttachments");
const QString kItemName = QStringLiteral("File");
// A list of its own: a program that does not know it reads past it.
const QString kPins = QStringLiteral("EmailSvr_SvrCertificatePins");
const QString kPinItemName = QStringLiteral("Pin");
const QString kLanguage = QStringLiteral("Program_Language");

// The stored OAuth 2.0 values; the secret ones are protected like the password.
struct OAuthValue {
    QString name;
    // A pointer to member, so that one loop can reach a different field in each row; it is applied
    // to the record's SvrOAuth.
    QString TSvrOAuth::*field;
    bool secret;
};
// Both LoadSettings and SaveSettings walk this table, so a row added here is read and written
// without further code. Changing secret for an existing row changes how values already stored are
// read.
const OAuthValue kOAuthValues[] = {
    {QStringLiteral("EmailSvr_SvrOAuthProvider"), &TSvrOAuth::Provider, false},
    {QStringLiteral("EmailSvr_SvrOAuthAuthorizationUrl"), &TSvrOAuth::AuthorizationUrl, false},
    {QStringLiteral("EmailSvr_SvrOAuthTokenUrl"), &TSvrOAuth::TokenUrl, false},
    {QStringLiteral("EmailSvr_SvrOAuthScope"), &TSvrOAuth::Scope, false},
    {QStringLiteral("EmailSvr_SvrOAuthClientId"), &TSvrOAuth::ClientId, false},
    {QStringLiteral("EmailSvr_SvrOAuthClientSecret"), &TSvrOAuth::ClientSecret, true},
    {QStringLiteral("EmailSvr_SvrOAuthRefreshToken"), &TSvrOAuth::RefreshToken, true},
};
// "host:port AB:CD:..."; the host may be an IPv6 address with colons of its own.
QString pinText(const TSvrCertificatePin &pin) { return pin.Server() + u' ' + pin.Sha256; }

// Splits from the right: the last space parts off the fingerprint, and the last colon before it
// parts off the port. "::1:465 AB:CD" has its space at 7 and that colon at 3, which gives host
// "::1" and port 465. Anything that does not fit gives nullopt, and the caller drops the entry.
std::optional<TSvrCertificatePin> pinFromText(const QString &text)
{
    const qsizetype space = text.lastIndexOf(u' ');
    // Searching back from the space passes over the colons inside the fingerprint. When there is
    // no space the result is meaningless, but the check below rejects that text anyway.
    const qsizetype colon = text.lastIndexOf(u':', space);
    // A colon at 0 would mean an empty host, so it is refused along with a missing one.
    if (space < 0 || colon <= 0)
        return std::nullopt;
    bool ok = false;
    TSvrCertificatePin pin{text.left(colon), text.mid(colon + 1, space - colon - 1).toInt(&ok),
                           normalizeFingerprint(text.mid(space + 1))};
    // ok is false for an empty port, for one with other characters in it and for one too large for
    // an int; an empty result from normalizeFingerprint also drops the entry.
    if (!ok || pin.Port < 1 || pin.Port > 65535 || pin.Sha256.isEmpty())
        return std::nullopt;
    return pin;
}
} // namespace

// These texts are written to the store and compared on reading, so changing one makes values
// already stored unrecognised. The switch has no default, which lets a compiler warn when a new
// choice is not handled.
QString SecurityText(TSvrSecurity security)
{
    switch (security) {
    case TSvrSecurity::StartTls:
        return QStringLiteral("STARTTLS");
    case TSvrSecurity::SslTls:
        return QStringLiteral("SSL/TLS");
    case TSvrSecurity::None:
        break;
    }
    return QStringLiteral("None");
}

// Compares with what SecurityText gives, so the two directions cannot drift apart. A new choice
// must be added to the list in the loop as well, or its stored text would read back as def.
TSvrSecurity SecurityFromText(const QString &text, TSvrSecurity def)
{
    for (TSvrSecurity s : {TSvrSecurity::None, TSvrSecurity::StartTls, TSvrSecurity::SslTls}) {
        if (text.compare(SecurityText(s), Qt::CaseInsensitive) == 0)
            return s;
    }
    return def;
}

void LoadSettings(const TAppSettingsStorage &store, TSettings &settings)
{
    TEmailSvr &svr = settings.FEmailSvr;
    svr.SvrName = store.ReadString(QStringLiteral("EmailSvr_SvrName"), svr.SvrName);
    svr.SvrPort = store.ReadInteger(QStringLiteral("EmailSvr_SvrPort"), 25);
    // A port beyond 16 bits would wrap to another one.
    if (!kPortRange.holds(svr.SvrPort))
        svr.SvrPort = 25;
    // A file written before the choice of three holds only "Use SSL".
    const bool useSsl = store.ReadBoolean(QStringLiteral("EmailSvr_SvrUseSSL"), false);
    // Depends on the port, so it must follow the port's range check above.
    const TSvrSecurity legacy = SecurityFromUseSSL(useSsl, svr.SvrPort);
    // A missing or unknown text yields legacy, so a file without this value still gets a choice. A
    // known text stands only while it agrees with the "Use SSL" flag, which the next check
    // compares.
    svr.SvrSecurity = SecurityFromText(store.ReadString(QStringLiteral("EmailSvr_SvrSecurity"), QString()), legacy);
    // An older program that changed "Use SSL" since left the choice behind.
    if (UseSSLFor(svr.SvrSecurity) != useSsl)
        svr.SvrSecurity = legacy;
    svr.SvrAllowPlainAuth = store.ReadBoolean(QStringLiteral("EmailSvr_SvrAllowPlainAuth"), false);
    svr.SvrUserName = store.ReadString(QStringLiteral("EmailSvr_SvrUserName"), svr.SvrUserName);
    svr.SvrPassword = store.ReadProtectedString(QStringLiteral("EmailSvr_SvrPassword"), svr.SvrPassword);
    // Only the exact text "OAUTH2" selects OAuth; a missing value, other letter case or any other
    // text means a password login.
    svr.SvrLogin = store.ReadString(QStringLiteral("EmailSvr_SvrLogin"), QString()) == QLatin1String("OAUTH2")
                       ? TSvrLogin::OAuth2
                       : TSvrLogin::Password;
    for (const OAuthValue &v : kOAuthValues) {
        // A reference into the record: the value it holds before the read serves as the default,
        // and the result is stored straight back into it.
        QString &field = svr.SvrOAuth.*v.field;
        field = v.secret ? store.ReadProtectedString(v.name, field) : store.ReadString(v.name, field);
    }
    svr.SvrSenderName = store.ReadString(QStringLiteral("EmailSvr_SvrSenderName"), svr.SvrSenderName);
    svr.SvrReplyToEmailAddr = store.ReadString(QStringLiteral("EmailSvr_SvrReplyToEmailAddr"), svr.SvrReplyToEmailAddr);
    svr.SvrUnsubscribeMailto =
        store.ReadString(QStringLiteral("EmailSvr_SvrUnsubscribeMailto"), svr.SvrUnsubscribeMailto);
    svr.SvrUnsubscribeUrl = store.ReadString(QStringLiteral("EmailSvr_SvrUnsubscribeUrl"), svr.SvrUnsubscribeUrl);
    TSvrThrottling &t = svr.SvrThrottling;
    t.SvrThrottleSending_Enabled = store.ReadBoolean(QStringLiteral("EmailSvr_SvrThrottleSending_Enabled"), false);
    // Values edited by hand could make a wait of days, or no limit at all.
    t.SvrThrottleSending_EmailLimit =
        kThrottleLimitRange.clamp(store.ReadInteger(QStringLiteral("EmailSvr_SvrThrottleSending_EmailLimit"), 20));
    // The stored number is in seconds but the range is in minutes, hence the factor 60: the bounds
    // are 60 and 3600. A stored 86400 becomes 3600, and 0 becomes 60.
    t.SvrThrottleSending_IntervalSecs =
        std::clamp(store.ReadInteger(QStringLiteral("EmailSvr_SvrThrottleSending_IntervalSecs"), 600),
                   kThrottleMinutesRange.minimum * 60, kThrottleMinutesRange.maximum * 60);
    svr.SvrRetry_Tries = kRetryTriesRange.clamp(store.ReadInteger(QStringLiteral("EmailSvr_SvrRetry_Tries"), 3));
    // Clamped in seconds first and only then turned into milliseconds. The product is at most 3600
    // * 1000 = 3600000, which fits an int; multiplying a huge stored number first could overflow.
    svr.SvrRetry_FirstDelayMs =
        kRetryDelaySecsRange.clamp(store.ReadInteger(QStringLiteral("EmailSvr_SvrRetry_FirstDelaySecs"), 60)) * 1000;
    // The same order as above: 5 to 300 seconds become 5000 to 300000 ms.
    svr.SvrGreetingTimeoutMs =
        kGreetingTimeoutSecsRange.clamp(store.ReadInteger(QStringLiteral("EmailSvr_SvrGreetingTimeoutSecs"), 60)) * 1000;
    QStringList pins;
    store.ReadStringList(kPins, pins, true, kPinItemName);
    // Unlike the strings, the pins the record held before do not survive a load, even when the
    // store has no list.
    svr.SvrCertificatePins.clear();
    for (const QString &text : std::as_const(pins)) {
        const std::optional<TSvrCertificatePin> pin = pinFromText(text);
        // An entry that could not be parsed is skipped alone, without losing the others, and a
        // repeated one is kept once.
        if (pin && !svr.SvrCertificatePins.contains(*pin))
            svr.SvrCertificatePins << *pin;
    }
    TImapAccount &imap = svr.SvrImap;
    imap.Server = store.ReadString(QStringLiteral("EmailSvr_ImapServer"), imap.Server);
    // With nothing stored, IMAP starts from SSL/TLS; there is no older flag to consult as there is
    // for SMTP.
    imap.Security = SecurityFromText(store.ReadString(QStringLiteral("EmailSvr_ImapSecurity"), QString()),
                                     TSvrSecurity::SslTls);
    // The default port follows the security just read, so the security has to be read first. An
    // unusable stored port falls back to the same default below.
    imap.Port = store.ReadInteger(QStringLiteral("EmailSvr_ImapPort"), DefaultImapPort(imap.Security));
    if (!kPortRange.holds(imap.Port))
        imap.Port = DefaultImapPort(imap.Security);
    imap.UserName = store.ReadString(QStringLiteral("EmailSvr_ImapUserName"), imap.UserName);
    imap.Password = store.ReadProtectedString(QStringLiteral("EmailSvr_ImapPassword"), imap.Password);
    imap.KeepSentCopy = store.ReadBoolean(QStringLiteral("EmailSvr_ImapKeepSentCopy"), false);
    imap.SentFolder = store.ReadString(QStringLiteral("EmailSvr_ImapSentFolder"), imap.SentFolder);
    // Kept as text: a limit may pass what a stored integer holds.
    settings.FSizeLimitServer = store.ReadString(QStringLiteral("EmailSvr_SvrSizeLimitServer"), QString());
    bool limitOk = false;
    // An empty text, one that is not a number and one beyond 64 bits all leave limitOk false.
    const qint64 limit = store.ReadString(QStringLiteral("EmailSvr_SvrSizeLimit"), QString()).toLongLong(&limitOk);
    // A limit means something only together with the server that named it, so without a server
    // name it counts as not known, which is 0.
    settings.FSizeLimit = limitOk && limit > 0 && !settings.FSizeLimitServer.isEmpty() ? limit : 0;

    TLastUsed &lu = settings.FLastUsed;
    lu.FListDataFile = store.ReadString(QStringLiteral("LastUsed_ListDataFile"), lu.FListDataFile);
    lu.FListEmailColName = store.ReadString(QStringLiteral("LastUsed_ListEmailColName"), lu.FListEmailColName);
    lu.FEmailTemplateFile = store.ReadString(QStringLiteral("LastUsed_EmailTemplateFile"), lu.FEmailTemplateFile);
    lu.FEmailSubject = store.ReadString(QStringLiteral("LastUsed_EmailSubject"), lu.FEmailSubject);
    lu.FEmailCc = store.ReadString(QStringLiteral("LastUsed_EmailCc"), lu.FEmailCc);
    lu.FEmailBcc = store.ReadString(QStringLiteral("LastUsed_EmailBcc"), lu.FEmailBcc);
    lu.FEmailReplyTo = store.ReadString(QStringLiteral("LastUsed_EmailReplyTo"), lu.FEmailReplyTo);
    lu.FDeliverMode = store.ReadString(QStringLiteral("LastUsed_DeliverMode"), lu.FDeliverMode);
    lu.FDeliverFolder = store.ReadString(QStringLiteral("LastUsed_DeliverFolder"), lu.FDeliverFolder);
    // Window geometry is taken without a range. With nothing stored, a fresh record keeps 0 for
    // both position and size.
    lu.WinX = store.ReadInteger(QStringLiteral("LastUsed_WinX"), lu.WinX);
    lu.WinY = store.ReadInteger(QStringLiteral("LastUsed_WinY"), lu.WinY);
    lu.PrvWinX = store.ReadInteger(QStringLiteral("LastUsed_PrvWinX"), lu.PrvWinX);
    lu.PrvWinY = store.ReadInteger(QStringLiteral("LastUsed_PrvWinY"), lu.PrvWinY);
    lu.PrvWinW = store.ReadInteger(QStringLiteral("LastUsed_PrvWinW"), lu.PrvWinW);
    lu.PrvWinH = store.ReadInteger(QStringLiteral("LastUsed_PrvWinH"), lu.PrvWinH);
    lu.FTextMacrosFolder = store.ReadString(QStringLiteral("LastUsed_TextMacrosFolder"), lu.FTextMacrosFolder);
    store.ReadStringList(kAttachments, lu.FEmailAttachmentList, true, kItemName);
}

// Empty when no language has been stored.
QString ChosenUiLanguage(const TAppSettingsStorage &store) { return store.ReadString(kLanguage, QString()); }

// Writes and flushes this one value, so the choice can be kept without a settings record at hand.
// SaveSettings does not write it.
void SaveChosenUiLanguage(TAppSettingsStorage &store, const QString &language)
{
    store.WriteString(kLanguage, language);
    store.Flush();
}

// Asks about the SMTP password alone, not the IMAP password or the OAuth secrets. The name must
// stay the one LoadSettings and SaveSettings use.
bool StoredPasswordUnreadable(const TAppSettingsStorage &store)
{
    return store.ProtectedValueUnreadable(QStringLiteral("EmailSvr_SvrPassword"));
}

// No range is applied here; a number outside its range is stored as it is and corrected at the
// next load.
void SaveSettings(TAppSettingsStorage &store, const TSettings &settings)
{
    const TEmailSvr &svr = settings.FEmailSvr;
    store.WriteString(QStringLiteral("EmailSvr_SvrName"), svr.SvrName);
    store.WriteInteger(QStringLiteral("EmailSvr_SvrPort"), svr.SvrPort);
    // Still written, so that an older program reading this file encrypts too.
    store.WriteBoolean(QStringLiteral("EmailSvr_SvrUseSSL"), UseSSLFor(svr.SvrSecurity));
    // Written from the same field as the flag above, so the two agree when LoadSettings compares
    // them.
    store.WriteString(QStringLiteral("EmailSvr_SvrSecurity"), SecurityText(svr.SvrSecurity));
    store.WriteBoolean(QStringLiteral("EmailSvr_SvrAllowPlainAuth"), svr.SvrAllowPlainAuth);
    store.WriteString(QStringLiteral("EmailSvr_SvrUserName"), svr.SvrUserName);
    store.WriteProtectedString(QStringLiteral("EmailSvr_SvrPassword"), svr.SvrPassword);
    store.WriteString(QStringLiteral("EmailSvr_SvrLogin"),
                      svr.SvrLogin == TSvrLogin::OAuth2 ? QStringLiteral("OAUTH2") : QStringLiteral("PASSWORD"));
    for (const OAuthValue &v : kOAuthValues) {
        if (v.secret)
            store.WriteProtectedString(v.name, svr.SvrOAuth.*v.field);
        else
            store.WriteString(v.name, svr.SvrOAuth.*v.field);
    }
    store.WriteString(QStringLiteral("EmailSvr_SvrSenderName"), svr.SvrSenderName);
    store.WriteString(QStringLiteral("EmailSvr_SvrReplyToEmailAddr"), svr.SvrReplyToEmailAddr);
    store.WriteString(QStringLiteral("EmailSvr_SvrUnsubscribeMailto"), svr.SvrUnsubscribeMailto);
    store.WriteString(QStringLiteral("EmailSvr_SvrUnsubscribeUrl"), svr.SvrUnsubscribeUrl);
    const TSvrThrottling &t = svr.SvrThrottling;
    store.WriteBoolean(QStringLiteral("EmailSvr_SvrThrottleSending_Enabled"), t.SvrThrottleSending_Enabled);
    store.WriteInteger(QStringLiteral("EmailSvr_SvrThrottleSending_EmailLimit"), t.SvrThrottleSending_EmailLimit);
    store.WriteInteger(QStringLiteral("EmailSvr_SvrThrottleSending_IntervalSecs"), t.SvrThrottleSending_IntervalSecs);
    store.WriteInteger(QStringLiteral("EmailSvr_SvrRetry_Tries"), svr.SvrRetry_Tries);
    // Whole seconds are stored, so a fraction is lost: 1500 ms is written as 1 and comes back as
    // 1000 ms. Under 1000 ms is written as 0, which the next load raises to 1 second.
    store.WriteInteger(QStringLiteral("EmailSvr_SvrRetry_FirstDelaySecs"), svr.SvrRetry_FirstDelayMs / 1000);
    store.WriteInteger(QStringLiteral("EmailSvr_SvrGreetingTimeoutSecs"), svr.SvrGreetingTimeoutMs / 1000);
    QStringList pins;
    // pinText gives the form pinFromText takes apart; a change to one needs the same change in the
    // other.
    for (const TSvrCertificatePin &pin : svr.SvrCertificatePins)
        pins << pinText(pin);
    store.WriteStringList(kPins, pins, kPinItemName);
    const TImapAccount &imap = svr.SvrImap;
    store.WriteString(QStringLiteral("EmailSvr_ImapServer"), imap.Server);
    store.WriteInteger(QStringLiteral("EmailSvr_ImapPort"), imap.Port);
    store.WriteString(QStringLiteral("EmailSvr_ImapSecurity"), SecurityText(imap.Security));
    store.WriteString(QStringLiteral("EmailSvr_ImapUserName"), imap.UserName);
    store.WriteProtectedString(QStringLiteral("EmailSvr_ImapPassword"), imap.Password);
    store.WriteBoolean(QStringLiteral("EmailSvr_ImapKeepSentCopy"), imap.KeepSentCopy);
    store.WriteString(QStringLiteral("EmailSvr_ImapSentFolder"), imap.SentFolder);
    store.WriteString(QStringLiteral("EmailSvr_SvrSizeLimitServer"), settings.FSizeLimitServer);
    // An unknown limit is written as "0", which LoadSettings reads back as not known.
    store.WriteString(QStringLiteral("EmailSvr_SvrSizeLimit"), QString::number(settings.FSizeLimit));

    const TLastUsed &lu = settings.FLastUsed;
    store.WriteString(QStringLiteral("LastUsed_ListDataFile"), lu.FListDataFile);
    store.WriteString(QStringLiteral("LastUsed_ListEmailColName"), lu.FListEmailColName);
    store.WriteString(QStringLiteral("LastUsed_EmailTemplateFile"), lu.FEmailTemplateFile);
    store.WriteString(QStringLiteral("LastUsed_EmailSubject"), lu.FEmailSubject);
    store.WriteString(QStringLiteral("LastUsed_EmailCc"), lu.FEmailCc);
    store.WriteString(QStringLiteral("LastUsed_EmailBcc"), lu.FEmailBcc);
    store.WriteString(QStringLiteral("LastUsed_EmailReplyTo"), lu.FEmailReplyTo);
    store.WriteString(QStringLiteral("LastUsed_DeliverMode"), lu.FDeliverMode);
    store.WriteString(QStringLiteral("LastUsed_DeliverFolder"), lu.FDeliverFolder);
    store.WriteString(QStringLiteral("LastUsed_TextMacrosFolder"), lu.FTextMacrosFolder);
    store.WriteStringList(kAttachments, lu.FEmailAttachmentList, kItemName);
    store.WriteInteger(QStringLiteral("LastUsed_WinX"), lu.WinX);
    store.WriteInteger(QStringLiteral("LastUsed_WinY"), lu.WinY);
    store.WriteInteger(QStringLiteral("LastUsed_PrvWinX"), lu.PrvWinX);
    store.WriteInteger(QStringLiteral("LastUsed_PrvWinY"), lu.PrvWinY);
    store.WriteInteger(QStringLiteral("LastUsed_PrvWinW"), lu.PrvWinW);
    store.WriteInteger(QStringLiteral("LastUsed_PrvWinH"), lu.PrvWinH);
    // Comes last, so that it covers all the values written above.
    store.Flush();
}
