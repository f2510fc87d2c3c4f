// Times the merge of one contact into a template with many macros, as each
// message of a send does. Usage: bench_merge_macros [--links | --conditions] [COUNT...]
// (10000 and 80000 by default). Prints one JSON line per count and row: the
// best of three runs. With --links one macro a paragraph is percent-encoded
// in a link target, and the body merge is timed; with --conditions COUNT is
// the number of conditions (half of them from one paragraph into the next,
// half true for the contact), and the body merge is timed.
// Linear time shows as a ratio near 8 between 80,000 and 10,000.

#include "core/MergeMacros.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

QString makeTemplate(int count, bool links, bool conditions)
{
    if (conditions) {
        // Two conditions a paragraph; the second ends in the next paragraph.
        const QString paragraph = QStringLiteral(
            "<p>[%IF COL_4%]Dear [%COL_1%],[%ELSE%]Hello,[%END IF%] your <b>[%IF COL_3 = \"A-1234\"%]code</b> "
            "is ready</p>\n<p>as of [%DATE%][%END IF%].</p>\n");
        QString text;
        for (int i = 0; i < count / 2; ++i)
            text += paragraph;
        return text;
    }
    // Five macros a paragraph, as a long letter of contact details has them.
    const QString paragraph = links ? QStringLiteral("<p>Dear [%COL_1%] [%COL_2%], your <a href=\"https://example.org/"
                                                     "u?id=%5B%25COL_3%25%5D\">page</a> ([%COL_4%]), as of [%DATE%].</p>\n")
                                    : QStringLiteral("<p>Dear [%COL_1%] [%COL_2%], your code is [%COL_3%] "
                                                     "([%COL_4%]), as of [%DATE%].</p>\n");
    QString text;
    for (int i = 0; i < count / 5; ++i)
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
    const bool links = args.removeAll(QStringLiteral("--links")) > 0;
    const bool conditions = args.removeAll(QStringLiteral("--conditions")) > 0;
    const auto merge = links || conditions ? &MergeBodyMacros : &MergeMacros;
    QList<int> counts;
    for (const QString &a : args)
        counts.append(a.toInt());
    if (counts.isEmpty())
        counts = {10000, 80000};
    // The second row holds macro text, which goes in as it is.
    const std::pair<const char *, QStringList> rows[] = {
        {"plain", {QStringLiteral("Anna"), QStringLiteral("Smith"), QStringLiteral("A-1234"), QStringLiteral("50% off")}},
        {"value with a macro", {QStringLiteral("Anna"), QStringLiteral("Smith"), QStringLiteral("see [%COL_4%]"),
                                QString()}},
    };
    for (const auto &[name, row] : rows) {
        double first = 0;
        for (int count : counts) {
            const QString text = makeTemplate(count, links, conditions);
            qsizetype size = 0;
            const double seconds = bestSeconds(merge, text, row, size);
            if (first == 0)
                first = seconds;
            std::printf("{\"row\": \"%s\", \"%s\": %d, \"chars\": %lld, \"merged_chars\": %lld, "
                        "\"seconds\": %.5f, \"ratio_to_first\": %.2f}\n",
                        name, conditions ? "conditions" : "macros", count, static_cast<long long>(text.size()),
                        static_cast<long long>(size), seconds, seconds / first);
            std::fflush(stdout);
        }
    }
    return 0;
}
