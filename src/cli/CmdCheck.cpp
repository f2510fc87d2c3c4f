/*
 * Builds a job from the options a send also takes, runs CheckJob on it and prints the report as
 * one JSON object with a line for each problem. Problems found do not change the return value: it
 * is 0 even when "blocking" is true, so a caller has to read that field.
 */
#include "cli/Commands.h"
#include "cli/JobArgs.h"
#include "cli/Json.h"
#include "core/JobCheck.h"

int cmdCheck(const QStringList &args)
{
    const Args a(args, jobOptionNames() << QStringLiteral("size-limit"));
    if (!a.positional().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a.positional().first()));
    TEmailerSetup job = jobFromArgs(a);
    if (a.has(QStringLiteral("size-limit"))) {
        bool ok = false;
        // Read as 64 bits, since intValue would refuse a limit such as 3000000000 as too big for
        // an int.
        job.SvrSizeLimit = a.value(QStringLiteral("size-limit")).toLongLong(&ok);
        if (!ok || job.SvrSizeLimit <= 0)
            throw UsageError(QStringLiteral("The size limit is a number of bytes."));
    }
    const JobCheckReport report = CheckJob(job);

    StdoutWriter out;
    QByteArray &buf = out.buffer();
    buf += "{\"contacts\": " + QByteArray::number(report.contacts) + ", \"problems\": [";
    for (qsizetype i = 0; i < report.problems.size(); ++i) {
        const JobProblem &p = report.problems[i];
        buf += i ? ",\n  " : "\n  ";
        buf += "{\"kind\": " + jsonString(jobProblemKindName(p.kind)) + ", \"row\": ";
        // A problem whose row is not above 0 gets null in place of a row number.
        buf += p.row > 0 ? QByteArray::number(p.row) : QByteArray("null");
        buf += ", \"detail\": " + jsonString(p.detail) + '}';
        out.maybeFlush();
    }
    buf += "], \"blocking\": ";
    buf += report.blocking() ? "true" : "false";
    buf += "}\n";
    return 0;
}
