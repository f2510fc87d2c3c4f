#include "cli/JobArgs.h"

#include "core/MessageAssembly.h"
#include "lists/ListTable.h"

#include <QFileInfo>

#include <algorithm>

QStringList jobOptionNames()
{
    return {QStringLiteral("list"),   QStringLiteral("column"), QStringLiteral("template"), QStringLiteral("subject"),
            QStringLiteral("attach"), QStringLiteral("folder"), QStringLiteral("filter"), QStringLiteral("unsubscribe"),
            QStringLiteral("cc"),     QStringLiteral("bcc"),    QStringLiteral("reply-to")};
}

QStringList unsubscribeArgs(const Args &a)
{
    const QStringList values = a.values(QStringLiteral("unsubscribe"));
    for (const QString &v : values) {
        const QString problem = UnsubscribeValueProblem(v);
        if (!problem.isEmpty())
            throw UsageError(QStringLiteral("--unsubscribe: ") + problem);
    }
    return values;
}

TEmailerSetup jobFromArgs(const Args &a)
{
    TEmailerSetup job;
    job.ListDataFile = QFileInfo(a.required(QStringLiteral("list"))).absoluteFilePath();
    // Refused here, before a connection or a report: a non-list is no list of 0 contacts.
    CheckListDataFile(job.ListDataFile);
    job.ListDataFile_EmailColIndex = parseColumnArg(a.required(QStringLiteral("column")));
    job.EmailTemplateFile = QFileInfo(a.required(QStringLiteral("template"))).absoluteFilePath();
    job.EmailSubject = a.required(QStringLiteral("subject"));
    for (const QString &f : a.values(QStringLiteral("attach")))
        // A personal attachment is merged per contact; a relative result is taken from the list's folder.
        job.EmailAttachments << (IsPersonalAttachment(f) ? f : QFileInfo(f).absoluteFilePath());
    // The order the main window gives: by full path, letter case ignored.
    std::stable_sort(job.EmailAttachments.begin(), job.EmailAttachments.end(), [](const QString &x, const QString &y) {
        return QString::compare(x, y, Qt::CaseInsensitive) < 0;
    });
    if (a.has(QStringLiteral("folder")))
        job.TextFileFolder = QFileInfo(a.value(QStringLiteral("folder"))).absoluteFilePath();
    job.ListDataFilterCondition = a.value(QStringLiteral("filter"));
    job.ListUnsubscribe = unsubscribeArgs(a);
    job.EmailCc = a.value(QStringLiteral("cc"));
    job.EmailBcc = a.value(QStringLiteral("bcc"));
    job.EmailReplyTo = a.value(QStringLiteral("reply-to"));
    return job;
}
