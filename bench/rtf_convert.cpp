// Converts an RTF template the way a send does (each picture written to a
// file of its own, the HTML written whole) and prints the best time of
// REPEAT runs, the picture count and the peak resident memory, as JSON.

#include "platform/base/Error.h"
#include "platform/rtf/RtfToHtml.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_rtf_convert FILE OUT_DIR [REPEAT]\n");
        return 1;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const int repeat = argc > 3 ? std::atoi(argv[3]) : 1;
    try {
        double best = 1e100;
        int pictures = 0;
        qsizetype htmlChars = 0;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer timer;
            timer.start();
            pictures = 0;
            const QString html = convertRtfFile(path, [&](QByteArray &bytes, QString &extension, int, int, int) {
                QFile f(outDir + QStringLiteral("/img%1%2").arg(++pictures).arg(extension));
                if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                    throw TarvoloError(QStringLiteral("Cannot write %1").arg(f.fileName()));
                bytes.clear();
            });
            QFile out(outDir + QStringLiteral("/template.html"));
            if (!out.open(QIODevice::WriteOnly))
                throw TarvoloError(QStringLiteral("Cannot write %1").arg(out.fileName()));
            out.write(html.toUtf8());
            out.close();
            best = std::min(best, timer.nsecsElapsed() / 1e9);
            htmlChars = html.size();
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("{\"seconds\": %.4f, \"pictures\": %d, \"html_chars\": %lld, \"peak_rss_mb\": %.1f}\n", best,
                    pictures, static_cast<long long>(htmlChars), usage.ru_maxrss / 1024.0);
    } catch (const TarvoloError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
