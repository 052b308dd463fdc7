/*
 * Turns an alarm command into a single bit write, checking the address before the link is
 * requested.
 */
#include "online/AlarmGroupCommand.h"

#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"

namespace {
constexpr uint8_t kAreaR = 3;
constexpr int32_t kCommandByte = 4;
}  // namespace

TStatus SendAlarmGroupCommand(TPLCCommThread& thread, int32_t blockAddress, TAlarmGroupCommand command) {
  // The sum must fit the 16-bit address passed below: block 0xFFFB is the last accepted, since
  // 0xFFFB + 4 = 0xFFFF.
  if (blockAddress < 0 || blockAddress + kCommandByte > 0xFFFF)
    return LinkTransferFailed("the alarm group's block lies outside the registers");
  TCommAccess access(thread);
  if (!access.Granted()) return access.Failure();
  if (!thread.Link.WriteBit(kAreaR, static_cast<uint16_t>(blockAddress + kCommandByte), static_cast<unsigned>(command),
                            true))
    return LinkNoAnswer();
  return {};
}
