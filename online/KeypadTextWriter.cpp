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
  offsets[43] = static_cast<uint16_t>(KeypadLastSlot * KeypadSlotSize);
  return offsets;
}

TKeypadTextWriter::TKeypadTextWriter(TPLCCommThread& thread, TKeypadTarget target, const TKeypadTextImage& image)
    : FThread(thread), FTarget(target), FNibbles(KeypadBusMasterNibbles(target.MasterIndex, target.Line)),
      FImage(image) {}

TKeypadTextWriter::~TKeypadTextWriter() = default;

void TKeypadTextWriter::Cancel() { FCancelled = true; }

TStepNext TKeypadTextWriter::Fail(const char* key) {
  FFailure = key;
  FPhase = TPhase::EndHalt;
  return TStepNext::Wait(0);
}

bool TKeypadTextWriter::Poll(bool& busy) {
  ++FPolls;
  const TQbl2Frame frame = QBL2_MakeStatusFrame(FNibbles.High, FNibbles.Low);
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  if (!FThread.PosliTunelem(frame.data(), frame.size(), reply, length)) return false;
  busy = !(reply && length >= 3 && reply->size() >= 3) || ((*reply)[2] & kBusyBit) != 0;
  return true;
}

TStepNext TKeypadTextWriter::Step() {
  const bool closing = FPhase == TPhase::EndHalt || FPhase == TPhase::EndRun || FPhase == TPhase::Done;
  if (FCancelled && !closing && FPhase != TPhase::Start) return Fail(FailedKey);
  const auto offsets = KeypadTextBlockOffsets();
  switch (FPhase) {
    case TPhase::Start: {
      if (FCancelled) {
        FPhase = TPhase::Done;
        return TStepNext::Failure("");
      }
      FAccess = std::make_unique<TCommAccess>(FThread);
      if (!FAccess->Granted()) {
        FAccess.reset();
        FPhase = TPhase::Done;
        return TStepNext::Failure("");
      }
      if (!FThread.ChangePLCMode(false, false, false)) return Fail(FailedKey);
      FPhase = TPhase::SendBlock;
      return TStepNext::Wait(0);
    }
    case TPhase::SendBlock: {
      const uint16_t offset = offsets[static_cast<std::size_t>(FBlock)];
      const TQbl2Frame frame = QBL2_MakeMemoryWriteFrame(FNibbles.High, FNibbles.Low, FTarget.BusAddress, offset,
                                                         kTextMemory, FImage.data() + offset, KeypadSlotSize);
      if (!FThread.PosliTunelemE5(frame.data(), frame.size())) return Fail(FailedKey);
      DebugOut("{OXR} [WAR] TKeypadTextWriter::Step - block sent");
      FPolls = 0;
      FPhase = TPhase::PollBlock;
      const int wait = FWait;
      FWait = PollWaitMs;
      return TStepNext::Wait(wait);
    }
    case TPhase::PollBlock: {
      bool busy = true;
      if (!Poll(busy)) return Fail(FailedKey);
      if (busy) return FPolls >= BlockPolls ? Fail(FailedKey) : TStepNext::Wait(PollWaitMs);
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
      if (!FThread.PosliTunelemE5(frame.data(), frame.size())) return Fail(NotConfirmedKey);
      FPolls = 0;
      FPhase = TPhase::PollFinal;
      return TStepNext::Wait(FinalFirstPollWaitMs);
    }
    case TPhase::PollFinal: {
      bool busy = true;
      if (!Poll(busy)) return Fail(FailedKey);
      if (busy) return FPolls >= FinalPolls ? Fail(FailedKey) : TStepNext::Wait(FinalPollWaitMs);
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
      FAccess.reset();
      FPhase = TPhase::Done;
      if (FSucceeded && !FCancelled) return TStepNext::Success();
      return TStepNext::Failure(FFailure.empty() ? FailedKey : FFailure);
    case TPhase::Done:
      break;
  }
  return TStepNext::Failure(FFailure);
}
