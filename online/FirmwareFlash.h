#pragma once
// Loading new firmware into a bus unit or a bus master, one exchange a step: the unit's
// identification (with the boot switch), the confirmation, passes of blocks each followed by busy
// polls, the finishing command of each pass and the closing (HALT, RUN, the link given back).
// The controller is held in HALT from the first step to the closing.
#include <cstdint>
#include <memory>
#include <string>

#include "link/CommAccess.h"
#include "online/BusUnitIdent.h"
#include "online/FirmwarePackage.h"
#include "online/StepRunner.h"

class TPLCCommThread;

struct TFlashTarget {
  bool Master = false;
  uint8_t Line = 0;
  uint8_t Address = 0;      // a master's first channel; a unit's channel (master address + its line)
  uint16_t BusAddress = 0;  // unit
  int32_t ProjectType = 0;  // unit
};

// The questions the run asks on the way; the window shows them as modal boxes.
class TFlashQuestions {
 public:
  virtual ~TFlashQuestions() = default;
  // Yes or No on the identifications shown.
  virtual bool Confirm(const std::string& text) = 0;
  // Another type of unit answers at the address.
  virtual void Refuse(const std::string& text) = 0;
};

extern const char* const kWrongUnitTypeText;

// The question before flashing a unit and before each channel of a master.
std::string UnitFlashQuestion(const std::string& current, const std::string& second, const std::string& next,
                              const std::string& fileTime);
std::string MasterFlashQuestion(const std::string& current, const std::string& next);

class TFirmwareFlash : public TStepOperation {
 public:
  TFirmwareFlash(TPLCCommThread& thread, TFirmwarePackage package, TFlashTarget target, std::string fileTime,
                 TFlashQuestions& questions);
  ~TFirmwareFlash() override;

  TStepNext Step() override;
  void Cancel() override;
  int ProgressPosition() const override { return FPosition; }
  int ProgressMax() const override { return FMax; }
  std::string ProgressKey() const override { return "textINFO_NowWriteFirmware"; }

  // A failed run ends with what went wrong: StepAccessRefused when exclusive access could not be
  // had (nothing was sent), "textINFO_FirmwareFlashAgain" when blocks were written before it failed
  // (the unit is left in its boot loader and must be flashed again).
  int BlocksWritten() const { return FBlocks; }

 private:
  enum class TPhase {
    Access, Halt, ReadIdent, BootSwitch, Confirm, PassStart, MasterPrepare, MasterIdent, Block, Poll,
    UnitFinish, FinalSend, FinalPoll, PassDone, CloseWait, CloseKind1, CloseHalt, CloseRun, Ended
  };
  TStepNext ReadIdent();
  TStepNext TakeIdent();
  TStepNext Poll(bool final);
  TStepNext Fail(TFailure why, int waitMs = 0);
  TStepNext NextPass();
  TStatus SendE5(const std::vector<uint8_t>& frame);
  void SendKind(uint8_t kind);
  uint8_t Channel() const { return static_cast<uint8_t>(FTarget.Address + (FTarget.Master ? FPass : 0)); }
  int BlockSize() const { return FTarget.Master ? kMasterBlockSize : kUnitBlockSize; }

  TPLCCommThread& FThread;
  TFirmwarePackage FPackage;
  TFlashTarget FTarget;
  std::string FFileTime;
  TFlashQuestions& FQuestions;
  std::unique_ptr<TCommAccess> FAccess;

  TPhase FPhase = TPhase::Access;
  bool FCancelled = false, FFailed = false;
  bool FWritingBegun = false, FWroteAny = false, FSecondRead = false;
  TFailure FFailure;  // the first failure; its key is empty until one came
  TIdentBlock FBlock{}, FSecond{};
  int FTries = 0;
  int32_t FConnectedType = 0;
  std::string FCurrent, FCurrentSecond;
  int FPass = 0;
  uint32_t FOffset = 0;
  int FCount = 0;
  int FPolls = 0;
  int FDelay = 600;
  uint8_t FStatus = 0;
  int FPosition = 0, FMax = 0, FBlocks = 0;
};
