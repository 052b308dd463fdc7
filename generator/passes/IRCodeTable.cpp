/*
 * Packs the first three bytes of each infrared code into the run's table, in code order, and turns
 * an exception on the way into a failed run that still continues.
 */
#include "generator/passes/IRCodeTable.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "common/Crypt_function.h"
#include "platform/DebugOut.h"

namespace {

void FillTable(GeneratorRun& run) {
  const std::size_t count = std::min(run.IRCodes.size(), kIRCodeTableEntries);
  for (std::size_t n = 0; n < count; ++n) {
    const TIRCode* code = run.IRCodes[n].get();
    if (!code) throw std::runtime_error("infrared code " + std::to_string(n + 1) + " has no record");
    // A short or odd-length code is padded with ASCII zeros, as the controller expects.
    const std::string bytes = HexDecode(code->Code) + "000";
    // The three added characters leave enough to copy even when the code decodes to nothing. The
    // code at index 2 fills table bytes 6 to 8.
    std::copy_n(bytes.begin(), 3, run.IRCodeTable.begin() + static_cast<std::ptrdiff_t>(3 * n));
  }
}

}  // namespace

TPhaseResult BuildIRCodeTable(GeneratorRun& run) {
  try {
    FillTable(run);
  } catch (const std::exception& e) {
    DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::3141");
    run.Fail(std::string("The infrared code table could not be filled: ") + e.what());
  }
  return TPhaseResult::Continue;
}
