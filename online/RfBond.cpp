/*
 * Runs one job on an RF master as a state machine: each Step call does the work of the current
 * phase, names the next one and returns how long to wait. Every job takes link access and requests
 * HALT before pDispatch picks its first phase. The list, busy and bonding waits are sub-runs with
 * their own phase counters; the first two return to a phase given at their start, the last goes on
 * to pBondReload. Finish and Refuse end a job and release the access. Results go into the caller's
 * view, and the stop flag is looked at only in certain phases.
 */
#include "online/RfBond.h"

#include <filesystem>
#include <utility>

#include "common/FileOperations.h"
#include "link/Fceqbl2.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/Tick.h"

namespace {

// Main phases; the list, busy and bonding waits are sub-runs with phases of their own.
enum : int {
  // FPhase starts at 0, so pAccess has to stay the first value.
  pAccess, pHalt, pDispatch,
  pBondIdentity = 10, pBondRestart, pRestartWait, pRestartState, pBondCommand, pBondReload, pBondRepeat,
  pPingIdentity = 20, pPingSend, pPingStatistics,
  pScanIdentity = 30, pScanStart, pScanTick, pScanStop, pScanStatistics,
  pBackupInfo = 40, pBackupPrepare, pBackupEeprom, pBackupBitmap, pBackupNextSlot, pBackupSlot, pBackupZip,
  pList = 80, pBusy, pBondWait,
  pEnd = 90, pEnded
};

// Errors add up over all rounds of a repeated command, and at this count the command ends without
// another list read.
constexpr int kMaxErrors = 100;
// Number of tries for one slot, both when reading descriptions and when backing up.
constexpr int kInfoTries = 10;
constexpr int kRestartMs = 2100;
constexpr uint8_t kRestartDone = 0x01;
const char* const kBusyTooLong = "break #10";

// Keys of the RF window's own texts, which the window looks up itself.
TFailure BondError(std::string lastBreak) {
  return {"msgBONDerror", "Bonded closed with an error or has been interrupted by the user.",
          std::move(lastBreak)};
}
TFailure NotSupported() { return {"msgNonSuported", "This module does not PING", {}}; }
TFailure BackupError(std::string detail) {
  return {"msgRFBackupError", "The RF backup could not be written.", std::move(detail)};
}
TFailure ListNotRead() {
  return {"msgRFNoAnswer", "The RF master did not answer; the list of RF modules was not read again.", {}};
}

}  // namespace

// FErrors and FBreak refer to members of view.Outcome, so the view must outlive this object.
// Assigning an empty outcome in the body clears them in place and leaves the references valid.
TRfBond::TRfBond(TPLCCommThread& thread, uint8_t line, uint8_t address, TRfJob job, TRfMasterView& view,
                 TRfClock clock)
    : FThread(thread),
      FLine(line),
      FAddress(address),
      FJob(std::move(job)),
      FView(view),
      FClock(std::move(clock)),
      FErrors(view.Outcome.Errors),
      FBreak(view.Outcome.Break) {
  FView.Outcome = {};
}

// Clears away the work folder of a backup that was refused or dropped midway. A backup that
// reached pBackupZip has already removed it and emptied the name.
TRfBond::~TRfBond() {
  if (!FWorkDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(FWorkDir, ec);
  }
}

int64_t TRfBond::Now() const { return FClock ? FClock() : static_cast<int64_t>(GetTickCount()); }

// True means that the exchange went through, not that data came: the reply may still be empty, so
// callers check its size or decode it. The reply is cut to the length reported beside it if the
// buffer is longer.
bool TRfBond::Exchange(const std::vector<uint8_t>& frame, std::vector<uint8_t>& reply) {
  std::unique_ptr<std::vector<uint8_t>> got;
  uint8_t length = 0;
  reply.clear();
  if (!FThread.PosliTunelem(frame.data(), frame.size(), got, length)) return false;
  if (got) reply.assign(got->begin(), got->begin() + std::min<std::size_t>(got->size(), length));
  return true;
}

bool TRfBond::SendE5(const std::vector<uint8_t>& frame) {
  return FThread.PosliTunelemE5(frame.data(), frame.size()).Ok();
}

// Clearing FListRead here means that a list read which breaks off counts as not read, even if an
// earlier one succeeded.
void TRfBond::StartList(bool halt, int after) {
  if (halt) FThread.ChangePLCMode(false, false, false).Ignore();
  FListPhase = 0;
  FListRead = false;
  FAfterList = after;
  FPhase = pList;
}

// FBusySince is set once for the whole wait, so the time limit covers all its status rounds
// together.
void TRfBond::StartBusy(int after) {
  FBusyPhase = 0;
  FBusySince = Now();
  FAfterBusy = after;
  FPhase = pBusy;
}

// Gives the link free at once rather than when the object is destroyed. A Step call after this
// falls through to the default case and fails with an empty text.
TStepNext TRfBond::Refuse(TFailure why) {
  FAccess.reset();
  FPhase = pEnded;
  return TStepNext::Failure(std::move(why));
}

bool TRfBond::WriteBackupFile(const std::string& name, const std::vector<uint8_t>& reply) {
  // Fewer than four bytes hold at most one data byte after the two-byte head, and that is not
  // stored as a backup part.
  if (reply.size() <= 3) return false;
  // The data as long as its own length byte says, and only when all of it arrived.
  const auto data = TunnelReplyData(reply);
  if (!data) return false;
  return WriteFileAtomic(JoinPath(FWorkDir, name),
                         std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

// Reads the channel, the slot bitmap, two tables and then one description for each used slot. A
// break from the switch leaves the sub-run for FAfterList; this happens at the end and also when
// the bitmap or a table is not read, in which case the view keeps its earlier rows. A missing
// channel or description does not stop the list.
TStepNext TRfBond::ListStep() {
  std::vector<uint8_t> reply;
  switch (FListPhase) {
    case 0:
      if (Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE1, 0x00, 0x00, 0x00, 0x01), reply)) {
        if (const auto channel = DecodeRfChannel(reply)) {
          // InitialChannel is set only while it is negative and lives in the view, so it keeps the
          // first channel read through later operations while CurrentChannel follows each read.
          // The two can then be compared.
          if (FView.InitialChannel < 0) FView.InitialChannel = *channel;
          FView.CurrentChannel = *channel;
        }
      }
      FListPhase = 1;
      return TStepNext::Wait(0);
    case 1: {
      const auto bitmap = Exchange(QBL2_MakeRFTableReadFrame(FLine, FAddress, 5, 0, 0), reply)
                              ? DecodeSlotBitmap(reply) : std::nullopt;
      if (!bitmap) break;
      FBitmap = *bitmap;
      FListPhase = 2;
      return TStepNext::Wait(0);
    }
    case 2:
      // Kept in a member, since the second table comes in a later step and both halves are decoded
      // together.
      if (!Exchange(QBL2_MakeRFTableReadFrame(FLine, FAddress, 1, 0, 0), FFirstTable)) break;
      ++FPosition;
      FListPhase = 3;
      return TStepNext::Wait(0);
    case 3: {
      if (!Exchange(QBL2_MakeRFTableReadFrame(FLine, FAddress, 2, 0, 0), reply)) break;
      const auto table = DecodeSlotTables(FFirstTable, reply);
      if (!table) break;
      FTable = *table;
      FPosition += 2;
      // Without this a slot whose description cannot be read now would show the text of an earlier
      // list read. FSlot starts at -1 because the search below increments before it tests.
      FDescriptions = {};
      FSlot = -1;
      FTries = 0;
      FListPhase = 4;
      [[fallthrough]];
    }
    case 4: {
      // A try count above zero marks a repeat of the same slot; otherwise the search moves on to
      // the next used one.
      if (FSlot >= 0 && FTries > 0) {
        // A retry of the slot read below.
      } else {
        do ++FSlot;
        while (FSlot < kRfSlots && !SlotInUse(FBitmap, FSlot));
        FTries = 0;
      }
      // Rows are replaced only here, after the last slot, so the view does not hold a half-read
      // list.
      if (FSlot >= kRfSlots) {
        FView.Rows = BuildBondRows(FBitmap, FTable, FDescriptions);
        FListRead = true;
        break;
      }
      // The slot number goes into the second lowest byte: slot 5 is read at 0xE00C0500.
      const uint32_t address = 0xE00C0000u | static_cast<uint32_t>(FSlot) << 8;
      // A failed exchange is not repeated: with the count at 0 the next step goes on to the next
      // slot, and this one keeps an empty description.
      if (!Exchange(QBL2_MakeAddressReadFrame(FLine, FAddress, address), reply)) {
        FTries = 0;
        return TStepNext::Wait(0);
      }
      // An empty or three-byte reply is asked for again after 200 ms, up to ten tries, and then
      // the slot is left without a description.
      if (reply.size() == 3 || reply.empty()) {
        if (++FTries < kInfoTries) return TStepNext::Wait(200);
        FTries = 0;
        return TStepNext::Wait(0);
      }
      if (const auto block = DecodeDeviceInfo(reply))
        FDescriptions[static_cast<std::size_t>(FSlot)] = DeviceInfoDescription(*block);
      FTries = 0;
      return TStepNext::Wait(0);
    }
  }
  FPhase = FAfterList;
  return TStepNext::Wait(0);
}

// Each round reads the status twice, 100 ms apart. The first reply is discarded and the second
// decides.
TStepNext TRfBond::BusyStep() {
  std::vector<uint8_t> reply;
  const auto status = QBL2_MakeStatusFrame(FLine, FAddress);
  if (FBusyPhase == 0) {
    Exchange(status, reply);
    FBusyPhase = 1;
    return TStepNext::Wait(100);
  }
  // If no status byte arrives, FStatus keeps its last value, so a master last seen busy still
  // counts as busy until the limit.
  if (Exchange(status, reply))
    if (const auto byte = StatusByte(reply)) FStatus = *byte;
  const bool busy = FStatus & kRfBusyBit;
  if (busy && !FStopRequested && Now() - FBusySince < kRfBusyLimitMs) {
    FBusyPhase = 0;
    return TStepNext::Wait(0);
  }
  // Running out of time is noted in FBreak, but the job still goes on to its next phase, where its
  // own read decides whether it fails.
  if (busy && !FStopRequested) FBreak = kBusyTooLong;
  FPhase = FAfterBusy;
  return TStepNext::Wait(0);
}

// Waits for the master to finish a bonding command: pause 200 ms, read the status, pause 100 ms,
// read it again and judge it, then start over while the busy bit is set. All exits lead to
// pBondReload, so the list is read again after a stop or a timeout too, unless the error limit was
// reached.
TStepNext TRfBond::BondWaitStep() {
  std::vector<uint8_t> reply;
  const auto status = QBL2_MakeStatusFrame(FLine, FAddress);
  // Counts and records a failure; the result is true once the limit is reached, and only then does
  // the caller leave because of it.
  auto error = [&](const char* text) {
    ++FErrors;
    FBreak = text;
    FLastFailed = true;
    return FErrors >= kMaxErrors;
  };
  auto leave = [&] {
    FPhase = pBondReload;
    return TStepNext::Wait(0);
  };
  switch (FBondPhase) {
    case 0:
      FBondPhase = 1;
      return TStepNext::Wait(200);
    case 1:
      FLastFailed = !Exchange(status, reply);
      if (FLastFailed && error("break #6")) return leave();
      ++FPosition;
      FBondPhase = 2;
      return TStepNext::Wait(100);
    default: {
      const bool sent = Exchange(status, reply);
      const auto byte = sent ? StatusByte(reply) : std::nullopt;
      FLastFailed = !byte;
      if (byte) FStatus = *byte;
      if (FLastFailed && error("break #7")) return leave();
      ++FPosition;
      if (FStopRequested) {
        FBreak = "break #8";
        return leave();
      }
      if (FLastFailed && error("break #9")) return leave();
      if (!(FStatus & kRfBusyBit)) return leave();
      // FBusySince was set when the command was sent and is not renewed by the rounds, so this
      // bounds the whole wait to 30 seconds.
      if (Now() - FBusySince >= kRfBusyLimitMs) {
        // A master that never stops being busy would hold the window for ever.
        FBreak = kBusyTooLong;
        FLastFailed = true;
        return leave();
      }
      FBondPhase = 0;
      return TStepNext::Wait(0);
    }
  }
}

TStepNext TRfBond::Finish() {
  FAccess.reset();
  FPhase = pEnded;
  // A stopped command is reported as a failure with its last break text, even if the last exchange
  // succeeded. Errors that a later good exchange made up for do not fail it.
  if (FJob.Kind == TRfJobKind::Command && (FLastFailed || FStopRequested)) return TStepNext::Failure(BondError(FBreak));
  // The rows shown are those of an earlier read.
  if (FJob.Kind == TRfJobKind::Reload && !FListRead) return TStepNext::Failure(ListNotRead());
  return TStepNext::Success();
}

TStepNext TRfBond::Step() {
  std::vector<uint8_t> reply;
  switch (FPhase) {
    case pAccess:
      // Held in a member so that the access lasts over all steps until Finish or Refuse resets it.
      FAccess = std::make_unique<TCommAccess>(FThread);
      if (!FAccess->Granted()) {
        return Refuse(StepAccessRefused());
      }
      FPhase = pHalt;
      return TStepNext::Wait(0);
    case pHalt:
      // The RF exchanges that follow tell whether the master answers.
      FThread.ChangePLCMode(false, false, false).Ignore();
      // A refused mode change does not end the job.
      FPhase = pDispatch;
      return TStepNext::Wait(0);
    case pDispatch:
      switch (FJob.Kind) {
        case TRfJobKind::Reload: StartList(false, pEnd); break;
        case TRfJobKind::Command: FPhase = pBondIdentity; break;
        case TRfJobKind::Ping: FPhase = pPingIdentity; break;
        case TRfJobKind::Scan: FPhase = pScanIdentity; break;
        case TRfJobKind::Backup: FPhase = pBackupInfo; break;
      }
      return TStepNext::Wait(0);

    case pBondIdentity:
      if (!Exchange(QBL2_MakeIdentityFrame(FLine, FAddress), reply)) {
        FBreak = "break #1";
        FLastFailed = true;
        return Finish();
      }
      FType = IdentityType(reply);
      FMax = 10;
      FPosition = 0;
      // The job's command goes only to types other than kBusMasterType. That type is restarted and
      // then goes straight to the list read. An identity reply too short to decode also counts as
      // kBusMasterType.
      FPhase = FType == kBusMasterType ? pBondRestart : pBondCommand;
      return TStepNext::Wait(0);
    case pBondRestart:
      // The restart-state reads that follow tell whether it restarted, within their bound.
      FThread.RestartBusUnit(FLine, FAddress).Ignore();
      FBusySince = Now();
      FPhase = pRestartWait;
      return TStepNext::Wait(kRestartMs);
    case pRestartWait:
      ++FPosition;
      FPhase = pRestartState;
      return TStepNext::Wait(100);
    case pRestartState:
      if (FStopRequested) {
        FBreak = "break #2";
        FPhase = pBondReload;
        return TStepNext::Wait(0);
      }
      // The flag lies in the second data byte, after the two-byte head, hence the size test before
      // reply[3] is read. Once it is set, the wait ends without marking a failure.
      if (Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE1, 0x01, 0x01, 0x00, 0x02), reply) &&
          reply.size() > 3 && (reply[3] & kRestartDone)) {
        FBreak = "break #3";
        FPhase = pBondReload;
        return TStepNext::Wait(0);
      }
      if (Now() - FBusySince >= kRfBusyLimitMs) {
        FBreak = kBusyTooLong;
        FLastFailed = true;
        FPhase = pBondReload;
        return TStepNext::Wait(0);
      }
      // Each round moves the position and the maximum by one, from 0 of 10 to 1 of 11, so the
      // progress does not reach its end while the wait goes on.
      ++FMax;
      FPhase = pRestartWait;
      return TStepNext::Wait(0);
    case pBondCommand:
      // A command that could not be sent is counted, but the wait still follows; the first status
      // read there sets FLastFailed anew.
      if (!SendE5(QBL2_MakeRFCommandFrame(FLine, FAddress, FJob.Command, FJob.Parameter))) {
        ++FErrors;
        FBreak = "break #4";
        FLastFailed = true;
        if (FErrors >= kMaxErrors) return Finish();
      }
      ++FPosition;
      FBondPhase = 0;
      FBusySince = Now();
      FPhase = pBondWait;
      return TStepNext::Wait(100);
    case pBondReload:
      if (FErrors >= kMaxErrors) return Finish();
      StartList(false, pBondRepeat);
      return TStepNext::Wait(0);
    case pBondRepeat:
      ++FPosition;
      // A repeat starts again at the identity read, so the type is determined anew and the
      // progress restarts.
      if (FJob.Repeat && !FStopRequested && FErrors < kMaxErrors) {
        FPhase = pBondIdentity;
        return TStepNext::Wait(0);
      }
      return Finish();

    case pPingIdentity:
    case pScanIdentity:
      if (!Exchange(QBL2_MakeIdentityFrame(FLine, FAddress), reply) || IdentityType(reply) != kRfInterfaceType)
        return Refuse(NotSupported());
      // Both jobs share the identity check, and FPhase still tells which of them is running.
      FPhase = FPhase == pPingIdentity ? pPingSend : pScanStart;
      return TStepNext::Wait(0);
    case pPingSend:
      SendE5(QBL2_MakePingFrame(FLine, FAddress, FJob.PingTarget, FJob.PingRepeats, FJob.PingLength));
      // The result of sending is not looked at: a lost PING shows when the statistics cannot be
      // read.
      StartBusy(pPingStatistics);
      return TStepNext::Wait(100);
    case pPingStatistics: {
      const auto stats = Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE1, 0x01, 0x04, 0x00, 0x03), reply)
                             ? DecodePingStatistics(reply) : std::nullopt;
      if (!stats) return Refuse(LinkNoAnswer("the PING statistics"));
      FView.Outcome.Ping = *stats;
      return Finish();
    }

    case pScanStart:
      FScanStart = FLastSecond = Now();
      SendE5(QBL2_MakeRFCommandFrame(FLine, FAddress, 8, 0));
      FPosition = 0;
      FMax = 60;
      StartBusy(pScanTick);
      return TStepNext::Wait(0);
    case pScanTick:
      // The measuring has no time limit of its own; a stop request is what leads on to the
      // statistics. One made during the busy wait before it ends that wait and is seen here.
      if (FStopRequested) {
        FPhase = pScanStop;
        return TStepNext::Wait(0);
      }
      if (Now() - FLastSecond >= 1000) {
        // Adding 1000 instead of taking the current time keeps late steps from piling up: a tick
        // seen at 1050 ms leaves the next one due at 2000, not 2050. The position runs to 60 and
        // then starts again at 0.
        FLastSecond += 1000;
        if (++FPosition > FMax) FPosition = 0;
      }
      return TStepNext::Wait(100);
    case pScanStop:
      // Taken before the closing command and its busy wait, so neither is counted. Part seconds
      // are dropped: 12900 ms gives 12.
      FView.Outcome.ScanSeconds = static_cast<int>((Now() - FScanStart) / 1000);
      SendE5(QBL2_MakeRFCommandFrame(FLine, FAddress, 8, 0));
      FStopRequested = false;  // the stop ended the measuring, not the busy wait after it
      StartBusy(pScanStatistics);
      return TStepNext::Wait(0);
    case pScanStatistics: {
      const auto stats = Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE1, 0x01, 0x06, 0x00, 0x04), reply)
                             ? DecodeChannelStatistics(reply) : std::nullopt;
      if (!stats) return Refuse(LinkNoAnswer("the channel statistics"));
      FView.Outcome.Scan = *stats;
      return Finish();
    }

    case pBackupInfo:
      // A fresh folder of its own, so that nothing else in the project folder is touched.
      FWorkDir = MakeHiddenSibling(JoinPath(FJob.ProjectFolder, "tmp"), "-rf");
      if (FWorkDir.empty()) return Refuse(BackupError("no work folder could be made beside the project"));
      // Only a backup with all its parts replaces the archive that is there.
      if (!Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE1, 0x01, 0x07, 0x00, 0x08), reply) ||
          !WriteBackupFile("ModuleInfo.bin", reply))
        return Refuse(BackupError("the module information was not read or not stored"));
      FPhase = pBackupPrepare;
      return TStepNext::Wait(200);
    case pBackupPrepare:
      // The reply is not used; the busy wait and the EEPROM read that follow decide whether the
      // backup goes on.
      Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE0, 0x0B, 0x0B, 0x00, 0x02), reply);
      StartBusy(pBackupEeprom);
      return TStepNext::Wait(0);
    case pBackupEeprom:
      if (!Exchange(QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE1, 0x01, 0x08, 0x00, 0xC0), reply) ||
          !WriteBackupFile("EEPROM.bin", reply))
        return Refuse(BackupError("the EEPROM contents were not read or not stored"));
      FPhase = pBackupBitmap;
      return TStepNext::Wait(0);
    case pBackupBitmap: {
      const auto bitmap = Exchange(QBL2_MakeRFTableReadFrame(FLine, FAddress, 5, 0, 0), reply)
                              ? DecodeSlotBitmap(reply) : std::nullopt;
      if (!bitmap) return Refuse(BackupError("the slot bitmap was not read"));
      FBitmap = *bitmap;
      FSlot = -1;
      FPhase = pBackupNextSlot;
      return TStepNext::Wait(0);
    }
    case pBackupNextSlot:
      // Moves past unused slots. When none is left, FSlot equals kRfSlots and the packing follows
      // without a pause.
      do ++FSlot;
      while (FSlot < kRfSlots && !SlotInUse(FBitmap, FSlot));
      FTries = 0;
      FPhase = FSlot < kRfSlots ? pBackupSlot : pBackupZip;
      return TStepNext::Wait(FSlot < kRfSlots ? 200 : 0);
    case pBackupSlot: {
      const bool sent = Exchange(
          QBL2_MakeObjectReadFrame(FLine, FAddress, 0xE0, 0x0C, static_cast<uint8_t>(FSlot), 0x00, 0x05), reply);
      if (sent && WriteBackupFile(ModuleIdentFileName(FSlot), reply)) {
        FPhase = pBackupNextSlot;
        return TStepNext::Wait(0);
      }
      // Unlike in the list, a used slot that cannot be read or stored in ten tries ends the whole
      // backup, since an archive lacking it would look complete.
      if (++FTries >= kInfoTries)
        return Refuse(BackupError("slot " + std::to_string(FSlot) + " was not read or not stored"));
      return TStepNext::Wait(200);
    }
    case pBackupZip: {
      const std::string zip = JoinPath(FJob.ProjectFolder, RfBackupArchiveName(FLine, FAddress));
      // The folder is removed whether or not the packing worked, and its name is emptied so that
      // the destructor has nothing left to do. BackupPath is set only for an archive that was
      // written.
      const bool packed = ZipFolder(zip, FWorkDir);
      std::error_code ec;
      std::filesystem::remove_all(FWorkDir, ec);
      FWorkDir.clear();
      if (!packed) return Refuse(BackupError("the zip file was not written"));
      FView.Outcome.BackupPath = zip;
      return Finish();
    }

    case pList: return ListStep();
    case pBusy: return BusyStep();
    case pBondWait: return BondWaitStep();
    case pEnd: return Finish();
    default: break;
  }
  return TStepNext::Failure({});
}
