// An infrared receiver point: its block, and for every code the point pairs with an event the four
// instructions of the run's one IR-code event block that fire the event when the code arrives.
#include <algorithm>

#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int kLedSlot = 1;
constexpr int kRecIRBytes = 25;
constexpr int kCodeBits = 9;
constexpr int kReceived = 8;
constexpr std::size_t kCodedEntries = 128;
constexpr uint32_t kLabelCode = 6;

// The run's IR-code event block, made at the first code that matches; null when refused.
TUsedIO* IRCodeEventBlock(GeneratorRun& run) {
  TFBProgram& p = run.Program;
  if (TUsedIO* found = FindBlock(&p, fbcai, nullptr, kIRCodeEventsName)) return found;
  TUsedIO* block = AllocateOrRefuse(fbcai, false, nullptr, kIRCodeEventsName, &p, nullptr, false);
  if (block) run.CodeAddress += kLabelCode;
  return block;
}

}  // namespace

void IRReceiverStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataIRin* record = visit.Point.Data.As<TDataIRin>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of an infrared receiver");
    return;
  }
  const TZarizeni* leds = visit.Module.Groups[kLedSlot].get();
  if (!leds) {
    PointInputFault(run, visit, "its module has no group 1 for the receiver's indicator");
    return;
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  TUsedIO* receiver = FindOrAllocateKeyedBlock(p, fbrecIR, key, kRecIRBytes);
  if (!receiver) return;
  TBlockData data(*receiver, p.TypeDataSize(fbrecIR));
  data.U32(0, MakePointer(visit.Group.Area, static_cast<uint32_t>(visit.Group.Address), 255, &p.AreaMap));
  data.U32(4, MakePointer(leds->Area, static_cast<uint32_t>(leds->Address), 0, &p.AreaMap));

  const std::size_t coded = std::min(run.IRCodes.size(), kCodedEntries);
  for (const TIRinSlot& slot : record->Slots) {
    const int event = FindEvent(run, slot.Event);
    if (event < 0) continue;
    MarkRunEvent(run, event);
    for (std::size_t j = 0; j < coded; ++j) {
      if (!run.IRCodes[j] || run.IRCodes[j]->ID != slot.CodeID) continue;
      TUsedIO* events = IRCodeEventBlock(run);
      if (!events) return;
      const uint32_t bit = EventTriggerBit(run, event);
      Emit(run, events->Code1, opLD, kBit, BlockBitPointer(p, *receiver, kCodeBits, static_cast<int>(j)));
      Emit(run, events->Code1, opOR, kBit, bit);
      Emit(run, events->Code1, opWR, kBit, bit);
      Emit(run, events->Code1, opWR, kBit, BlockBitPointer(p, *receiver, kReceived, 0));
      break;
    }
  }
}
