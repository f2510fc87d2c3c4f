// Builds the messages of a whole list as a send does, without sending:
// template conversion, content ids and builder setup once, then per row the
// message fill (subject and body merge, "email.html") and the message bytes.
// Usage: bench_message_build TEMPLATE LIST EMAIL_COLUMN(1-based) [OUT.eml]
// Prints {"messages": n, "seconds": s, "cpu_seconds": c, "per_second": r,
// "average_bytes": b}; per_second is by the wall clock.

#include "core/ImageRefs.h"
#include "core/MessageAssembly.h"
#include "core/Records.h"
#include "core/TemplateConversion.h"
#include "lists/EmailAddr.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "util/TempDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

// Times one pass over a list, from template conversion to finished message bytes. The template,
// the images and the builder are prepared once, and the loop then reuses them for each row with a
// valid address. One clock spans both phases, so on a short list the setup weighs heavily in the
// rate. Exit code 2 means missing arguments, 1 a TarvoloError.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("usage: bench_message_build TEMPLATE LIST EMAIL_COLUMN [OUT.eml]\n", stderr);
        return 2;
    }
    try {
        TEmailerSetup job;
        job.EmailTemplateFile = args[1];
        job.ListDataFile = args[2];
        // The command line counts columns from 1 and the table from 0, so an argument of 3 becomes
        // index 2.
        job.ListDataFile_EmailColIndex = args[3].toInt() - 1;
        job.EmailSubject = QStringLiteral("Your offer, [%COL_2%] from [%COL_3%]");
        job.SvrUserName = QStringLiteral("news@shop.example");
        job.SvrSenderName = QStringLiteral("The Shop");
        job.SvrReplyToEmailAddr = QStringLiteral("service@shop.example");

        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        QStringList images;
        ConvertTemplateToHtml(job.EmailTemplateFile, images);
        // The conversion has to come first, since the same images list passes from it to this call
        // and then to the builder setup and each fill.
        ReplaceImageRefsWithCid(GetTempDirectory() + QStringLiteral("template.html"), images,
                                QFileInfo(job.EmailTemplateFile).absolutePath());
        Mime::HtmlMessageBuilder builder;
        SetupMessageBuilder(builder, images, job.EmailAttachments);
        const TListTable table = LoadListTable(job.ListDataFile);
        // Declared outside the loop, so one message object is filled again for each row.
        Mime::MimeMessage message;
        qint64 messages = 0;
        qint64 totalBytes = 0;
        QByteArray last;
        for (int r = 0; r < GetRowCount(table); ++r) {
            const QString address = TrimCellText(GetCellText(table, r, job.ListDataFile_EmailColIndex));
            // A skipped row adds nothing to the message count, though the time spent checking it
            // stays in the total.
            if (!IsValidEmailAddr(address))
                continue;
            FillEmailMessage(message, builder, job, images, address, table, r);
            last = message.toBytes();
            totalBytes += last.size();
            ++messages;
        }
        // Both clocks are read before the optional file is written, which keeps that write out of
        // the figures.
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        // Only the last message built is saved; if no address was valid, the file is created
        // empty.
        if (args.size() > 4) {
            QFile out(args[4]);
            if (out.open(QIODevice::WriteOnly))
                out.write(last);
        }
        std::printf("{\"messages\": %lld, \"seconds\": %.4f, \"cpu_seconds\": %.4f, \"per_second\": %.1f, "
                    "\"average_bytes\": %lld}\n",
                    static_cast<long long>(messages), seconds, cpuSeconds, messages / seconds,
                    static_cast<long long>(messages ? totalBytes / messages : 0));
    } catch (const TarvoloError &e) {
        std::fprintf(stderr, "bench_message_build: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
