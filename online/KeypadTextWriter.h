#pragma once
// Writes a keypad's display text image through the controller's tunnel to the bus master of the
// keypad's line: HALT, 44 blocks of 32 bytes each followed by status polls until the master is no
// longer busy, the closing write, the final command and its polls, then HALT, RUN and the link given
// back. One exchange a step on a TStepRunner; the image is built before the run starts, so a bad
// keypad text file never halts the controller.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "automation/KeypadText.h"
#include "online/StepRunner.h"

class TPLCCommThread;
class TCommAccess;

struct TKeypadTarget {
  uint16_t BusAddress = 0;
  uint8_t MasterIndex = 0;
  uint8_t Line = 0;
};

// The address nibbles of the frames to the bus master of a keypad's line.
struct TBusMasterNibbles {
  uint8_t High = 0;
  uint8_t Low = 0;
  bool operator==(const TBusMasterNibbles&) const = default;
};
TBusMasterNibbles KeypadBusMasterNibbles(uint8_t masterIndex, uint8_t line);

// The image offsets sent, in order: slots 0-42, then slot 127.
std::array<uint16_t, 44> KeypadTextBlockOffsets();

class TKeypadTextWriter : public TStepOperation {
 public:
  static constexpr int FirstPollWaitMs = 600;
  static constexpr int PollWaitMs = 60;
  static constexpr int FinalCommandWaitMs = 5000;
  static constexpr int FinalFirstPollWaitMs = 5000;
  static constexpr int FinalPollWaitMs = 1000;
  static constexpr int EndWaitMs = 500;
  static constexpr int BlockPolls = 20;
  static constexpr int FinalPolls = 10;
  static constexpr uint32_t FinalCommand = 0x80010000;

  // Language keys of the outcome; a run that could not have the link ends with StepAccessRefused.
  static constexpr const char* FailedKey = "textINFO_WriteFirmwareFALSE";
  static constexpr const char* NotConfirmedKey = "textINFO_KeypadTextsNotConfirmed";
  static constexpr const char* SucceededKey = "textINFO_WriteFirmwareOK";
  static constexpr const char* ProgressTextKey = "textINFO_NowWriteNewTextToZum2";

  // The texts were not written (FailedKey), or the master did not confirm them (NotConfirmedKey).
  static TFailure Failed(std::string detail = {});
  static TFailure NotConfirmed(std::string detail = {});

  TKeypadTextWriter(TPLCCommThread& thread, TKeypadTarget target, const TKeypadTextImage& image);
  ~TKeypadTextWriter() override;

  TStepNext Step() override;
  void Cancel() override;
  int ProgressPosition() const override { return FBlock; }
  int ProgressMax() const override { return static_cast<int>(KeypadTextBlockOffsets().size()); }
  std::string ProgressKey() const override { return ProgressTextKey; }

 private:
  enum class TPhase { Start, SendBlock, PollBlock, ClosingWrite, FinalCommand, PollFinal, EndHalt, EndRun, Done };
  TStepNext Fail(TFailure why);
  // A status request. busy stays true without a status byte.
  TStatus Poll(bool& busy);

  TPLCCommThread& FThread;
  TKeypadTarget FTarget;
  TBusMasterNibbles FNibbles;
  TKeypadTextImage FImage;
  std::unique_ptr<TCommAccess> FAccess;
  TPhase FPhase = TPhase::Start;
  int FBlock = 0;
  int FPolls = 0;
  int FWait = FirstPollWaitMs;
  bool FCancelled = false;
  bool FSucceeded = false;
  TFailure FFailure;
};
