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
};

// The send task's progress payload.
struct TEmailSendingMSGDATA {
    QStringList ErrorLogSL;
    std::int32_t TotalEmailAddresses = 0;
    std::int32_t TotalSent = 0;
    std::int32_t TotalErrors = 0;
};
