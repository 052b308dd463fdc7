// A binary output point: its membership of the switch groups, the input block that reads its own
// output bit and fires its two events, and its switch block when a plan or SCADA operates it.
#include "generator/builders/FBBuilders.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int kOutputs = 2;
constexpr uint32_t kFirstMemberCode = 36;
constexpr int32_t kWord = 12;
// Offsets from the switch block's first register byte, where the control bits lie; both times are
// written as words.
constexpr uint32_t kPulseTime = 1;
constexpr uint32_t kDelayTime = 5;

void JoinSwitchGroup(GeneratorRun& run, TUsedIO& group, const TUsedIO& sa) {
  const TFBProgram& p = run.Program;
  // Must be tested before the appends below, because the first of them makes list 0 longer and
  // hides that this is the first member.
  if (group.GroupLists[0]->size() == 1) run.CodeAddress += kFirstMemberCode;
  const uint32_t a = static_cast<uint32_t>(sa.RegisterAddress());
  auto list = [&](int slot) -> TInstrukceList& { return *group.GroupLists[static_cast<std::size_t>(slot)]; };
  auto append = [&](int slot, int32_t kind, uint32_t address) {
    Emit(run, list(slot), opWR, kind, MakePointer(paR, address, 255, &p.AreaMap));
  };
  // Puts the write right after the list's first instruction, so the list must not be empty. This
  // goes round Emit, so the code address has to be advanced by hand.
  auto insert = [&](int slot, uint32_t address) {
    TInstrukceList& l = list(slot);
    l.insert(l.begin() + 1, TInstrukce{.Op = opWR, .Kind = kWord,
                                       .Operand = static_cast<int32_t>(MakePointer(paR, address, 255, &p.AreaMap))});
    run.CodeAddress += kInstruction;
  };
  append(0, 0, a);
  append(1, 1, a);
  append(2, 2, a);
  append(3, 3, a);
  // Time writes go to the front and bit writes to the end. After members A and B, list 3 holds B's
  // time write, then A's, and after them the bit writes of A and B, so no time write ever follows
  // a member's bit write.
  insert(3, a + kPulseTime);
  for (int slot = 4; slot <= 7; ++slot) {
    insert(slot, a + kDelayTime);
    append(slot, slot, a);
  }
  // List 8 writes only the pulse time, with no control bit, so a plain append is enough.
  append(8, kWord, a + kPulseTime);
}

}  // namespace

void BinaryOutputStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataDO* record = visit.Point.Data.As<TDataDO>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of a binary output");
    return;
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  const std::string switchBlock = "switch block of point " + std::to_string(key);
  // A bit n names the block GRP_SA n, while the message shows n + 1. The switch block is requested
  // for each group, because its register address is what the group's code writes to.
  for (int n = HW_NextBit(record->Groups, 0); n >= 0; n = HW_NextBit(record->Groups, n + 1)) {
    TUsedIO* group = MakeGroupBlock(fbB_GRP, &p, "GRP_SA" + std::to_string(n));
    if (!Got(run, group, "switch group " + std::to_string(n + 1))) return;
    TUsedIO* sa = MakeSABlock(&p, &visit.Group, &visit.Address, "", false);
    if (!Got(run, sa, switchBlock)) return;
    JoinSwitchGroup(run, *group, *sa);
  }

  const int on = FindEvent(run, record->OnEvent);
  const int off = FindEvent(run, record->OffEvent);
  if (on >= 0 || off >= 0) {
    // The input block is given the output's own group and address, so it follows the output's real
    // state, whoever switched it.
    TUsedIO* im = MakeIMBlock(&p, &visit.Group, &visit.Address, "", visit.Point.Caption, -1);
    if (!Got(run, im, "input block of point " + std::to_string(key))) return;
    struct TEdge {
      int Event;
      int Bit;
      const char* Text;
    };
    for (const TEdge e : {TEdge{on, 0, " IM.ACT to "}, TEdge{off, 1, " IM.DEACT to "}}) {
      // An event that fires nothing is passed over before it is marked, so this step does not
      // count it as used.
      if (e.Event < 0 || !EventFires(run, e.Event)) continue;
      MarkRunEvent(run, e.Event);
      if (!WireBits(run, fbSET, TriggerName(visit, e.Text, GuidOf(run, e.Event)),
                    BlockBitPointer(p, *im, kOutputs, e.Bit), EventTriggerBit(run, e.Event)))
        return;
    }
  }
  // Needed for outputs in no group, for which the loop above made no switch block.
  if (run.PlanUses(key) || visit.Point.Scada) Got(run, MakeSABlock(&p, &visit.Group, &visit.Address, "", false), switchBlock);
}
