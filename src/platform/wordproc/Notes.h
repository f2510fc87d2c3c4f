#pragma once

#include "platform/wordproc/ListNumbers.h"

#include <QString>

#include <vector>

// Footnotes and endnotes of a document. A mail has no pages: the notes follow
// the body, footnotes first, each kind in the order of its marks, and the
// marks keep their numbers.
namespace wordproc {

enum class NoteKind { Footnote, Endnote };

class NoteList
{
public:
    // Footnotes count 1, 2, 3 and endnotes i, ii, iii unless the document says otherwise.
    void setFormat(NoteKind kind, NumberFormat format);
    void setStart(NoteKind kind, int start);

    // Adds a note and gives its index; a custom mark takes no number.
    // Returns -1 past the limit of notes a document may have.
    int add(NoteKind kind, const QString &customMark = QString());
    QString mark(int index) const;
    void setBody(int index, const QString &html);

    bool isEmpty() const { return m_notes.empty(); }

    // The notes section to write after the body: a rule, then the notes'
    // bodies (empty when there are none).
    QString html() const;

    static constexpr int kMaxNotes = 10000;

private:
    struct Note {
        NoteKind kind;
        QString mark;
        QString body;
    };
    struct Numbering {
        NumberFormat format;
        int next;
    };
    Numbering m_numbering[2] = {{NumberFormat::Decimal, 1}, {NumberFormat::LowerRoman, 1}};
    std::vector<Note> m_notes;
};

} // namespace wordproc
