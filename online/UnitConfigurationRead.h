#pragma once
// Reading the units the controller found on its bus lines into the device manager's list, one step
// at a time so that the window keeps its own message loop and can offer Cancel: with the restart,
// first HALT, the bus masters' restarts and the controller's reset, then one bus-line record a step.
// The caller holds exclusive access to the link for the whole run.
#include <string>
#include <vector>

#include "common/Result.h"
#include "model/MergeReadConfiguration.h"

class TPLCCommThread;

// Records 8-13 of the controller: two lines of each of the three masters the window shows.
constexpr int kReadRecords = 6;
constexpr int kReadRecordBase = 8;

struct TBusRestart {
  uint8_t Line = 0;
  uint8_t Address = 0;
};

enum class TReadStep { Continue, Done, Failed };

class TUnitConfigurationRead {
 public:
  // moreMasters: also restart the masters at field-bus addresses (3,4), (3,6) and (3,8).
  TUnitConfigurationRead(TPLCCommThread& thread, bool restart, bool moreMasters);

  int StepCount() const { return static_cast<int>(FRestarts.size()) + (FRestart ? 2 : 0) + kReadRecords; }
  int StepsDone() const { return FStep; }

  TReadStep Step(THardwareList& modules, TModuleIDBitmap& idBitmap, TGlobalTextProvider* texts);

  const TReadCounts& Counts() const { return FCounts; }
  // What ended the run (Failed): the window's message key, its default text and the link's detail.
  const TFailure& Failure() const { return FFailure; }

 private:
  TReadStep Fail(TFailure why);

  TPLCCommThread& FThread;
  bool FRestart;
  std::vector<TBusRestart> FRestarts;
  int FStep = 0;
  TReadCounts FCounts;
  TFailure FFailure;
};
