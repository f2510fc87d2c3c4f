// Sends one message file N times over one SMTP connection and prints the
// rate as JSON: {"messages": N, "seconds": S, "per_second": R}.
// Usage: bench_smtp_send HOST PORT COUNT FILE.eml

#include "platform/smtp/SmtpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fputs("usage: bench_smtp_send HOST PORT COUNT FILE.eml\n", stderr);
        return 1;
    }
    QFile file(args[4]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[4]));
        return 1;
    }
    const QByteArray message = file.readAll();
    const int count = args[3].toInt();

    SmtpSettings settings;
    settings.host = args[1];
    settings.port = static_cast<quint16>(args[2].toUInt());
    try {
        SmtpClient client(settings);
        QElapsedTimer timer;
        timer.start();
        client.connectToHost();
        for (int i = 0; i < count; ++i)
            client.send(QStringLiteral("sender@example.com"), {QStringLiteral("rcpt%1@example.org").arg(i)}, message);
        client.quit();
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("{\"messages\": %d, \"seconds\": %.3f, \"per_second\": %.1f}\n", count, seconds, count / seconds);
    } catch (const SmtpError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
