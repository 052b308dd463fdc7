#pragma once
#include <cstdint>

// 32-bit millisecond tick count of a monotonic clock; compare ticks by unsigned difference.
uint32_t GetTickCount();
inline uint32_t TicksSince(uint32_t start, uint32_t now) { return now - start; }
// High-resolution counter in seconds.
double HighResSeconds();
void SleepMs(uint32_t ms);
