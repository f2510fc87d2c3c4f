/*
 * Merges a text given on the command line with the values of one list row, the first unless --row
 * says otherwise, and prints the result as JSON.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/MergeMacros.h"
#include "lists/ListTable.h"

#include <cstdio>

int cmdMerge(const QStringList &args)
{
    const Args a(args, {QStringLiteral("list"), QStringLiteral("row"), QStringLiteral("folder")},
                 {QStringLiteral("html")});
    const QString text = a.onlyPositional(QStringLiteral("text to merge"));
    const int row = a.intValue(QStringLiteral("row"), 1);
    if (row < 1)
        throw UsageError(QStringLiteral("Rows are counted from 1."));
    const TListTable table = LoadListTable(a.required(QStringLiteral("list")));
    // Both functions are called with the same arguments, so --html only changes which one the
    // pointer holds.
    const auto mergeText = a.has(QStringLiteral("html")) ? &MergeBodyMacros : &MergeMacros;
    const QString merged = mergeText(text, GetRowValues(table, row - 1), a.value(QStringLiteral("folder")));
    const QByteArray out = "{\"text\": " + jsonString(merged) + '}';
    printJsonLine(out);
    return 0;
}
