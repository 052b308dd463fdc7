#pragma once
// A block of the main table without a key, for the phases that build blocks from the project's
// automation functions: the map must give the type the bytes the phase writes, and a refusal ends
// the run (RunRefused).
#include <string>

#include "generator/BlockData.h"
#include "generator/BuildRefusal.h"
#include "generator/Plc_program.h"

inline TUsedIO* AllocatePlainBlock(TFBProgram& program, int type, bool retentive, const std::string& name,
                                   int bytes) {
  if (!TypeHoldsBytes(program, type, bytes)) return nullptr;
  return AllocateOrRefuse(type, retentive, nullptr, name, &program, nullptr, false);
}
