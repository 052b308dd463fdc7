// The input blocks: a binary input's IM and a thermometer's THM, each behind the copy block that
// brings its value in from the process image.
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"

using namespace fbparts;

namespace {

constexpr int kIMBytes = 2;
constexpr int kTHMBytes = 20;
constexpr int kCopyBytes = 8;

}  // namespace

TUsedIO* MakeIMBlock(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name,
                     const std::string& comment, int bit) {
  if (!program || !group || !ref) return nullptr;
  TFBProgram& p = *program;
  const int32_t key = KeyOf(*ref);
  if (TUsedIO* found = FindBlock(program, fbIM, &key, name)) return found;
  // Bits 0 to 127 name a bit of the group directly, and -1 stands for the point's own index.
  // Anything else ends in a refusal.
  if (bit < -1 || bit > 127) {
    RefuseRun(p, "The input block \"" + name + "\" asks for bit " + std::to_string(bit) + "; bits 0-127 exist");
    return nullptr;
  }
  // The point's index is checked only when it picks the bit; with an explicit bit the wiring does
  // not use it.
  if (bit == -1 && !PointIndexOk(p, *ref)) return nullptr;
  if (!TypeHoldsBytes(p, fbBoBo, kCopyBytes) || !TypeHoldsBytes(p, fbIM, kIMBytes)) return nullptr;

  // The copy is allocated before the block it feeds, the reverse of the output builders, where the
  // block comes first and its copy second.
  TUsedIO* copy = AllocateOrRefuse(fbBoBo, false, &key, name, program, nullptr, false);
  if (!copy) return nullptr;
  TUsedIO* im = AllocateOrRefuse(fbIM, false, &key, name, program, nullptr, false);
  if (!im) return nullptr;

  // Source first, destination second: the group's bit goes to bit 0 of the block's byte 0. The
  // settings below therefore stay in byte 1.
  WireCopy(p, *copy, GroupBitPointer(p, *group, bit == -1 ? ref->IO() : bit), BlockBitPointer(p, *im, 0, 0));
  TBlockData data(*im, p.TypeDataSize(fbIM));
  data.Bit(1, 0, true);
  data.Bit(1, 2, false);
  copy->Comment = comment;
  im->Comment = comment;
  // Only a group of kind ikDI gets the block recorded in its point; for other kinds the block
  // merely reads one of the group's bits.
  if (group->Kind == ikDI) RecordInPoint(p, *group, ref, *im);
  return im;
}

TUsedIO* MakeTHMBlock(TFBProgram* program, TZarizeni* group, const TDataTeplomer* record, const TIOAddress* ref,
                      const std::string& name, const std::string& comment) {
  if (!program || !group) return nullptr;
  TFBProgram& p = *program;
  // Without a point the -1 is never passed on: keyPtr is null, and the block is searched for and
  // allocated by its name alone.
  const int32_t key = ref ? KeyOf(*ref) : -1;
  const int32_t* keyPtr = ref ? &key : nullptr;
  if (TUsedIO* found = FindBlock(program, fbTHM, keyPtr, name)) return found;
  if (ref && !PointIndexOk(p, *ref)) return nullptr;
  if (!TypeHoldsBytes(p, fbReRe, kCopyBytes) || !TypeHoldsBytes(p, fbTHM, kTHMBytes)) return nullptr;

  TUsedIO* copy = AllocateOrRefuse(fbReRe, false, keyPtr, name, program, nullptr, false);
  if (!copy) return nullptr;
  TUsedIO* thm = AllocateOrRefuse(fbTHM, false, keyPtr, name, program, nullptr, false);
  if (!thm) return nullptr;

  // Without a point the group's value 0 is read. The copy fills bytes 0 to 3 of the block, so the
  // settings start at byte 4.
  WireCopy(p, *copy, GroupValuePointer(p, *group, ref ? ref->IO() : 0), BlockBytePointer(p, *thm, 0));
  // The settings are optional: without a record, bytes 4 to 19 keep what the allocation put there.
  if (record) {
    TBlockData data(*thm, p.TypeDataSize(fbTHM));
    data.Real(4, record->HighTemp);
    data.Real(8, record->LowTemp);
    data.Real(12, record->Hysteresis);
    data.Real(16, 0.0f);
  }
  thm->Comment = comment;
  RecordInPoint(p, *group, ref, *thm);
  return thm;
}
