#pragma once

#include "core/Records.h"
#include "lists/ListTable.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "platform/mime/MimeMessage.h"

#include <QString>
#include <QStringList>

// Builder setup, once per job, after ReplaceImageRefsWithCid: entry n of
// templateImageList becomes the inline picture "img" + n when it names an
// existing file by itself or inside the temporary folder (otherwise that
// number stays unused); then the attachments, in list order. No file is read
// here: each is read once, when the first message that carries it is written,
// and a file that cannot be read fails every message.
// The job's List-Unsubscribe values for one contact: each macro merged as in
// a subject, its value percent-encoded since it lands in an address.
QStringList MergeUnsubscribeValues(const QStringList &values, const QStringList &rowValues);
// Empty when value can be a List-Unsubscribe value: a "mailto:" or an
// "https://" address, without blanks or control characters; else why not.
QString UnsubscribeValueProblem(const QString &value);

// What every message of a job is built from, once per job: the template
// converted into "template.html" with its pictures as cid references, and the
// builder set up with those pictures and the attachments.
void PrepareJobMessages(const TEmailerSetup &job, QStringList &templateImageList, Mime::HtmlMessageBuilder &builder);

// An attachment entry with a macro gets a slot in the builder, filled per
// contact; the others are job attachments.
void SetupMessageBuilder(Mime::HtmlMessageBuilder &builder, const QStringList &templateImageList,
                         const QStringList &emailAttachments);

// An attachment entry holding a macro: one file per contact.
bool IsPersonalAttachment(const QString &entry);
// The file of a personal attachment for one contact: the entry merged as
// plain text (no text-file macros), a relative result taken from
// listFolder. Empty when it merges to nothing. A cell may hold a full path.
QString PersonalAttachmentPath(const QString &entry, const QStringList &rowValues, const QString &listFolder);
// Empty when path is a readable regular file whose encoded size fits
// sizeLimit (0: no limit); else why not, naming the file.
QString AttachmentFileProblem(const QString &path, qint64 sizeLimit);
// The personal attachments of one contact, in list order. The first that
// cannot be sent goes into problem (which stays empty otherwise).
QStringList ContactAttachments(const TEmailerSetup &job, const QStringList &rowValues, const QString &listFolder,
                               QString &problem);

// The job's Cc, Bcc and Reply-To merged for one contact. Throws
// TarvoloError naming the field and the value when an address cannot be
// used; a field that merges to nothing gives no address.
struct ContactCopies {
    QList<Mime::MailAddress> cc, bcc, replyTo;
};
ContactCopies MergeContactCopies(const TEmailerSetup &job, const QStringList &rowValues);

// Message fill, once per contact: clears the message; sets From (the job's
// sender name and address), To (emailAddr), Cc, Bcc and Reply-To
// (MergeContactCopies); attaches contactAttachments in the builder's slots; merges the subject without a text-file folder; merges
// "template.html" of the temporary folder with the job's TextFileFolder,
// turns any image-list entry in it into "cid:" + entry, writes the result to
// "email.html" in the temporary folder, loads it as the HTML body and fills
// the message from the builder. Throws TarvoloError: every failure here is a
// message-building error. Files of the parts are read later, when the
// message is written with toBytes(), so an unreadable picture or attachment
// fails the sending of that message only.
void FillEmailMessage(Mime::MimeMessage &message, Mime::HtmlMessageBuilder &builder, const TEmailerSetup &job,
                      const QStringList &templateImageList, const QString &emailAddr, const QStringList &rowValues,
                      const QStringList &contactAttachments = {});
void FillEmailMessage(Mime::MimeMessage &message, Mime::HtmlMessageBuilder &builder, const TEmailerSetup &job,
                      const QStringList &templateImageList, const QString &emailAddr, const TListTable &table,
                      int rowIndex, const QStringList &contactAttachments = {});
