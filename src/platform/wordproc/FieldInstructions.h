#pragma once

#include <QString>
#include <QStringList>

// Field instructions as word processors write them: HYPERLINK "url" \l "mark".
namespace wordproc {

// The words of a field instruction; a quoted one is one word without its quotes.
QStringList fieldArguments(const QString &instruction);

// The target of a HYPERLINK field instruction: the first argument that is not
// a switch, with "#name" for a \l switch; empty for other fields.
QString hyperlinkTarget(const QString &instruction);

} // namespace wordproc
