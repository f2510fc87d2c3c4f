#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "lists/EmailAddrValidation.h"

#include <QCoreApplication>
#include <QEventLoop>

int cmdValidate(const QStringList &args)
{
    const Args a(args, {QStringLiteral("column")});
    const QString list = a.onlyPositional(QStringLiteral("list file"));
    const int col = parseColumnArg(a.required(QStringLiteral("column")));

    // Driven through the event monitor, as the validation window is.
    TaskEventMonitor monitor;
    TEmailAddrValidationMSGDATA last;
    TListRows invalid;
    QString error;
    QEventLoop loop;
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        if (m.id == MSG_VALIDATE_ERROR) {
            error = m.value.record<QString>();
            return;
        }
        last = m.value.record<TEmailAddrValidationMSGDATA>();
        if (m.id == MSG_VALIDATE_INVALID)
            invalid.push_back(last.TotalValidated - 1);
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, &loop, &QEventLoop::quit);
    TaskControl task = StartEmailAddrValidation(monitor, list, col);
    task.invoke(QStringLiteral("DoValidate"));
    loop.exec();
    if (!error.isEmpty())
        throw TarvoloError(error);
    if (!task.fatalError().isEmpty())
        throw TarvoloError(task.fatalError());

    StdoutWriter out;
    QByteArray &buf = out.buffer();
    buf += "{\"total\": " + QByteArray::number(last.TotalEmailAddresses);
    buf += ", \"validated\": " + QByteArray::number(last.TotalValidated);
    buf += ", \"valid\": " + QByteArray::number(last.TotalValid);
    buf += ", \"errors\": " + QByteArray::number(last.TotalErrors);
    buf += ", \"invalid_rows\": [";
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        if (i)
            buf += ", ";
        buf += QByteArray::number(invalid[i] + 1);
        out.maybeFlush();
    }
    buf += "]}\n";
    return 0;
}
