#pragma once
// The controller's infrared code table: entry n holds the first three bytes of the n-th code.
#include "generator/run/GeneratorRunState.h"

inline constexpr std::size_t kIRCodeTableEntries = 128;

// A fault while filling the table is reported and makes the run false; the entries written before it
// stay. The run goes on either way.
TPhaseResult BuildIRCodeTable(GeneratorRun& run);
