#pragma once
// The RF tools' operations on one RF master, one exchange a step: reading its table of bonded
// modules, its commands (bond, release, channel, programming modes) with the busy waits after
// them, PING, the channel scan and the backup of its data into a zip file. Each holds exclusive
// access to the link and switches the controller to HALT first; nothing here switches it back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/CommAccess.h"
#include "online/RfTable.h"
#include "online/StepRunner.h"

class TPLCCommThread;

// What the last operation found, kept by the caller, since the runner frees the operation as it ends.
struct TRfOutcome {
  std::string Break;  // the last break text of a failed or stopped bonding ("break #1" ...)
  int Errors = 0;
  TPingStatistics Ping;
  TChannelStatistics Scan;
  int ScanSeconds = 0;
  std::string BackupPath;
};

// What the window shows of the RF master; the operations fill it.
struct TRfMasterView {
  std::vector<TBondListRow> Rows;
  int InitialChannel = -1;
  int CurrentChannel = -1;
  TRfOutcome Outcome;  // reset when an operation starts
};

enum class TRfJobKind { Reload, Command, Ping, Scan, Backup };

struct TRfJob {
  TRfJobKind Kind = TRfJobKind::Reload;
  uint8_t Command = 0;     // 1-10
  uint8_t Parameter = 0;   // commands 1, 2, 3 and 7
  bool Repeat = false;     // "Add repeatedly": until stopped
  uint8_t PingTarget = 0;  // slot, + 0x80 over the router
  uint8_t PingRepeats = 20;
  uint8_t PingLength = 33;
  std::string ProjectFolder;  // the backup's zip goes here
};

// Busy waits give up after this long.
constexpr int kRfBusyLimitMs = 30000;

using TRfClock = std::function<int64_t()>;  // milliseconds

class TRfBond : public TStepOperation {
 public:
  TRfBond(TPLCCommThread& thread, uint8_t line, uint8_t address, TRfJob job, TRfMasterView& view,
          TRfClock clock = {});
  ~TRfBond() override;

  TStepNext Step() override;
  // The stop buttons: bonding breaks off with "break #8", a scan ends and reports.
  void Cancel() override { FStopRequested = true; }
  void Stop() { FStopRequested = true; }
  int ProgressPosition() const override { return FPosition; }
  int ProgressMax() const override { return FMax; }


 private:
  TStepNext Run();
  TStepNext ListStep();
  TStepNext BusyStep();
  TStepNext BondWaitStep();
  TStepNext Finish();
  TStepNext Refuse(TFailure why);
  bool Exchange(const std::vector<uint8_t>& frame, std::vector<uint8_t>& reply);
  bool SendE5(const std::vector<uint8_t>& frame);
  bool WriteBackupFile(const std::string& name, const std::vector<uint8_t>& reply);
  void StartList(bool halt, int after);
  void StartBusy(int after);
  int64_t Now() const;

  TPLCCommThread& FThread;
  uint8_t FLine, FAddress;
  TRfJob FJob;
  TRfMasterView& FView;
  TRfClock FClock;
  std::unique_ptr<TCommAccess> FAccess;

  int FPhase = 0;
  int FAfterList = 0, FAfterBusy = 0;  // the phase each sub-run returns to
  int FListPhase = 0, FBusyPhase = 0, FBondPhase = 0;
  bool FStopRequested = false, FLastFailed = false;
  bool FListRead = false;  // the last table read reached its end
  int& FErrors;
  std::string& FBreak;
  int32_t FType = 0;
  int FSlot = 0, FTries = 0;
  uint8_t FStatus = 0;
  int64_t FBusySince = 0, FScanStart = 0, FLastSecond = 0;
  TRfSlotBitmap FBitmap{};
  std::vector<uint8_t> FFirstTable;
  TRfSlotTable FTable;
  std::array<std::string, kRfSlots> FDescriptions;
  std::string FWorkDir;
  int FPosition = 0, FMax = 0;
};
