/*
 * Fills the table from constants alone, so every call gives the same bytes.
 */
#include "generator/IOArchiveTable.h"

#include "generator/GeneratorRun.h"
#include "generator/ProgramImage.h"

namespace {
constexpr std::size_t kHeaderBytes = 17;
constexpr std::size_t kSlotBytes = 40;
constexpr std::size_t kSlots = 24;
}  // namespace

std::vector<uint8_t> MakeIOArchiveTable(GeneratorRun& /*run*/, const std::function<void(const std::string&)>& /*warn*/) {
  std::vector<uint8_t> table(kIOArchiveTableBytes, 0);
  table[0] = 1;
  // Slot 23 starts at 17 + 40 * 23 = 937, so the slots end at 977.
  for (std::size_t s = 0; s < kSlots; ++s)
    for (std::size_t i = 0; i < 4; ++i) table[kHeaderBytes + kSlotBytes * s + i] = 0xFF;
  return table;
}
