#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"

#include <algorithm>

namespace rtf {

// Footnotes, endnotes, their marks and their numbering.
bool Converter::noteWord(const ControlWord &w)
{
    const Kw kw = w.kw;
    const std::string_view word = w.name;
    const int param = w.param;
    CharFormat &cf = m_st.cf;
    switch (w.kw) {
    case Kw::Footnote:
        if (m_st.dest == Dest::Body && !inNote() && !cf.deleted)
            startNote();
        else
            skipGroup();
        return true;
    case Kw::FtnAlt:
        if (m_st.ownsNote)
            m_noteKind = NoteKind::Endnote;
        return true;
    case Kw::Chftn:
        if (m_st.dest != Dest::Body || cf.hidden || cf.deleted)
            return true;
        flushPending();
        if (inNote()) {
            appendText(cf, m_notes.mark(noteNumber()));
        } else {
            // The number is known once the note that follows says its kind.
            m_markItem = static_cast<qsizetype>(m_para.items.size());
            m_para.items.push_back({Item::Text, cf, {}});
        }
        return true;
    case Kw::FtnNumbering:
    case Kw::AftnNumbering: {
        // \ftnnar, \ftnnalc, \ftnnauc, \ftnnrlc, \ftnnruc and the same for endnotes
        static const std::pair<std::string_view, NumberFormat> endings[] = {
            {"ar", NumberFormat::Decimal},     {"alc", NumberFormat::LowerLetter}, {"auc", NumberFormat::UpperLetter},
            {"rlc", NumberFormat::LowerRoman}, {"ruc", NumberFormat::UpperRoman}};
        NumberFormat format = NumberFormat::Decimal;
        for (const auto &[ending, f] : endings) {
            if (word.ends_with(ending))
                format = f;
        }
        m_notes.setFormat(kw == Kw::FtnNumbering ? NoteKind::Footnote : NoteKind::Endnote, format);
        return true;
    }
    case Kw::FtnStart:
    case Kw::AftnStart:
        m_notes.setStart(kw == Kw::FtnStart ? NoteKind::Footnote : NoteKind::Endnote, param);
        return true;
    default:
        return false;
    }
}

// A note or a text box is read like a small document of its own while the
// text around it waits.
void Converter::startStory(StoryKind kind)
{
    flushPending();
    m_outside.push_back(BodyState{kind, std::move(m_para), std::move(m_held), std::move(m_cellParas),
                                  std::move(m_rowCells), std::move(m_rows), m_rowDef, m_cellDef, std::move(m_body),
                                  m_markItem, std::move(m_outerTables)});
    m_outerTables.clear();
    m_para = Paragraph();
    m_held.reset();
    m_cellParas.clear();
    m_rowCells.clear();
    m_rows.clear();
    m_body.clear();
    m_markItem = -1;
}

// Ends the story being read and gives its HTML; the text around it goes on.
QString Converter::finishStory()
{
    finishBody();
    QString html = std::move(m_body);
    BodyState &body = m_outside.back();
    m_para = std::move(body.para);
    m_held = std::move(body.held);
    m_cellParas = std::move(body.cellParas);
    m_rowCells = std::move(body.rowCells);
    m_rows = std::move(body.rows);
    m_rowDef = body.rowDef;
    m_cellDef = body.cellDef;
    m_body = std::move(body.html);
    m_markItem = body.markItem;
    m_outerTables = std::move(body.outerTables);
    m_outside.pop_back();
    return html;
}

bool Converter::inNote() const
{
    return std::any_of(m_outside.begin(), m_outside.end(),
                       [](const BodyState &b) { return b.kind == StoryKind::Note; });
}

void Converter::startNote()
{
    startStory(StoryKind::Note);
    m_noteKind = NoteKind::Footnote;
    m_note = -1;
    m_st.ownsNote = true;
}

int Converter::noteNumber()
{
    if (m_note < 0)
        m_note = m_notes.add(m_noteKind);
    return m_note;
}

void Converter::finishNote()
{
    if (m_outside.empty() || m_outside.back().kind != StoryKind::Note)
        return;
    const int note = noteNumber();
    m_notes.setBody(note, finishStory());
    // The mark the body wrote for this note takes its number.
    if (m_markItem >= 0 && m_markItem < static_cast<qsizetype>(m_para.items.size()))
        m_para.items[static_cast<std::size_t>(m_markItem)].text.prepend(m_notes.mark(note));
    m_markItem = -1;
    m_note = -1;
}

} // namespace rtf
