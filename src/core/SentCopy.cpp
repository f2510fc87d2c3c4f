/*
 * Stores messages in a folder of an IMAP account, either as copies of sent mail or as drafts. Both
 * paths go through one store class, which connects when the first message arrives, then keeps the
 * connection, the folder it found and the last failure for later messages. They differ in how they
 * treat errors: the sent copy path turns an IMAP error into a returned reason and a count, while
 * for drafts storing is the delivery itself, so errors leave as exceptions. The remaining
 * functions build the account settings, the usual folder names and the texts about copies that
 * were not stored.
 */
#include "core/SentCopy.h"

#include "core/EmailSvrData.h"
#include "util/CountText.h"

#include <QRegularExpression>

namespace {

// A connection that failed is not tried again for each message: that would
// hold every contact up by the connection's time-out.
constexpr int kReconnectPauseMs = 60 * 1000;

} // namespace

ImapSettings MakeImapSettings(const TEmailSvr &AEmailSvr)
{
    const TImapAccount &a = AEmailSvr.SvrImap;
    // The SMTP side's reading of the server record: its sign-in, its rule
    // for passwords in clear, its advice.
    const SmtpSettings smtp = MakeSmtpSettings(AEmailSvr);
    ImapSettings s;
    s.host = a.Server;
    s.port = static_cast<quint16>(static_cast<std::uint32_t>(a.Port) & 0xFFFFu);
    s.tls = TlsFor<ImapSettings::Tls>(a.Security);
    // User, password and token fall back to the SMTP values one by one, so an account with only
    // its own user name still takes the SMTP password.
    s.user = a.UserName.isEmpty() ? smtp.user : a.UserName;
    s.password = a.Password.isEmpty() ? smtp.password : a.Password;
    s.oauthToken = a.AccessToken.isEmpty() ? smtp.oauthToken : a.AccessToken;
    // A token from either source wins: the password is dropped even if it was typed for the IMAP
    // account.
    if (!s.oauthToken.isEmpty())
        s.password.clear();
    s.allowPlainAuth = smtp.allowPlainAuth;
    s.plainAuthAdvice =
        CurrentAdviceReader() == TAdviceReader::CommandLine
            ? QStringLiteral("Give --imap-security starttls or --imap-security ssl, or --allow-plain-auth.")
            : QStringLiteral("Choose \"STARTTLS\" or \"SSL/TLS\" for the IMAP account in Setup, or tick \"Allow "
                             "password over an unencrypted connection\".");
    // Pins are looked up by the IMAP host and port, so both must be set before this line.
    s.trust.pinnedSha256 = PinnedFingerprintsFor(AEmailSvr, s.host, s.port);
    s.trust.caFile = smtp.trust.caFile;
    s.untrustedAdvice = smtp.untrustedAdvice;
    return s;
}

const QStringList &UsualSentFolderNames()
{
    static const QStringList names{
        QStringLiteral("Sent"),          QStringLiteral("Sent Items"),      QStringLiteral("Sent Messages"),
        QStringLiteral("Sent Mail"),     QStringLiteral("INBOX.Sent"),      QStringLiteral("INBOX/Sent"),
        QStringLiteral("INBOX.Sent Items"), QStringLiteral("INBOX.Sent Messages"), QStringLiteral("[Gmail]/Sent Mail")};
    return names;
}

const QStringList &UsualDraftsFolderNames()
{
    static const QStringList names{QStringLiteral("Drafts"),       QStringLiteral("Draft"),
                                   QStringLiteral("INBOX.Drafts"), QStringLiteral("INBOX/Drafts"),
                                   QStringLiteral("[Gmail]/Drafts")};
    return names;
}

// ---- TImapStore ----

TImapStore::TImapStore(const TEmailSvr &AEmailSvr, QString specialUse, QStringList usualNames, QString typed)
    : FSettings(MakeImapSettings(AEmailSvr)), FSpecialUse(std::move(specialUse)), FUsualNames(std::move(usualNames)),
      FTyped(std::move(typed))
{
}

TImapStore::~TImapStore() = default;

void TImapStore::Store(const QByteArray &message, const QByteArray &messageId, const QString &flag)
{
    // A failed sign-in is thrown again for every later message of this store. Other recorded
    // failures are repeated only until the pause ends: after one at 0 s, a message at 59 s fails
    // at once and one at 61 s is tried.
    if (FLastFailure && (FLastFailure->kind() == ImapError::Kind::Login || !FRetryAt.hasExpired()))
        throw *FLastFailure;
    try {
        if (!FClient)
            FClient = std::make_unique<ImapClient>(FSettings);
        // The search runs until it succeeds once; if it throws, the name stays empty and the next
        // attempt searches again.
        if (FFolder.isEmpty())
            FFolder = FClient->findMailbox(FSpecialUse, FUsualNames, FTyped);
        if (flag.isEmpty())
            FClient->append(FFolder, message);
        else
            FClient->appendFlagged(FFolder, message, messageId, flag);
        FLastFailure.reset();
    } catch (const ImapError &e) {
        // A refusal is not recorded, so the next message is tried without a pause.
        if (e.kind() != ImapError::Kind::Refused) {
            FLastFailure = std::make_unique<ImapError>(e);
            FRetryAt = QDeadlineTimer(kReconnectPauseMs);
        }
        throw;
    }
}

// ---- TSentCopy ----

TSentCopy::TSentCopy(const TEmailSvr &AEmailSvr)
{
    const TImapAccount &a = AEmailSvr.SvrImap;
    // Without a store, Store() does nothing and returns the same empty string as a success.
    if (a.KeepSentCopy && !a.Server.isEmpty())
        FStore = std::make_unique<TImapStore>(AEmailSvr, QStringLiteral("\\Sent"), UsualSentFolderNames(),
                                              a.SentFolder.isEmpty() ? QStringLiteral("Sent") : a.SentFolder);
}

TSentCopy::~TSentCopy() = default;

// An empty result means there is nothing to report; otherwise it is the reason. Only ImapError is
// caught here.
QString TSentCopy::Store(const QByteArray &message)
{
    if (!FStore)
        return QString();
    try {
        FStore->Store(message);
        return QString();
    } catch (const ImapError &e) {
        ++FNotStored;
        return e.message();
    }
}

// Returns a line only for the first occurrence of a reason, since a failure repeated during the
// pause would otherwise be logged for each contact.
QString TSentCopy::LogLineFor(const QString &reason)
{
    if (FReasonsLogged.contains(reason))
        return QString();
    FReasonsLogged.insert(reason);
    return QStringLiteral("Copy not stored in the Sent folder: ") + reason;
}

TDraftsDeliverer::TDraftsDeliverer(const TEmailSvr &AEmailSvr)
{
    if (AEmailSvr.SvrImap.Server.isEmpty())
        throw TarvoloError(QStringLiteral("Saving drafts needs the IMAP account: fill it in in Setup."));
    m_store = std::make_unique<TImapStore>(AEmailSvr, QStringLiteral("\\Drafts"), UsualDraftsFolderNames(),
                                           QStringLiteral("Drafts"));
}

QString TDraftsDeliverer::deliver(int, const QString &, const QByteArray &messageBytes)
{
    // The copy is found again by its Message-ID to be flagged.
    static const QRegularExpression id(QStringLiteral("(?mi)^Message-ID:[ \\t]*(<[^>\\r\\n]+>)"));
    // Only the header is searched, so a Message-ID line quoted in the body cannot match. Without a
    // blank line the whole message is searched; without a match the id is empty. The angle
    // brackets stay part of the id.
    const qsizetype headerEnd = messageBytes.indexOf("\r\n\r\n");
    const QByteArray messageId =
        id.match(QString::fromLatin1(messageBytes.left(headerEnd < 0 ? messageBytes.size() : headerEnd)))
            .captured(1)
            .toLatin1();
    try {
        m_store->Store(messageBytes, messageId, QStringLiteral("\\Draft"));
    } catch (const ImapError &e) {
        // The exception type tells the caller whether the server refused this one message or the
        // failure was of another kind, such as sign-in.
        if (e.kind() == ImapError::Kind::Refused)
            throw TarvoloError(e.message());
        throw TDeliveryHalted(e.message());
    }
    return QStringLiteral("Saved as a draft in %1.").arg(m_store->Folder());
}

// With reason "timeout" and reply "250 OK" this gives "sent; copy not stored: timeout (250 OK)".
QString SentCopyMissingDetail(const QString &reason, const QString &acceptReply)
{
    QString detail = QStringLiteral("sent; copy not stored: ") + reason;
    if (!acceptReply.isEmpty())
        detail += QStringLiteral(" (") + acceptReply + u')';
    return detail;
}

// The texts start with a space so that they can follow another sentence; zero adds nothing.
QString CopiesNotStoredText(int notStored)
{
    if (notStored <= 0)
        return QString();
    return notStored == 1 ? QStringLiteral(" 1 copy was not stored in the Sent folder; the log tells why.")
                          : QStringLiteral(" %1 copies were not stored in the Sent folder; the log tells why.")
                                .arg(CountText(notStored));
}
