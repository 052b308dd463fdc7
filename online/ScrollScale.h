#pragma once
// The value slider without its window: the track bar's range for a point, the mirrored position
// (the bar's Min is at its top, so a value v sits at Max + Min - scale x v), the write a move
// composes and its sending, at most one value per notice of the communication thread.
#include <cstdint>
#include <optional>
#include <string>

#include "link/PlcRequest.h"
#include "model/Hardware.h"

class TPLCCommThread;
class TSynPlcCom;

// How a move is written.
enum class TScrollTarget : uint8_t {
  None,       // a point the slider cannot set
  PointReal,  // the real of the point in its group's data (analogue output, thermometer, input)
  DimmerLevel // the dimmer block's level, its set-level bit pulsed
};

// What one move composes.
struct TScrollWrite {
  uint8_t Area = 0;
  uint16_t Address = 0;
  float Value = 0;
  // the dimmer block's command bit 0 at BitAddress, set with the value and cleared in the next exchange
  bool PulseBit = false;
  uint16_t BitAddress = 0;
};

// The dimmer limits that leave the bar no range (the maximum not above the minimum), or that it
// cannot show, as read.
struct TScrollBadRange {
  float Min = 0;
  float Max = 0;
};

// What a send came to.
enum class TScrollSent : uint8_t {
  Nothing,  // no write was composed
  Written,  // the controller took the value (and the set bit's pulse)
  Failed    // the link failed or the controller refused a request
};

struct TScrollLabels {
  std::string Max;
  std::string Min;
  std::string Actual;
};

class TScrollScale {
 public:
  // The track bar's designed values, which a slider that is not set up keeps.
  static constexpr int DesignMax = 100;
  static constexpr int DesignPosition = 100;

  // Ranges of point n of the group on the module. Without module or group the scale sets nothing.
  TScrollScale(const THardware_Module* module, const TZarizeni* group, int n);

  bool Settable() const { return FTarget != TScrollTarget::None; }
  // The point's current real is read from the controller before the slider is placed.
  bool ReadsValue() const { return FReadsValue; }
  bool ReadsDimmerLimits() const { return FTarget == TScrollTarget::DimmerLevel; }
  // Places the bar: the value in the controller's units; a dimmer's limits replace the range.
  void Place(float value, std::optional<float> dimmerMin = {}, std::optional<float> dimmerMax = {});

  // Reads what Place needs under exclusive access and places the bar; false when a read failed
  // or the dimmer's limits give no range (BadRange then tells them). Access not granted: the
  // passed value stays.
  bool ReadAndPlace(TPLCCommThread& thread, float value);
  const std::optional<TScrollBadRange>& BadRange() const { return FBadRange; }

  int Scale() const { return FScale; }
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Frequency() const { return FFrequency; }
  int PageSize() const { return FPageSize; }
  int Position() const { return FPosition; }
  const TScrollLabels& Labels() const { return FLabels; }
  // The value a position stands for, in the controller's units.
  float ValueAt(int position) const;

  // The position last composed (at first the placed one).
  int Tag() const { return FTag; }
  bool Pending() const { return FPending.has_value(); }
  const std::optional<TScrollWrite>& PendingWrite() const { return FPending; }
  // A move of the thumb: composes the write of the position unless one waits for its notice, the
  // position is the one last composed or the point cannot be set. True when it composed; the
  // actual label then shows the new value.
  bool Change(int position);
  // The end of a drag: composes the final position even over a write that waits.
  bool MouseUp(int position);
  // Drops a composed write (the window closes, the controller left RUN).
  void Drop() { FPending.reset(); }
  // At a notice: sends the composed write, value and set bit in one exchange, the clear in a
  // second, and tells whether the controller took each of them.
  TScrollSent Send(TSynPlcCom& link);

 private:
  bool Compose(int position);

  const THardware_Module* FModule = nullptr;
  const TZarizeni* FGroup = nullptr;
  int FPoint = 0;
  TScrollTarget FTarget = TScrollTarget::None;
  bool FReadsValue = false;
  bool FVolts = false;  // analogue inputs of types 128 to 132: the bar in volts, the controller in mV
  bool FPpm = false;
  int FBlockAddress = -1;
  float FRangeMin = 0;
  float FRangeMax = 100;
  int FScale = 10;
  int FMin = 0;
  int FMax = DesignMax;
  int FFrequency = 10;
  int FPageSize = 10;
  int FPosition = DesignPosition;
  int FTag = DesignPosition;
  TScrollLabels FLabels;
  std::optional<TScrollWrite> FPending;
  std::optional<TScrollBadRange> FBadRange;
  uint8_t FValueBytes[4]{};
};
