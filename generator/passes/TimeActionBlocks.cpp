/*
 * Turns each time action whose event can be found into one timer block and hooks the block's
 * output to that event. The settings arrive as a finished byte string, which is copied into the
 * block from byte 0 with the output byte right behind it. A refused block or hook stops the pass;
 * an action that cannot be used is passed over.
 */
#include "generator/passes/TimeActionBlocks.h"

#include "generator/passes/events/EventLink.h"
#include "generator/builders/PlainBlock.h"
#include "generator/passes/module/PointStepParts.h"

namespace {

constexpr uint32_t kDayMs = 24u * 60u * 60u * 1000u;

struct TActionKind {
  int Type;
  const char* Suffix;
};

bool KindOf(int32_t kind, TActionKind* out) {
  switch (kind) {
    case takWeekly: *out = {fbTAW, " TAW"}; return true;
    case takMonthly: *out = {fbTAM, " TAM"}; return true;
    case takYearly: *out = {fbTAY, " TAY"}; return true;
    default: return false;
  }
}

bool BuildAction(GeneratorRun& run, TTimeAction& action) {
  // True here means the pass goes on: an action without a findable event gets no block and no
  // report.
  if (stepparts::FindEvent(run, action.Event) < 0) return true;
  TActionKind kind;
  if (!KindOf(action.Kind, &kind)) return true;
  // Built as given all the same: the user hears that it may never fire.
  if (action.Time >= kDayMs)
    run.Report("Time action \"" + action.Caption + "\": its time " + std::to_string(action.Time) +
               " ms is not within a day, so it may never fire.");
  TFBProgram& p = run.Program;
  const std::vector<uint8_t> bytes = TimeActionBlock::Build(action);
  // The settings' length also places the output: 20 bytes of settings would put it at byte 20, bit
  // 0, and the block would need 21 bytes.
  const int outByte = static_cast<int>(bytes.size());
  TUsedIO* block = AllocatePlainBlock(p, kind.Type, true, action.GUID + kind.Suffix, outByte + 1);
  if (!block) return false;
  // Any event found gets the hook; only one that runs something or is logged is marked.
  const TEventLinkResult hook = MakeEventLink(run, BlockBitPointer(p, *block, outByte, 0), action.Event,
                                              action.GUID + " TA WMY", {.LinkFoundEvent = true, .Mark = true});
  if (!hook.Ok) return false;
  if (p.BuildRun) action.Address = block->RegisterAddress();
  TBlockData data(*block, p.TypeDataSize(kind.Type));
  for (std::size_t i = 0; i < bytes.size(); ++i) data.Byte(static_cast<int>(i), bytes[i]);
  return true;
}

}  // namespace

TPhaseResult BuildTimeActionBlocks(GeneratorRun& run) {
  if (!run.TimeActions) return TPhaseResult::Continue;
  for (TTimeActionItem& item : *run.TimeActions) {
    if (item.Object && !BuildAction(run, *item.Object)) return TPhaseResult::EndRun;
  }
  return TPhaseResult::Continue;
}
