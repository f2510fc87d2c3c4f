#pragma once

#include <QString>

// Paths as the windows show them: one inside the user's home folder starts
// with "~" in its place ("~/Documents/customers.csv"), the way a shell writes
// it; any other path is shown whole. Separators are the system's own.
QString HomeAbbreviatedPath(const QString &path);

// A path as typed or shown: a leading "~" alone or before a separator is the
// home folder; anything else ("~name", "a/~") is taken as it stands.
QString HomeExpandedPath(const QString &text);
