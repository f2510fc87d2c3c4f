/*
 * Prepares a job once, then builds one message per contact. PrepareJobMessages converts the
 * template and sets up the builder; FillEmailMessage merges one row into the headers, subject and
 * body and has the builder fill the message. Both work on template.html in the temporary folder
 * and on the same image list, so preparation comes first and neither may change between contacts.
 * ContactAttachments supplies the files for the slots that SetupMessageBuilder reserves.
 */
#include "core/MessageAssembly.h"

#include "core/ImageRefs.h"
#include "core/MergeMacros.h"
#include "core/TemplateConversion.h"
#include "platform/base/Error.h"
#include "util/TempDirectory.h"
#include "platform/base/FileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>

namespace {

// A byte-order mark is text like any other here and is written back as read.
QString readTemplate(const QString &path)
{
    return readSystemText(path);
}

// "email.html" is a working file rewritten for every contact: a plain write
// is enough (a synced atomic one would cost more than the rest of the
// message). The file is overwritten in place and then cut to size rather
// than truncated first, because ext4 flushes a file that was truncated to
// zero and rewritten when it is closed, which costs a disk write per contact.
void writeWorkingFile(const QString &path, const QByteArray &bytes)
{
    // ReadWrite keeps the old content on opening, where WriteOnly alone would truncate it. The
    // resize then drops the tail of a longer earlier body: 900 bytes written over 1000 would
    // otherwise leave 100 old ones. The flush brings a buffered write error up here, while it can
    // still be thrown.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.resize(bytes.size())
        || !file.flush())
        throw TarvoloError(QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString()));
}

} // namespace

QStringList MergeUnsubscribeValues(const QStringList &values, const QStringList &rowValues)
{
    QStringList merged;
    for (const QString &value : values) {
        QString out;
        qsizetype done = 0;
        // Macros are merged one at a time so that only inserted text is percent-encoded; the
        // address around them is copied as it is.
        for (const MacroMatch &m : FindMacros(value)) {
            out += value.mid(done, m.start - done);
            const QString token = value.mid(m.start, m.length);
            const QString replaced = MergeMacros(token, rowValues, QString());
            // A token that comes back unchanged was not resolved and stays readable as written. A
            // cell "a&b" becomes "a%26b", so it cannot start a new parameter in the address.
            out += replaced == token ? token : QString::fromLatin1(QUrl::toPercentEncoding(replaced));
            done = m.start + m.length;
        }
        merged << out + value.mid(done);
    }
    return merged;
}

QString UnsubscribeValueProblem(const QString &value)
{
    const bool mailto = value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    const bool https = value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!mailto && !https)
        return QStringLiteral("\"%1\" is neither a mailto: nor an https:// address.").arg(value);
    // 7 and 8 are the lengths of the two prefixes, so a bare "mailto:" is refused and "mailto:a"
    // passes.
    if (value.size() <= (mailto ? 7 : 8))
        return QStringLiteral("\"%1\" names no address.").arg(value);
    // isSpace also covers tabs and line breaks; the category test adds the other control
    // characters, such as NUL.
    for (const QChar c : value)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return QStringLiteral("\"%1\" holds a blank or a control character.").arg(value);
    return QString();
}

void SetupMessageBuilder(Mime::HtmlMessageBuilder &builder, const QStringList &templateImageList,
                         const QStringList &emailAttachments)
{
    // With clearAttachments below, this makes a second call replace the earlier setup instead of
    // adding to it.
    builder.clearInlineImages();
    const QString tempDir = templateImageList.isEmpty() ? QString() : GetTempDirectory();
    for (qsizetype i = 0; i < templateImageList.size(); ++i) {
        const QString &entry = templateImageList[i];
        // The number follows the list position, not the count of pictures added: if the second of
        // three entries has no file, the ids are img1 and img3.
        const QString contentId = QStringLiteral("img%1").arg(i + 1);
        // A file found by the entry itself wins over one in the temporary folder. The folder is
        // joined without a separator, so GetTempDirectory has to end in one.
        if (!entry.isEmpty() && QFileInfo(entry).isFile())
            builder.addInlineImage(entry, contentId);
        else if (!entry.isEmpty() && QFileInfo(tempDir + entry).isFile())
            builder.addInlineImage(tempDir + entry, contentId);
    }
    builder.clearAttachments();
    for (const QString &path : emailAttachments) {
        if (IsPersonalAttachment(path)) {
            builder.addAttachmentSlot();
            continue;
        }
        // A pipe or a device would hang every message or never end.
        const QFileInfo info(path);
        // A path that does not exist passes this test; it fails later, when a message is written.
        if (info.exists() && !info.isFile())
            throw TarvoloError(QStringLiteral("Cannot attach \"%1\": it is not a regular file.")
                                   .arg(QDir::toNativeSeparators(path)));
        builder.addAttachment(path);
    }
}

// Only the shape counts: an entry whose macro cannot be resolved is personal too. Slots and
// contact paths are both chosen by this test, which keeps their numbers equal.
bool IsPersonalAttachment(const QString &entry)
{
    return !FindMacros(entry).isEmpty();
}

QString PersonalAttachmentPath(const QString &entry, const QStringList &rowValues, const QString &listFolder)
{
    // Trimming makes a cell of blanks count as empty. Without the test below, an empty name would
    // resolve to the list folder itself.
    const QString merged = MergeMacros(entry, rowValues, QString()).trimmed();
    if (merged.isEmpty())
        return QString();
    // An absolute value stays as it is: the cells are the user's own data.
    return QDir::cleanPath(QDir(listFolder).absoluteFilePath(merged));
}

QString AttachmentFileProblem(const QString &path, qint64 sizeLimit)
{
    if (path.isEmpty())
        return QStringLiteral("The attachment's name merges to nothing.");
    const QString shown = QDir::toNativeSeparators(path);
    QString reason;
    QFile file;
    if (!QFileInfo::exists(path))
        reason = QStringLiteral("it does not exist");
    else
        reason = openRegularFile(file, path);
    // Base64 makes four bytes of three, and a line break of every 76.
    const qint64 encoded = (file.size() + 2) / 3 * 4 * 78 / 76;
    // An earlier reason takes precedence over the size. A file of 3000 bytes makes 1000 groups,
    // 4000 characters and, with line breaks, 4105 bytes: it fits a limit of 4105 but not one of
    // 4100. Only this file is counted, not the rest of the message.
    if (reason.isEmpty() && sizeLimit > 0 && encoded > sizeLimit)
        reason = QStringLiteral("it is larger than the server's limit of %1 bytes").arg(sizeLimit);
    return reason.isEmpty() ? QString() : QStringLiteral("Cannot attach \"%1\": %2.").arg(shown, reason);
}

QStringList ContactAttachments(const TEmailerSetup &job, const QStringList &rowValues, const QString &listFolder,
                               QString &problem)
{
    QStringList paths;
    problem.clear();
    for (const QString &entry : job.EmailAttachments) {
        if (!IsPersonalAttachment(entry))
            continue;
        // The path is added even when it is empty or unusable, so that there is one per slot;
        // leaving it out would move later files into the wrong slots.
        paths << PersonalAttachmentPath(entry, rowValues, listFolder);
        // After the first problem the remaining paths are still collected but no longer checked.
        if (problem.isEmpty())
            problem = AttachmentFileProblem(paths.last(), job.SvrSizeLimit);
    }
    return paths;
}

ContactCopies MergeContactCopies(const TEmailerSetup &job, const QStringList &rowValues)
{
    const auto merged = [&rowValues](const QString &name, const QString &field) {
        // Merging comes before parsing, so a single cell may supply several addresses.
        const QString value = MergeMacros(field, rowValues, QString());
        try {
            return Mime::parseAddressList(value);
        } catch (const TarvoloError &) {
            throw TarvoloError(QStringLiteral("%1 \"%2\" holds an address that cannot be used.").arg(name, value));
        }
    };
    ContactCopies copies;
    copies.cc = merged(QStringLiteral("Cc"), job.EmailCc);
    copies.bcc = merged(QStringLiteral("Bcc"), job.EmailBcc);
    copies.replyTo = merged(QStringLiteral("Reply-To"), job.EmailReplyTo);
    // This also applies when the job's field holds a macro whose cell is empty. The server
    // record's address is parsed without merging.
    if (copies.replyTo.isEmpty())
        copies.replyTo = Mime::parseAddressList(job.SvrReplyToEmailAddr);
    return copies;
}

void FillEmailMessage(Mime::MimeMessage &message, Mime::HtmlMessageBuilder &builder, const TEmailerSetup &job,
                      const QStringList &templateImageList, const QString &emailAddr, const QStringList &rowValues,
                      const QStringList &contactAttachments)
{
    // The same message object can serve contact after contact. An exception further down leaves it
    // partly filled, and this call clears that away next time.
    message.clear();
    message.from = {job.SvrSenderName, job.SvrUserName};
    message.to = {{QString(), emailAddr}};
    ContactCopies copies = MergeContactCopies(job, rowValues);
    message.cc = std::move(copies.cc);
    message.bcc = std::move(copies.bcc);
    message.replyTo = std::move(copies.replyTo);
    // The slots need this contact's files before fillMessage runs below, or the builder would
    // still hold those of the previous contact.
    builder.setSlotFiles(contactAttachments);

    message.subject = MergeMacros(job.EmailSubject, rowValues, QString());
    message.listUnsubscribe = MergeUnsubscribeValues(job.ListUnsubscribe, rowValues);

    const QString tempDir = GetTempDirectory();
    QString body =
        MergeBodyMacros(readTemplate(tempDir + QStringLiteral("template.html")), rowValues, job.TextFileFolder);

    // Looked for first: a replace call scans slowly even when nothing matches.
    for (const QString &entry : templateImageList)
        if (!entry.isEmpty() && body.contains(entry))
            body.replace(entry, QStringLiteral("cid:") + entry);

    // The file name is fixed, so calls sharing a temporary folder must not overlap: one would
    // overwrite the body another is about to load.
    const QString emailHtml = tempDir + QStringLiteral("email.html");
    QStringEncoder encoder(QStringConverter::System);
    writeWorkingFile(emailHtml, encoder.encode(body));
    builder.loadHtmlFromFile(emailHtml);

    builder.fillMessage(message);
}

void FillEmailMessage(Mime::MimeMessage &message, Mime::HtmlMessageBuilder &builder, const TEmailerSetup &job,
                      const QStringList &templateImageList, const QString &emailAddr, const TListTable &table,
                      int rowIndex, const QStringList &contactAttachments)
{
    FillEmailMessage(message, builder, job, templateImageList, emailAddr, GetRowValues(table, rowIndex),
                     contactAttachments);
}

void PrepareJobMessages(const TEmailerSetup &job, QStringList &templateImageList, Mime::HtmlMessageBuilder &builder)
{
    // The order matters: conversion produces template.html, the next step rewrites its picture
    // references, and the builder numbers its pictures by the finished list.
    ConvertTemplateToHtml(job.EmailTemplateFile, templateImageList);
    ReplaceImageRefsWithCid(GetTempDirectory() + QStringLiteral("template.html"), templateImageList,
                            QFileInfo(job.EmailTemplateFile).absolutePath());
    SetupMessageBuilder(builder, templateImageList, job.EmailAttachments);
}
