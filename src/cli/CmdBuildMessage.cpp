/*
 * Turns one list row into a finished message file. The options fill a job record,
 * PrepareJobMessages works on the parts that do not depend on the row, and the row then supplies
 * the address, the merge values and the attachments. Row, address and attachment checks all come
 * before the write, so a failure there leaves the output path untouched. A JSON line about the
 * result is printed last.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/JobArgs.h"
#include "cli/Json.h"
#include "core/MessageAssembly.h"
#include "core/Records.h"
#include "lists/EmailAddr.h"
#include "lists/ListTable.h"
#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

// Builds the message of one row exactly as a send does (template conversion,
// content ids, builder setup, message fill) and writes it as an .eml file.
int cmdBuildMessage(const QStringList &args)
{
    const Args a(args, {QStringLiteral("list"), QStringLiteral("row"), QStringLiteral("column"),
                        QStringLiteral("template"), QStringLiteral("subject"), QStringLiteral("attach"),
                        QStringLiteral("folder"), QStringLiteral("from"), QStringLiteral("sender-name"),
                        QStringLiteral("reply-to"), QStringLiteral("out"), QStringLiteral("unsubscribe"),
                        QStringLiteral("cc"), QStringLiteral("bcc")});
    if (!a.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a.positional().first()));
    // The fallback 0 makes --row mandatory in effect: left out, it fails the check below just as
    // an explicit 0 does.
    const int row = a.intValue(QStringLiteral("row"), 0);
    if (row < 1)
        throw UsageError(QStringLiteral("Rows are counted from 1."));

    TEmailerSetup job;
    job.ListDataFile = a.required(QStringLiteral("list"));
    CheckListDataFile(job.ListDataFile);
    job.ListDataFile_EmailColIndex = parseColumnArg(a.required(QStringLiteral("column")));
    job.EmailTemplateFile = a.required(QStringLiteral("template"));
    job.EmailSubject = a.required(QStringLiteral("subject"));
    job.EmailAttachments = a.values(QStringLiteral("attach"));
    job.TextFileFolder = a.value(QStringLiteral("folder"));
    job.SvrUserName = a.required(QStringLiteral("from"));
    job.SvrSenderName = a.value(QStringLiteral("sender-name"));
    job.EmailReplyTo = a.value(QStringLiteral("reply-to"));
    job.EmailCc = a.value(QStringLiteral("cc"));
    job.EmailBcc = a.value(QStringLiteral("bcc"));
    job.ListUnsubscribe = unsubscribeArgs(a);
    const QString outPath = a.required(QStringLiteral("out"));

    QStringList images;
    Mime::HtmlMessageBuilder builder;
    // The job must be filled in by this point. The images and the builder that come out of this
    // call are handed on to FillEmailMessage below.
    PrepareJobMessages(job, images, builder);

    const TListTable table = LoadListTable(job.ListDataFile);
    // The row is still 1-based here: in a list of 5 rows, 5 passes and is read as index 4, while 6
    // is refused before any cell is looked up.
    if (row > GetRowCount(table))
        throw TarvoloError(
            QCoreApplication::translate("Cli", "The list \"%1\" has no row %2.").arg(job.ListDataFile).arg(row));
    // The trimmed text is both what is validated and what the message is addressed to, so blanks
    // around a cell's address do no harm.
    const QString address = TrimCellText(GetCellText(table, row - 1, job.ListDataFile_EmailColIndex));
    if (!IsValidEmailAddr(address))
        throw TarvoloError(QCoreApplication::translate("Cli", "Row %1 has no valid e-mail address in %2: \"%3\".")
                               .arg(row)
                               .arg(ListColumnName(job.ListDataFile_EmailColIndex), address));

    Mime::MimeMessage message;
    const QStringList rowValues = GetRowValues(table, row - 1);
    QString attachmentProblem;
    // The list's own folder is passed as an absolute path, which keeps it independent of how
    // --list was typed. A problem comes back as text, not as an exception, and has to be tested
    // before the result is used.
    const QStringList attachments =
        ContactAttachments(job, rowValues, QFileInfo(job.ListDataFile).absolutePath(), attachmentProblem);
    if (!attachmentProblem.isEmpty())
        throw TarvoloError(attachmentProblem);
    FillEmailMessage(message, builder, job, images, address, rowValues, attachments);
    // Serialized once, so the size reported below is that of the bytes written.
    const QByteArray bytes = message.toBytes();
    writeFileAtomically(outPath, bytes);

    QByteArray out = "{\"out\": " + jsonString(outPath) + ", \"to\": " + jsonString(address)
        + ", \"subject\": " + jsonString(message.subject) + ", \"bytes\": " + QByteArray::number(bytes.size())
        + ", \"images\": " + jsonStringArray(images) + ", \"attachments\": "
        + QByteArray::number(job.EmailAttachments.size()) + '}';
    printJsonLine(out);
    return 0;
}
