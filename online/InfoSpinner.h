#pragma once
// The spinner of the progress popup: one character that turns at each progress tick of the link,
// at most once per StepMs however fast the ticks come. The time of the last step is shared by all
// popups of the process, so a popup that follows another goes on at the same pace.
#include <atomic>
#include <cstdint>
#include <functional>

// The tick count of the last spinner step of any popup; unset until a popup handles a message.
class TInfoTickStamp {
 public:
  bool IsSet() const { return FSet.load(); }
  uint32_t Get() const { return FTick.load(); }
  void Set(uint32_t tick) {
    FTick.store(tick);
    FSet.store(true);
  }
  void Clear() { FSet.store(false); }

 private:
  std::atomic<uint32_t> FTick{0};
  std::atomic<bool> FSet{false};
};

// The process's one stamp.
TInfoTickStamp& InfoTickStamp();

class TInfoSpinner {
 public:
  static constexpr uint32_t StepMs = 32;
  static constexpr char Characters[4] = {'-', '/', '|', '\\'};
  using TClock = std::function<uint32_t()>;

  // Default: the platform's tick count and the process's stamp.
  explicit TInfoSpinner(TClock clock = {}, TInfoTickStamp* stamp = nullptr);

  // Every message the popup handles: sets the shared stamp the first time.
  void Message();
  // A progress tick (after Message): true when the spinner stepped; Shown() is then the character to show.
  bool Tick();
  // Each showing of the popup starts at the first character.
  void Restart() { FIndex = 0; }
  char Shown() const { return FShown; }
  int Index() const { return FIndex; }

 private:
  TClock FClock;
  TInfoTickStamp& FStamp;
  int FIndex = 0;
  char FShown = '-';
};
