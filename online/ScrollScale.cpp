/*
 * Turns the value of one point into an integer slider position and back, and writes the moved
 * value to the controller. The constructor chooses the target and range, and ReadAndPlace or Place
 * must then compute the limits before positions mean anything. A move leaves a single write in
 * FPending, which Send takes out and turns into requests. FTag holds the last position dealt with,
 * so that a repeated one composes nothing.
 */
#include "online/ScrollScale.h"

#include <cmath>
#include <cstring>

#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "model/FBType.h"
#include "model/ValueWithUnit.h"
#include "platform/ByteOrder.h"
#include "link/PlcServices.h"
#include "link/Synplccom.h"
#include "model/ValueFormat.h"

namespace {
struct TInputRange {
  float Min, Max;
  int Frequency, PageSize;
};

// Ranges are in the unit the bar shows, so types 128 to 132 are in volts here. A type not listed,
// and the -1 of a point without input data, gets -3 to 3.
TInputRange AnalogInputRange(int inputType) {
  switch (inputType) {
    case 32: case 33: case 34: case 35: case 36: case 37: case 40: case 41:
      return {-40, 100, 50, 50};
    case 39: case 45: case 46: case 47:
      return {0, 100, 50, 50};
    case 64: return {0, 20, 50, 50};
    case 65: return {4, 20, 500, 50};
    case 128: return {0, 100, 10, 10};
    case 129: return {0, 50, 10, 10};
    case 130: return {0, 20, 10, 10};
    case 131: return {0, 10, 10, 10};
    case 132: return {0, 5, 1, 10};
    default: return {-3, 3, 50, 50};
  }
}

bool IsPpmModule(int typeCode) { return typeCode >= 3312 && typeCode <= 3315; }

float PpmMax(int typeCode) {
  if (typeCode == 3312) return 5000;
  if (typeCode == 3315) return 65535;
  return 50;
}

// Rounds toward zero, so -0.5 becomes 0 and not -1.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

float RealOf(const uint8_t* bytes) {
  const uint32_t bits = LittleDWord(bytes);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
}  // namespace

// The rules run in order and later ones override earlier ones: the group's kind first, then the
// point's block, then the module type. An analogue output sets no range and keeps the defaults, 0
// to 100 at scale 10.
TScrollScale::TScrollScale(const THardware_Module* module, const TZarizeni* group, int n)
    : FModule(module), FGroup(group), FPoint(n) {
  if (module == nullptr || group == nullptr || n < 0 || n >= kGroupPoints) return;
  const TIOZarizeni& point = group->Points[static_cast<std::size_t>(n)];
  const int fb = point.FBType;
  const int kind = group->Kind;
  const bool pointReal = group->Address >= 0;
  if (fb == 0 && kind == ikAO) {
    FTarget = TScrollTarget::PointReal;
    FReadsValue = true;
  }
  if (fb == 0 && kind == ikTHERM) {
    FTarget = TScrollTarget::PointReal;
    FReadsValue = true;
    FRangeMin = -40, FRangeMax = 100, FFrequency = 50, FPageSize = 50;
  }
  if (kind == ikAI || kind == ikAI2) {
    FTarget = TScrollTarget::PointReal;
    int inputType = -1;
    if (const auto* ai = point.Data.As<TDataAI>()) inputType = ai->InputType;
    const TInputRange r = AnalogInputRange(inputType);
    FRangeMin = r.Min, FRangeMax = r.Max, FFrequency = r.Frequency, FPageSize = r.PageSize;
    FVolts = inputType >= 128 && inputType <= 132;
  }
  if (fb == fbTHM) {
    FTarget = TScrollTarget::PointReal;
    FRangeMin = -40, FRangeMax = 100, FFrequency = 50, FPageSize = 50;
    FVolts = false;
  }
  // This must come before the dimmer rule, because a dimmer is reached through its block's address
  // and does not need the group to have one.
  if (FTarget == TScrollTarget::PointReal && !pointReal) FTarget = TScrollTarget::None;
  if (fb == fbDMR) {
    FTarget = point.FBAddress >= 0 ? TScrollTarget::DimmerLevel : TScrollTarget::None;
    FBlockAddress = point.FBAddress;
    FReadsValue = false;
    FVolts = false;
    // The range stays empty until the block's own limits are handed to Place.
    FRangeMin = 0, FRangeMax = 0;
  }
  // Only the scale and range change here, one position per unit; the target chosen above stays.
  if (IsPpmModule(module->TypeCode)) {
    FPpm = true;
    FScale = 1;
    FRangeMin = 0, FRangeMax = PpmMax(module->TypeCode);
  }
  if (FTarget == TScrollTarget::None) FReadsValue = false;
}

// With range -40 to 100 and scale 10, FMin is -400 and FMax 1000; a value of 21.5 lands at 1000 -
// 400 - 215 = 385, and 100 lands at -400, the top.
void TScrollScale::Place(float value, std::optional<float> dimmerMin, std::optional<float> dimmerMax) {
  if (!Settable()) return;
  if (dimmerMin) FRangeMin = *dimmerMin;
  if (dimmerMax) FRangeMax = *dimmerMax;
  FMax = Trunc(static_cast<double>(FScale) * FRangeMax);
  FMin = Trunc(static_cast<double>(FScale) * FRangeMin);
  const double shown = FVolts ? value / 1000.0 : value;
  FPosition = Trunc(FMax + FMin - FScale * shown);
  // Equal to the position, so that a report of the placed position itself does not compose a
  // write.
  FTag = FPosition;
  // the labels speak the controller's units, which FormatValueWithUnit turns into volts where it must
  const float unit = FVolts ? 1000.0f : 1.0f;
  FormatValueWithUnit(FModule, FGroup, FPoint, FLabels.Max, "%0.1f", FRangeMax * unit);
  FormatValueWithUnit(FModule, FGroup, FPoint, FLabels.Min, "%0.1f", FRangeMin * unit);
  FormatValueWithUnit(FModule, FGroup, FPoint, FLabels.Actual, "%0.1f", value);
}

bool TScrollScale::ReadAndPlace(TPLCCommThread& thread, float value) {
  if (!Settable()) return false;
  if (FReadsValue) {
    TCommAccess access(thread);
    if (access.Granted()) {
      uint8_t bytes[4];
      // Each point's real takes four bytes: point 2 of a group at 200 is read from 208.
      const auto address = static_cast<uint16_t>(FGroup->Address + 4 * FPoint);
      if (!thread.Link.ReadBlock(static_cast<uint8_t>(FGroup->Area), address, 4, bytes)) return false;
      value = RealOf(bytes);
    }
  }
  if (ReadsDimmerLimits()) {
    TCommAccess access(thread);
    // Unlike the value above, the limits have no passed-in substitute, so without access the bar
    // is not placed.
    if (!access.Granted()) return false;
    uint8_t low[4], high[4];
    if (!thread.Link.ReadBlock(paR, static_cast<uint16_t>(FBlockAddress + 2), 4, low)) return false;
    if (!thread.Link.ReadBlock(paR, static_cast<uint16_t>(FBlockAddress + 6), 4, high)) return false;
    const float lo = RealOf(low), hi = RealOf(high);
    // limits the bar cannot show, or an empty or reversed range, are refused rather than shown as
    // a bar that cannot move
    if (!std::isfinite(lo) || !std::isfinite(hi) || std::fabs(lo) > 1e6f || std::fabs(hi) > 1e6f ||
        Trunc(static_cast<double>(FScale) * hi) <= Trunc(static_cast<double>(FScale) * lo)) {
      // The limits were compared after scaling: 10.0 and 10.05 both truncate to 100 at scale 10
      // and end up here, with the bar left as it was.
      FBadRange = TScrollBadRange{lo, hi};
      return false;
    }
    Place(value, lo, hi);
    return true;
  }
  // Place converts to int, which is undefined for a NaN or an infinity, so such a value is shown
  // as 0.
  if (!std::isfinite(value)) value = 0;
  Place(value);
  return true;
}

// The inverse of Place: with limits 0 and 100 at scale 10, position 50 is 5.0, returned as 5000
// when the bar is in volts.
float TScrollScale::ValueAt(int position) const {
  const double shown = static_cast<double>(FMax + FMin - position) / FScale;
  return static_cast<float>(FVolts ? shown * 1000.0 : shown);
}

bool TScrollScale::Change(int position) {
  // Moves made while a write waits are dropped without touching FTag, so the same position can
  // still be composed later.
  if (FPending) return false;
  return Compose(position);
}

// Replaces a waiting write, so the final position wins. If that position is already the composed
// one, the waiting write stays and carries it.
bool TScrollScale::MouseUp(int position) { return Compose(position); }

bool TScrollScale::Compose(int position) {
  if (position == FTag || !Settable()) return false;
  const float v = ValueAt(position);
  TScrollWrite w;
  w.Value = v;
  if (FTarget == TScrollTarget::DimmerLevel) {
    FLabels.Actual = FormatFloat("%0.1f%%", v);
    w.Area = paR;
    // The level is the real at offset 30 of the block, and bit 0 of the byte at offset 1 is pulsed
    // with it.
    w.Address = static_cast<uint16_t>(FBlockAddress + 30);
    w.PulseBit = true;
    w.BitAddress = static_cast<uint16_t>(FBlockAddress + 1);
  } else {
    const TIOZarizeni& point = FGroup->Points[static_cast<std::size_t>(FPoint)];
    if (point.FBType == 0 && FGroup->Kind == ikAO)
      FLabels.Actual = FormatFloat("%0.1f%%", v);
    else if (FPpm)
      FormatValueWithUnit(FModule, FGroup, FPoint, FLabels.Actual, "%0.0f", v);
    else
      FormatValueWithUnit(FModule, FGroup, FPoint, FLabels.Actual, "%0.1f °C", v);
    w.Area = static_cast<uint8_t>(FGroup->Area);
    // The same place ReadAndPlace reads the point's real from.
    w.Address = static_cast<uint16_t>(FGroup->Address + 4 * FPoint);
  }
  FPending = w;
  FTag = position;
  return true;
}

TScrollSent TScrollScale::Send(TSynPlcCom& link) {
  if (!FPending) return TScrollSent::Nothing;
  const TScrollWrite w = *FPending;
  // Emptied before anything is sent, so a failed write is not repeated at the next notice and a
  // new move can be composed.
  FPending.reset();
  uint32_t bits;
  std::memcpy(&bits, &w.Value, 4);
  // The request refers to these bytes, so they sit in a member and must not change until the
  // exchange is over.
  PutLE32(FValueBytes, bits);
  TPlcRequest value;
  value.Service = plcservice::WriteArea;
  value.Area = w.Area;
  value.Address = w.Address;
  value.Length = 4;
  value.WriteData = FValueBytes;
  TPlcRequest set, clear;
  if (w.PulseBit) {
    set.Service = clear.Service = plcservice::WriteBit;
    set.Area = clear.Area = paR;
    set.Address = clear.Address = w.BitAddress;
    set.Bit = clear.Bit = 0;
    set.BitValue = 1;
    clear.BitValue = 0;
  }
  // acknowledgements carry nothing: only a tag tells whose they are
  const TStatus sent = link.CommunicTaggedETH(&value, w.PulseBit ? &set : nullptr, nullptr, nullptr, false);
  // A successful exchange is not enough: each request must also be marked done, the set bit only
  // where there is one.
  bool taken = sent.Ok() && value.Done != 0 && (!w.PulseBit || set.Done != 0);
  // the bit is cleared even after a refusal, so that it is not left set
  if (w.PulseBit) {
    const TStatus cleared = link.CommunicTaggedETH(&clear, nullptr, nullptr, nullptr, false);
    // A clear that fails makes the whole send Failed, even when the value itself was taken.
    taken = cleared.Ok() && clear.Done != 0 && taken;
  }
  return taken ? TScrollSent::Written : TScrollSent::Failed;
}
