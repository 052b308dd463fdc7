/*
 * Walks the controller through one numbered sequence with FStep as the only position: HALT, the
 * bus masters' restarts and the reset when a restart was asked for, then the records. The
 * constructor fixes the list of restarts, and Step turns its running number into the request that
 * is due. Each record goes on to MergeReadConfiguration together with the shared counts, while a
 * failed step leaves its reason in FFailure.
 */
#include "online/UnitConfigurationRead.h"

#include <array>
#include <string>
#include <utility>

#include "link/Plccommthread.h"

TUnitConfigurationRead::TUnitConfigurationRead(TPLCCommThread& thread, bool restart, bool moreMasters)
    : FThread(thread), FRestart(restart) {
  if (!restart) return;
  FRestarts = {{0, 2}, {3, 0}, {3, 2}};
  if (moreMasters) FRestarts.insert(FRestarts.end(), {{3, 4}, {3, 6}, {3, 8}});
}

TReadStep TUnitConfigurationRead::Fail(TFailure why) {
  FFailure = std::move(why);
  return TReadStep::Failed;
}

TReadStep TUnitConfigurationRead::Step(THardwareList& modules, TModuleIDBitmap& idBitmap, TGlobalTextProvider* texts) {
  // The number is used up before the work, so a call after Failed would go on with the next step
  // instead of repeating this one.
  int step = FStep++;
  if (FRestart) {
    if (step == 0) {
      if (TStatus halted = FThread.ChangePLCMode(false, false, false); !halted)
        return Fail({GlobalKey("textINFO_ReadHaltFailed"), "Řídicí systém se nepodařilo přepnout do režimu HALT.",
                     halted.Failure().LogText()});
      return TReadStep::Continue;
    }
    --step;
    if (step < static_cast<int>(FRestarts.size())) {
      const TBusRestart r = FRestarts[step];
      if (TStatus restarted = FThread.RestartBusUnit(r.Line, r.Address); !restarted)
        return Fail({GlobalKey("textINFO_ReadRestartFailed"), "Restart jednotek na sběrnici se nepodařil.",
                     restarted.Failure().LogText()});
      return TReadStep::Continue;
    }
    // With three restarts, FStep 4 gives 4 - 1 - 3 = 0, the reset, and FStep 5 gives record 0.
    step -= static_cast<int>(FRestarts.size());
    if (step == 0) {
      if (TStatus reset = FThread.ResetPLC(true); !reset)
        return Fail({GlobalKey("textINFO_ReadResetFailed"), "Řídicí systém se po resetu neozval.",
                     reset.Failure().LogText()});
      return TReadStep::Continue;
    }
    --step;
  }
  if (step >= kReadRecords) return TReadStep::Done;
  std::array<uint8_t, BUS_MASTER_RECORD_SIZE> record{};
  if (!FThread.Link.ReadModuleRecord(static_cast<uint32_t>(step), record.data(), kReadRecordBase)) {
    // A record the controller does not have reads as nothing; a link that no longer answers ends the run.
    uint16_t status = 0;
    if (!FThread.Link.ReadStatusWord(status))
      return Fail({GlobalKey("textINFO_ReadLinkLost"), "Spojení s řídicím systémem bylo přerušeno.",
                   "record " + std::to_string(step) + " was not read and the status word did not come"});
    record.fill(0);
  }
  MergeReadConfiguration(modules, idBitmap, step / 2, step % 2, record, FCounts, texts);
  return step + 1 >= kReadRecords ? TReadStep::Done : TReadStep::Continue;
}
