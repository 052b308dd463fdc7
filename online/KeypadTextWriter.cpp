/*
 * Writes a keypad's text image through its bus master as a state machine: the caller repeats
 * Step() and waits as long as each result says. The run takes communication access, halts the
 * controller, sends 44 blocks with a busy poll after each, then a closing write and a final
 * command. Once access is granted, success, failure and cancel all leave through EndHalt and
 * EndRun, which ask for RUN and release the access.
 */
#include "online/KeypadTextWriter.h"

#include "link/CommAccess.h"
#include "link/Fceqbl2.h"
#include "link/Plccommthread.h"
#include "platform/DebugOut.h"

namespace {
constexpr uint8_t kTextMemory = 5;
constexpr uint8_t kClosingMemory = 1;
constexpr uint8_t kBusyBit = 0x20;
}  // namespace

TBusMasterNibbles KeypadBusMasterNibbles(uint8_t masterIndex, uint8_t line) {
  switch (masterIndex) {
    case 1: return {3, line};
    case 2: return {3, static_cast<uint8_t>(2 + line)};
    default: return {0, static_cast<uint8_t>(2 + line)};
  }
}

std::array<uint16_t, 44> KeypadTextBlockOffsets() {
  std::array<uint16_t, 44> offsets{};
  for (std::size_t i = 0; i < 43; ++i) offsets[i] = static_cast<uint16_t>(i * KeypadSlotSize);
  // The first 43 blocks are consecutive slots; the last is placed by KeypadLastSlot, not by its
  // index.
  offsets[43] = static_cast<uint16_t>(KeypadLastSlot * KeypadSlotSize);
  return offsets;
}

TKeypadTextWriter::TKeypadTextWriter(TPLCCommThread& thread, TKeypadTarget target, const TKeypadTextImage& image)
    : FThread(thread), FTarget(target), FNibbles(KeypadBusMasterNibbles(target.MasterIndex, target.Line)),
      FImage(image) {}

TKeypadTextWriter::~TKeypadTextWriter() = default;

TFailure TKeypadTextWriter::Failed(std::string detail) {
  return {FailedKey, "Writing firmware failed.", std::move(detail)};
}

TFailure TKeypadTextWriter::NotConfirmed(std::string detail) {
  return {NotConfirmedKey, "The keypad did not confirm the new texts; they may not be active.",
          std::move(detail)};
}

// Only sets a flag; the next Step() acts on it, so a frame being sent is not broken off.
void TKeypadTextWriter::Cancel() { FCancelled = true; }

// The reason is kept and not returned yet: the caller sees a wait, and gets the failure only after
// EndRun has asked for RUN.
TStepNext TKeypadTextWriter::Fail(TFailure why) {
  FFailure = std::move(why);
  FPhase = TPhase::EndHalt;
  return TStepNext::Wait(0);
}

TStatus TKeypadTextWriter::Poll(bool& busy) {
  ++FPolls;
  const TQbl2Frame frame = QBL2_MakeStatusFrame(FNibbles.High, FNibbles.Low);
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  TStatus polled = FThread.PosliTunelem(frame.data(), frame.size(), reply, length);
  if (!polled) return polled;
  // A missing or short reply counts as busy, so it is polled again up to the phase's limit. A
  // third byte of 0x20 means busy, 0x1F does not.
  busy = !(reply && length >= 3 && reply->size() >= 3) || ((*reply)[2] & kBusyBit) != 0;
  return TStatus::Success();
}

TStepNext TKeypadTextWriter::Step() {
  // A cancel must not interrupt the closing phases, or the controller could stay in HALT. Start
  // handles a cancel itself, as there is nothing to undo yet.
  const bool closing = FPhase == TPhase::EndHalt || FPhase == TPhase::EndRun || FPhase == TPhase::Done;
  if (FCancelled && !closing && FPhase != TPhase::Start) return Fail(Failed("cancelled"));
  const auto offsets = KeypadTextBlockOffsets();
  switch (FPhase) {
    case TPhase::Start: {
      if (FCancelled) {
        FPhase = TPhase::Done;
        return TStepNext::Failure(Failed("cancelled before the start"));
      }
      FAccess = std::make_unique<TCommAccess>(FThread);
      // Without access nothing has been changed, so the run ends at once and skips the closing
      // phases.
      if (!FAccess->Granted()) {
        FAccess.reset();
        FPhase = TPhase::Done;
        return TStepNext::Failure(StepAccessRefused());
      }
      // Even a failed halt goes through Fail(), so RUN is still requested afterwards.
      if (TStatus halted = FThread.ChangePLCMode(false, false, false); !halted)
        return Fail(Failed(halted.Failure().LogText()));
      FPhase = TPhase::SendBlock;
      return TStepNext::Wait(0);
    }
    case TPhase::SendBlock: {
      const uint16_t offset = offsets[static_cast<std::size_t>(FBlock)];
      const TQbl2Frame frame = QBL2_MakeMemoryWriteFrame(FNibbles.High, FNibbles.Low, FTarget.BusAddress, offset,
                                                         kTextMemory, FImage.data() + offset, KeypadSlotSize);
      if (TStatus sent = FThread.PosliTunelemE5(frame.data(), frame.size()); !sent)
        return Fail(Failed(sent.Failure().LogText()));
      DebugOut("{OXR} [WAR] TKeypadTextWriter::Step - block sent");
      FPolls = 0;
      FPhase = TPhase::PollBlock;
      // The initial FWait applies only after the first block; later ones wait PollWaitMs.
      const int wait = FWait;
      FWait = PollWaitMs;
      return TStepNext::Wait(wait);
    }
    case TPhase::PollBlock: {
      bool busy = true;
      if (TStatus polled = Poll(busy); !polled) return Fail(Failed(polled.Failure().LogText()));
      // SendBlock resets FPolls, so the limit holds for each block and not for the whole run.
      if (busy) return FPolls >= BlockPolls ? Fail(Failed("the bus master stayed busy")) : TStepNext::Wait(PollWaitMs);
      ++FBlock;
      if (FBlock < static_cast<int>(offsets.size())) {
        FPhase = TPhase::SendBlock;
        return TStepNext::Wait(0);
      }
      FPhase = TPhase::ClosingWrite;
      return TStepNext::Wait(FWait);
    }
    case TPhase::ClosingWrite: {
      // Whether the master acknowledges it decides nothing: the final command's answer does.
      const TQbl2Frame frame =
          QBL2_MakeMemoryWriteFrame(FNibbles.High, FNibbles.Low, FTarget.BusAddress, 0, kClosingMemory, nullptr, 0);
      FThread.PosliTunelemE5(frame.data(), frame.size()).Ignore();
      FPhase = TPhase::FinalCommand;
      return TStepNext::Wait(FinalCommandWaitMs);
    }
    case TPhase::FinalCommand: {
      const TQbl2Frame frame = QBL2_MakeWriteFrame(FNibbles.High, FNibbles.Low, FinalCommand, nullptr, 0);
      // Without the master's answer the keypad may still show its old texts.
      if (TStatus sent = FThread.PosliTunelemE5(frame.data(), frame.size()); !sent)
        return Fail(NotConfirmed(sent.Failure().LogText()));
      FPolls = 0;
      FPhase = TPhase::PollFinal;
      return TStepNext::Wait(FinalFirstPollWaitMs);
    }
    case TPhase::PollFinal: {
      bool busy = true;
      if (TStatus polled = Poll(busy); !polled) return Fail(Failed(polled.Failure().LogText()));
      if (busy) return FPolls >= FinalPolls ? Fail(Failed("the bus master stayed busy")) : TStepNext::Wait(FinalPollWaitMs);
      // Set before the closing phases, whose own results are ignored, so they cannot undo it.
      FSucceeded = true;
      FPhase = TPhase::EndHalt;
      return TStepNext::Wait(0);
    }
    case TPhase::EndHalt:
      // The RUN that follows is what counts.
      FThread.ChangePLCMode(false, false, false).Ignore();
      FPhase = TPhase::EndRun;
      return TStepNext::Wait(EndWaitMs);
    case TPhase::EndRun:
      // The texts' outcome stands; a controller left in HALT shows in the main window's state.
      FThread.ChangePLCMode(true, true, true).Ignore();
      // Released only after the RUN request, which is sent under this access.
      FAccess.reset();
      FPhase = TPhase::Done;
      // A cancel during the closing phases still makes the result a failure, with the general text
      // if no reason was kept.
      if (FSucceeded && !FCancelled) return TStepNext::Success();
      return TStepNext::Failure(FFailure.Key.empty() ? Failed() : FFailure);
    case TPhase::Done:
      break;
  }
  return TStepNext::Failure(FFailure.Key.empty() ? Failed() : FFailure);
}
