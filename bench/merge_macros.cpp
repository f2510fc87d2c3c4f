// Times the merge of one contact into a template with many macros, as each
// message of a send does. Usage: bench_merge_macros [--stepwise] [--links] [COUNT...]
// (10000 and 80000 by default). Prints one JSON line per count and row: the
// best of three runs, and with --stepwise the step-by-step merge too. With
// --links one macro a paragraph is percent-encoded in a link target, and the
// body merge is timed.
// Linear time shows as a ratio near 8 between 80,000 and 10,000 macros.

#include "core/MergeMacros.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

QString makeTemplate(int macros, bool links)
{
    // Five macros a paragraph, as a long letter of contact details has them.
    const QString paragraph = links ? QStringLiteral("<p>Dear [%COL_1%] [%COL_2%], your <a href=\"https://example.org/"
                                                     "u?id=%5B%25COL_3%25%5D\">page</a> ([%COL_4%]), as of [%DATE%].</p>\n")
                                    : QStringLiteral("<p>Dear [%COL_1%] [%COL_2%], your code is [%COL_3%] "
                                                     "([%COL_4%]), as of [%DATE%].</p>\n");
    QString text;
    for (int i = 0; i < macros / 5; ++i)
        text += paragraph;
    return text;
}

double bestSeconds(QString (*merge)(const QString &, const QStringList &, const QString &), const QString &text,
                   const QStringList &row, qsizetype &size)
{
    double best = 1e100;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        size = merge(text, row, QString()).size();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool stepwise = args.removeAll(QStringLiteral("--stepwise")) > 0;
    const bool links = args.removeAll(QStringLiteral("--links")) > 0;
    const auto merge = links ? &MergeBodyMacros : &MergeMacros;
    const auto mergeStepwise = links ? &MergeBodyMacrosStepwise : &MergeMacrosStepwise;
    QList<int> counts;
    for (const QString &a : args)
        counts.append(a.toInt());
    if (counts.isEmpty())
        counts = {10000, 80000};
    // The second row holds the text of a later macro, which the merge follows.
    const std::pair<const char *, QStringList> rows[] = {
        {"plain", {QStringLiteral("Anna"), QStringLiteral("Smith"), QStringLiteral("A-1234"), QStringLiteral("50% off")}},
        {"value with a macro", {QStringLiteral("Anna"), QStringLiteral("Smith"), QStringLiteral("see [%COL_4%]"),
                                QStringLiteral("50% off")}},
    };
    for (const auto &[name, row] : rows) {
        double first = 0;
        for (int count : counts) {
            const QString text = makeTemplate(count, links);
            qsizetype size = 0;
            const double seconds = bestSeconds(merge, text, row, size);
            if (first == 0)
                first = seconds;
            std::printf("{\"row\": \"%s\", \"macros\": %d, \"chars\": %lld, \"merged_chars\": %lld, "
                        "\"seconds\": %.5f, \"ratio_to_first\": %.2f",
                        name, count, static_cast<long long>(text.size()), static_cast<long long>(size), seconds,
                        seconds / first);
            if (stepwise) {
                qsizetype stepwiseSize = 0;
                const double s = bestSeconds(mergeStepwise, text, row, stepwiseSize);
                std::printf(", \"stepwise_seconds\": %.4f, \"same_size\": %s", s, stepwiseSize == size ? "true" : "false");
            }
            std::printf("}\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
