// An analog output point: the input block that watches its dimmer's activity and fires the
// output's two events, then its membership of the lighting groups. An output that an analog input
// drives directly gets neither.
#include "generator/builders/FBBuilders.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int kActivity = 43;
constexpr int kOutputs = 2;
constexpr uint32_t kFirstMemberCode = 96;

// False when the run has to end.
bool WireActivity(GeneratorRun& run, const TPointVisit& visit, int on, int off) {
  // Without events nothing needs watching, so no dimmer or input block is made here.
  if (on < 0 && off < 0) return true;
  TFBProgram& p = run.Program;
  TUsedIO* dimmer = MakeDMRBlock(&p, &visit.Group, &visit.Address, "");
  if (!Got(run, dimmer, "dimmer of point " + std::to_string(visit.Address.FileValue()))) return false;
  // The input block expects a group to read from, so a temporary one stands in for the dimmer's
  // activity byte. A dimmer at R 1000 gives address 1043, and the 0 passed below picks the first
  // point there.
  TZarizeni activity(ikNone, 0);
  activity.Area = paR;
  activity.Address = dimmer->RegisterAddress() + kActivity;
  TUsedIO* im = MakeIMBlock(&p, &activity, &visit.Address, "", "aktivace/deaktivace AOUT", 0);
  if (!Got(run, im, "activity input of point " + std::to_string(visit.Address.FileValue()))) return false;
  struct TEdge {
    int Event;
    int Bit;
    const char* Text;
  };
  for (const TEdge e : {TEdge{on, 0, "IM.ACT to "}, TEdge{off, 1, "IM.DEACT to "}}) {
    if (e.Event < 0) continue;
    // The event is marked before the test, so it counts as used even when it fires nothing and
    // gets no connector.
    MarkRunEvent(run, e.Event);
    if (!EventFires(run, e.Event)) continue;
    if (!WireBits(run, fbSET, e.Text + GuidOf(run, e.Event), BlockBitPointer(p, *im, kOutputs, e.Bit),
                  EventTriggerBit(run, e.Event)))
      return false;
  }
  return true;
}

void JoinLightingGroup(GeneratorRun& run, TUsedIO& group, const TUsedIO& dimmer) {
  const TFBProgram& p = run.Program;
  // Each join appends to list 0, so a size of one means that this is the group's first member. The
  // extra code size is therefore added once per group, and the test must come before the loop
  // below.
  if (group.GroupLists[0]->size() == 1) run.CodeAddress += kFirstMemberCode;
  const uint32_t a = static_cast<uint32_t>(dimmer.RegisterAddress());
  for (int slot = 0; slot <= 16; ++slot) {
    // Lists 0 to 7 write to the dimmer's first register byte and 9 to 16 to the next, with kinds 0
    // to 7 in both halves. Slot 12 thus gives kind 3 at a + 1; slot 8 gets no member code.
    if (slot == 8) continue;
    const bool low = slot < 8;
    Emit(run, *group.GroupLists[static_cast<std::size_t>(slot)], opWR, low ? slot : slot - 9,
         MakePointer(paR, low ? a : a + 1, 255, &p.AreaMap));
  }
}

}  // namespace

void AnalogOutputStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataAO* record = visit.Point.Data.As<TDataAO>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of an analog output");
    return;
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  // The events are looked up, and so placed, even for an output an analog input drives.
  const int on = FindEvent(run, record->OnEvent);
  const int off = FindEvent(run, record->OffEvent);
  // Direct control has to be built before the module loop, since its DMR2 block under this
  // output's key is what ends the step here.
  if (FindBlock(&p, fbDMR2, &key, "")) return;
  if (!WireActivity(run, visit, on, off)) return;

  // Each set bit is one group. Bits 0 and 2 give the blocks GRP_DMR0 and GRP_DMR2, while the
  // messages count from one and call them 1 and 3.
  for (int n = HW_NextBit(record->Groups, 0); n >= 0; n = HW_NextBit(record->Groups, n + 1)) {
    TUsedIO* group = MakeGroupBlock(fbA_GRP, &p, "GRP_DMR" + std::to_string(n));
    if (!Got(run, group, "lighting group " + std::to_string(n + 1))) return;
    TUsedIO* dimmer = MakeDMRBlock(&p, &visit.Group, &visit.Address, "");
    if (!Got(run, dimmer, "dimmer of point " + std::to_string(key))) return;
    JoinLightingGroup(run, *group, *dimmer);
  }
  // An output with no event and no group still needs its dimmer when a plan or SCADA operates it.
  if (run.PlanUses(key) || visit.Point.Scada)
    Got(run, MakeDMRBlock(&p, &visit.Group, &visit.Address, ""), "dimmer of point " + std::to_string(key));
}
