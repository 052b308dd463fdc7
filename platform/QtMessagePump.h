#pragma once
// The Qt event loop of the GUI thread as the pump of a wait on it.
#include "platform/MessagePump.h"

class TQtMessagePump : public TMessagePump {
 public:
  // Processes pending Qt events when called on the application's thread; elsewhere only waits.
  void Pump(uint32_t maxWaitMs) override;
};
