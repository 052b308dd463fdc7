// The room module's light-intensity sensor and voice unit. The light block compares the measured
// level with the point's two levels and fires up to three events; the voice block's three code
// lists fire the events of recognised commands, top-level ones and those nested under a parent.
#include <array>
#include <exception>

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/builders/PlainBlock.h"
#include "generator/passes/module/PointStepParts.h"
#include "platform/DebugOut.h"

using namespace stepparts;

namespace {

constexpr int32_t kByte = 0x408;

constexpr int kLightBytes = 5;
// The last of the block's five bytes; its bits 0, 1 and 2 stand for low, middle and high.
constexpr int kLightOutputs = 4;
constexpr int kVoiceBytes = 22;
constexpr int kVoiceInSlot = 6;
constexpr int kVoiceOutSlot = 7;
// These three are indexes into the voice block's GroupLists.
constexpr std::size_t kTopLevelList = 17;
constexpr std::size_t kParentList = 18;
constexpr std::size_t kNestedList = 19;

// Instructions hold signed operands; the cast carries the pointer's 32 bits over unchanged.
int32_t Operand(uint32_t pointer) { return static_cast<int32_t>(pointer); }

// Going through AppendCode keeps the run's code address in step with the list; a direct push_back
// would leave it short by one instruction.
void Emit(GeneratorRun& run, TInstrukceList& list, int32_t op, int32_t kind, int32_t operand) {
  AppendCode(run, list, {.Op = op, .Kind = kind, .Operand = operand}, kInstruction);
}

}  // namespace

// Works in two places: code in the shared opening label copies the measured level into the light
// block, and copy blocks carry the block's three result bits to the events.
void LightStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataLight* light = visit.Point.Data.As<TDataLight>();
  if (!light) {
    PointInputFault(run, visit, "its data is not that of a light-intensity sensor");
    return;
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  TUsedIO* block = FindOrAllocateKeyedBlock(p, fbLIGHT, key, kLightBytes);
  if (!block) return;
  TInstrukceList& code = run.OpeningLabel->Code1;
  // The load and the write belong together: the measured byte goes through the accumulator into
  // byte 0 of the block, just before the two levels in bytes 1 and 2.
  Emit(run, code, opLD, kByte,
       Operand(MakePointer(visit.Group.Area, static_cast<uint32_t>(visit.Group.Address), 255, &p.AreaMap)));
  Emit(run, code, opWR, kByte, Operand(BlockBytePointer(p, *block, 0)));
  TBlockData data(*block, p.TypeDataSize(fbLIGHT));
  data.Byte(1, light->LowLevel);
  data.Byte(2, light->HighLevel);
  data.Byte(3, 5);

  const int low = LookUpRunEvent(run, light->LowEvent);
  const int high = LookUpRunEvent(run, light->HighEvent);
  const int middle = LookUpRunEvent(run, light->MiddleEvent);
  struct TLevel {
    int Index;
    const char* Name;
    int Bit;
  };
  // The bit numbers follow low, middle, high, not the order of the lookups above. A level without
  // an event has index -1 and gets no link.
  for (const TLevel level : {TLevel{low, "LIGHT.LO", 0}, TLevel{middle, "LIGHT.MI", 1}, TLevel{high, "LIGHT.HI", 2}}) {
    if (level.Index < 0) continue;
    MarkRunEvent(run, level.Index);
    if (!WireBits(run, fbBoBo, level.Name, BlockBitPointer(p, *block, kLightOutputs, level.Bit),
                  EventTriggerBit(run, level.Index)))
      return;
  }
}

// Makes or finds the voice block, points it at the module's input and output groups, then rebuilds
// its three code lists from the commands. It needs both groups, since the block holds a pointer to
// each.
void VoiceStep(GeneratorRun& run, const TPointVisit& visit) {
  TZarizeni* in = visit.Module.Groups[kVoiceInSlot].get();
  TZarizeni* out = visit.Module.Groups[kVoiceOutSlot].get();
  if (!in || in->Kind != ikVOICEIN || !out || out->Kind != ikVOICEOUT) {
    PointInputFault(run, visit, "its module has no voice input in group 6 and voice output in group 7");
    return;
  }
  TIOZarizeni& inPoint = in->Points[0];
  TIOZarizeni& outPoint = out->Points[0];
  const TDataVOICE* voice = inPoint.Data.As<TDataVOICE>();
  if (!voice) {
    PointInputFault(run, visit, "the voice input's data is not that of a voice unit");
    return;
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  // A block already made for this address is used again, and the size check applies just to a new
  // one.
  TUsedIO* block = FindBlock(&p, fbVOICE, &key, "");
  if (!block) {
    if (!TypeHoldsBytes(p, fbVOICE, kVoiceBytes)) return;
    // A counting run leaves the project's points as they are.
    block = AllocateOrRefuse(fbVOICE, false, &key, "", &p, p.BuildRun ? &inPoint : nullptr, false);
    if (!block) return;
  }
  // The output point takes over the input point's block type and address, so both refer to the one
  // voice block. This has to follow the allocation, which is given the input point.
  if (p.BuildRun) {
    outPoint.FBType = inPoint.FBType;
    outPoint.FBAddress = inPoint.FBAddress;
  }
  TBlockData data(*block, p.TypeDataSize(fbVOICE));
  // The block gets the first of three label numbers reserved for it: with NextLabel at 40 it
  // stores 40 and the next user starts at 43.
  data.U32(11, p.NextLabel);
  p.NextLabel = static_cast<uint16_t>(p.NextLabel + 3);
  data.U32(0, MakePointer(paX, static_cast<uint32_t>(in->Address), 255, &p.AreaMap));
  data.U32(4, MakePointer(paY, static_cast<uint32_t>(out->Address), 255, &p.AreaMap));
  // Fresh lists come before the references below are taken; they also keep a reused block from
  // collecting its code twice.
  for (std::size_t slot : {kTopLevelList, kParentList, kNestedList}) block->GroupLists[slot] = TInstrukceList{};
  TInstrukceList& topLevel = *block->GroupLists[kTopLevelList];
  TInstrukceList& parents = *block->GroupLists[kParentList];
  TInstrukceList& nested = *block->GroupLists[kNestedList];

  const int32_t flag = Operand(BlockBitPointer(p, *block, 21, 1));
  const int32_t kept = Operand(BlockBytePointer(p, *block, 16));
  const int32_t reported =
      Operand(MakePointer(in->Area, static_cast<uint32_t>(in->Address) + 1, 255, &p.AreaMap));
  // Indexed by parent number; 0xFF marks a parent whose test has not been emitted yet.
  std::array<uint8_t, 255> seen;
  seen.fill(0xFF);

  for (const auto& command : voice->Commands) {
    if (!command) continue;
    try {
      const int index = LookUpRunEvent(run, command->Event);
      int32_t event = 0;
      if (index >= 0) {
        event = Operand(EventTriggerBit(run, index));
        // Marked here for top-level and nested commands alike, before the code that sets the
        // event's trigger.
        MarkRunEvent(run, index);
      }
      // Reduced to one byte because it is compared with a byte: 261 becomes 5.
      const int32_t code = command->Number & 0xFF;
      if (command->Parent == TVoiceCommand::kTopLevel) {
        // A top-level command without an event has nothing to set, so no code is made for it.
        if (index < 0) continue;
        Emit(run, topLevel, opLD, kByte, reported);
        Emit(run, topLevel, opEQ, kImmediate, code);
        Emit(run, topLevel, opSET, kBit, event);
        continue;
      }
      const uint8_t parent = command->Parent;
      // Each parent gets a single test however many commands hang under it: two commands under
      // parent 3 give one test here and two in the nested list. It comes before the event check,
      // so a parent is tested even when the command's event is not found.
      if (seen[parent] == 0xFF) {
        seen[parent] = parent;
        Emit(run, parents, opLD, kByte, reported);
        Emit(run, parents, opEQ, kImmediate, parent);
        Emit(run, parents, opSET, kBit, flag);
      }
      if (index < 0) continue;
      // Two comparisons joined by the AND on the accumulator: with parent 3 and code 7, the event
      // is set when the kept byte is 3 and the reported byte is 7.
      Emit(run, nested, opLD, kByte, kept);
      Emit(run, nested, opEQ, kImmediate, parent);
      Emit(run, nested, opLD, kByte, reported);
      Emit(run, nested, opEQ, kImmediate, code);
      Emit(run, nested, opAND, kAccumulator, 0);
      Emit(run, nested, opSET, kBit, event);
    } catch (const std::exception& e) {
      // The other commands still get their code, but the program lacks this one.
      DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::2236");
      PointInputFault(run, visit, std::string("a voice command could not be built: ") + e.what());
    }
  }
}
