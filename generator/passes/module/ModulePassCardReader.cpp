// A card-reader point: its block between the reader's input data and its LED and beeper outputs,
// and the copy that fires the read event when a card of sufficient level is read.
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int kOutputSlot = 2;
// The flags byte at 12 is the last one used, hence 13 bytes.
constexpr int kCardBytes = 13;
constexpr uint8_t kParam = 5;
constexpr int kEventFlags = 12;

}  // namespace

void CardReaderStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataCARD* record = visit.Point.Data.As<TDataCARD>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of a card reader");
    return;
  }
  const int read = FindEvent(run, record->LevelEvent);
  const int second = FindEvent(run, record->Event2);
  // One event found is enough for the block to be built; with neither, the reader gets nothing.
  if (read < 0 && second < 0) return;
  // The LEDs and the beeper belong to another group of the same module, so that group must exist
  // before a block is allocated.
  const TZarizeni* outputs = visit.Module.Groups[kOutputSlot].get();
  if (!outputs) {
    PointInputFault(run, visit, "its module has no group 2 for the reader's LEDs and beeper");
    return;
  }
  TFBProgram& p = run.Program;
  if (!TypeHoldsBytes(p, fbCARD, kCardBytes)) return;
  const int32_t key = visit.Address.FileValue();
  TUsedIO* card = AllocateOrRefuse(fbCARD, false, &key, "", &p, nullptr, false);
  if (!card) return;
  TBlockData data(*card, p.TypeDataSize(fbCARD));
  // The reader's data is read from X and its outputs are written to Y, both addressed from the
  // start of their group.
  data.U32(0, MakePointer(paX, static_cast<uint32_t>(visit.Group.Address), 255, &p.AreaMap));
  data.U32(4, MakePointer(paY, static_cast<uint32_t>(outputs->Address), 255, &p.AreaMap));
  data.Byte(8, record->Level);
  // One bit per option: a reader with Beep and Impulse set gets 1 + 4 = 5.
  data.Byte(9, static_cast<uint8_t>((record->Beep ? 1 : 0) | (record->LedOnRead ? 2 : 0) |
                                    (record->Impulse ? 4 : 0) | (record->LoginUser ? 8 : 0)));
  data.Byte(10, kParam);
  data.Byte(11, static_cast<uint8_t>(record->LevelCondition));
  // The block is complete by now; without a read event there is no copy to wire.
  if (read < 0) return;
  MarkRunEvent(run, read);
  WireBits(run, fbBoBo, TriggerName(visit, " CARD OK to ", GuidOf(run, read)),
           BlockBitPointer(p, *card, kEventFlags, 0), EventTriggerBit(run, read));
}
