#pragma once

#include "platform/mime/MimeEntity.h"
#include "platform/mime/MimeMessage.h"

#include <QString>
#include <QStringList>

namespace Mime {

// Puts an HTML body, its inline pictures and the attachments into the MIME
// structure mail readers expect:
//   no pictures: multipart/alternative (text/plain, text/html)
//   pictures:    multipart/alternative (text/plain, multipart/related
//                (text/html, pictures))
//   attachments: multipart/mixed (the alternative part above, attachments)
// The builder is set up once per job and fills one message per contact;
// each file part is made once and shared by every message, so a small file
// is read and encoded once per job (a large one is encoded into each message
// as it is written, see FileContent).
class HtmlMessageBuilder
{
public:
    // A picture shown inside the HTML as "cid:" + contentId; the part is
    // named after the file and has disposition inline.
    void addInlineImage(const QString &path, const QString &contentId);
    void clearInlineImages();
    // A file attached with disposition attachment, named after the file.
    void addAttachment(const QString &path);
    // A place in the attachment order for a file that differs per message:
    // filled, in order, from setSlotFiles() each time a message is filled,
    // the files read for that message only.
    void addAttachmentSlot();
    void setSlotFiles(const QStringList &paths) { m_slotFiles = paths; }
    void clearAttachments();

    qsizetype inlineImageCount() const { return m_images.size(); }
    qsizetype attachmentCount() const { return m_attachments.size(); }

    void setHtml(const QString &html) { m_html = html; }
    const QString &html() const { return m_html; }
    // Reads the HTML body from a file: a byte-order mark selects its
    // encoding, otherwise the system code page. Throws TarvoloError naming the file.
    void loadHtmlFromFile(const QString &path);

    // Replaces the message's body with the structure above. Files are read
    // when the message is written, so a missing one fails that write.
    void fillMessage(MimeMessage &message) const;

private:
    QList<MimeEntity::Ptr> m_images;
    QList<MimeEntity::Ptr> m_attachments; // null: a slot
    QStringList m_slotFiles;
    QString m_html;
};

} // namespace Mime
