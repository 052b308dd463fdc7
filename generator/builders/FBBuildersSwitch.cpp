// A switched output's SA, with the copy block that takes its state out to the output bit. Both go
// into the tail table.
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"

using namespace fbparts;

namespace {

constexpr int kSABytes = 11;
constexpr int kCopyBytes = 8;
constexpr uint32_t kDefaultTimeMs = 5000;

// A missing point, or one whose data is not TDataDO, counts as not negated.
bool NegatedOutput(TZarizeni& group, const TIOAddress& ref) {
  const TIOZarizeni* point = PointOf(group, ref);
  const TDataDO* record = point ? point->Data.As<TDataDO>() : nullptr;
  return record && record->Negated;
}

}  // namespace

TUsedIO* MakeSABlock(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name,
                     bool inverted) {
  if (!program || !group || !ref) return nullptr;
  TFBProgram& p = *program;
  const int32_t key = KeyOf(*ref);
  // The inverted argument takes no part in the search, so the first request for a key and name
  // decides which copy type is used.
  if (TUsedIO* found = FindBlock(program, fbSA, &key, name)) return found;
  if (!PointIndexOk(p, *ref)) return nullptr;
  // Two independent choices shape the output: inverted picks the type of the copy block here,
  // while the point's own Negated setting picks the bit the copy reads, 10.1 instead of 10.0.
  // Either can apply without the other.
  const int copyType = inverted ? fbBOBON : fbBoBo;
  if (!TypeHoldsBytes(p, fbSA, kSABytes) || !TypeHoldsBytes(p, copyType, kCopyBytes)) return nullptr;

  // The SA is allocated ahead of the copy that reads it, and only the SA is given the point's hard
  // map entry.
  TUsedIO* sa = AllocateOrRefuse(fbSA, false, &key, name, program, HardMapPoint(p, *group, *ref), true);
  if (!sa) return nullptr;
  TUsedIO* copy = AllocateOrRefuse(copyType, false, &key, name, program, nullptr, true);
  if (!copy) return nullptr;

  WireCopy(p, *copy, BlockBitPointer(p, *sa, 10, NegatedOutput(*group, *ref) ? 1 : 0),
           GroupBitPointer(p, *group, ref->IO()));
  TBlockData data(*sa, p.TypeDataSize(fbSA));
  // Both times start at the same default, in bytes 1 to 4 and 5 to 8, clear of the state bits in
  // byte 10.
  data.U32(1, kDefaultTimeMs);
  data.U32(5, kDefaultTimeMs);
  RecordInPoint(p, *group, ref, *sa);
  return sa;
}
