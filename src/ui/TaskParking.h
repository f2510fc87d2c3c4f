#pragma once

#include "platform/tasks/Task.h"

// Holds tasks whose window has closed until they end, so that closing a
// window never waits for a network time-out: dropping the last handle of a
// running task would wait for it. The task is asked to stop; its messages are
// no longer delivered anywhere. When the application ends, what is still
// parked gets a moment to end and is then left to the process's exit.
void ParkUntilFinished(const TaskControl &task);

// Tasks parked and not yet ended.
int ParkedTaskCount();
