/*
 * Connects each alarm group's AG block to the outside: status bits drive the siren, two outputs
 * and four events, while three inputs set command bits. Outputs, inputs and events are wired
 * through copy blocks, whereas the siren is driven by instructions added to the shared alarm code
 * block. That code block is made first, because the siren's instructions go into it. The AG blocks
 * are looked up here by key, so they must exist before this pass. Points that cannot be wired are
 * skipped, and only a refused block ends the run.
 */
#include "generator/passes/alarm/AlarmGroups.h"

#include <limits>
#include <optional>
#include <string>

#include "generator/program/BlockData.h"
#include "generator/program/BlockFields.h"
#include "generator/program/BuildRefusal.h"
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"
#include "generator/passes/module/PointStepParts.h"
#include "model/HardwareServices.h"

using namespace stepparts;

namespace {

constexpr uint32_t kLabelCode = 6;
constexpr int kAlarmGroupSlot = 4;
constexpr int32_t kSirenByte = 59;  // system area, bit 0
// The siren's time is a 32-bit count of milliseconds: 4294967 s gives 4294967000 and fits, one
// second more would overflow.
constexpr int64_t kLongestAlarm = std::numeric_limits<uint32_t>::max() / 1000;

// SA command bits in data byte 0.
constexpr int kOn = 0, kOff = 1, kToggle = 2, kImpulse = 3;

// Holds references only, so it must not outlive the group's point, its AG block or the run; it is
// made for a single ServeSlot call.
struct TSlot {
  GeneratorRun& Run;
  const TUsedIO& AG;
  int Index;
  const std::string& Caption;

  uint32_t Bit(int byte, int bit) const { return BlockBitPointer(Run.Program, AG, byte, bit); }
};

void SlotFault(const TSlot& s, const char* role, const TIOAddress& ref, const std::string& why) {
  s.Run.Fail("Alarm group " + std::to_string(s.Index + 1) + " (" + s.Caption + "): its " + role + " " +
             GetHardwarePopis(s.Run.Hardware, &ref, "[MO] ~ [UN] ~ [IO]", std::to_string(ref.FileValue())) +
             " is left out: " + why);
}

// The group of a point the alarm group names. None without a report when the reference is none or
// its group is missing or not in use; none with a report when the point cannot be wired.
TZarizeni* ReferencedGroup(const TSlot& s, const TIOAddress& ref, int32_t kind, const char* role) {
  const TFoundPoint found = HW_FindUsedPoint(s.Run.Hardware, &ref);
  if (found.GroupMissing) return nullptr;
  // When the lookup found no point its own reason stands; the kind is compared only for a point
  // that was found, since only then is the group usable.
  std::string why = found.Reason;
  if (found && found.Group->Kind != kind)
    why = kind == ikDO ? "the point is not a switched output" : "the point is not a binary input";
  if (!why.empty()) {
    SlotFault(s, role, ref, why);
    return nullptr;
  }
  return found.Group;
}

// Makes one copy block under the given key that carries the bit at from to the bit at to. The
// type's size is checked before allocating, so a type too small for the copy's bytes takes no
// block.
bool KeyedCopy(GeneratorRun& run, int type, int32_t key, uint32_t from, uint32_t to) {
  TFBProgram& p = run.Program;
  if (!TypeHoldsBytes(p, type, kCopyBytes)) return false;
  TUsedIO* copy = AllocateOrRefuse(type, false, &key, "", &p, nullptr, false);
  if (!copy) return false;
  fbparts::WireCopy(p, *copy, from, to);
  return true;
}

struct TOutputCopy {
  int Status;  // the AG's status byte
  int StatusBit;
  int Command;  // the switch's command bit
};

// The output's switch (reused when the point has one) and its three copies keyed by the output.
// False when a block was refused.
bool WireOutput(const TSlot& s, const TIOAddress& ref, const char* role, int copyType, const TOutputCopy (&copies)[3]) {
  TZarizeni* group = ReferencedGroup(s, ref, ikDO, role);
  // An output that is not set or cannot be wired is no reason to stop: the group's other
  // connections are still made.
  if (!group) return true;
  TFBProgram& p = s.Run.Program;
  const TUsedIO* sa = MakeSABlock(&p, group, &ref, "", false);
  if (!Got(s.Run, sa, std::string("switch of an alarm group's ") + role)) return false;
  for (const TOutputCopy& c : copies)
    if (!KeyedCopy(s.Run, copyType, ref.FileValue(), s.Bit(c.Status, c.StatusBit),
                   BlockBitPointer(p, *sa, 0, c.Command)))
      return false;
  return true;
}

// The siren's SA, found again by its key after the first group. Its output is S 59 bit 0, given to
// the builder as a group of no points that lives only for this call.
bool WireSiren(const TSlot& s, std::optional<uint32_t> sirenTime) {
  TFBProgram& p = s.Run.Program;
  TZarizeni output(ikNone, 0);
  output.Area = paS;
  output.Address = kSirenByte;
  const TIOAddress key = TIOAddress::Make(0xFFFF, 0xFF, 0);
  const TUsedIO* siren = MakeSABlock(&p, &output, &key, kSirenName, true);
  if (!Got(s.Run, siren, "siren switch")) return false;
  // Each group writes the same time into the one shared siren. With an alarm length out of range
  // nothing is written, and the siren is still wired.
  if (sirenTime) TBlockData(*siren, p.TypeDataSize(fbSA)).U32(1, *sirenTime);
  TInstrukceList& code = s.Run.AlarmCodeBlock->Code1;
  // Each pair loads a status bit and sets a siren command bit only if it is true. SET leaves the
  // target alone otherwise, so the pairs of several groups can share one siren; a plain write
  // would let a later group's 0 wipe out an earlier group's request.
  Emit(s.Run, code, opLD, kBit, s.Bit(agfield::kStatus, 4));
  Emit(s.Run, code, opSET, kBit, BlockBitPointer(p, *siren, 0, kOff));
  Emit(s.Run, code, opLD, kBit, s.Bit(agfield::kStatus, 6));
  Emit(s.Run, code, opSET, kBit, BlockBitPointer(p, *siren, 0, kOff));
  Emit(s.Run, code, opLD, kBit, s.Bit(agfield::kStatus, 7));
  Emit(s.Run, code, opSET, kBit, BlockBitPointer(p, *siren, 0, kImpulse));
  return true;
}

bool ServeSlot(const TSlot& s, const TDATA_AG& record, std::optional<uint32_t> sirenTime) {
  if (!WireSiren(s, sirenTime)) return false;
  // Each row reads status byte, status bit, switch command. The second row, for example, makes
  // status bit 4 set the switch's off command.
  if (!WireOutput(s, record.AlarmSignalPoint, "violation output", fbBoBo,
                  {{agfield::kToggles, 0, kToggle}, {agfield::kStatus, 4, kOff}, {agfield::kStatus, 6, kOff}}))
    return false;
  if (!WireOutput(s, record.GuardSignalPoint, "guard-signal output", fbCOBO,
                  {{agfield::kToggles, 1, kToggle}, {agfield::kStatus, 5, kOn}, {agfield::kStatus, 6, kOff}}))
    return false;

  struct TInput {
    const TIOAddress& Ref;
    const char* Name;
    const char* Role;
    int Command;
  };
  // The number is the bit each input drives in the AG's command byte, so the guard-on input ends
  // at bit 2 and the restore input at bit 1.
  const TInput inputs[] = {{record.GuardOnPoint, "auto.lock", "guard-on input", 2},
                           {record.GuardOffPoint, "auto.unlock", "guard-off input", 3},
                           {record.RestorePoint, "auto.refresh", "restore input", 1}};
  for (const TInput& in : inputs) {
    const TZarizeni* group = ReferencedGroup(s, in.Ref, ikDI, in.Role);
    if (!group) continue;
    if (!WireBits(s.Run, fbBoBo, in.Name, fbparts::GroupBitPointer(s.Run.Program, *group, in.Ref.IO()),
                  s.Bit(agfield::kCommand, in.Command)))
      return false;
  }

  struct TEvent {
    const std::string& Guid;
    const char* Name;
    int StatusBit;
  };
  // These status bits also drive the outputs above: bit 4 fires the restore event and switches off
  // the siren and the violation output, bit 5 fires the guard-on event and switches the guard
  // signal on, and bit 6 fires the guard-off event and switches all three off.
  const TEvent events[] = {{record.AlarmEvent, "Events.ev_Alarm", 3},
                           {record.RestoreEvent, "Events.ev_refresh", 4},
                           {record.GuardOnEvent, "Events.ev_Lock", 5},
                           {record.GuardOffEvent, "Events.ev_UnLock", 6}};
  for (const TEvent& ev : events) {
    const int index = FindEvent(s.Run, ev.Guid);
    // An event that is not found is skipped without a report; the index is valid for marking and
    // wiring only past this test.
    if (index < 0) continue;
    MarkRunEvent(s.Run, index);
    if (!WireBits(s.Run, fbBoBo, ev.Name, s.Bit(agfield::kStatus, ev.StatusBit), EventTriggerBit(s.Run, index))) return false;
  }
  return true;
}

}  // namespace

TPhaseResult BuildAlarmGroups(GeneratorRun& run) {
  TFBProgram& p = run.Program;
  // Made before the system module is looked for, so the zone pass has its code block even when
  // there are no alarm groups.
  run.AlarmCodeBlock = AllocateOrRefuse(fbcai, false, nullptr, kAlarmCodeName, &p, nullptr, false);
  if (!run.AlarmCodeBlock) return TPhaseResult::EndRun;
  run.CodeAddress += kLabelCode;

  THardware_Module* system = HW_FindModuleByType(run.Hardware, mtSystemModule);
  TZarizeni* groups = system ? system->Groups[kAlarmGroupSlot].get() : nullptr;
  if (!groups) return TPhaseResult::Continue;

  const TAlarm_Setup defaults;
  const int64_t length = (run.AlarmSetup ? *run.AlarmSetup : defaults).Length;
  std::optional<uint32_t> sirenTime;
  // The range test comes before the multiplication and the cast, so neither can overflow. A length
  // outside it leaves sirenTime empty, which is reported below once, and only when a group with an
  // AG block needs it.
  if (length >= 0 && length <= kLongestAlarm) sirenTime = static_cast<uint32_t>(length * 1000);
  bool lengthReported = false;

  for (int i = 0; i < kGroupPoints; ++i) {
    TIOZarizeni& point = groups->Points[static_cast<std::size_t>(i)];
    if (point.Absent) continue;
    const TDATA_AG* record = point.Data.As<TDATA_AG>();
    if (!record) {
      run.Fail("Alarm group " + std::to_string(i + 1) + " (" + point.Caption +
               ") is left out: its point has no alarm-group data.");
      continue;
    }
    const int32_t key = AlarmGroupKey(i);
    const TUsedIO* ag = FindBlock(&p, fbAG, &key, "");
    // A present group without an AG block is passed over silently; only missing alarm-group data
    // is reported.
    if (!ag) continue;
    if (!sirenTime && !lengthReported) {
      run.Fail("The alarm length of " + std::to_string(length) + " s is outside 0 to " +
               std::to_string(kLongestAlarm) + " s, the siren's time in milliseconds.");
      lengthReported = true;
    }
    if (!ServeSlot(TSlot{run, *ag, i, point.Caption}, *record, sirenTime)) return TPhaseResult::EndRun;
  }
  return TPhaseResult::Continue;
}
