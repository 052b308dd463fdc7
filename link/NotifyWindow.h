#pragma once
// A subscription's record: the window that gets WM_COMM_NOTIFY (with the record itself in WParam),
// the subscriber's tag, and whether the subscriber wants notices now. Wnd and Enabled may change
// while subscribed; the loop reads them before each notice.
#include <atomic>
#include <cstdint>

#include "platform/Messages.h"

struct TNotifyWindow {
  std::atomic<TMessageTarget*> Wnd{nullptr};
  int32_t Tag = 0;
  std::atomic<bool> Enabled{false};
};
