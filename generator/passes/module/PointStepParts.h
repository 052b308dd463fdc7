#pragma once
// What the event-wiring steps share: whether an event has anything to run, the names of trigger
// copies, and the copy blocks that fire an event from a block's output bit.
#include <cstdint>
#include <string>

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/builders/FBBuilderParts.h"
#include "generator/program/Fcecompiler.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/builders/PlainBlock.h"

namespace stepparts {

// Instruction operations (TInstrukce::Op) as the compile encodes them, and the operand flags.
enum : int32_t {
  opLD = 1,
  opWR = 2,
  opPUT = 3,
  opLET = 4,
  opOR = 8,
  opXOR = 9,
  opAND = 10,
  opEQ = 11,
  opSET = 12,
  opRES = 13,
  opLTF = 14,
  opGTF = 15
};
constexpr int32_t kImmediate = kOperandImmediate;
constexpr int32_t kComplemented = kOperandComplement;
constexpr int32_t kBit = kOperandBitAddress;
constexpr int32_t kAccumulator = kOperandAccumulator;
constexpr uint32_t kInstruction = 4;
constexpr int kCopyBytes = 8;

inline const TMasterEventList* RunEvent(const GeneratorRun& run, int index) {
  if (index < 0 || !run.Events || static_cast<std::size_t>(index) >= run.Events->size()) return nullptr;
  return (*run.Events)[static_cast<std::size_t>(index)].get();
}

// An empty GUID names no event.
inline int FindEvent(GeneratorRun& run, const std::string& guid) {
  return guid.empty() ? -1 : LookUpRunEvent(run, guid);
}

// The event runs an action or is written to the controller's log.
inline bool EventFires(const GeneratorRun& run, int index) {
  const TMasterEventList* ev = RunEvent(run, index);
  return ev && (!ev->Actions.empty() || ev->LogEvent);
}

inline std::string GuidOf(const GeneratorRun& run, int index) {
  const TMasterEventList* ev = RunEvent(run, index);
  return ev ? ev->GUID : std::string();
}

// "<FullAddress> IM.ACT to <GUID>" and its kin.
inline std::string TriggerName(const TPointVisit& visit, const char* text, const std::string& guid) {
  return std::to_string(visit.Address.FileValue()) + text + guid;
}

// A builder given all its arguments returns none only when it refused; this makes sure the run
// then ends, whatever the builder recorded.
inline bool Got(GeneratorRun& run, const TUsedIO* block, const std::string& what) {
  if (block) return true;
  RefuseRun(run.Program, "The " + what + " could not be made");
  return false;
}

// A BoBo or SET from one bit to another; false when it was refused.
inline bool WireBits(GeneratorRun& run, int type, const std::string& name, uint32_t from, uint32_t to) {
  TFBProgram& p = run.Program;
  TUsedIO* copy = AllocatePlainBlock(p, type, false, name, kCopyBytes);
  if (!copy) return false;
  fbparts::WireCopy(p, *copy, from, to);
  return true;
}

inline void Emit(GeneratorRun& run, TInstrukceList& list, int32_t op, int32_t kind, uint32_t operand) {
  AppendCode(run, list, {.Op = op, .Kind = kind, .Operand = static_cast<int32_t>(operand)}, kInstruction);
}

}  // namespace stepparts
