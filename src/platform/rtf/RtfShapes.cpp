#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"

namespace rtf {

// Shapes, their text and their pictures, and the fallbacks written for
// readers that do not know them.
bool Converter::shapeWord(const ControlWord &w)
{
    const Kw kw = w.kw;
    switch (w.kw) {
    case Kw::Pict:
        if (m_st.dest == Dest::Body || m_st.dest == Dest::Marker || m_st.dest == Dest::Drop) {
            if (m_st.dest != Dest::Drop || (!m_shapes.empty() && m_lastShapeName == QLatin1String("pib"))) {
                m_st.dest = Dest::Pict;
                m_st.ownsPict = true;
                m_pict = Picture();
                return true;
            }
        }
        skipGroup();
        return true;
    case Kw::Shp:
    case Kw::ShpGrp:
    case Kw::Do: // a drawing object of Word 6, or the fallback of a shape
        if (m_shapes.size() < 64) {
            // The shapes of a group stand in the group's properties, and are
            // shown where the group is.
            const Dest outer = m_st.inShapeInst && !m_shapes.empty() ? m_shapes.back().outer : m_st.dest;
            m_shapes.push_back({outer, false});
            m_st.ownsShape = true;
        } else if (kw == Kw::Do) {
            skipGroup();
        }
        if (kw == Kw::Do)
            m_st.dest = Dest::Drop;
        return true;
    case Kw::ShpInst:
        m_st.dest = Dest::Drop;
        m_st.inShapeInst = true;
        m_lastShapeName.clear();
        return true;
    case Kw::Sn:
        m_st.dest = Dest::ShapeName;
        m_shapeName.clear();
        return true;
    case Kw::Sv:
        // LibreOffice writes the text of a drawn shape as its WordArt text.
        if (m_lastShapeName == QLatin1String("gtextUNICODE") && !m_shapes.empty())
            startTextBox();
        else if (m_lastShapeName != QLatin1String("pib") || m_shapes.empty() || m_shapes.back().outer == Dest::Drop)
            skipGroup();
        else
            m_st.dest = Dest::Drop;
        return true;
    case Kw::ShpTxt:
    case Kw::DpTxbxText:
        if (m_shapes.empty())
            skipGroup();
        else
            startTextBox();
        return true;
    case Kw::ShpRslt:
        if (!m_shapes.empty() && m_shapes.back().shown)
            skipGroup();
        else if (!m_shapes.empty())
            m_st.dest = m_shapes.back().outer;
        return true;
    case Kw::Shppict:
        m_st.isShppict = true;
        return true;
    case Kw::Nonshppict:
        // The same picture once more, for readers that do not know \shppict.
        if (m_st.sawShppict) {
            m_stack.back().sawShppict = false;
            skipGroup();
        }
        return true;
    default:
        return false;
    }
}

// The properties of a picture.
void Converter::pictureWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    case Kw::PngBlip: m_pict.info.kind = PictureKind::Png; return;
    case Kw::JpegBlip: m_pict.info.kind = PictureKind::Jpeg; return;
    case Kw::EmfBlip: m_pict.info.kind = PictureKind::Emf; return;
    case Kw::WMetafile:
        m_pict.info.kind = PictureKind::Wmf;
        m_pict.info.mappingMode = param;
        return;
    case Kw::DiBitmap: m_pict.info.kind = PictureKind::Dib; return;
    case Kw::WBitmap: m_pict.info.kind = PictureKind::Ddb; return;
    case Kw::MacPict: m_pict.info.kind = PictureKind::MacPict; return;
    case Kw::PmMetafile: m_pict.info.kind = PictureKind::Unknown; return;
    case Kw::PicW: m_pict.info.width = param; return;
    case Kw::PicH: m_pict.info.height = param; return;
    case Kw::PicWGoal: m_pict.info.goalWidth = param; return;
    case Kw::PicHGoal: m_pict.info.goalHeight = param; return;
    case Kw::PicScaleX: m_pict.info.scaleX = param; return;
    case Kw::PicScaleY: m_pict.info.scaleY = param; return;
    case Kw::WbmBitsPixel: m_pict.info.bitsPerPixel = param; return;
    case Kw::WbmPlanes: m_pict.info.planes = param; return;
    case Kw::WbmWidthBytes: m_pict.info.widthBytes = param; return;
    case Kw::SkipDest: skipGroup(); return;
    default: return;
    }
}

// A shape shown takes the place of its fallbacks, and of those of the groups
// around it.
void Converter::markShapesShown()
{
    for (Shape &shape : m_shapes)
        shape.shown = true;
}

// The text of a shape is a block of its own after the paragraph that
// anchors it: paragraphs do not nest in HTML.
void Converter::startTextBox()
{
    markShapesShown();
    if (m_shapes.back().outer != Dest::Body || m_st.cf.hidden || m_st.cf.deleted) {
        skipGroup();
        return;
    }
    startStory(StoryKind::TextBox);
    m_st.dest = Dest::Body;
    m_st.pf = ParaFormat();
    m_st.cf.link = -1;
    m_st.inShapeInst = false;
    m_st.ownsBox = true;
}

void Converter::finishTextBox()
{
    if (m_outside.empty() || m_outside.back().kind != StoryKind::TextBox)
        return;
    QString html = finishStory();
    m_para.after += html;
}

void Converter::finishPicture()
{
    if (m_st.dest != Dest::Pict)
        return;
    if (++m_pictures > kMaxPictures)
        throw DamagedRtf{QStringLiteral("it holds more than %1 pictures").arg(kMaxPictures)};
    markShapesShown();
    Picture pict = std::move(m_pict);
    m_pict = Picture();
    if ((m_stack.empty() ? m_st.cf : m_stack.back().cf).deleted)
        return;
    QByteArray bytes = std::move(pict.data);
    QString extension = makePictureFile(pict.info, bytes);
    const int width = displayWidth(pict.info);
    const int height = displayHeight(pict.info);
    if (m_onPicture)
        m_onPicture(bytes, extension, width, height, pict.info.mappingMode);
    QString src;
    if (bytes.isEmpty()) {
        src = QLatin1String(kPicturePlaceholder);
    } else {
        src = QLatin1String("data:") + pictureMediaType(extension) + QLatin1String(";base64,")
              + QString::fromLatin1(bytes.toBase64());
    }
    QString html = QLatin1String("<img src=\"") + src + QLatin1Char('"');
    if (width > 0 && height > 0)
        html += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(width).arg(height);
    html += QLatin1String(" alt=\"\">");
    // The picture belongs where its group stood: in a marker, body or cell.
    const Dest outer = m_stack.empty() ? Dest::Body : m_stack.back().dest;
    if (outer == Dest::Body || outer == Dest::Marker || outer == Dest::Drop) {
        flushPending();
        CharFormat cf = m_stack.empty() ? m_st.cf : m_stack.back().cf;
        m_para.items.push_back({Item::Html, cf, html});
    }
}

} // namespace rtf
