#include "lists/EmailAddrValidation.h"

#include "lists/EmailAddr.h"
#include "lists/ListTable.h"

#include <climits>

void TValidateListDataFileEmailAddrColTask::onRequest(TaskContext &ctx, const QString &name)
{
    if (name == QLatin1String("DoValidate")) {
        DoValidate(ctx);
        ctx.finish();
    }
}

void TValidateListDataFileEmailAddrColTask::DoValidate(TaskContext &ctx)
{
    TEmailAddrValidationMSGDATA data;
    ctx.send(MSG_VALIDATE_START, TaskValue::fromRecord(data));
    const QString path = ctx.param(QStringLiteral("AListDataFile")).record<QString>();
    const int col = ctx.param(QStringLiteral("AEmailAddrColIndex")).toInt(-1);

    TListTable table;
    try {
        table = LoadListTable(path);
    } catch (const TarvoloError &e) {
        // Said, not swallowed: the window would otherwise wait on its last
        // counters without knowing why the run ended.
        ctx.send(MSG_VALIDATE_ERROR, TaskValue::fromRecord(e.message()));
        return;
    }
    const int rows = static_cast<int>(std::min<std::size_t>(table.cells.rowCount(), INT_MAX));
    data.TotalEmailAddresses = rows;
    ctx.send(MSG_VALIDATE_TOTAL, TaskValue::fromRecord(data));

    for (int i = 0; i < rows; ++i) {
        const QString address = TrimCellText(GetCellText(table, i, col));
        ++data.TotalValidated;
        if (IsValidEmailAddr(address)) {
            ++data.TotalValid;
            ctx.send(MSG_VALIDATE_VALID, TaskValue::fromRecord(data));
        } else {
            ++data.TotalErrors;
            ctx.send(MSG_VALIDATE_INVALID, TaskValue::fromRecord(data));
        }
        if (ctx.stopRequested())
            break;
    }
    ctx.send(MSG_VALIDATE_COMPLETE, TaskValue::fromRecord(data));
}

TaskControl StartEmailAddrValidation(TaskEventMonitor &monitor, const QString &listDataFile, int emailAddrColIndex)
{
    TaskControl task = TaskControl::create(std::make_unique<TValidateListDataFileEmailAddrColTask>(),
                                           QStringLiteral("ValidateListDataFileEmailAddrColTask"));
    task.setParameter(QStringLiteral("AListDataFile"), TaskValue::fromRecord(listDataFile))
        .setParameter(QStringLiteral("AEmailAddrColIndex"), emailAddrColIndex)
        .setQueueSize(150000)
        .monitorWith(monitor)
        .run();
    return task;
}

void EndEmailAddrValidation(const TaskControl &task) { task.stop(); }
