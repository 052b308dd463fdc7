#pragma once
// The message loop of the thread that waits: a wait on the GUI thread keeps it turning so that a
// thread which Sends to a window there is served while the wait lasts.
#include <cstdint>

class TMessagePump {
 public:
  virtual ~TMessagePump() = default;
  // Handles the calling thread's pending messages, waiting at most `maxWaitMs` for one to arrive.
  virtual void Pump(uint32_t maxWaitMs) = 0;
};
