#pragma once
// The alarm pages' online commands: one bit of R in the alarm-group block's data, set under the
// link's exclusive access.
#include <cstdint>

#include "automation/AlarmEdit.h"

class TPLCCommThread;

// Sets the command's bit of R at blockAddress + 4; false when the link could not be had or the
// write failed.
bool SendAlarmGroupCommand(TPLCCommThread& thread, int32_t blockAddress, TAlarmGroupCommand command);
