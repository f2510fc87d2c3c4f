#pragma once

#include "core/Records.h"

#include <QString>
#include <QStringList>

// What the main window holds when the user starts a preview or a send.
struct TJobInputs {
    QString ListDataFile;
    int EmailColIndex = -1; // -1: no column chosen
    QString EmailTemplateFile;
    QString EmailSubject;
    QString TextFileFolder;
    QStringList Attachments; // as the attachment list shows them
    QString EmailCc, EmailBcc, EmailReplyTo; // addresses with macros
    bool FilterEnabled = false;
    QStringList FilterLines; // the filter builder's condition lines
    TDeliverMode DeliverMode = TDeliverMode::Send;
    QString DeliverFolder; // folder mode's folder
};

enum class TJobKind { TemplatePreview, LivePreview, SendEmail };

// The job record of one preview or send. Only a send and the live preview
// carry attachments; only a send the copies, the sender, the unsubscribe addresses and the server's known size limit;
// the previews ignore the filter only in template mode. Only a send takes
// the deliver mode.
TEmailerSetup BuildEmailerSetup(TJobKind kind, const TJobInputs &inputs, const TEmailSvr &svr);

// Ascending by full path, ignoring letter case by the user's locale.
QStringList SortAttachmentPaths(QStringList paths);
