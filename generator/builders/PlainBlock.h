#pragma once
// Blocks of the main table for the phases that build them from the project: the map must give the
// type the bytes the phase writes, and a refusal ends the run (RunRefused).
#include <string>

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/program/Plc_program.h"

inline TUsedIO* AllocatePlainBlock(TFBProgram& program, int type, bool retentive, const std::string& name,
                                   int bytes) {
  if (!TypeHoldsBytes(program, type, bytes)) return nullptr;
  return AllocateOrRefuse(type, retentive, nullptr, name, &program, nullptr, false);
}

// The block already made for the key, else a new one.
inline TUsedIO* FindOrAllocateKeyedBlock(TFBProgram& program, int type, int32_t key, int bytes) {
  if (TUsedIO* found = FindBlock(&program, type, &key, "")) return found;
  if (!TypeHoldsBytes(program, type, bytes)) return nullptr;
  return AllocateOrRefuse(type, false, &key, "", &program, nullptr, false);
}
