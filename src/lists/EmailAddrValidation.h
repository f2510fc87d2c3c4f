#pragma once

#include "platform/tasks/Task.h"

#include <QString>

#include <cstdint>
#include <vector>

// Counters of an address validation run, as they stand when a message is
// sent. TotalValidated is always TotalValid + TotalErrors.
struct TEmailAddrValidationMSGDATA {
    std::int32_t TotalEmailAddresses = 0;
    std::int32_t TotalValidated = 0;
    std::int32_t TotalValid = 0;
    std::int32_t TotalErrors = 0;
};

// Row indices (0-based, ascending) whose address failed.
using TListRows = std::vector<std::int32_t>;

// Validation task to window; every message but MSG_VALIDATE_ERROR carries a
// TEmailAddrValidationMSGDATA.
constexpr quint16 MSG_VALIDATE_START = 1084;
constexpr quint16 MSG_VALIDATE_TOTAL = 1085;
constexpr quint16 MSG_VALIDATE_VALID = 1086;
constexpr quint16 MSG_VALIDATE_INVALID = 1087;
constexpr quint16 MSG_VALIDATE_COMPLETE = 1088;
// The list could not be read; the value is the error text (QString). The run
// ends after it, without MSG_VALIDATE_TOTAL or MSG_VALIDATE_COMPLETE.
constexpr quint16 MSG_VALIDATE_ERROR = 1089;

// Tests the address column of a list row by row on its own thread. Run by
// the request "DoValidate"; the stop request of the task is its terminate
// signal, seen after every row.
class TValidateListDataFileEmailAddrColTask : public TaskWorker
{
public:
    void onRequest(TaskContext &ctx, const QString &name) override;

private:
    void DoValidate(TaskContext &ctx);
};

// Creates the task "ValidateListDataFileEmailAddrColTask" with the parameters
// "AListDataFile" and "AEmailAddrColIndex", an outgoing queue of 150,000
// messages, attached to the monitor, and starts it. The caller then invokes
// "DoValidate".
TaskControl StartEmailAddrValidation(TaskEventMonitor &monitor, const QString &listDataFile, int emailAddrColIndex);
// Asks a running validation to end after the row it is testing.
void EndEmailAddrValidation(const TaskControl &task);
