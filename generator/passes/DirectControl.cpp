// Push-buttons that act on their own module's outputs, and the end code of the heating outputs.
#include "generator/passes/DirectControl.h"

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/builders/FBBuilders.h"
#include "generator/builders/PlainBlock.h"

namespace {

constexpr int kLabelBytes = 6;
constexpr int kInstructionBytes = 4;
constexpr int kBitAddress = 0x400;

// Input and Output are indexes into the module's Groups. Dimmer selects a dimmer block for the
// output point in place of switching code.
struct TDirectModule {
  bool Dimmer;
  int Input;
  int Output;
};

// A type code that is not listed gets no direct control. Type 3101 has its push-buttons in group 1
// and its outputs in group 2; the other listed types use groups 0 and 1.
std::optional<TDirectModule> DirectModuleOf(int32_t typeCode) {
  switch (typeCode) {
    case 3101: return TDirectModule{true, 1, 2};
    case 3114: return TDirectModule{true, 0, 1};
    case 3151:
    case 3119:
    case 3120:
    case 3121:
    case 3122: return TDirectModule{false, 0, 1};
    default: return std::nullopt;
  }
}

TInstrukce Instruction(int op, uint32_t pointer) {
  return TInstrukce{.Op = op, .Kind = kBitAddress, .Operand = static_cast<int32_t>(pointer)};
}

// Appends instructions and keeps the caller's optional counters in step with them. Code that
// reaches a list by another way, such as the gathered lists of the end code, is not counted here.
// The writer keeps a reference to the inputs, which must outlive it.
class TCodeWriter {
 public:
  explicit TCodeWriter(const TDirectControlInputs& in) : FIn(in) {}

  void Add(TInstrukceList& list, TInstrukce instruction) {
    list.push_back(instruction);
    if (FIn.CodeSize) *FIn.CodeSize += kInstructionBytes;
  }
  // Bit 0 of the next scratch byte.
  void AddLet(TInstrukceList& list) {
    // Each LET uses up one offset: with the counter at 3 the instruction gets 3 and the counter
    // moves to 4. Without a counter the offset is 0.
    const uint16_t offset = FIn.Scratch ? (*FIn.Scratch)++ : 0;
    Add(list, TInstrukce{.Op = 4, .Kind = 0, .Operand = -1, .Scratch = static_cast<int16_t>(offset)});
  }
  // Null when the block could not be had; the code size is then left alone.
  TUsedIO* Label(const std::string& name) {
    TUsedIO* label = AllocateOrRefuse(fbcai, false, nullptr, name, FIn.Program, nullptr, true);
    if (label && FIn.CodeSize) *FIn.CodeSize += kLabelBytes;
    return label;
  }

 private:
  const TDirectControlInputs& FIn;
};

void Warn(const TDirectControlInputs& in, const std::string& text) {
  if (in.Warn) in.Warn(text);
}

// The input group must lie in the image and hold bit j, else the code would read another group.
// Without the bus configuration a group in use will lie there once it is built.
bool InputBitReadable(const TDirectControlInputs& in, const THardware_Module& module, const TZarizeni* input, int j) {
  // Before the image is placed, a group marked AlwaysUsed counts as used as well and its address
  // is not looked at. Once it is placed, an address of -1 rules the group out.
  const bool used = input && (input->Used || (!in.ImagePlaced && input->AlwaysUsed));
  if (used && (!in.ImagePlaced || input->Address != -1) && j < input->Count) return true;
  Warn(in, "Direct control of module " + std::to_string(module.ModuleID) + " (" + module.Caption + "), output " +
               std::to_string(j) + ": its push-button input is not in use; skipped.");
  return false;
}

// Handles one output point. True also covers a point that needs nothing or is skipped, so the
// caller goes on; false ends the whole step. A dimmer point gets a dimmer block driven by the
// button. Any other point gets instructions that act on the output bit, unless a switch block
// already exists for it: then the button is linked to that block and the output bit is not touched
// from here.
bool DirectPoint(const TDirectControlInputs& in, TCodeWriter& code, TUsedIO& label, const THardware_Module& module,
                 const TDirectModule& kind, TZarizeni& output, int j) {
  TFBProgram& p = *in.Program;
  const TZarizeni* input = module.Groups[static_cast<std::size_t>(kind.Input)].get();
  if (!InputBitReadable(in, module, input, j)) return true;
  const TIOAddress ref = TIOAddress::Make(module.ModuleID, static_cast<uint8_t>(kind.Output), static_cast<uint8_t>(j));
  const int32_t key = ref.FileValue();
  const uint32_t inputBit = MakePointer(input->Area, static_cast<uint32_t>(input->Address), j, &p.AreaMap);
  if (kind.Dimmer) {
    // A point that already has a dimmer block is left alone; the button is wired to a block made
    // here.
    if (FindBlock(&p, fbDMR2, &key, "")) return true;
    TUsedIO* dmr = MakeDMRBlock(&p, &output, &ref, "");
    if (!dmr) {
      // A refusal that is already recorded is kept, so this general text does not take the place
      // of a more exact reason.
      if (!RunRefused(p)) RefuseRun(p, "The dimmer block of point " + std::to_string(key) + " cannot be made");
      return false;
    }
    code.Add(label.Code1, Instruction(1, inputBit));
    code.Add(label.Code1, Instruction(12, BlockBitPointer(p, *dmr, 0, 12)));
    return true;
  }
  TUsedIO* sa = FindBlock(&p, fbSA, &key, "");
  if (!sa) {
    const uint32_t outputBit = MakePointer(output.Area, static_cast<uint32_t>(output.Address), j, &p.AreaMap);
    // This path adds four instructions, which is 16 bytes of code size, and uses one scratch
    // offset. The LET must directly follow the instruction that names the input bit.
    code.Add(label.Code1, Instruction(1, inputBit));
    code.AddLet(label.Code1);
    code.Add(label.Code1, Instruction(9, outputBit));
    code.Add(label.Code1, Instruction(2, outputBit));
    return true;
  }
  // Two 4-byte pointers are written below, hence the 8 bytes: the button's bit at 0 and bit 2 of
  // the switch block's data at 4.
  if (!TypeHoldsBytes(p, fbBoBo, 8)) return false;
  TUsedIO* link = AllocateOrRefuse(fbBoBo, false, &key, "", &p, nullptr, false);
  if (!link) return false;
  TBlockData data(*link, p.TypeDataSize(fbBoBo));
  data.U32(0, inputBit);
  data.U32(4, BlockBitPointer(p, *sa, 0, 2));
  return true;
}

}  // namespace

// The label block is made before the mode switches and the module list are looked at, so it exists
// and is counted even when no direct control follows.
bool MakeDirectControlCode(const TDirectControlInputs& in) {
  if (!in.Program) return true;
  TCodeWriter code(in);
  TUsedIO* label = code.Label("{CAI for direct control HW}");
  if (!label) return false;
  if (in.HDMode && in.NoSysButton) return true;
  if (!in.Modules) return true;
  for (const auto& module : *in.Modules) {
    if (!module) continue;
    const std::optional<TDirectModule> kind = DirectModuleOf(module->TypeCode);
    if (!kind) continue;
    TZarizeni* output = module->Groups[static_cast<std::size_t>(kind->Output)].get();
    if (!output || !output->Used) continue;
    for (int j = 0; j < kGroupPoints; ++j) {
      const TIOZarizeni& point = output->Points[static_cast<std::size_t>(j)];
      // The first point without data ends the group, whereas an absent point is passed over and
      // the points after it keep their numbers.
      if (!point.Data.HasData()) break;
      if (point.Absent) continue;
      if (!DirectPoint(in, code, *label, *module, *kind, *output, j)) return false;
    }
  }
  return true;
}

// Empties the gathered lists of the switch blocks into one label block: Gather1 goes to Code1 and
// Gather2 to Code2, each followed by a LET and the instructions for its result bits. The Gather1
// parts share one collector bit.
bool MakeEndCode(const TDirectControlInputs& in) {
  if (!in.Program) return true;
  TFBProgram& p = *in.Program;
  TCodeWriter code(in);
  TUsedIO* end = code.Label("{CAI for end direc code}");
  if (!end) return false;
  if (p.ui_PTR_NoREM >= p.LenDataSpaceNoREM) {
    RefuseRun(p, "No room for the collector byte of the end code: the non-retentive data space is full");
    return false;
  }
  // The collector is the byte at the pointer itself, not the result of a search: with a start of
  // 1000 and a pointer of 40 it is register 1040, and the pointer becomes 41. The mark in the hard
  // map keeps it from being handed out as free.
  const int32_t collector = p.IndxDataSpaceNoREM + p.ui_PTR_NoREM;
  if (static_cast<std::size_t>(collector) < p.HardMap.size()) p.HardMap[static_cast<std::size_t>(collector)] = 0xFF;
  ++p.ui_PTR_NoREM;
  const uint32_t collectorBit = MakePointer(paR, static_cast<uint32_t>(collector), 0, &p.AreaMap);

  // The count is fixed beforehand, so blocks allocated inside the loop do not lengthen it. As sa
  // is still read after an allocation, growing FBList must not move its elements.
  const std::size_t blocks = p.FBList.size();
  for (std::size_t i = 0; i < blocks; ++i) {
    TUsedIO& sa = p.FBList[i];
    if (sa.FBType != fbSA) continue;
    const uint32_t d = static_cast<uint32_t>(sa.RegisterAddress());
    if (!sa.Gather1.empty()) {
      end->Code1.insert(end->Code1.end(), sa.Gather1.begin(), sa.Gather1.end());
      // Clearing the list after copying it keeps a second call from adding the same code again.
      sa.Gather1.clear();
      code.AddLet(end->Code1);
      // A heat source takes its result in bit 4 of the switch block, any other block in bit 0. The
      // collector bit comes next and is the same for all blocks.
      code.Add(end->Code1, Instruction(2, MakePointer(paR, d, sa.HeatSource ? 4 : 0, &p.AreaMap)));
      code.Add(end->Code1, Instruction(2, collectorBit));
      if (sa.HeatSource) {
        TUsedIO* heat = AllocatePlainBlock(p, fbBo32, false, "HEAT - copper ON", 12);
        if (!heat) return false;
        TBlockData data(*heat, p.TypeDataSize(fbBo32));
        // The three fields fill the 12 bytes asked for: the shared collector bit, the heat
        // source's time, and a pointer 5 bytes past the switch block's register address.
        data.U32(0, collectorBit);
        data.U32(4, static_cast<uint32_t>(sa.HeatSourceTime));
        data.U32(8, MakePointer(paR, d + 5, 255, &p.AreaMap));
      }
    }
    if (!sa.Gather2.empty()) {
      end->Code2.insert(end->Code2.end(), sa.Gather2.begin(), sa.Gather2.end());
      sa.Gather2.clear();
      code.AddLet(end->Code2);
      // The second list has its result in bit 1 and does not feed the collector.
      code.Add(end->Code2, Instruction(2, MakePointer(paR, d, 1, &p.AreaMap)));
    }
  }
  return true;
}
