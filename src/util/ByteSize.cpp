#include "util/ByteSize.h"

#include <QLocale>

QString FormatByteSize(qint64 bytes)
{
    static const char *const kUnits[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    // Strictly greater, so exactly 1024^n stays in the smaller unit. 1024^7
    // exceeds a 64-bit count, hence the bound on e.
    int e = 0;
    while (e < 6 && bytes > (qint64(1) << (10 * (e + 1))))
        ++e;
    const double value = double(bytes) / double(qint64(1) << (10 * e));

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text + u' ' + QLatin1String(kUnits[e]);
}
