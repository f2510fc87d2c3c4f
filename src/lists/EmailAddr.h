#pragma once

#include <QString>

// The address test: the whole text must match
// ^[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}$ without regard to ASCII letter case.
// Only the ASCII letters count as letters, so characters that Unicode case
// folding maps onto them (the Kelvin sign, a long s) fail. One line feed at the
// very end is tolerated, as the end anchor of common engines does. No trimming.
bool IsValidEmailAddr(const QString &text);

// Blanks and control characters removed at both ends, as cells are trimmed
// before they are tested.
QString TrimCellText(const QString &text);
