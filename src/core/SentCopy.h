#pragma once

#include "core/MessageDelivery.h"
#include "core/Records.h"
#include "platform/imap/ImapClient.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSet>
#include <QString>

#include <memory>

// The client settings for the IMAP account of a server record: user name
// and password fall back to the SMTP ones, the token to the SMTP sign-in's;
// the plain-password rule and the trusted certificates are the server's.
ImapSettings MakeImapSettings(const TEmailSvr &AEmailSvr);

// The usual names of the Sent and Drafts folders, for servers that mark none.
const QStringList &UsualSentFolderNames();
const QStringList &UsualDraftsFolderNames();

// Where a job keeps its messages on the IMAP account: one connection and
// one login for the whole job, opened when first needed and again when
// lost; the folder is looked up once.
class TImapStore
{
public:
    // specialUse "\Sent" or "\Drafts"; typed: the folder name when the
    // server marks none and none has a usual name.
    TImapStore(const TEmailSvr &AEmailSvr, QString specialUse, QStringList usualNames, QString typed);
    ~TImapStore();

    // Appends the message with \Seen (and flag, when given); throws
    // ImapError. A refused login is not tried again for this job; after a
    // failed connection the next try waits a minute and fails at once till then.
    void Store(const QByteArray &message, const QByteArray &messageId = QByteArray(), const QString &flag = QString());
    // The folder used, once known.
    const QString &Folder() const { return FFolder; }

private:
    ImapSettings FSettings;
    QString FSpecialUse;
    QStringList FUsualNames;
    QString FTyped;
    std::unique_ptr<ImapClient> FClient;
    QString FFolder;
    std::unique_ptr<ImapError> FLastFailure; // repeated while connecting waits
    QDeadlineTimer FRetryAt;
};

// The copy in the Sent folder of every message the SMTP server accepted.
// A copy that cannot be stored never fails the contact: Store() says why,
// and the log hears of each kind of reason once.
class TSentCopy
{
public:
    // Does nothing unless the account is set and keeps copies.
    explicit TSentCopy(const TEmailSvr &AEmailSvr);
    ~TSentCopy();
    bool Enabled() const { return FStore != nullptr; }

    // Empty when the copy is stored; otherwise the reason.
    QString Store(const QByteArray &message);
    // "Copy not stored in the Sent folder: REASON" the first time this
    // reason comes up in the job; empty after.
    QString LogLineFor(const QString &reason);
    int NotStored() const { return FNotStored; }

private:
    std::unique_ptr<TImapStore> FStore;
    QSet<QString> FReasonsLogged;
    int FNotStored = 0;
};

// Drafts mode: each message appended to the account's Drafts folder (the
// one marked \Drafts, else one with a usual name, else "Drafts"), flagged
// \Draft, instead of being sent. A draft the server refuses fails that
// contact; an account that cannot be reached or refuses the login halts the job.
class TDraftsDeliverer : public TMessageDeliverer
{
public:
    // Throws TarvoloError when the record has no IMAP account.
    explicit TDraftsDeliverer(const TEmailSvr &AEmailSvr);
    QString deliver(int row, const QString &address, const QByteArray &messageBytes) override;
    JournalOutcome outcome() const override { return JournalOutcome::Drafted; }
    QString earlierRunDetail() const override { return QStringLiteral("Drafted by an earlier run."); }

private:
    std::unique_ptr<TImapStore> m_store;
};

// The journal's detail of a contact sent whose copy was not stored:
// "sent; copy not stored: REASON", and the server's acceptance after it.
QString SentCopyMissingDetail(const QString &reason, const QString &acceptReply);
// The line the end of a job adds when copies were not stored; empty when
// none was missed.
QString CopiesNotStoredText(int notStored);
