// The blocks that serve a whole module: the room control module's display and thermostat block and
// the keyboard's block. A module ID met twice finds its block again and writes it anew.
#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/builders/PlainBlock.h"
#include "model/HardwareServices.h"

namespace {

// Stands for both group and point in the key. Group slots run from 0 to 9, so a module's key
// cannot match that of one of its points.
constexpr uint8_t kModuleLevel = 0xFF;
constexpr int kPTVBytes = 41;
constexpr int kZUM2Bytes = 9;
constexpr int kDisplayGroup = 5;
// The byte right after the ten pointer words at 0 to 39, and the last of the block's 41.
constexpr int kDisplayByte = 40;
constexpr int kOptions = 8;

// Pointer to slot's data in area; none (left as it is) when the module has no group there.
bool GroupPointer(const GeneratorRun& run, const THardware_Module& module, int slot, int area, uint32_t* pointer) {
  const TZarizeni* group = module.Groups[static_cast<std::size_t>(slot)].get();
  if (!group) return false;
  *pointer = MakePointer(area, static_cast<uint32_t>(group->Address), 255, &run.Program.AreaMap);
  return true;
}

void WriteGroupWord(const GeneratorRun& run, TBlockData& data, int offset, const THardware_Module& module, int slot,
                    int area) {
  uint32_t pointer = 0;
  // With no group in the slot, the word keeps what it already holds.
  if (GroupPointer(run, module, slot, area, &pointer)) data.U32(offset, pointer);
}

void WriteThermometerWord(GeneratorRun& run, TBlockData& data, int offset, TIOAddress ref) {
  if (ref.IsNone()) return;
  const TZarizeni* group = HW_FindGroup(run.Hardware, &ref, true);
  if (!group) return;
  // Each point takes four bytes, so point 3 of a group at address 100 is read at 112.
  const auto address = static_cast<uint32_t>(group->Address) + 4u * ref.IO();
  data.U32(offset, MakePointer(paX, address, 255, &run.Program.AreaMap));
}

void RoomControlBlock(GeneratorRun& run, THardware_Module& module, int32_t key) {
  TUsedIO* block = FindOrAllocateKeyedBlock(run.Program, fbPTV_Bas, key, kPTVBytes);
  if (!block) return;
  // Moves the display group onto the block's own byte: a block at register 500 puts it at 540.
  // This runs before the module's points are visited, so their steps see the new address.
  if (TZarizeni* display = module.Groups[kDisplayGroup].get()) display->Address = block->RegisterAddress() + kDisplayByte;
  TBlockData data(*block, run.Program.TypeDataSize(fbPTV_Bas));
  // The fill must come first, as the writes below replace only the words that have a source. A
  // missing group or thermometer leaves its word all ones, as do words 20 to 36. A block found
  // again also loses its old pointers here.
  for (int w = 0; w < 10; ++w) data.U32(4 * w, 0xFFFFFFFFu);
  data.Byte(kDisplayByte, 1);
  WriteGroupWord(run, data, 0, module, 0, paX);
  WriteGroupWord(run, data, 4, module, 1, paY);
  WriteGroupWord(run, data, 8, module, 6, paX);
  if (const THWDataPTV* hw = module.HWData.As<THWDataPTV>()) {
    WriteThermometerWord(run, data, 12, hw->InternalThermo);
    WriteThermometerWord(run, data, 16, hw->ExternalThermo);
  }
}

void KeyboardBlock(GeneratorRun& run, THardware_Module& module, int32_t key) {
  TUsedIO* block = FindOrAllocateKeyedBlock(run.Program, fbZUM2, key, kZUM2Bytes);
  if (!block) return;
  // This type takes its output group from slot 2 instead of 1 and has bit 6 of the options set.
  const bool withReader = module.TypeCode == 3111;
  TBlockData data(*block, run.Program.TypeDataSize(fbZUM2));
  WriteGroupWord(run, data, 0, module, 0, paX);
  WriteGroupWord(run, data, 4, module, withReader ? 2 : 1, paY);
  // These values hold when the module carries no keyboard data: alarm use off, the other three on.
  bool options[4] = {false, true, true, true};
  if (const THWData_ZUM2* hw = module.HWData.As<THWData_ZUM2>())
    options[0] = hw->UseAlarm, options[1] = hw->UseHeat, options[2] = hw->BeepOnKeyPress, options[3] = hw->AutoLogOut;
  // Bits are cleared as well as set, so a block found again keeps no old option. Bits 4, 5 and 7
  // are not touched.
  for (int bit = 0; bit < 4; ++bit) data.Bit(kOptions, bit, options[bit]);
  data.Bit(kOptions, 6, withReader);
}

}  // namespace

void BuildModuleLevelBlocks(GeneratorRun& run, THardware_Module& module) {
  const int32_t key = TIOAddress::Make(module.ModuleID, kModuleLevel, kModuleLevel).FileValue();
  switch (module.TypeCode) {
    case 3157:
    case 3209: RoomControlBlock(run, module, key); break;
    case 3111:
    case 3112: KeyboardBlock(run, module, key); break;
    default: break;
  }
}
