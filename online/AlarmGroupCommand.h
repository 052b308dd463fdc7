#pragma once
// The alarm pages' online commands: one bit of R in the alarm-group block's data, set under the
// link's exclusive access.
#include <cstdint>

#include "automation/AlarmEdit.h"
#include "common/Result.h"

class TPLCCommThread;

// Sets the command's bit of R at blockAddress + 4; fails when the link could not be had or the
// write failed.
TStatus SendAlarmGroupCommand(TPLCCommThread& thread, int32_t blockAddress, TAlarmGroupCommand command);
