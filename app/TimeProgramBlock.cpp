/*
 * Has the communication thread fill a buffer of one block's size, and gives no result where it
 * refuses the read.
 */
#include "app/TimeProgramBlock.h"

#include "link/Plccommthread.h"
#include "plans/ObjectHint.h"

std::optional<std::vector<uint8_t>> QueueTimeProgramBlock(TPLCCommThread* thread, int32_t address) {
  if (!thread || address < 0) return std::nullopt;
  std::vector<uint8_t> block(kTimeProgramBlockSize);
  if (!thread->QueueRead(paR, static_cast<uint32_t>(address), block.data(), block.size())) return std::nullopt;
  return block;
}
