#pragma once
// Behaviour of a controller that is restarting, busy activating a program or short of file store,
// switched on by tests. The controller keeps one and reads it under its lock.
#include <chrono>
#include <cstdint>

class TVirtualController;

struct TVcConditions {
  uint32_t ReplyDelayMs = 0;
  // After the reset command: silent for this long; -1 for ever.
  int32_t ResetSilenceMs = 0;
  bool SilentForever = false;
  std::chrono::steady_clock::time_point SilentUntil{};
  // After the activate command: status bit 8 stays set for this many status reads; -1 for ever.
  int32_t BusyReads = 0;
  bool BusyActive = false;
  int32_t BusyLeft = 0;
  // The file store refuses the write that would take it past this many bytes; -1 for no limit.
  int64_t FileStoreLimit = -1;
  int64_t FileStoreWritten = 0;

  bool Silent() const { return SilentForever || std::chrono::steady_clock::now() < SilentUntil; }
};

// Wraps the command word (9), status word (10) and file-store (34, 35) handlers with the conditions.
void RegisterConditionServices(TVirtualController& controller, TVcConditions& conditions);
