#pragma once

#include <QString>

// A count as the user reads it: the locale's thousands separators
// ("1,000,000"), and with a noun, the noun in its number ("1 contact",
// "2 contacts").
QString CountText(qint64 n);
QString CountText(qint64 n, const QString &one, const QString &many);
