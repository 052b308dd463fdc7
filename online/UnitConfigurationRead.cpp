#include "online/UnitConfigurationRead.h"

#include <array>

#include "link/Plccommthread.h"

TUnitConfigurationRead::TUnitConfigurationRead(TPLCCommThread& thread, bool restart, bool moreMasters)
    : FThread(thread), FRestart(restart) {
  if (!restart) return;
  FRestarts = {{0, 2}, {3, 0}, {3, 2}};
  if (moreMasters) FRestarts.insert(FRestarts.end(), {{3, 4}, {3, 6}, {3, 8}});
}

TReadStep TUnitConfigurationRead::Fail(const char* key, const char* text) {
  FFailureKey = key;
  FFailureText = text;
  return TReadStep::Failed;
}

TReadStep TUnitConfigurationRead::Step(THardwareList& modules, TModuleIDBitmap& idBitmap, TGlobalTextProvider* texts) {
  int step = FStep++;
  if (FRestart) {
    if (step == 0) {
      if (!FThread.ChangePLCMode(false, false, false))
        return Fail("textINFO_ReadHaltFailed", "Řídicí systém se nepodařilo přepnout do režimu HALT.");
      return TReadStep::Continue;
    }
    --step;
    if (step < static_cast<int>(FRestarts.size())) {
      const TBusRestart r = FRestarts[step];
      if (!FThread.RestartBusUnit(r.Line, r.Address))
        return Fail("textINFO_ReadRestartFailed", "Restart jednotek na sběrnici se nepodařil.");
      return TReadStep::Continue;
    }
    step -= static_cast<int>(FRestarts.size());
    if (step == 0) {
      if (!FThread.ResetPLC(true))
        return Fail("textINFO_ReadResetFailed", "Řídicí systém se po resetu neozval.");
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
      return Fail("textINFO_ReadLinkLost", "Spojení s řídicím systémem bylo přerušeno.");
    record.fill(0);
  }
  MergeReadConfiguration(modules, idBitmap, step / 2, step % 2, record, FCounts, texts);
  return step + 1 >= kReadRecords ? TReadStep::Done : TReadStep::Continue;
}
