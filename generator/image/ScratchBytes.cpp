/*
 * Extends a list of booked register addresses one byte at a time until it has the wanted length,
 * taking free bytes from the hard map above the used non-retentive data. The run-level function
 * passes the run's own count and list and turns a refusal into the end of the run.
 */
#include "generator/image/ScratchBytes.h"

#include <algorithm>
#include <string>

#include "generator/program/BuildRefusal.h"

bool BookScratchBytes(TFBProgram& program, uint16_t count, std::vector<uint32_t>& bytes) {
  if (bytes.size() >= count) return true;
  const auto start = static_cast<uint32_t>(program.IndxDataSpaceNoREM);
  const auto end = std::min<uint32_t>(start + static_cast<uint32_t>(program.LenDataSpaceNoREM), kHardMapSize);
  uint32_t next = start + program.ui_PTR_NoREM;
  // A later call goes on behind the last byte booked, so the addresses keep rising: with a start
  // of 100, a pointer of 20 and a last byte of 130, the search begins at 131 instead of 120.
  if (!bytes.empty()) next = std::max(next, bytes.back() + 1);
  while (bytes.size() < count) {
    uint32_t found = 0;
    // The size test has to come first, because FindFreeBytes is given the bare map pointer. At
    // 0xFFFF the used-space counter is not raised any further.
    if (program.HardMap.size() < kHardMapSize || next >= end ||
        !FindFreeBytes(program.HardMap.data(), next, end, 1, &found) || program.ui_PTR_NoREM == 0xFFFF) {
      RefuseRun(program, "The controller's non-retentive data space has no free byte left for the direct control's " +
                             std::to_string(count) + " scratch bytes.");
      return false;
    }
    program.HardMap[found] = 0xFF;
    ++program.ui_PTR_NoREM;
    bytes.push_back(found);
    next = found + 1;
  }
  return true;
}

TPhaseResult BookRunScratchBytes(GeneratorRun& run) {
  return BookScratchBytes(run.Program, run.DirectControlBytes, run.ScratchBytes) ? TPhaseResult::Continue
                                                                                  : TPhaseResult::EndRun;
}
