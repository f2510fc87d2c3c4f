/*
 * Turns the user's inputs and server settings into one job description, copying only what the kind
 * of job uses, so settings that don't apply stay at their defaults. Attachments pass through the
 * sorter below on the way in.
 */
#include "core/JobRecord.h"

#include "core/ServerSizeLimits.h"
#include "lists/FilterCondition.h"

#include <QCollator>

#include <algorithm>

TEmailerSetup BuildEmailerSetup(TJobKind kind, const TJobInputs &inputs, const TEmailSvr &svr)
{
    TEmailerSetup job;
    job.ListDataFile = inputs.ListDataFile;
    job.ListDataFile_EmailColIndex = inputs.EmailColIndex;
    job.EmailTemplateFile = inputs.EmailTemplateFile;
    job.EmailSubject = inputs.EmailSubject;
    job.TextFileFolder = inputs.TextFileFolder;
    job.SvrReplyToEmailAddr = svr.SvrReplyToEmailAddr;
    if (kind != TJobKind::TemplatePreview)
        job.EmailAttachments = SortAttachmentPaths(inputs.Attachments);
    // Other kinds leave here without copies, sender, retries or a size limit.
    if (kind == TJobKind::SendEmail) {
        job.EmailCc = inputs.EmailCc;
        job.EmailBcc = inputs.EmailBcc;
        job.EmailReplyTo = inputs.EmailReplyTo;
        job.SvrUserName = svr.SvrUserName;
        job.SvrSenderName = svr.SvrSenderName;
        job.SvrRetry_Tries = svr.SvrRetry_Tries;
        job.SvrRetry_FirstDelayMs = svr.SvrRetry_FirstDelayMs;
        // The mailto entry precedes the URL; with both empty the list gains nothing.
        for (const QString &value : {svr.SvrUnsubscribeMailto, svr.SvrUnsubscribeUrl})
            if (!value.isEmpty())
                job.ListUnsubscribe << value;
        job.SvrSizeLimit = KnownServerSizeLimit(ServerSizeLimitKey(svr));
        job.DeliverMode = inputs.DeliverMode;
        // A folder left in the inputs from an earlier choice stays out of a job in another mode.
        if (inputs.DeliverMode == TDeliverMode::Folder)
            job.DeliverFolder = inputs.DeliverFolder;
    }
    // Lines typed while the filter is off are ignored.
    if (kind != TJobKind::TemplatePreview && inputs.FilterEnabled)
        job.ListDataFilterCondition = JoinConditionLines(inputs.FilterLines);
    return job;
}

QStringList SortAttachmentPaths(QStringList paths)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so paths differing only in case keep their given order. Digits compare as
    // characters: "10.pdf" precedes "2.pdf".
    std::stable_sort(paths.begin(), paths.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return paths;
}
