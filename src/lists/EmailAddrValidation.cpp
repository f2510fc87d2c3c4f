#include "lists/EmailAddrValidation.h"

#include "lists/EmailAddr.h"
#include "lists/ListTable.h"

#include <climits>
#include <mutex>

namespace {

// GetCellText and TrimCellText in one step on the stored bytes: blanks and
// control characters are single bytes in UTF-8, and one string is made per
// row instead of two, which counts on lists of a million rows.
QString trimmedCell(const TListTable &table, int row, int col)
{
    if (col < 0)
        return QString();
    std::string_view v = table.cells.cellUtf8(static_cast<std::size_t>(row), static_cast<std::size_t>(col));
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= 0x20)
        v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= 0x20)
        v.remove_suffix(1);
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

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

    // One run at a time holds a list: a run started again while the one
    // before is still reading the list waits for it, instead of holding a
    // second copy of a big list beside it.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    if (ctx.stopRequested()) {
        ctx.send(MSG_VALIDATE_COMPLETE, TaskValue::fromRecord(data));
        return;
    }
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
        const QString address = trimmedCell(table, i, col);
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
