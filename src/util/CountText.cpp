#include "util/CountText.h"

#include <QLocale>

QString CountText(qint64 n)
{
    // Even where the locale leaves them out by default (the C locale).
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

QString CountText(qint64 n, const QString &one, const QString &many)
{
    return CountText(n) + u' ' + (n == 1 ? one : many);
}
