/*
 * Sorts the arguments once, in the constructor, into option values, flags and positionals; the
 * getters then look names up and turn an absent or malformed entry into a UsageError. Names are
 * stored without their dashes, so callers ask for "row", not "--row". When an option is repeated,
 * value(), required() and the number readers use the last one given.
 */
#include "cli/Args.h"

Args::Args(const QStringList &args, const QStringList &valueOptions, const QStringList &flags)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // A bare "--" is too short to be an option and counts as a positional, as does anything
        // with a single dash.
        if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            const QString name = a.mid(2);
            if (flags.contains(name)) {
                m_flags.append(name);
            } else if (valueOptions.contains(name)) {
                if (i + 1 >= args.size())
                    throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
                // The next argument is taken whatever it looks like, so a value may itself start
                // with a dash.
                m_values[name].append(args[++i]);
            } else {
                throw UsageError(QStringLiteral("Unknown option --%1.").arg(name));
            }
        } else {
            m_positional.append(a);
        }
    }
}

QString Args::value(const QString &name, const QString &fallback) const
{
    const QStringList v = m_values.value(name);
    return v.isEmpty() ? fallback : v.last();
}

QString Args::required(const QString &name) const
{
    const QStringList v = m_values.value(name);
    if (v.isEmpty())
        throw UsageError(QStringLiteral("The option --%1 is required.").arg(name));
    return v.last();
}

QString Args::onlyPositional(const QString &what) const
{
    if (m_positional.size() != 1)
        throw UsageError(QStringLiteral("Give exactly one %1.").arg(what));
    return m_positional.first();
}

int Args::intValue(const QString &name, int fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const int v = value(name).toInt(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("The option --%1 needs a whole number.").arg(name));
    return v;
}

int Args::intValue(const QString &name, int fallback, int minimum, int maximum) const
{
    const int v = intValue(name, fallback);
    // Only a given option is held to the range; a fallback may lie outside it and is returned as
    // it is.
    if (has(name) && (v < minimum || v > maximum))
        throw UsageError(QStringLiteral("The option --%1 takes a whole number from %2 to %3: \"%4\".")
                             .arg(name)
                             .arg(minimum)
                             .arg(maximum)
                             .arg(value(name)));
    return v;
}

int parseColumnArg(const QString &text)
{
    QString t = text.trimmed();
    // The prefix may be in any letter case: "col_3" and " 3 " both give 2, while "COL_0" is
    // refused.
    if (t.startsWith(QLatin1String("COL_"), Qt::CaseInsensitive))
        t = t.mid(4);
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1)
        throw UsageError(QStringLiteral("A column is given as COL_n or n, counting from 1: \"%1\".").arg(text));
    return n - 1;
}
