#include "util/CountText.h"

#include <QLocale>

QString CountText(qint64 n) { return QLocale().toString(n); }

QString CountText(qint64 n, const QString &one, const QString &many)
{
    return CountText(n) + u' ' + (n == 1 ? one : many);
}
