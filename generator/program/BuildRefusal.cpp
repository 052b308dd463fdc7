/*
 * Turns a failed block allocation, or a block type with too little data, into a readable sentence
 * kept in the program's Refusal. AllocateOrRefuse and TypeHoldsBytes both report through RefuseRun
 * and name the type with TypeText, which trims the table's padding.
 */
#include "generator/program/BuildRefusal.h"

#include <utility>

#include "generator/program/FBTypeTable.h"

namespace {

std::string TypeText(int type) {
  std::string name = FBTypeName(type);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.empty() ? "type " + std::to_string(type) : name;
}

}  // namespace

void RefuseRun(TFBProgram& program, std::string message) {
  // An empty message becomes "refused", because RunRefused takes an empty Refusal to mean that the
  // run goes on.
  if (program.Refusal.empty()) program.Refusal = message.empty() ? "refused" : std::move(message);
}

TUsedIO* AllocateOrRefuse(int type, bool retentive, const int32_t* ioAddress, const std::string& name,
                          TFBProgram* program, TIOZarizeni* point, bool tail) {
  TUsedIO* block = AllocateBlock(type, retentive, ioAddress, name, program, point, tail);
  if (!block && program) {
    std::string message = "No room for the " + TypeText(type) + " block";
    if (!name.empty()) message += " \"" + name + "\"";
    // NumFB and TailFBCount share one limit: 90 and 10 against a MaxFB of 100 mean a full table.
    // Below the limit the data space is named instead.
    message += (static_cast<uint32_t>(program->NumFB) + program->TailFBCount >= static_cast<uint16_t>(program->MaxFB))
                   ? ": the block table is full"
                   : std::string(": the ") + (retentive ? "retentive" : "non-retentive") + " data space is full";
    RefuseRun(*program, std::move(message));
  }
  return block;
}

bool TypeHoldsBytes(TFBProgram& program, int type, int bytes) {
  const int size = program.TypeDataSize(type);
  if (size >= bytes) return true;
  RefuseRun(program, "The controller map gives the " + TypeText(type) + " block " + std::to_string(size) +
                         " data bytes; it needs " + std::to_string(bytes));
  return false;
}
