#include "platform/wordproc/FieldInstructions.h"

namespace wordproc {

QStringList fieldArguments(const QString &instruction)
{
    QStringList args;
    const qsizetype n = instruction.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && instruction[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString arg;
        if (instruction[i] == QLatin1Char('"')) {
            const qsizetype close = instruction.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            arg = instruction.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !instruction[i].isSpace())
                ++i;
            arg = instruction.mid(start, i - start);
        }
        args << arg;
    }
    return args;
}

QString hyperlinkTarget(const QString &instruction)
{
    const QStringList args = fieldArguments(instruction);
    if (args.isEmpty() || args.first().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return QString();
    QString target, anchor;
    for (qsizetype k = 1; k < args.size(); ++k) {
        const QString &a = args[k];
        if (a.startsWith(QLatin1Char('\\')) && a.size() == 2) {
            const QChar s = a[1].toLower();
            if ((s == QLatin1Char('l') || s == QLatin1Char('o') || s == QLatin1Char('t')) && k + 1 < args.size()) {
                if (s == QLatin1Char('l'))
                    anchor = args[k + 1];
                ++k;
            }
            continue;
        }
        if (target.isEmpty())
            target = a;
    }
    if (!anchor.isEmpty())
        target += QLatin1Char('#') + anchor;
    return target;
}

} // namespace wordproc
