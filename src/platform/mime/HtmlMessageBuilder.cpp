/*
 * Collects the HTML, inline images and attachments and nests them from the inside out when a
 * message is filled. Image and attachment parts are made when they are added, while the text and
 * HTML parts, the multiparts and the parts for slot files are built anew in each fillMessage call.
 * Slots only hold a place in the attachment order, so the file names for a message must be set
 * before it is filled.
 */
#include "platform/mime/HtmlMessageBuilder.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/html/HtmlToText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Mime {

void HtmlMessageBuilder::addInlineImage(const QString &path, const QString &contentId)
{
    m_images.append(MimeEntity::file(path, QFileInfo(path).fileName(), "inline", contentId));
}

void HtmlMessageBuilder::clearInlineImages()
{
    m_images.clear();
}

void HtmlMessageBuilder::addAttachment(const QString &path)
{
    m_attachments.append(MimeEntity::file(path, QFileInfo(path).fileName(), "attachment"));
}

void HtmlMessageBuilder::addAttachmentSlot()
{
    m_attachments.append(nullptr);
}

void HtmlMessageBuilder::clearAttachments()
{
    m_attachments.clear();
    // The slot files are matched to the null entries by position alone, so they mean nothing once
    // the entries are gone.
    m_slotFiles.clear();
}

void HtmlMessageBuilder::loadHtmlFromFile(const QString &path)
{
    const QByteArray data = readWholeFile(path);
    const auto bom = QStringConverter::encodingForData(data);
    QStringDecoder decoder(bom.value_or(QStringConverter::System));
    m_html = decoder.decode(data);
}

void HtmlMessageBuilder::fillMessage(MimeMessage &message) const
{
    MimeEntity::Ptr html = MimeEntity::text(m_html, "html");
    if (!m_images.isEmpty()) {
        QList<MimeEntity::Ptr> related{html};
        related += m_images;
        // The HTML comes first because the first part of multipart/related is its root by default,
        // and the type parameter names the media type of that root.
        html = MimeEntity::multipart("related", related, "type=\"text/html\"");
    }
    // The letter itself as text, for text-only readers and screen readers,
    // so that filters do not see two parts that differ, and in every message:
    // an HTML-only message is itself a spam sign.
    MimeEntity::Ptr alternative =
        MimeEntity::multipart("alternative", {MimeEntity::text(htmlToText(m_html), "plain"), html});
    QList<MimeEntity::Ptr> mixed{alternative};
    // Counts the slots met so far, not list positions: attachments A, slot, B, slot with files x
    // and y give A, x, B, y. A slot beyond the end of the file list adds no part, and surplus
    // files are ignored.
    qsizetype slot = 0;
    for (const MimeEntity::Ptr &part : m_attachments) {
        if (part)
            mixed += part;
        else if (slot < m_slotFiles.size()) {
            const QString &path = m_slotFiles[slot++];
            mixed += MimeEntity::file(path, QFileInfo(path).fileName(), "attachment");
        }
    }
    // Nothing joined the alternative part, so no multipart/mixed wrapper is made. This also
    // happens when the list holds only slots and no file names are set.
    if (mixed.size() == 1) {
        message.body = alternative;
        return;
    }
    message.body = MimeEntity::multipart("mixed", mixed);
}

} // namespace Mime
