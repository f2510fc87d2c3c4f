/*
 * Tests the addresses in one column of a list and prints the totals and failing rows as one JSON
 * object. The options and the list are checked first; then a task runs while a local event loop
 * waits, and its messages fill the variables the lambda captures. Once the loop ends, errors are
 * thrown, failing rows are removed if asked, and the JSON is written last.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "lists/EmailAddrValidation.h"
#include "lists/InvalidContactRemoval.h"
#include "lists/ListFileStamp.h"
#include "lists/ListTable.h"

#include <QCoreApplication>
#include <QEventLoop>

int cmdValidate(const QStringList &args)
{
    const Args a(args, {QStringLiteral("column"), QStringLiteral("removed-to")}, {QStringLiteral("remove")});
    const QString list = a.onlyPositional(QStringLiteral("list file"));
    const int col = parseColumnArg(a.required(QStringLiteral("column")));
    const bool remove = a.has(QStringLiteral("remove"));
    const QString removedTo = a.value(QStringLiteral("removed-to"));
    if (a.has(QStringLiteral("removed-to")) && (!remove || removedTo.isEmpty()))
        throw UsageError(QStringLiteral("--removed-to names the file for the contacts --remove takes out."));
    CheckListDataFile(list);
    // Taken before the run reads the list: the rows found name other
    // contacts once it has been edited, during the run as well.
    const ListFileStamp stamp = ListFileStamp::of(list);

    // Driven through the event monitor, as the validation window is.
    TaskEventMonitor monitor;
    // Replaced by each message that is not an error, so after the loop it holds the totals of the
    // latest one.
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
        // The running count doubles as the row number: when the fifth address fails, 5 - 1 = 4 is
        // stored, counted from 0, and the output prints 4 + 1 = 5.
        if (m.id == MSG_VALIDATE_INVALID)
            invalid.push_back(last.TotalValidated - 1);
    });
    // Connected before the task starts, as this signal is what ends loop.exec().
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, &loop, &QEventLoop::quit);
    TaskControl task = StartEmailAddrValidation(monitor, list, col);
    task.invoke(QStringLiteral("DoValidate"));
    loop.exec();
    // The handler only records the error; it is thrown here because exceptions must not pass
    // through Qt's event loop.
    if (!error.isEmpty())
        throw TarvoloError(error);
    if (!task.fatalError().isEmpty())
        throw TarvoloError(task.fatalError());
    // Done before anything is printed, so that a refusal prints no counts.
    // A list without invalid addresses is left as it is.
    const bool written = remove && !invalid.empty() && !removedTo.isEmpty();
    if (remove && !invalid.empty())
        RemoveInvalidContacts(list, invalid, removedTo, &stamp);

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
    buf += ']';
    // These keys appear only with --remove; "removed_to" is null when no file was asked for or no
    // row failed.
    if (remove) {
        buf += ", \"removed\": " + QByteArray::number(static_cast<qsizetype>(invalid.size()));
        buf += ", \"removed_to\": " + (written ? jsonString(removedTo) : QByteArray("null"));
    }
    buf += "}\n";
    return 0;
}
