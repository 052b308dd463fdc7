// An alarm-group point: its block with the project's alarm timings, its entry in the keypad table,
// and the connectors that make every keyboard with a used indicator group beep for it.
#include <limits>
#include <optional>

#include "common/ControllerText.h"
#include "generator/passes/module/PointStepParts.h"
#include "platform/ByteOrder.h"

using namespace stepparts;

namespace {

// The highest bytes used in this block are 26 and 27, the sources of the keypad links. They lie
// just past the last time value, which takes bytes 22 to 25.
constexpr int kAGBytes = 28;
constexpr int kZUM2Bytes = 9;
constexpr int kKeypadEntries = 32;
// The 14 bytes of the name, a 4-byte pointer at 14 and a 4-byte filler at 18 make 22; changing the
// name's length moves both offsets.
constexpr std::size_t kKeypadEntryBytes = 22;
constexpr std::size_t kKeypadNameBytes = 14;
constexpr int kBeepInputs = 8;

// Seconds as the controller's 32-bit milliseconds; none when they do not fit.
std::optional<uint32_t> Milliseconds(int64_t units, int64_t perUnit) {
  // The product is taken in 64 bits so that the range test sees the true value. With 60000 per
  // unit, 71582 gives 4294920000 and fits, while 71583 gives 4294980000 and yields none.
  const int64_t ms = units * perUnit;
  // Negative times down to the 32-bit signed minimum pass and keep their bit pattern: -1 second
  // becomes -1000, stored as 4294966296.
  if (ms < std::numeric_limits<int32_t>::min() || ms > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(ms);
}

void AddKeypadEntry(GeneratorRun& run, const TPointVisit& visit, const TUsedIO& ag) {
  // Once 32 entries are taken, a further alarm group still gets its block and its keypad links,
  // only no line in the table.
  if (run.KeypadTableCount >= kKeypadEntries) return;
  uint8_t* entry = run.KeypadTable.data() + kKeypadEntryBytes * static_cast<std::size_t>(run.KeypadTableCount++);
  PutControllerText(entry, kKeypadNameBytes, visit.Point.Caption);
  const uint32_t pointer = BlockBytePointer(run.Program, ag, 0);
  PutLE32(entry + 14, pointer);
  PutLE32(entry + 18, 0xFFFFFFFFu);
}

// False when the run has to end.
bool WireKeypads(GeneratorRun& run, const TUsedIO& ag, bool loud) {
  TFBProgram& p = run.Program;
  for (const auto& module : *run.Hardware) {
    if (!module || (module->TypeCode != 3111 && module->TypeCode != 3112)) continue;
    // The indicator group sits in slot 2 of type 3111 but in slot 1 of type 3112.
    const TZarizeni* leds = module->Groups[module->TypeCode == 3111 ? 2 : 1].get();
    if (!leds || !leds->Used) continue;
    const THWData_ZUM2* setup = module->HWData.As<THWData_ZUM2>();
    struct TLink {
      bool Made;
      const char* Name;
      int Offset;
      int Bit;
      int Input;
    };
    // Each row holds whether the link is wanted, its name, the source byte and bit in the alarm
    // block, and the input bit in the keyboard's byte 8. A loud group thus links 27.2 to 8.4. With
    // no setup record the last two rows drop out and the first still counts.
    const TLink links[] = {
        {loud, "puls -> keyb.beep", 27, 2, 4},
        {setup && setup->BeepOnArrivalDelay, "BeepOnArrivalDelayTime", 27, 3, 5},
        {setup && setup->BeepOnLocking, "BeepOnLocking -> keyb.beep", 26, 2, 5},
    };
    for (const TLink& link : links) {
      if (!link.Made) continue;
      // 0xFF for slot and index makes the key stand for the whole module, so every alarm group
      // asks for the same keyboard block. It is asked for only inside a wanted link, so a keyboard
      // without links causes no allocation here.
      const int32_t key = TIOAddress::Make(module->ModuleID, 0xFF, 0xFF).FileValue();
      TUsedIO* keyboard = FindOrAllocateKeyedBlock(p, fbZUM2, key, kZUM2Bytes);
      if (!keyboard) return false;
      if (!WireBits(run, fbBoBo, link.Name, BlockBitPointer(p, ag, link.Offset, link.Bit),
                    BlockBitPointer(p, *keyboard, kBeepInputs, link.Input)))
        return false;
    }
  }
  return true;
}

}  // namespace

void AlarmGroupStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDATA_AG* record = visit.Point.Data.As<TDATA_AG>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of an alarm group");
    return;
  }
  const TAlarm_Setup defaults;
  const TAlarm_Setup& setup = run.AlarmSetup ? *run.AlarmSetup : defaults;
  const auto length = Milliseconds(setup.Length, 1000);
  const auto depart = Milliseconds(setup.DelayDepart, 1000);
  const auto delay1 = Milliseconds(setup.Delay1, 1000);
  const auto delay2 = Milliseconds(setup.Delay2, 1000);
  const auto toAlarm = Milliseconds(setup.ToAlarm, 60000);
  // All five times are checked before anything is allocated, so a faulty setup leaves neither a
  // block nor a keypad entry for the point.
  if (!length || !depart || !delay1 || !delay2 || !toAlarm) {
    PointInputFault(run, visit, "an alarm time of the alarm setup is too long for the controller's milliseconds");
    return;
  }
  TFBProgram& p = run.Program;
  if (!TypeHoldsBytes(p, fbAG, kAGBytes)) return;
  const int32_t key = visit.Address.FileValue();
  TUsedIO* ag = AllocateOrRefuse(fbAG, false, &key, "", &p, p.BuildRun ? &visit.Point : nullptr, false);
  if (!ag) return;
  AddKeypadEntry(run, visit, *ag);
  ag->Comment = visit.Point.Caption;
  TBlockData data(*ag, p.TypeDataSize(fbAG));
  data.U32(0, MakePointer(paR, static_cast<uint32_t>(visit.Group.Address), visit.PointIndex, &p.AreaMap));
  data.Bit(4, 7, record->Fixed);
  data.Bit(5, 0, record->Vociferous);
  // The block's order differs from the setup's: the alarm delay in minutes goes to 14, between the
  // departure delay and the two entry delays.
  data.U32(6, *length);
  data.U32(10, *depart);
  data.U32(14, *toAlarm);
  data.U32(18, *delay1);
  data.U32(22, *delay2);
  // The result can be dropped because nothing follows in this step.
  if (run.Hardware) WireKeypads(run, *ag, record->Vociferous);
}
