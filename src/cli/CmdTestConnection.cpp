/*
 * Sends one test e-mail through the server the options describe, echoing each log line as JSON.
 * The outcome is read from the log text itself, and a success adds a last JSON line with the size
 * limit known for that server.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/ServerArgs.h"
#include "core/ServerSizeLimits.h"
#include "core/SmtpTest.h"

#include <cstdio>

int cmdTestConnection(const QStringList &args)
{
    const Args a(args, serverOptionNames() << QStringLiteral("to") << QStringLiteral("subject"), serverFlagNames());
    if (!a.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a.positional().first()));
    const TEmailSvr svr = serverFromArgs(a);
    const TEmailMsg msg{a.required(QStringLiteral("to")),
                        a.value(QStringLiteral("subject"), QStringLiteral("Tarvolo test email message")),
                        DefaultTestEmailText(svr.SvrName)};
    bool success = false;
    SendTestEmail(svr, msg, [&success](const QString &line) {
        // Sticky: a line logged after the exact text "Success!" cannot turn the result back into a
        // failure.
        success = success || line == QLatin1String("Success!");
        printLogLine(line);
    });
    // What `check --size-limit` takes; 0 when the server named none.
    if (success)
        printJsonLine("{\"size_limit\": " + QByteArray::number(KnownServerSizeLimit(ServerSizeLimitKey(svr))) + '}');
    return success ? 0 : 2;
}
