#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Plain value records that carry a job between windows and threads. They are
// copied whenever they cross; nothing in them is shared.

// At most SvrThrottleSending_EmailLimit e-mails per SvrThrottleSending_IntervalSecs.
struct TSvrThrottling {
    bool SvrThrottleSending_Enabled = false;
    std::int32_t SvrThrottleSending_EmailLimit = 20;
    std::int32_t SvrThrottleSending_IntervalSecs = 600;
};

// How the connection to the server is protected.
enum class TSvrSecurity {
    None,     // no encryption
    StartTls, // a plain connection upgraded by STARTTLS, on any port; never continued in clear
    SslTls,   // TLS from the first byte
};

// How the session signs in: with the user name and password (no login when
// the user name is empty), or with an OAuth 2.0 access token.
enum class TSvrLogin { Password, OAuth2 };

// The OAuth 2.0 application and sign-in of a server record. The refresh token
// is a secret like the password; the access token is obtained before each
// connection and never stored.
struct TSvrOAuth {
    QString Provider; // the preset's name, "Custom" when typed
    QString AuthorizationUrl;
    QString TokenUrl;
    QString Scope;
    QString ClientId;
    QString ClientSecret; // optional
    QString RefreshToken;
    QString AccessToken;
};

// The old single "Use SSL" setting read as a choice: on port 587 it meant
// STARTTLS, on any other port TLS from the first byte.
inline TSvrSecurity SecurityFromUseSSL(bool useSsl, std::int32_t port)
{
    if (!useSsl)
        return TSvrSecurity::None;
    return port == 587 ? TSvrSecurity::StartTls : TSvrSecurity::SslTls;
}
// What an older program must read so that it encrypts too: "Use SSL" unless
// None. (STARTTLS on a port other than 587 reads there as TLS from the first
// byte, which fails rather than sending in clear.)
inline bool UseSSLFor(TSvrSecurity security) { return security != TSvrSecurity::None; }
// The usual port of each choice.
inline std::int32_t DefaultPortFor(TSvrSecurity security)
{
    switch (security) {
    case TSvrSecurity::StartTls:
        return 587;
    case TSvrSecurity::SslTls:
        return 465;
    case TSvrSecurity::None:
        break;
    }
    return 25;
}

// The usual IMAP port of each choice: 993 for SSL/TLS, else 143.
inline std::int32_t DefaultImapPort(TSvrSecurity security) { return security == TSvrSecurity::SslTls ? 993 : 143; }

// A server certificate the user chose to trust although it could not be
// verified: good for this host and port only.
struct TSvrCertificatePin {
    QString Host;
    std::int32_t Port = 0;
    QString Sha256; // "AB:CD:..."

    bool operator==(const TSvrCertificatePin &) const = default;
    // "host:port"
    QString Server() const { return Host + u':' + QString::number(Port); }
    // Host names are compared without regard to letter case.
    bool IsFor(const QString &host, std::int32_t port) const
    {
        return Port == port && Host.compare(host, Qt::CaseInsensitive) == 0;
    }
};

// The IMAP account beside the SMTP server, optional: where a copy of each
// message sent is kept. Empty user name and password stand for the SMTP
// ones; it signs in as the SMTP server does (password or OAuth 2.0), with
// the same rule for unencrypted connections and the same trusted
// certificates.
struct TImapAccount {
    QString Server; // empty: no account
    std::int32_t Port = 993;
    TSvrSecurity Security = TSvrSecurity::SslTls;
    QString UserName;
    QString Password;
    // A token of its own (the command line's); empty: the SMTP sign-in's.
    QString AccessToken;
    // Append each message the SMTP server accepted to the Sent folder.
    bool KeepSentCopy = false;
    // Used when the server marks no folder as Sent and none has a usual name.
    QString SentFolder;
};

// One SMTP server. SvrUserName is also the From address of every e-mail.
struct TEmailSvr {
    QString SvrName;
    std::int32_t SvrPort = 0;
    TSvrSecurity SvrSecurity = TSvrSecurity::None;
    // Send the password (or token) even over an unencrypted connection.
    bool SvrAllowPlainAuth = false;
    QString SvrUserName;
    QString SvrPassword;
    TSvrLogin SvrLogin = TSvrLogin::Password;
    TSvrOAuth SvrOAuth;
    QString SvrSenderName;
    QString SvrReplyToEmailAddr;
    // Where recipients unsubscribe (List-Unsubscribe), each optional: a
    // "mailto:" address and an "https://" address; macros in them are merged
    // per contact.
    QString SvrUnsubscribeMailto;
    QString SvrUnsubscribeUrl;
    TSvrThrottling SvrThrottling;
    // A contact that met a temporary refusal (4xx) is tried again later in
    // the job, at most this many tries in all, the delay doubling each time;
    // the same rule paces attempts to reopen a lost connection.
    std::int32_t SvrRetry_Tries = 3;
    std::int32_t SvrRetry_FirstDelayMs = 60 * 1000;
    // A new connection not greeted within this time gives up.
    std::int32_t SvrGreetingTimeoutMs = 60 * 1000;
    // Trusted certificates of any server; a connection uses those of its
    // own host and port.
    QList<TSvrCertificatePin> SvrCertificatePins;
    // Further certificate authorities (PEM) beside the system's; empty: none.
    QString SvrCaFile;
    TImapAccount SvrImap;
};

// One mail-merge job.
// Where a job's messages go: through the SMTP server, written as files
// into a folder, or saved as drafts in the IMAP account's Drafts folder.
// Each mode's deliverer is picked in CreateMessageDeliverer.
enum class TDeliverMode { Send, Folder, Drafts };

struct TEmailerSetup {
    QString ListDataFile;
    std::int32_t ListDataFile_EmailColIndex = 0; // -1: no column chosen
    QString EmailTemplateFile;
    QString EmailSubject;
    // Full paths, in the order the main window gives; an entry with a macro
    // names one file per contact (see PersonalAttachmentPath).
    QStringList EmailAttachments;
    QString TextFileFolder;       // empty: file macros stay as they are
    QString SvrUserName;
    QString SvrSenderName;
    QString SvrReplyToEmailAddr;
    // Addresses with macros, merged per contact, separated by "," or ";":
    // Cc and Reply-To go into the header, Bcc into the envelope only. An
    // empty Reply-To leaves SvrReplyToEmailAddr in force.
    QString EmailCc;
    QString EmailBcc;
    QString EmailReplyTo;
    QString ListDataFilterCondition; // empty: every row
    // List-Unsubscribe values, a mailto: and/or an https: address; macros in
    // them are merged per contact.
    QStringList ListUnsubscribe;
    // The largest message the server takes, as it said at its last
    // connection (SIZE); 0 when not known.
    qint64 SvrSizeLimit = 0;
    // Copies of the server's retry rule.
    std::int32_t SvrRetry_Tries = 3;
    std::int32_t SvrRetry_FirstDelayMs = 60 * 1000;
    // The job journal (empty: none); an existing file is appended to.
    QString JournalFile;
    // Skip the contacts the journal records as sent, and unless told
    // otherwise those it records as unconfirmed.
    bool JournalResume = false;
    bool JournalResendUnconfirmed = false;
    // Set by the main window: the journal is one of its own, and "FILE.job"
    // beside it tells later sends whether this run decided every contact.
    QString JournalFingerprint;
    // With the send-rate limit on, the task waits after each sent e-mail for
    // the window's word (pause or resume) before it starts the next one.
    bool AwaitSendRateVerdict = false;
    TDeliverMode DeliverMode = TDeliverMode::Send;
    // Folder mode: the folder the messages are written to, and whether a
    // file already there may be replaced.
    QString DeliverFolder;
    bool DeliverOverwrite = false;
    // A copy of that limit: the task sends a message's envelope ahead, behind
    // the one before, only when the limit will not hold the message back.
    TSvrThrottling SendRateLimit;
};

// The send task's progress payload.
struct TEmailSendingMSGDATA {
    QStringList ErrorLogSL;
    std::int32_t TotalEmailAddresses = 0;
    std::int32_t TotalSent = 0;
    std::int32_t TotalErrors = 0;
    // Contacts an earlier run had sent to, passed over by this one.
    std::int32_t TotalSkipped = 0;
    // Errors where the connection was lost after the message's final dot:
    // the message may have gone out.
    std::int32_t TotalUnconfirmed = 0;
    // Messages sent whose copy could not be kept in the Sent folder.
    std::int32_t TotalCopiesNotStored = 0;
    // The contact this message is about (row from 1; 0: none).
    std::int32_t RowNo = 0;
    QString EmailAddr;
};
