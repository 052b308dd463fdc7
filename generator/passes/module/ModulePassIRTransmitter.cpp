// An infrared transmitter point: its block reads the module's receiver image and drives its
// transmitter image.
#include "generator/passes/module/PointStepParts.h"

namespace {

constexpr int kReceiverSlot = 4;
constexpr int kTransmitterSlot = 5;
constexpr int kSendIRBytes = 8;

// The 255 asks for a byte pointer; a bit pointer would carry the bit's number there.
uint32_t ImagePointer(const TFBProgram& p, const TZarizeni& group) {
  return MakePointer(group.Area, static_cast<uint32_t>(group.Address), 255, &p.AreaMap);
}

}  // namespace

void IRTransmitterStep(GeneratorRun& run, const TPointVisit& visit) {
  const TZarizeni* receiver = visit.Module.Groups[kReceiverSlot].get();
  const TZarizeni* transmitter = visit.Module.Groups[kTransmitterSlot].get();
  // Both groups must exist and be in use. Otherwise the point gets no block, and the run records
  // no fault and goes on.
  if (!receiver || !transmitter || !receiver->Used || !transmitter->Used) return;
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  TUsedIO* block = FindOrAllocateKeyedBlock(p, fbsendIR, key, kSendIRBytes);
  if (!block) return;
  // The two pointers, at offsets 0 and 4, fill all eight data bytes.
  TBlockData data(*block, p.TypeDataSize(fbsendIR));
  data.U32(4, ImagePointer(p, *transmitter));
  data.U32(0, ImagePointer(p, *receiver));
}
