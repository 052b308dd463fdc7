#pragma once
// The bytes of a time program's block that the object hint shows, from the communication thread.
#include <cstdint>
#include <optional>
#include <vector>

class TPLCCommThread;

// The 196 bytes last mirrored at the block address (a fresh read is queued for the next cycle);
// none without a thread, for an address of -1, or when the block lies beyond the mirror.
std::optional<std::vector<uint8_t>> QueueTimeProgramBlock(TPLCCommThread* thread, int32_t address);
