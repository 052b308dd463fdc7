// Actions that ask a device block to send something: an infrared code, a voice message, an SMS or
// a call. Each sets a request bit in the device block together with the number of what to send.
#include "generator/builders/ActionBlocks.h"
#include "generator/passes/events/ActionWalkSteps.h"

using namespace actionblocks;

namespace {

constexpr int kIRCodes = 128;
// Byte offset in the sender's data where the request bits start, one bit per code; 128 codes take
// 16 bytes.
constexpr int kIRRequests = 8;
// Byte offsets from the voice block's address: the play request is bit 3 of byte 8, the message
// number is byte 10.
constexpr int kVoicePlay = 8;
constexpr int kVoiceMessage = 10;
// What the controller's tables hold, whatever the lists hold.
constexpr int kControllerNumbers = 32;
constexpr int kControllerSMS = 48;
// The message number is written through an 8-bit value block, hence the limit.
constexpr int kMaxVoiceMessage = 255;

bool SendIRCode(TActionStep& step) {
  TFBProgram& p = step.Program;
  TUsedIO* sender = FindBlock(&p, fbsendIR, &step.Target, "");
  // Without a sender block on the target the action is dropped with no message, and the walk goes
  // on.
  if (!sender) return true;
  const std::size_t count = step.In.IRCodes ? std::min<std::size_t>(step.In.IRCodes->size(), kIRCodes) : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TIRCode* code = (*step.In.IRCodes)[i].get();
    if (!code || code->ID != step.Action.IRCodeID) continue;
    TUsedIO* set = Allocate(p, fbSET, nullptr, "{SENDCODE}");
    if (!set) return false;
    // The request bit is the code's position in the project list, not its ID, so reordering the
    // list changes which bit an action sets.
    WireBits(p, *set, step.Trigger, BlockBitPointer(p, *sender, kIRRequests, static_cast<int>(i)));
    return true;
  }
  step.Warn(step.Where() + ": the infrared code " + step.Action.IRCodeID +
            " is not among the project's first 128 codes; nothing is sent.");
  return true;
}

bool PlayVoice(TActionStep& step) {
  TFBProgram& p = step.Program;
  // WalkAction has already checked that the group exists and that the target point lies below its
  // Count, so there is at least one point here.
  const TIOZarizeni& first = step.Group->Points[0];
  // Another kind of block on point 0 would have its data overwritten.
  if (first.FBType != fbVOICE) {
    step.Warn(step.Where() + ": point 0 of its group has no voice block; nothing is played.");
    return true;
  }
  const int32_t message = step.Action.Param1;
  if (message < 0 || message > kMaxVoiceMessage) {
    step.Warn(step.Where() + ": voice message " + std::to_string(message) +
              " is beyond the controller's 0-255; the action is skipped.");
    return true;
  }
  const int32_t voice = first.FBAddress;
  TUsedIO* play = Allocate(p, fbBoBo, &step.Target, "");
  if (!play) return false;
  WireBits(p, *play, step.Trigger, RBit(p, voice + kVoicePlay, 3));
  TUsedIO* number = Allocate(p, fbBo8, &step.Target, "");
  if (!number) return false;
  WireValue(p, *number, step.Trigger, static_cast<uint32_t>(message), RByte(p, voice + kVoiceMessage));
  return true;
}

// A missing list counts as empty, which makes the limit 0 and turns down every index.
int ListCount(const auto& list) { return list ? static_cast<int>(list->size()) : 0; }

// -1 asks for the GUIDs; else the number's index in bits 0-15 and the SMS's in bits 16-31.
int TelIndex(const TActionStep& step) {
  if (step.Action.Param1 == -1) return step.In.GSM ? step.In.GSM->FindTelNumber(step.Action.TelNumberID) : -1;
  // Param1 = 0x00020005 gives phone number 5 here and SMS 2 in SMSIndex.
  return step.Action.Param1 & 0xFFFF;
}
int SMSIndex(const TActionStep& step) {
  if (step.Action.Param1 == -1) return step.In.GSM ? step.In.GSM->FindOutgoingSMS(step.Action.SMSID) : -1;
  // The mask removes the sign bits that the shift of a negative value brings in: -2 becomes 65535,
  // which the limit check then turns down.
  return (step.Action.Param1 >> 16) & 0xFFFF;
}

bool TelIndexOk(TActionStep& step, int tel) {
  // The smaller of the project's list and the controller's table counts: with 40 numbers in the
  // list, indexes 0 to 31 pass.
  const int limit = std::min(step.In.GSM ? ListCount(step.In.GSM->TelNumbers) : 0, kControllerNumbers);
  if (tel >= 0 && tel < limit) return true;
  step.Warn(step.Where() + (tel < 0 ? std::string(": its phone number is not in the GSM setup")
                                    : ": phone number " + std::to_string(tel) + " is not below " + std::to_string(limit)) +
            "; nothing is sent.");
  return false;
}

bool SMSIndexOk(TActionStep& step, int sms) {
  const int limit = std::min(step.In.GSM ? ListCount(step.In.GSM->SMSOut) : 0, kControllerSMS);
  if (sms >= 0 && sms < limit) return true;
  step.Warn(step.Where() + (sms < 0 ? std::string(": its SMS is not in the GSM setup")
                                    : ": SMS " + std::to_string(sms) + " is not below " + std::to_string(limit)) +
            "; nothing is sent.");
  return false;
}

// The request block and the SET before it that raises its bit 0.
TUsedIO* RequestPair(TActionStep& step, int type, const char* name) {
  // The SET is allocated first so that it runs first and the request block sees its bit in the
  // same pass. Wiring waits until both exist, since the SET's output address comes from the
  // request block.
  TFBProgram& p = step.Program;
  TUsedIO* set = Allocate(p, fbSET, nullptr, name);
  if (!set) return nullptr;
  TUsedIO* request = Allocate(p, type, nullptr, name);
  if (!request) return nullptr;
  WireBits(p, *set, step.Trigger, BlockBitPointer(p, *request, 0, 0));
  TBlockData(*request, p.TypeDataSize(type)).Bit(0, 0, false);
  return request;
}

bool SendSMS(TActionStep& step) {
  const int tel = TelIndex(step);
  const int sms = SMSIndex(step);
  // Both indexes are checked before anything is allocated, so a skipped message leaves no blocks
  // behind. Skipping returns true; only a block that cannot be had ends the run.
  if (!TelIndexOk(step, tel) || !SMSIndexOk(step, sms)) return true;
  if (!TypeHoldsBytes(step.Program, fbSMSs, 3)) return false;
  TUsedIO* block = RequestPair(step, fbSMSs, "{SMS}");
  if (!block) return false;
  TBlockData data(*block, step.Program.TypeDataSize(fbSMSs));
  // The checks above keep tel below 32 and sms below 48, so neither cast loses bits.
  data.Byte(1, static_cast<uint8_t>(tel));
  data.Byte(2, static_cast<uint8_t>(sms));
  return true;
}

bool Dial(TActionStep& step) {
  const int tel = TelIndex(step);
  if (!TelIndexOk(step, tel)) return true;
  if (!TypeHoldsBytes(step.Program, fbDIAL, 2)) return false;
  TUsedIO* block = RequestPair(step, fbDIAL, "{DIAL}");
  if (!block) return false;
  TBlockData(*block, step.Program.TypeDataSize(fbDIAL)).Byte(1, static_cast<uint8_t>(tel));
  return true;
}

}  // namespace

bool MessageCommandStep(TActionStep& step, bool* handled) {
  *handled = true;
  // Anything outside these four commands resets handled, which lets the walk offer the action to
  // the next family.
  switch (CommandOf(step.Action)) {
    case et_IR_SEND: return SendIRCode(step);
    case et_VOICE_PLAY: return PlayVoice(step);
    case et_SMS_SEND: return SendSMS(step);
    case et_GSM_DIAL: return Dial(step);
    default: *handled = false; return true;
  }
}
