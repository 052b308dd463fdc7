/*
 * Works on the infrared and voice records by linear passes over their own lists, keeping no state
 * elsewhere.
 */
#include "model/HardwareData.h"

#include <bitset>

int TDataIRin::AssignCodeEvent(const std::string& codeID, const std::string& event) {
  // An empty code would match a free slot, which is marked by its empty CodeID.
  if (codeID.empty()) return -1;
  int freeSlot = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (Slots[i].CodeID == codeID) {
      Slots[i].Event = event;
      return i;
    }
    // Only remembered here, since a later slot may still hold the code.
    if (freeSlot < 0 && Slots[i].CodeID.empty()) freeSlot = i;
  }
  if (freeSlot < 0) return -1;
  Slots[freeSlot].CodeID = codeID;
  Slots[freeSlot].Event = event;
  return freeSlot;
}

TDataVOICE::TDataVOICE(const TDataVOICE& other)
    : Messages(other.Messages), Language(other.Language), Threshold(other.Threshold), QualityInv(other.QualityInv) {
  Commands.reserve(other.Commands.size());
  for (const auto& c : other.Commands) Commands.push_back(c ? std::make_unique<TVoiceCommand>(*c) : nullptr);
}

int32_t TDataVOICE::NextMessageNumber() const {
  std::bitset<256> used;
  // Messages numbered 256, 257 and 3 mark 0, 1 and 3, so the result is 258.
  for (const auto& m : Messages) used.set(static_cast<uint32_t>(m.Number) & 0xFF);
  for (int i = 0; i < 256; ++i)
    if (!used.test(i)) return 256 + i;
  return -1;
}
