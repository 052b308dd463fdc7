/*
 * Reads the steady clock, which setting the system time does not move; its zero point is
 * arbitrary, so only differences mean anything.
 */
#include "platform/Tick.h"

#include <chrono>
#include <thread>

uint32_t GetTickCount() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps about every 49.7 days.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

double HighResSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
