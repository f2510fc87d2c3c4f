#pragma once

#include <QString>
#include <QStringList>

// Personalises a subject or a body for one list row: "[%DATE%]",
// "[%COL_n%]" and, when folder is not empty, "[%FILE_name%]" (names in any
// letter case). Macros that cannot be resolved stay as written. A file name
// holding a path separator or ".." is never read, so a template cannot reach
// files outside the chosen folder. Throws TarvoloError when an existing
// macro file cannot be read.
// Macros are replaced in the order they are found, each everywhere in the
// text so far, so a value holding the text of a macro found later gets that
// macro's value too. The result is built in one pass.
QString MergeMacros(const QString &text, const QStringList &rowValues, const QString &folder);

// The same merge done literally step by step (time grows with macros x text
// length): the fallback where a macro could form across a value's edge, and
// the reference the one-pass merge is compared with.
QString MergeMacrosStepwise(const QString &text, const QStringList &rowValues, const QString &folder);

// The merge of an HTML body: also merges the macros a word processor
// percent-encoded into attribute values ("[%25COL_2%25]", "%5B%25COL_2%25%5D"),
// their values percent-encoded where they go into a URL. No typed macro is
// found inside or across such an encoded one. A body without encoded macros
// merges as MergeMacros does.
QString MergeBodyMacros(const QString &html, const QStringList &rowValues, const QString &folder);
// Its step-by-step reference, as MergeMacrosStepwise is for MergeMacros.
QString MergeBodyMacrosStepwise(const QString &html, const QStringList &rowValues, const QString &folder);

// A macro as found in a text: "[%" then at least one character that is not a
// line break, up to the first following "%]". Offsets into the text.
struct MacroMatch {
    qsizetype start;
    qsizetype length;
};
QList<MacroMatch> FindMacros(QStringView text);

// The file "[%FILE_name%]" reads in folder, or an empty text for a name that
// could reach outside it (a path separator, "." or "..").
QString MacroFilePath(const QString &folder, const QString &name);

// Reads "[%COL_" arguments: leading blanks and a sign, then decimal digits, or
// hexadecimal ones after "$" or "0x"; stops at the first other character; no
// digits gives 0. Saturates instead of overflowing.
qint64 ReadLeadingInteger(QStringView text);
