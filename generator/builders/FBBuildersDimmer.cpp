// The blocks behind an analog output: the dimmer DMR, or the DMR2 that an analog input drives; each
// with the ReRe that takes its output value to the point. Both pairs go into the tail table.
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"

using namespace fbparts;

namespace {

constexpr int kDMRBytes = 43;
constexpr int kDMR2Bytes = 29;
constexpr int kCopyBytes = 8;
// The output value fills the last four bytes of each block, so 39 + 4 gives the 43 bytes above and
// 25 + 4 the 29. Move an offset and its byte count together, or TypeHoldsBytes no longer covers
// the write.
constexpr int kDMROut = 39;
constexpr int kDMR2Out = 25;
constexpr float kDMR2Step = 0.1f;

}  // namespace

TUsedIO* MakeDMRBlock(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name) {
  if (!program || !group || !ref) return nullptr;
  TFBProgram& p = *program;
  const int32_t key = KeyOf(*ref);
  // A second request for the same key and name ends here, so it adds no second copy block and does
  // not write the settings again.
  if (TUsedIO* found = FindBlock(program, fbDMR, &key, name)) return found;
  if (!PointIndexOk(p, *ref)) return nullptr;
  // The result of PointOf is used without a null test, so the index check has to stay in front of
  // it.
  const TDataAO* record = PointOf(*group, *ref)->Data.As<TDataAO>();
  if (!record) {
    RefuseRun(p, "The dimmer of point " + std::to_string(key) + " has no analog-output settings");
    return nullptr;
  }
  // Both types are checked before either block is allocated, so a map that is too small leaves no
  // half-built pair.
  if (!TypeHoldsBytes(p, fbDMR, kDMRBytes) || !TypeHoldsBytes(p, fbReRe, kCopyBytes)) return nullptr;

  TUsedIO* dmr = AllocateOrRefuse(fbDMR, false, &key, name, program, HardMapPoint(p, *group, *ref), true);
  if (!dmr) return nullptr;
  TUsedIO* copy = AllocateOrRefuse(fbReRe, false, &key, name, program, nullptr, true);
  if (!copy) return nullptr;

  // Source first, destination second: the value leaves the block at byte 39 and lands in the
  // group's value for this point.
  WireCopy(p, *copy, BlockBytePointer(p, *dmr, kDMROut), GroupValuePointer(p, *group, ref->IO()));
  TBlockData data(*dmr, p.TypeDataSize(fbDMR));
  data.Real(2, record->MinLevel);
  data.Real(6, record->MaxLevel);
  // Five 32-bit times follow the two levels without a gap, from byte 10 to byte 29. Bytes 30 to 38
  // are not written here.
  data.U32(10, static_cast<uint32_t>(record->RampUpMs));
  data.U32(14, static_cast<uint32_t>(record->RampDownMs));
  data.U32(18, static_cast<uint32_t>(record->LevelChangeMs));
  data.U32(22, static_cast<uint32_t>(record->AutoOffMs));
  data.U32(26, static_cast<uint32_t>(record->DelayedOffMs));
  RecordInPoint(p, *group, ref, *dmr);
  return dmr;
}

TUsedIO* MakeDMR2Block(TFBProgram* program, TZarizeni* group, const TIOAddress* ref, const std::string& name) {
  if (!program || !group || !ref) return nullptr;
  TFBProgram& p = *program;
  const int32_t key = KeyOf(*ref);
  // The block is searched for and allocated by its key with no name, so a point has one DMR2
  // whatever name the caller passes. The name reaches only the copy block.
  if (TUsedIO* found = FindBlock(program, fbDMR2, &key, "")) return found;
  if (!PointIndexOk(p, *ref)) return nullptr;
  if (!TypeHoldsBytes(p, fbDMR2, kDMR2Bytes) || !TypeHoldsBytes(p, fbReRe, kCopyBytes)) return nullptr;

  TUsedIO* dmr2 = AllocateOrRefuse(fbDMR2, false, &key, "", program, HardMapPoint(p, *group, *ref), true);
  if (!dmr2) return nullptr;
  TUsedIO* copy = AllocateOrRefuse(fbReRe, false, &key, name, program, nullptr, true);
  if (!copy) return nullptr;

  WireCopy(p, *copy, BlockBytePointer(p, *dmr2, kDMR2Out), GroupValuePointer(p, *group, ref->IO()));
  TBlockData data(*dmr2, p.TypeDataSize(fbDMR2));
  // Unlike the DMR, this block takes nothing from the point's settings: it starts from one set bit
  // and a fixed step, which ends at byte 24, just before the output.
  data.Bit(4, 0, true);
  data.Real(21, kDMR2Step);
  RecordInPoint(p, *group, ref, *dmr2);
  return dmr2;
}
