#include "generator/passes/alarm/AlarmZones.h"

#include <string>
#include <vector>

#include "generator/passes/alarm/AlarmGroups.h"
#include "generator/program/BlockData.h"
#include "generator/program/BlockFields.h"
#include "generator/builders/FBBuilderParts.h"
#include "generator/program/BuildRefusal.h"
#include "generator/builders/PlainBlock.h"
#include "generator/passes/module/PointStepParts.h"
#include "model/HardwareServices.h"
#include "platform/CodePage.h"

using namespace stepparts;

namespace {

constexpr int32_t kBitComplemented = kBit | kComplemented;
constexpr int kAlarmGroups = 16;
constexpr int kLogBytes = 5;

// The bit of the AG's command byte a zone of the type sets; an unknown type acts at once.
int TriggerBit(int32_t zoneType) {
  constexpr int kBits[] = {0, 4, 5, 6};
  return zoneType >= 0 && zoneType < 4 ? kBits[zoneType] : 0;
}

std::string ZoneText(const GeneratorRun& run, const TIOAddress& ref) {
  return GetHardwarePopis(run.Hardware, &ref, "[MO] ~ [UN] ~ [IO]", "");
}

// The zone's input is usable: a present point of a used binary-input group. A zone whose group is
// missing, unused or of another kind is not one and is passed over; a point the group cannot have
// is reported.
const TDataDI* ZoneInput(GeneratorRun& run, std::size_t z, const TIOAddress& ref, TZarizeni** group) {
  const auto found = HW_FindUsedPointRecord<TDataDI>(run.Hardware, &ref);
  if (found.GroupMissing || found.Group->Kind != ikDI) return nullptr;
  if (!found) {
    run.Fail("Alarm zone " + std::to_string(z + 1) + " (" +
             GetHardwarePopis(run.Hardware, &ref, "[MO] ~ [UN] ~ [IO]", std::to_string(ref.FileValue())) +
             ") is left out: " + found.Reason);
    return nullptr;
  }
  *group = found.Group;
  return found.Record;
}

// The AG blocks of the groups 0-15 the zone belongs to, in ascending order.
std::vector<const TUsedIO*> ZoneGroups(const GeneratorRun& run, uint32_t groups) {
  std::vector<const TUsedIO*> found;
  for (int g = 0; g < kAlarmGroups; ++g) {
    if (!((groups >> g) & 1u)) continue;
    const int32_t key = AlarmGroupKey(g);
    if (const TUsedIO* ag = FindBlock(&run.Program, fbAG, &key, "")) found.push_back(ag);
  }
  return found;
}

}  // namespace

TPhaseResult BuildAlarmZones(GeneratorRun& run) {
  if (!run.AlarmZones) return TPhaseResult::Continue;
  TFBProgram& p = run.Program;
  if (!run.AlarmCodeBlock) {
    RefuseRun(p, "The alarm zones have no alarm code block to go into");
    return TPhaseResult::EndRun;
  }
  TUsedIO& code = *run.AlarmCodeBlock;
  for (std::size_t z = 0; z < run.AlarmZones->size(); ++z) {
    const TAlarm_Zona* zone = (*run.AlarmZones)[z].get();
    if (!zone) continue;
    const TIOAddress ref = TIOAddress::FromFileValue(zone->ZoneIO);
    TZarizeni* group = nullptr;
    const TDataDI* input = ZoneInput(run, z, ref, &group);
    if (!input || !input->Active) continue;
    // A zone none of whose groups has a block would log whatever result stands before its AND.
    const std::vector<const TUsedIO*> groups = ZoneGroups(run, zone->AlarmGroups);
    if (groups.empty()) {
      run.ConfigLogLine(Utf8ToAnsi("[W] Alarm area is not included to alarm groups : " + ZoneText(run, ref)).Text +
                        "\n");
      continue;
    }

    TUsedIO* log = AllocatePlainBlock(p, fbHWLAr, false, "HwLAr", kLogBytes);
    if (!log) return TPhaseResult::EndRun;
    TBlockData(*log, p.TypeDataSize(fbHWLAr)).U32(1, ref.FullAddress);

    const uint32_t address = static_cast<uint32_t>(group->Address);
    const uint32_t inputBit = fbparts::GroupBitPointer(p, *group, ref.IO());
    const uint32_t loopBit = MakePointer(group->Area, address + (group->InputSize == 3 ? 2 : 1), ref.IO(), &p.AreaMap);
    const int32_t mode = input->Negated ? kBitComplemented : kBit;
    const bool balanced = input->Balanced && input->CanBalance;
    const int trigger = TriggerBit(zone->ZoneType);
    bool termBuilt = false;
    for (const TUsedIO* ag : groups) {
      Emit(run, code.Code1, opLD, kBit, BlockBitPointer(p, *ag, agfield::kStatus, 1));
      Emit(run, code.Code1, opAND, kBitComplemented, BlockBitPointer(p, *ag, agfield::kStatus, 0));
      // The size counts the joining OR also for the first group, which has none.
      if (termBuilt)
        Emit(run, code.Code1, opOR, kAccumulator, 0);
      else
        run.CodeAddress += kInstruction;
      termBuilt = true;
      Emit(run, code.Code2, opLD, mode, inputBit);
      if (balanced) Emit(run, code.Code2, opOR, kBit, loopBit);
      Emit(run, code.Code2, opSET, kBit, BlockBitPointer(p, *ag, agfield::kCommand, trigger));
    }
    Emit(run, code.Code1, opAND, mode, inputBit);
    Emit(run, code.Code1, opWR, kBit, BlockBitPointer(p, *log, 0, 0));
  }
  return TPhaseResult::Continue;
}
