/*
 * Swaps the home folder at the start of a path for "~" and back. Both functions return text that
 * doesn't qualify exactly as it came in.
 */
#include "util/HomePath.h"

#include <QDir>

QString HomeAbbreviatedPath(const QString &path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::fromNativeSeparators(path);
    // The root as home would turn every path into "~/...", which says nothing.
    if (path.isEmpty() || home.isEmpty() || home == QStringLiteral("/") || !QDir::isAbsolutePath(clean))
        return path;
    if (clean == home)
        return QStringLiteral("~");
    // The added slash stops a mere name prefix from matching: with home "/home/u", "/home/u/a.csv"
    // becomes "~/a.csv" but "/home/u2/a.csv" stays whole.
    if (clean.startsWith(home + u'/'))
        return QDir::toNativeSeparators(QStringLiteral("~") + clean.mid(home.size()));
    return path;
}

QString HomeExpandedPath(const QString &text)
{
    if (text == QStringLiteral("~"))
        return QDir::toNativeSeparators(QDir::homePath());
    if (text.startsWith(QStringLiteral("~/")) || text.startsWith(QStringLiteral("~\\")))
        return QDir::toNativeSeparators(QDir::homePath() + text.mid(1));
    return text;
}
