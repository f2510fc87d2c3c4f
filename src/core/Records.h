#pragma once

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

// One SMTP server. SvrUserName is also the From address of every e-mail.
struct TEmailSvr {
    QString SvrName;
    std::int32_t SvrPort = 0;
    bool SvrUseSSL = false;
    QString SvrUserName;
    QString SvrPassword;
    QString SvrSenderName;
    QString SvrReplyToEmailAddr;
    TSvrThrottling SvrThrottling;
    // A contact that met a temporary refusal (4xx) is tried again later in
    // the job, at most this many tries in all, the delay doubling each time;
    // the same rule paces attempts to reopen a lost connection.
    std::int32_t SvrRetry_Tries = 3;
    std::int32_t SvrRetry_FirstDelayMs = 60 * 1000;
    // A new connection not greeted within this time gives up.
    std::int32_t SvrGreetingTimeoutMs = 60 * 1000;
};

// One mail-merge job.
struct TEmailerSetup {
    QString ListDataFile;
    std::int32_t ListDataFile_EmailColIndex = 0; // -1: no column chosen
    QString EmailTemplateFile;
    QString EmailSubject;
    QStringList EmailAttachments; // full paths, in the order the main window gives
    QString TextFileFolder;       // empty: file macros stay as they are
    QString SvrUserName;
    QString SvrSenderName;
    QString SvrReplyToEmailAddr;
    QString ListDataFilterCondition; // empty: every row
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
    // The contact this message is about (row from 1; 0: none).
    std::int32_t RowNo = 0;
    QString EmailAddr;
};
