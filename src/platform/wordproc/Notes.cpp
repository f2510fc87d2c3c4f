/*
 * Collects a document's notes and writes them as one section after the body. Adding a note fixes
 * its mark and returns an index, under which its body can be set later, so the numbering follows
 * the order of the add calls.
 */
#include "platform/wordproc/Notes.h"

#include <QtGlobal>

namespace wordproc {

void NoteList::setFormat(NoteKind kind, NumberFormat format)
{
    m_numbering[int(kind)].format = format;
}

void NoteList::setStart(NoteKind kind, int start)
{
    m_numbering[int(kind)].next = qBound(0, start, 1000000);
}

int NoteList::add(NoteKind kind, const QString &customMark)
{
    if (m_notes.size() >= kMaxNotes)
        return -1;
    QString mark = customMark;
    if (mark.isEmpty()) {
        Numbering &n = m_numbering[int(kind)];
        // Bullet and None would not tell notes apart, so both count in decimal. The counter moves
        // only here: a custom mark between notes 1 and 2 leaves no gap.
        mark = formatNumber(n.format == NumberFormat::Bullet || n.format == NumberFormat::None ? NumberFormat::Decimal
                                                                                                : n.format,
                            n.next++);
    }
    m_notes.push_back({kind, mark.left(64), QString()});
    return int(m_notes.size()) - 1;
}

QString NoteList::mark(int index) const
{
    return index >= 0 && index < int(m_notes.size()) ? m_notes[size_t(index)].mark : QString();
}

void NoteList::setBody(int index, const QString &html)
{
    if (index >= 0 && index < int(m_notes.size()))
        m_notes[size_t(index)].body = html;
}

QString NoteList::html() const
{
    if (m_notes.empty())
        return QString();
    QString out = QStringLiteral("<hr>\n");
    // One pass for each kind puts footnotes first even when the two were added in mixed order.
    for (NoteKind kind : {NoteKind::Footnote, NoteKind::Endnote}) {
        for (const Note &note : m_notes) {
            if (note.kind == kind)
                out += note.body;
        }
    }
    return out;
}

} // namespace wordproc
