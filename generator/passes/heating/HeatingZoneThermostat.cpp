// The zone's thermostat: where it lives (for the week program's editor), the zone's table entry,
// its first data, and the links that switch it on a critical temperature and feed it the set points
// and the room temperature.
#include <bit>

#include "generator/program/BlockData.h"
#include "generator/program/BlockFields.h"
#include "common/ControllerText.h"
#include "generator/passes/heating/HeatingZoneSteps.h"
#include "generator/passes/module/PointStepParts.h"
#include "platform/ByteOrder.h"

namespace {

// The 22 bytes are the name in 0 to 13, the week-program pointer in 14 to 17 and the room
// thermometer pointer in 18 to 21.
constexpr int kEntryBytes = 22;
constexpr std::size_t kNameBytes = 14;
constexpr int kEntryProgram = 14;
constexpr int kEntryThermometer = 18;
constexpr int kTHSBytes = 22;

constexpr int kTpH = 187;
constexpr int kTpC = 191;

// Needs an Entry of 0 or more, since it is multiplied into the table offset: entry 2 starts at
// byte 44.
void FillTableEntry(GeneratorRun& run, const THeatingZone& zone) {
  uint8_t* entry = run.HeatingTable.data() + static_cast<std::size_t>(kEntryBytes * zone.Entry);
  PutControllerText(entry, kNameBytes, zone.Zone->Caption);
  const TFBProgram& p = run.Program;
  PutLE32(entry + kEntryProgram, BlockBytePointer(p, *zone.WeekProgram, 0));
  PutLE32(entry + kEntryThermometer, BlockBytePointer(p, *zone.RoomThermometer, 0));
}

}  // namespace

TZoneStep SetUpZoneThermostat(GeneratorRun& run, THeatingZone& zone) {
  TFBProgram& p = run.Program;
  const TUsedIO& ths = *zone.Thermostat;
  const TUsedIO& tp4 = *zone.WeekProgram;
  // Position is part of the project's own time program, so it is written in a build run and left
  // alone in a counting run.
  if (p.BuildRun) zone.Program->Position[1] = ths.RegisterAddress();
  if (zone.Entry >= 0) FillTableEntry(run, zone);

  // The type's data must hold all the bytes written below; the check comes before the first write.
  if (!TypeHoldsBytes(p, fbTHS, kTHSBytes)) return TZoneStep::EndRun;
  TBlockData data(ths, p.TypeDataSize(fbTHS));
  data.Bit(thsfield::kACT, 0, true);
  // U32 takes an integer, so the float is passed by its bit pattern: 0.5 goes in as 0x3F000000,
  // not as a rounded 0.
  data.U32(thsfield::kHyst, std::bit_cast<uint32_t>(zone.Zone->Hysteresis));
  data.U32(thsfield::kKor, 0);

  using stepparts::WireBits;
  // Reads the same limit flag that CriticalWatch hooks to the activate event. It gets its own bit
  // of kACT, apart from the on/off bit.
  if (zone.Critical && !WireBits(run, fbCOBO, "rizeni KRIT", BlockBitPointer(p, *zone.Critical, thmfield::kLimitFlags, 0),
                                 BlockBitPointer(p, ths, thsfield::kACT, 1)))
    return TZoneStep::EndRun;
  // Both set points come from the week program and the measured value from the room thermometer.
  // The first link that fails stops the chain and ends the run.
  if (!WireBits(run, fbReRe, "TP4.TpH na THS.RQH", BlockBytePointer(p, tp4, kTpH), BlockBytePointer(p, ths, thsfield::kRQH)) ||
      !WireBits(run, fbReRe, "TP4.TpC na THS.RQC", BlockBytePointer(p, tp4, kTpC), BlockBytePointer(p, ths, thsfield::kRQC)) ||
      !WireBits(run, fbReRe, "THM.Teplota na THS.In", BlockBytePointer(p, *zone.RoomThermometer, thmfield::kTeplota),
                BlockBytePointer(p, ths, thsfield::kIn)))
    return TZoneStep::EndRun;
  return TZoneStep::Continue;
}
