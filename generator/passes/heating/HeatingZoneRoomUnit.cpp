// The zone's room unit: a room control module's base block gets pointers into the zone's blocks; a
// NOVU or VEKA unit is tied to them by copy blocks, its LEDs through their switch blocks.
#include <array>

#include "generator/program/BlockData.h"
#include "generator/program/BlockFields.h"
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"
#include "generator/passes/heating/HeatingZoneSteps.h"
#include "generator/passes/module/PointStepParts.h"

namespace {

// Slots in the unit's Groups array, read through UsedGroup. kLeds also goes into the address made
// for each LED point, so it has to stay the real group index.
constexpr int kInputs = 0;
constexpr int kLeds = 1;
constexpr int kCorrection = 2;

// Week-program members the unit reads or drives, and the switch block's output.
constexpr int kStat = 195;
// Lies in the week-program block's first byte and is driven by the mode button of both layouts,
// VEKA as well as NOVU.
constexpr int kNOVUBit = 7;
// This bit and the next are bits of the kStat byte, not byte offsets.
constexpr int kPrezT = 6;
constexpr int kVnuc = 5;
constexpr int kSwitchOut = 10;

enum class TUnitKind { None, PTV, NOVU, VEKA };

// A type code outside the list gives None, and the zone then goes on without any room-unit links
// and without a fault.
TUnitKind KindOf(int32_t typeCode) {
  switch (typeCode) {
    case 3157:
    case 3209: return TUnitKind::PTV;
    case 3107:
    case 3145: return TUnitKind::NOVU;
    case 3108:
    case 3144: return TUnitKind::VEKA;
    default: return TUnitKind::None;
  }
}

// Finds the base block by the unit's own address and writes pointers straight into its data, so no
// copy block is needed and nothing here can end the run. The base block has to exist before this
// runs; without one the unit is left unconnected.
void ConnectPTV(GeneratorRun& run, const THeatingZone& zone) {
  TFBProgram& p = run.Program;
  const int32_t key = zone.Zone->SetpointUnit.FileValue();
  TUsedIO* base = FindBlock(&p, fbPTV_Bas, &key, "");
  if (!base) return;
  const TUsedIO& ths = *zone.Thermostat;
  const TUsedIO& tp4 = *zone.WeekProgram;
  TBlockData data(*base, p.TypeDataSize(fbPTV_Bas));
  // The first number is a place in the base block's data, the pointer beside it a place in the
  // thermostat or week program. Each pointer takes four bytes, so 12 fills bytes 12 to 15.
  data.U32(20, BlockBytePointer(p, ths, thsfield::kRQH));
  data.U32(12, BlockBytePointer(p, ths, thsfield::kIn));
  data.U32(28, BlockBytePointer(p, ths, thsfield::kKor));
  data.U32(32, BlockBytePointer(p, tp4, kStat));
  data.U32(36, BlockBytePointer(p, tp4, 0));
}

// One LED link: a bit of the thermostat or week-program block, copied by a block of kind Type to
// the switch block of LED point Point.
struct TLed {
  int Point;
  int Type;
  const char* Name;
  bool FromWeekProgram;  // else from the thermostat
  int Offset;
  int Bit;
};

// What differs between the two panel families, so that ConnectPanel can serve both with the same
// code.
struct TUnitLayout {
  int OnOffBit;
  const char* OnOffName;
  int ModeBit;
  const char* ModeName;
  std::array<TLed, 4> Leds;
};

const TUnitLayout kNOVU = {
    1, "z NOVU.STAT zapina/vypina THS ..", 0, "z NOVU.MODE prepina jednotlive mody TP4",
    {{{0, fbBoBo, "stav THS.Act zobrazit na NOVU.STAT.GREEN", false, thsfield::kACT, 0},
      {1, fbBoBo, "THS.OutA (topi se) zobrazit na NOVU.STAT.RED", false, thsfield::kOut, 0},
      {2, fbBoBo, "NOVU mode.GREEN  == TP4.PrezT", true, kStat, kPrezT},
      {3, fbBoBo, "NOVU mode.RED    == TP4.Vnuc", true, kStat, kVnuc}}}};

// Against kNOVU the mode button sits on bit 2 instead of 0, and the first LED is linked by fbCOBO
// instead of fbBoBo.
const TUnitLayout kVEKA = {
    1, "z VEKA.STAT zapina/vypina THS ..", 2, "z VEKA.MODE prepina jednotlive mody TP4",
    {{{0, fbCOBO, "stav THS.Act zobrazit na VEKA.On", false, thsfield::kACT, 0},
      {1, fbBoBo, "THS.OutA (topi se) zobrazit na VEKA.RED", false, thsfield::kOut, 0},
      {2, fbBoBo, "VEKA hand  == TP4.PrezT", true, kStat, kPrezT},
      {3, fbBoBo, "VEKA man     == TP4.Vnuc", true, kStat, kVnuc}}}};

// The 3144 has two LED pairs in front of the others.
constexpr std::array<int, 4> kVEKA3144Points = {4, 3, 5, 6};

// Gives null both for an empty slot and for a group that is not in use, so callers need a single
// test to leave it out.
TZarizeni* UsedGroup(THardware_Module& unit, int slot) {
  TZarizeni* group = unit.Groups[static_cast<std::size_t>(slot)].get();
  return group && group->Used ? group : nullptr;
}

// Returns false when a block or link could not be made, which ends the run. A group the unit lacks
// is simply passed over and still counts as success.
bool ConnectPanel(GeneratorRun& run, const THeatingZone& zone, const TUnitLayout& layout) {
  using stepparts::WireBits;
  TFBProgram& p = run.Program;
  THardware_Module& unit = *zone.Unit;
  const TUsedIO& ths = *zone.Thermostat;
  const TUsedIO& tp4 = *zone.WeekProgram;
  // SetUpZoneThermostat has already put zero into kKor, so a panel without a correction group
  // leaves the room temperature uncorrected.
  if (TZarizeni* correction = UsedGroup(unit, kCorrection))
    if (!WireBits(run, fbReRe, "THM.Teplota na THS.In", fbparts::GroupBitPointer(p, *correction, 255),
                  BlockBytePointer(p, ths, thsfield::kKor)))
      return false;
  if (TZarizeni* inputs = UsedGroup(unit, kInputs)) {
    // The button acts on bit 0 of kACT, which SetUpZoneThermostat starts as true; bit 1 of the
    // same byte belongs to the critical-temperature link.
    if (!WireBits(run, fbBONEG, layout.OnOffName, fbparts::GroupBitPointer(p, *inputs, layout.OnOffBit),
                  BlockBitPointer(p, ths, thsfield::kACT, 0)) ||
        !WireBits(run, fbCOBO, layout.ModeName, fbparts::GroupBitPointer(p, *inputs, layout.ModeBit),
                  BlockBitPointer(p, tp4, 0, kNOVUBit)))
      return false;
  }
  TZarizeni* leds = UsedGroup(unit, kLeds);
  if (!leds) return true;
  for (std::size_t i = 0; i < layout.Leds.size(); ++i) {
    const TLed& led = layout.Leds[i];
    // On the 3144 the point is taken by position in Leds, so the order of kVEKA's entries matters:
    // i = 0 gives point 4 and i = 1 gives point 3, where the 3108 uses 0 and 1.
    const int point = unit.TypeCode == 3144 ? kVEKA3144Points[i] : led.Point;
    // An absent LED point gets neither switch block nor link, and the remaining LEDs are still
    // connected.
    if (leds->Points[static_cast<std::size_t>(point)].Absent) continue;
    const TIOAddress ref = TIOAddress::Make(unit.ModuleID, kLeds, static_cast<uint8_t>(point));
    TUsedIO* sa = MakeSABlock(&p, leds, &ref, "", false);
    if (!stepparts::Got(run, sa, "switch block of LED point " + std::to_string(ref.FileValue()))) return false;
    const uint32_t source = led.FromWeekProgram ? BlockBitPointer(p, tp4, led.Offset, led.Bit)
                                                : BlockBitPointer(p, ths, led.Offset, led.Bit);
    // The link drives the switch block's output bit rather than the LED point itself.
    if (!WireBits(run, led.Type, led.Name, source, BlockBitPointer(p, *sa, kSwitchOut, 0))) return false;
  }
  return true;
}

}  // namespace

TZoneStep ConnectZoneRoomUnit(GeneratorRun& run, THeatingZone& zone) {
  if (!zone.Unit) return TZoneStep::Continue;
  switch (KindOf(zone.Unit->TypeCode)) {
    case TUnitKind::PTV: ConnectPTV(run, zone); break;
    case TUnitKind::NOVU: return ConnectPanel(run, zone, kNOVU) ? TZoneStep::Continue : TZoneStep::EndRun;
    case TUnitKind::VEKA: return ConnectPanel(run, zone, kVEKA) ? TZoneStep::Continue : TZoneStep::EndRun;
    case TUnitKind::None: break;
  }
  return TZoneStep::Continue;
}
