/*
 * Writes a firmware image block by block into a bus unit, or into the two channels of a bus
 * master, as a state machine: a Step does the work of the current FPhase, sets the next and
 * returns how long to wait. A unit is identified and confirmed once before its single pass, a
 * master before each channel's pass. FOffset moves on only when polling finds no busy bit in
 * FStatus. Once exclusive access is granted, success, failure and cancelling all leave through the
 * closing phases, which send RUN and release the access, while FFailure keeps the first cause.
 */
#include "online/FirmwareFlash.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "link/Fceqbl2.h"
#include "link/Plccommthread.h"
#include "common/TextProvider.h"
#include "model/ModuleCatalogue.h"
#include "platform/Log.h"

// In Czech: the new firmware cannot be loaded, because another type of unit is connected at the
// given hardware address.
const char* const kWrongUnitTypeText =
    "Nelze nahrávat nový FW.\nSe zadanou HW adresou je připojen jiný typ jednotky než se pokoušíte nahrávat!";

namespace {

// The tenth unready answer gives up, so at most nine waits of 200 ms, 1.8 s, are spent on one
// identification.
constexpr int kIdentTries = 10;
constexpr int kIdentRetryMs = 200;
// With 60 ms between polls, a block may stay busy for about 1.1 s after its first poll.
constexpr int kBlockPolls = 20;
// The first poll comes 5 s after the final command and the rest 1 s apart, so the tenth falls
// about 14 s after it.
constexpr int kFinalPolls = 10;
constexpr int kFinalFirstPollMs = 5000;
constexpr int kFinalPollMs = 1000;
constexpr int kBeforeRestartMs = 5000;
constexpr int kCloseKind1Ms = 200;
constexpr int kCloseHaltMs = 500;
constexpr int kChannelIdentMs = 5;
constexpr uint8_t kBusyBit = 0x20;
// The image offset is added to this for a master's block: offset 200 is sent as 0x800000C8.
constexpr uint32_t kBlockValue = 0x80000000u;
constexpr uint32_t kMasterFinish = 0x80010000u;
constexpr uint32_t kUnitRestart = 0x80020000u;

TFailure Failed(std::string detail = {}) {
  return {GlobalKey("textINFO_WriteFirmwareFALSE"), "Writing firmware failed.", std::move(detail)};
}
TFailure NotConfirmed(std::string detail = {}) {
  return {GlobalKey("textINFO_FirmwareNotConfirmed"), "The unit did not confirm the end of the writing.",
          std::move(detail)};
}
TFailure NothingWritten() { return {GlobalKey("textINFO_FirmwareNothingWritten"), "Nothing was written.", {}}; }
// Chosen instead of Failed once FBlocks is above zero, because by then the old firmware is already
// partly overwritten.
TFailure FlashAgain(std::string detail = {}) {
  return {GlobalKey("textINFO_FirmwareFlashAgain"),
          "the unit stayed in its boot loader, the firmware must be written again.", std::move(detail)};
}

}  // namespace

// The second text is empty unless the unit was read again after the boot switch; its line then
// stays blank.
std::string UnitFlashQuestion(const std::string& current, const std::string& second, const std::string& next,
                              const std::string& fileTime) {
  return "Identifikacni retezec aktualniho FW :\n " + current + "\n " + second + "\n\n" +
         "Identifikacni retezec nahravaneho FW :\n " + next + "\n" + fileTime + "\n\n" + "Nahrat novou verzi?";
}

std::string MasterFlashQuestion(const std::string& current, const std::string& next) {
  return "Identifikacni retezec aktualniho FW :\n " + current + "\n\n" + "Identifikacni retezec nahravaneho FW :\n " +
         next + "\n\n\n" + "Nahrat novou verzi?";
}

// The thread and the questions are kept as references, so both must outlive the run.
TFirmwareFlash::TFirmwareFlash(TPLCCommThread& thread, TFirmwarePackage package, TFlashTarget target,
                               std::string fileTime, TFlashQuestions& questions)
    : FThread(thread),
      FPackage(std::move(package)),
      FTarget(target),
      FFileTime(std::move(fileTime)),
      FQuestions(questions) {}

// Destroying a run halfway drops FAccess but sends no RUN. After Cancel, keep stepping until the
// result comes, or the controller stays in HALT.
TFirmwareFlash::~TFirmwareFlash() = default;

// Only marks the wish; the next Step acts on it. Once the closing has begun it is ignored, so RUN
// is still sent. The comparison relies on the order of TPhase: the closing phases and Ended must
// stay last.
void TFirmwareFlash::Cancel() {
  if (FPhase < TPhase::CloseWait) FCancelled = true;
}

// Does not end the run: it goes to the closing, which reports FFailure at its end. A later failure
// does not replace the first one.
TStepNext TFirmwareFlash::Fail(TFailure why, int waitMs) {
  FFailed = true;
  if (FFailure.Key.empty()) FFailure = std::move(why);
  FPhase = TPhase::CloseWait;
  return TStepNext::Wait(waitMs);
}

TStatus TFirmwareFlash::SendE5(const std::vector<uint8_t>& frame) {
  return FThread.PosliTunelemE5(frame.data(), frame.size());
}

// Sends a memory write without data at offset 0, where only the kind matters: 3 before the second
// identification, 1 to finish or to close. Data blocks use kind 0.
void TFirmwareFlash::SendKind(uint8_t kind) {
  // What follows tells: the identification read again, the restart's acknowledge, the closing RUN.
  SendE5(QBL2_MakeMemoryWriteFrame(FTarget.Line, FTarget.Address, FTarget.BusAddress, 0, kind, nullptr, 0)).Ignore();
}

TStepNext TFirmwareFlash::ReadIdent() {
  // The second read has its own block, so the first identification is still there for comparison
  // in the question.
  TIdentBlock& block = FSecondRead ? FSecond : FBlock;
  switch (ReadBusUnitIdent(FThread, FTarget.Line, FTarget.Address, FTarget.BusAddress, block)) {
    case TIdentRead::Failed: return Fail(Failed("the unit's identification was not read"));
    case TIdentRead::NotReady:
      if (++FTries >= kIdentTries) return Fail(Failed("the unit's identification was not ready"));
      return TStepNext::Wait(kIdentRetryMs);
    case TIdentRead::Read: break;
  }
  return TakeIdent();
}

// Sets the texts for the question and the type that Confirm compares with the project's. The first
// read may lead to the boot switch, the second goes straight to Confirm, so the switch happens at
// most once.
TStepNext TFirmwareFlash::TakeIdent() {
  if (FSecondRead) {
    const TBusUnitIdent second = ParseIdentBlock(FSecond);
    FCurrentSecond = second.Name;
    FConnectedType = second.TypeCode;
  } else {
    const TBusUnitIdent first = ParseIdentBlock(FBlock);
    // Stays 0 when the unit neither is in its boot loader nor describes itself; Confirm then
    // refuses it for any project type other than 0.
    FConnectedType = 0;
    if (first.InBootLoader) {
      // A unit left in its boot loader by a broken run answers for its own type, so that it can be
      // flashed again.
      FSecond = FBlock;
      FBlock[0] = 0;
      FCurrent = HW_GetTypeName(first.TypeCode, false);
      FConnectedType = first.TypeCode;
    } else if (first.Described) {
      FCurrent = IdentificationText(first);
      FConnectedType = first.TypeCode;
    }
    // Decided by the project's type, not by the one that answered. For such a unit the second read
    // therefore has the last word on FConnectedType.
    if (NeedsBootSwitch(FTarget.ProjectType)) {
      FPhase = TPhase::BootSwitch;
      return TStepNext::Wait(0);
    }
  }
  FPhase = TPhase::Confirm;
  return TStepNext::Wait(0);
}

// Serves both the wait after a block and the wait after the final command; the flag selects the
// limits and what follows. During the writing, a poll without a usable answer goes by the FStatus
// kept from before.
TStepNext TFirmwareFlash::Poll(bool final) {
  const TQbl2Frame frame = QBL2_MakeStatusFrame(FTarget.Line, Channel());
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  if (TStatus polled = FThread.PosliTunelem(frame.data(), frame.size(), reply, length); !polled)
    return Fail(FBlocks > 0 ? FlashAgain(polled.Failure().LogText()) : Failed(polled.Failure().LogText()));
  // The status is the third byte, so both the buffer and the reported length must reach beyond
  // index 2.
  const bool answered = reply && reply->size() > 2 && length > 2;
  if (answered) FStatus = (*reply)[2];
  ++FPolls;
  // After the restart only a status of its own confirms the new firmware, not one kept from the writing.
  if (final && !answered) {
    if (FPolls >= kFinalPolls) return Fail(NotConfirmed("no status after the restart"));
    return TStepNext::Wait(kFinalPollMs);
  }
  const bool busy = FStatus & kBusyBit;
  if (busy) {
    if (FPolls >= (final ? kFinalPolls : kBlockPolls)) return Fail(FlashAgain("the unit stayed busy"));
    return TStepNext::Wait(final ? kFinalPollMs : FDelay);
  }
  if (final) {
    FPhase = TPhase::PassDone;
    return TStepNext::Wait(0);
  }
  // Advanced only here, after the block was taken. With a 100-byte image and 32-byte blocks,
  // offsets 0, 32, 64 and 96 are sent; the last block's 4 bytes bring it to 100 and end the pass.
  FOffset += static_cast<uint32_t>(FCount);
  if (FOffset < FPackage.Image.size()) {
    FPhase = TPhase::Block;
    return TStepNext::Wait(0);
  }
  FPhase = FTarget.Master ? TPhase::FinalSend : TPhase::UnitFinish;
  return TStepNext::Wait(FDelay);
}

// A master has passes 0 and 1, and Channel adds FPass to its address; a unit has one. If both
// channels were declined, FWroteAny is still false and the run fails with nothing written.
TStepNext TFirmwareFlash::NextPass() {
  ++FPass;
  if (FPass < (FTarget.Master ? 2 : 1)) {
    FPhase = TPhase::PassStart;
    return TStepNext::Wait(0);
  }
  if (!FWroteAny) return Fail(NothingWritten());
  FPhase = TPhase::CloseWait;
  return TStepNext::Wait(0);
}

TStepNext TFirmwareFlash::Step() {
  if (FCancelled && FPhase < TPhase::CloseWait) {
    FFailed = true;
    if (FFailure.Key.empty()) FFailure = FBlocks > 0 ? FlashAgain("cancelled") : Failed("cancelled");
    // Before the access is granted there is nothing to undo, so the run ends at once; from any
    // later phase the closing must still follow.
    FPhase = FPhase == TPhase::Access ? TPhase::Ended : TPhase::CloseWait;
    if (FPhase == TPhase::Ended) return TStepNext::Failure(FFailure);
  }
  switch (FPhase) {
    case TPhase::Access:
      FAccess = std::make_unique<TCommAccess>(FThread);
      if (!FAccess->Granted()) {
        FAccess.reset();
        FPhase = TPhase::Ended;
        return TStepNext::Failure(StepAccessRefused());
      }
      FPhase = TPhase::Halt;
      return TStepNext::Wait(0);

    case TPhase::Halt:
      // A controller left running goes on talking to the unit that is being written.
      if (TStatus halted = FThread.ChangePLCMode(false, false, false); !halted)
        return Fail(Failed(halted.Failure().LogText()));
      FPhase = FTarget.Master ? TPhase::PassStart : TPhase::ReadIdent;
      if (FTarget.Master) {
        FWritingBegun = true;
        const int bs = BlockSize();
        // Whole blocks plus one, so a partial last block is counted: 500 bytes in blocks of 200
        // give 700 / 200 = 3, and 6 for both passes.
        FMax = (static_cast<int>(FPackage.Image.size()) + bs) / bs * 2;
      }
      return TStepNext::Wait(0);

    case TPhase::ReadIdent: return ReadIdent();

    case TPhase::BootSwitch:
      SendKind(3);
      FSecondRead = true;
      // Gives the second identification its own ten tries.
      FTries = 0;
      FPhase = TPhase::ReadIdent;
      return TStepNext::Wait(0);

    case TPhase::Confirm: {
      // Checked before the user is asked, so firmware for another type cannot be confirmed by
      // mistake.
      if (FTarget.ProjectType != FConnectedType) {
        FQuestions.Refuse(kWrongUnitTypeText);
        return Fail(Failed("another type of unit answers at the address"));
      }
      if (!FQuestions.Confirm(UnitFlashQuestion(FCurrent, FCurrentSecond, FPackage.NewIdentification(), FFileTime)))
        return Fail(NotConfirmed("the user did not confirm"));
      // From here on the closing skips the extra kind 1 command.
      FWritingBegun = true;
      const int bs = BlockSize();
      FMax = (static_cast<int>(FPackage.Image.size()) + bs) / bs;
      FPhase = TPhase::PassStart;
      return TStepNext::Wait(0);
    }

    case TPhase::PassStart:
      if (FTarget.Master) {
        SendFirmwareIdentPrepare(FThread, FTarget.Line, Channel());
        FTries = 0;
        FBlock = {};
        FPhase = TPhase::MasterIdent;
        return TStepNext::Wait(kChannelIdentMs);
      }
      // A unit goes on into the same pass set-up as a confirmed master; MasterPrepare is not for
      // masters alone.
      [[fallthrough]];
    case TPhase::MasterPrepare:
      // Only the first block of a pass gets 600 ms before its poll; Block then lowers the delay to
      // 60 ms.
      FDelay = 600;
      FOffset = FPackage.StartOffset;
      // Blocks before the start offset are not sent but count as done: offset 64 with 32-byte
      // blocks moves the progress by 2.
      FPosition += static_cast<int>(FPackage.StartOffset) / BlockSize();
      FPhase = TPhase::Block;
      return TStepNext::Wait(0);

    case TPhase::MasterIdent: {
      const auto read = ReadBusUnitFirmwareIdent(FThread, FTarget.Line, Channel(), FBlock);
      // One retry, then the question is asked anyway with "-" as the current identification.
      if (read != TIdentRead::Read && ++FTries < 2) return TStepNext::Wait(kChannelIdentMs);
      const std::string current = read == TIdentRead::Read ? IdentificationText(ParseIdentBlock(FBlock)) : "-";
      if (!FQuestions.Confirm(MasterFlashQuestion(current, FPackage.NewIdentification()))) {
        // A declined channel counts as half of the progress, and the run goes on to the next one.
        FPosition += FMax / 2;
        return NextPass();
      }
      FPhase = TPhase::MasterPrepare;
      return TStepNext::Wait(0);
    }

    case TPhase::Block: {
      const uint32_t size = static_cast<uint32_t>(FPackage.Image.size());
      // The subtraction cannot wrap: PrepareFirmware refuses a start offset at or beyond the
      // image's end, and Poll returns here only while bytes remain.
      FCount = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(BlockSize()), size - FOffset));
      const auto* data = reinterpret_cast<const uint8_t*>(FPackage.Image.data()) + FOffset;
      const uint8_t channel = Channel();
      const TQbl2Frame frame =
          FTarget.Master
              ? QBL2_MakeWriteFrame(FTarget.Line, channel, kBlockValue + FOffset, data, static_cast<std::size_t>(FCount))
              : QBL2_MakeMemoryWriteFrame(FTarget.Line, channel, FTarget.BusAddress, static_cast<uint16_t>(FOffset), 0,
                                          data, static_cast<std::size_t>(FCount));
      if (TStatus sent = SendE5(frame); !sent)
        return Fail(FBlocks > 0 ? FlashAgain(sent.Failure().LogText()) : Failed(sent.Failure().LogText()));
      // Counted after the send succeeded, so a failure of the very first block still reports that
      // nothing needs flashing again.
      ++FBlocks;
      ++FPosition;
      FWroteAny = true;
      DebugOut("{OXR} [WAR] TFirmwareFlash::Step - block sent");
      FPolls = 0;
      FPhase = TPhase::Poll;
      const int wait = FDelay;
      FDelay = 60;
      return TStepNext::Wait(wait);
    }

    case TPhase::Poll: return Poll(false);

    case TPhase::UnitFinish:
      SendKind(1);
      FPhase = TPhase::FinalSend;
      return TStepNext::Wait(kBeforeRestartMs);

    case TPhase::FinalSend: {
      const uint8_t channel = Channel();
      const TQbl2Frame frame =
          QBL2_MakeWriteFrame(FTarget.Line, channel, FTarget.Master ? kMasterFinish : kUnitRestart, nullptr, 0);
      // Without the acknowledge nobody knows whether the new firmware was taken.
      if (TStatus sent = SendE5(frame); !sent) return Fail(NotConfirmed(sent.Failure().LogText()));
      FPolls = 0;
      FPhase = TPhase::FinalPoll;
      return TStepNext::Wait(kFinalFirstPollMs);
    }

    case TPhase::FinalPoll: return Poll(true);

    case TPhase::PassDone: return NextPass();

    case TPhase::CloseWait:
      // A unit whose writing never began, because it was refused, declined or failed earlier,
      // first gets kind 1; all others go straight to HALT and RUN.
      if (!FTarget.Master && !FWritingBegun) {
        FPhase = TPhase::CloseKind1;
        return TStepNext::Wait(kCloseKind1Ms);
      }
      [[fallthrough]];
    case TPhase::CloseHalt:
      // The RUN that follows is what counts.
      FThread.ChangePLCMode(false, false, false).Ignore();
      FPhase = TPhase::CloseRun;
      return TStepNext::Wait(kCloseHaltMs);

    case TPhase::CloseKind1:
      SendKind(1);
      FPhase = TPhase::CloseHalt;
      return TStepNext::Wait(0);

    case TPhase::CloseRun:
      // The firmware's outcome stands; a controller left in HALT shows in the main window's state.
      FThread.ChangePLCMode(true, true, false).Ignore();
      // Released only after RUN was sent, so the whole closing runs under exclusive access.
      FAccess.reset();
      FPhase = TPhase::Ended;
      if (FFailed || FCancelled) {
        return TStepNext::Failure(FFailure.Key.empty() ? Failed() : FFailure);
      }
      return TStepNext::Success();

    case TPhase::Ended: break;
  }
  // Also reached when a finished run is stepped again, even a successful one, so the caller must
  // stop at the first result.
  return TStepNext::Failure(FFailure.Key.empty() ? Failed() : FFailure);
}
