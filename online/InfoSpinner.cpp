/*
 * Steps a four-character spinner when more than StepMs has passed since the shared stamp, which
 * Message() must have set first.
 */
#include "online/InfoSpinner.h"

#include "platform/Tick.h"

TInfoTickStamp& InfoTickStamp() {
  static TInfoTickStamp stamp;
  return stamp;
}

TInfoSpinner::TInfoSpinner(TClock clock, TInfoTickStamp* stamp)
    : FClock(clock ? std::move(clock) : TClock([] { return GetTickCount(); })),
      FStamp(stamp != nullptr ? *stamp : InfoTickStamp()) {}

void TInfoSpinner::Message() {
  if (!FStamp.IsSet()) FStamp.Set(FClock());
}

bool TInfoSpinner::Tick() {
  const uint32_t now = FClock();
  if (TicksSince(FStamp.Get(), now) <= StepMs) return false;
  // Taken before the index moves on, so the first step after Restart() shows '-'.
  FShown = Characters[FIndex];
  FIndex = (FIndex + 1) % 4;
  FStamp.Set(now);
  return true;
}
