#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Personalises a subject or a body for one list row, in one pass over the
// text: "[%DATE%]" (the same date everywhere), "[%COL_n%]" ("[%COL_n|text%]"
// gives text when the cell is empty) and, when folder is not empty,
// "[%FILE_name%]"; names in any letter case. "[%IF COL_n%]",
// "[%IF COL_n = "text"%]" and "[%IF COL_n <> "text"%]", then an optional
// "[%ELSE%]" and "[%END IF%]" keep the text of one branch (the cell compared
// trimmed and without regard to letter case); they nest.
// A value (a cell, a text file) is inserted as it is and never searched for
// macros again, so list data can neither pull other values into a message
// nor grow it without bound. Macros that cannot be resolved, and condition
// markers that do not read or do not pair up, stay as written.
// A file name holding a path separator or ".." is never read, so a template
// cannot reach files outside the chosen folder. Throws TarvoloError when an
// existing macro file cannot be read.
QString MergeMacros(const QString &text, const QStringList &rowValues, const QString &folder);

// The merge of an HTML body. It also merges the macros a word processor
// percent-encoded into attribute values ("[%25COL_2%25]", "%5B%25COL_2%25%5D"),
// their values percent-encoded where they go into a URL; no typed macro is
// found inside or across such an encoded one. Conditions work in the text of
// the body (not inside tags, comments, scripts or styles); their markers may
// hold tags (a word processor's runs) and character references. The text a
// condition leaves out keeps the tags that open or close elements around it,
// so a section that starts in one paragraph and ends in another removes the
// whole paragraphs between and the body stays well formed.
QString MergeBodyMacros(const QString &html, const QStringList &rowValues, const QString &folder);

// A macro as found in a text: "[%" then at least one character that is not a
// line break, up to the first following "%]". Offsets into the text.
struct MacroMatch {
    qsizetype start;
    qsizetype length;
};
QList<MacroMatch> FindMacros(QStringView text);

// What the text of one macro asks for.
struct MacroSpec {
    enum Kind { Date, Column, File, If, Else, EndIf, BadCondition, Other };
    enum Test { NotEmpty, Equal, NotEqual };
    Kind kind = Other;
    qint64 column = 0;               // Column and If: as written, from 1 (the list may not have it)
    std::optional<QString> fallback; // Column: the text after '|'
    QString fileName;                // File
    Test test = NotEmpty;            // If
    QString operand;                 // If with Equal or NotEqual, as written between the quotes
    QString problem;                 // BadCondition: what is wrong with it
};

// Reads a macro as FindMacros finds it. With html, the tags inside a
// condition marker are passed over and its character references read.
MacroSpec ReadMacro(QStringView token, bool html);

// A condition marker the merge leaves as written, and why.
struct ConditionProblem {
    QString marker; // as read (in HTML without its tags)
    QString reason;
};
// The condition markers of a subject (html false) or a body that do not read,
// do not pair up or stand where conditions do not work, in text order.
QList<ConditionProblem> FindConditionProblems(const QString &text, bool html);

// The file "[%FILE_name%]" reads in folder, or an empty text for a name that
// could reach outside it (a path separator, "." or "..").
QString MacroFilePath(const QString &folder, const QString &name);

// Reads "[%COL_" arguments: leading blanks and a sign, then decimal digits, or
// hexadecimal ones after "$" or "0x"; stops at the first other character; no
// digits gives 0. Saturates instead of overflowing.
qint64 ReadLeadingInteger(QStringView text);
