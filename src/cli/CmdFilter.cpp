#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "lists/ListFilter.h"

#include <cstdio>

int cmdFilter(const QStringList &args)
{
    const Args a(args, {QStringLiteral("condition")});
    const QString list = a.onlyPositional(QStringLiteral("list file"));
    // The builder ends every line with CR LF; a condition typed on the
    // command line usually lacks it, and the parser does not need it.
    const TListFilter filter = ParseListFilter(a.required(QStringLiteral("condition")));
    const QString filtered = GetFilteredListPath(list);
    ApplyListFilter(list, filtered, filter);
    const QByteArray out = "{\"path\": " + jsonString(filtered) + '}';
    printJsonLine(out);
    return 0;
}
