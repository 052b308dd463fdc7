#pragma once
// What the point builders share: the key of a reference, the point it names, where the point lies in
// the process image, and the copy block that ties a block to it.
#include <cstdint>
#include <string>

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/program/Plc_program.h"
#include "model/Hardware.h"
#include "model/IOTypes.h"

namespace fbparts {

inline int32_t KeyOf(const TIOAddress& ref) { return ref.FileValue(); }

// Null when the reference's IO is no point of a group.
inline TIOZarizeni* PointOf(TZarizeni& group, const TIOAddress& ref) {
  return ref.IO() < kGroupPoints ? &group.Points[ref.IO()] : nullptr;
}

// A builder wires the point's own bit or value only for IO 0-63; anything else is a damaged
// reference and ends the run before a block is made.
inline bool PointIndexOk(TFBProgram& program, const TIOAddress& ref) {
  if (ref.IO() < kGroupPoints) return true;
  RefuseRun(program, "The reference " + std::to_string(ref.FileValue()) + " names point " +
                         std::to_string(ref.IO()) + " of a group of 64");
  return false;
}

// Bit n counted from the group address, in the group's area.
inline uint32_t GroupBitPointer(const TFBProgram& program, const TZarizeni& group, int n) {
  return MakePointer(group.Area, static_cast<uint32_t>(group.Address), n, &program.AreaMap);
}

// The 4-byte value of point n of the group.
inline uint32_t GroupValuePointer(const TFBProgram& program, const TZarizeni& group, int n) {
  return MakePointer(group.Area, static_cast<uint32_t>(group.Address) + 4u * static_cast<uint32_t>(n), 255,
                     &program.AreaMap);
}

// The point the allocator may place a switch, dimmer or analog drive on again: only in a build run
// under the hard map, and never for a temporary group.
inline TIOZarizeni* HardMapPoint(const TFBProgram& program, TZarizeni& group, const TIOAddress& ref) {
  if (!program.BuildRun || !program.UseHardMap || group.Kind == ikNone) return nullptr;
  return PointOf(group, ref);
}

// In a build run the point remembers the block that serves it.
inline void RecordInPoint(const TFBProgram& program, TZarizeni& group, const TIOAddress* ref, const TUsedIO& block) {
  if (!program.BuildRun || !ref) return;
  if (TIOZarizeni* point = PointOf(group, *ref)) {
    point->FBType = block.FBType;
    point->FBAddress = block.RegisterAddress();
  }
}

// pin and pout of a BoBo or BOBON; source and target of a ReRe.
inline void WireCopy(const TFBProgram& program, const TUsedIO& copy, uint32_t from, uint32_t to) {
  TBlockData data(copy, program.TypeDataSize(copy.FBType));
  data.U32(0, from);
  data.U32(4, to);
}

}  // namespace fbparts
