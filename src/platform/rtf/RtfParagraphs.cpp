#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"

#include <algorithm>

namespace rtf {

// How paragraphs look, and where they end.
bool Converter::paragraphWord(const ControlWord &w)
{
    const int param = w.param;
    CharFormat &cf = m_st.cf;
    ParaFormat &pf = m_st.pf;
    switch (w.kw) {
    case Kw::Pard:
        pf = ParaFormat();
        return true;
    case Kw::Par:
    case Kw::Sect:
        // A deleted paragraph mark joins the paragraph to the next one.
        if (m_st.dest == Dest::Body && !cf.deleted)
            endParagraph(pf.inTable);
        return true;
    case Kw::Ql: pf.align = 0; return true;
    case Kw::Qc: pf.align = 1; return true;
    case Kw::Qr: pf.align = 2; return true;
    case Kw::Qj: pf.align = 3; return true;
    case Kw::RtlPar: pf.rightToLeft = true; return true;
    case Kw::LtrPar: pf.rightToLeft = false; return true;
    case Kw::Li: pf.leftIndent = std::clamp(param, -31680, 31680); return true;
    case Kw::Ri: pf.rightIndent = std::clamp(param, -31680, 31680); return true;
    case Kw::Fi: pf.firstIndent = std::clamp(param, -31680, 31680); return true;
    case Kw::Sb: pf.spaceBefore = std::clamp(param, 0, 31680); return true;
    case Kw::Sa: pf.spaceAfter = std::clamp(param, 0, 31680); return true;
    case Kw::Sl: pf.lineSpacing = std::clamp(param, -31680, 31680); return true;
    case Kw::SlMult: pf.lineMultiple = param != 0; return true;
    case Kw::S: {
        // A paragraph style gives the formatting its paragraphs start from.
        const auto style = m_styles.find(param);
        if (style != m_styles.end()) {
            const ParaFormat old = pf;
            pf = style->second.pf;
            pf.inTable = old.inTable;
            pf.nestLevel = old.nestLevel;
            pf.list = old.list;
            pf.listLevel = old.listLevel;
            const int link = cf.link;
            cf = style->second.cf;
            cf.link = link;
        }
        pf.style = param;
        return true;
    }
    case Kw::StyleSheet:
        m_st.dest = Dest::StyleSheet;
        return true;
    case Kw::Cs:
    case Kw::SBasedOn:
        return true;
    case Kw::ContextualSpace: pf.contextual = true; return true;
    default:
        return false;
    }
}

// A style entry: its formatting words build the style, nothing else
// of the document may change here. True for a word to read as formatting.
bool Converter::styleSheetWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    case Kw::S:
        if (static_cast<int>(m_styles.size()) < kMaxTableEntries || m_styles.count(param)) {
            m_styleDef = param;
            m_st.cf = CharFormat();
            m_st.pf = ParaFormat();
            m_st.ownsStyle = true;
        }
        return false;
    case Kw::Cs:
        m_st.ownsStyle = false;
        return false;
    case Kw::SBasedOn: {
        // LibreOffice names the base first and then only what differs;
        // Word writes every property itself.
        const auto base = m_styles.find(param);
        if (m_st.ownsStyle && base != m_styles.end() && m_st.cf == CharFormat() && m_st.pf == ParaFormat()) {
            m_st.cf = base->second.cf;
            m_st.pf = base->second.pf;
        }
        return false;
    }
    case Kw::SkipDest: skipGroup(); return false;
    case Kw::F: case Kw::Plain: case Kw::B: case Kw::I: case Kw::Ul: case Kw::UlNone: case Kw::Strike:
    case Kw::StrikeD: case Kw::V: case Kw::Caps: case Kw::Scaps: case Kw::Fs: case Kw::Cf: case Kw::Highlight:
    case Kw::Cb: case Kw::Chcbpat: case Kw::Super: case Kw::Sub: case Kw::NoSupSub: case Kw::Ql: case Kw::Qc:
    case Kw::Qr: case Kw::Qj: case Kw::Li: case Kw::Ri: case Kw::Fi: case Kw::Sb: case Kw::Sa: case Kw::Sl:
    case Kw::SlMult: case Kw::ContextualSpace:
        return true;
    default:
        return false;
    }
}

void Converter::endParagraph(bool intoCell)
{
    flushPending();
    m_markItem = -1;
    m_para.pf = m_st.pf;
    m_para.markCf = m_st.cf;
    addListMarker(m_para);
    enterTableDepth(intoCell ? m_para.pf.nestLevel : 1);
    if (intoCell) {
        m_cellParas.push_back(std::move(m_para));
    } else {
        // A table whose last row was never closed ends here all the same.
        closeRow();
        flushTable();
        emitParagraph(std::move(m_para));
    }
    m_para = Paragraph();
}

void Converter::emitParagraph(Paragraph &&para)
{
    if (m_held) {
        applyContextualSpacing(*m_held, para);
        appendHtml(m_html.paragraph(*m_held));
    }
    m_held = std::move(para);
}

void Converter::flushHeldParagraph()
{
    if (m_held) {
        appendHtml(m_html.paragraph(*m_held));
        m_held.reset();
    }
}

// Ends the open paragraph, row and table of the text being read.
void Converter::finishBody()
{
    flushPending();
    if (!m_para.empty())
        endParagraph(m_para.pf.inTable || !m_rowCells.empty());
    enterTableDepth(1);
    if (!m_cellParas.empty())
        endCell();
    if (!m_rowCells.empty())
        endRow();
    flushTable();
    flushHeldParagraph();
}

void Converter::appendHtml(const QString &html)
{
    if (m_body.size() + html.size() > kMaxOutputChars)
        throw DamagedRtf{QStringLiteral("its HTML would be larger than %1 MB").arg(kMaxOutputChars >> 20)};
    m_body += html;
}

} // namespace rtf
