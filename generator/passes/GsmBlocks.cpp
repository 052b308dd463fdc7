/*
 * Turns the run's GSM setup into controller blocks: the gateway's data, signals that ring numbers
 * and incoming messages give to events, and message commands wired to outputs. BuildAll takes them
 * in this order, and a false from any builder passes up unchanged and ends the run. True means no
 * more than that the work can go on: an item may have been skipped, or a failure may already be
 * recorded through run.Fail.
 */
#include "generator/passes/GsmBlocks.h"

#include <algorithm>

#include "common/ControllerText.h"
#include "generator/passes/events/EventLink.h"
#include "generator/builders/FBBuilders.h"
#include "generator/builders/PlainBlock.h"
#include "generator/passes/module/PointStepParts.h"
#include "platform/TextUtils.h"

namespace {

constexpr int kGateBytes = 16;
constexpr int kPinBytes = 4;
constexpr int kCommandNameBytes = 10;

// Text into a fixed field: a shorter text is followed by zeros, a longer one is cut without a
// terminator.
void PutField(TBlockData& data, int offset, const std::string& text, int width) {
  // Nothing is written behind a shorter text, so the field must already hold zeros there. "AB" in
  // a field of 4 sets two bytes.
  for (int i = 0; i < width && static_cast<std::size_t>(i) < text.size(); ++i)
    data.Byte(offset + i, static_cast<uint8_t>(text[static_cast<std::size_t>(i)]));
}

// The block's 20 bytes are the gate text without spaces at 0 to 15 and the PIN at 16 to 19.
bool BuildGateway(GeneratorRun& run, const TGSMSetup& gsm) {
  TFBProgram& p = run.Program;
  TUsedIO* gate = AllocatePlainBlock(p, fbIGSM, false, "", kGateBytes + kPinBytes);
  if (!gate) return false;
  TBlockData data(*gate, p.TypeDataSize(fbIGSM));
  PutField(data, 0, WithoutSpaces(gsm.Gate), kGateBytes);
  // A cut PIN would lock the SIM after a few restarts; the message never carries the PIN itself.
  if (gsm.PIN.size() > static_cast<std::size_t>(kPinBytes)) {
    // The failure is recorded in the run, yet true is returned, so the remaining GSM blocks are
    // still built. The PIN field stays unwritten.
    run.Fail("The GSM gateway's SIM PIN is longer than 4 characters; the controller cannot use it.");
    return true;
  }
  PutField(data, kGateBytes, gsm.PIN, kPinBytes);
  return true;
}

// The block at data byte 2 bit 0 signals; the hook-up copies the signal into the event's bit.
// Every found event is marked and hooked, whether or not it runs anything.
bool HookSignal(GeneratorRun& run, int type, const char* hookName, const std::string& guid, int position,
                uint8_t byte0) {
  // The event is looked up before anything is allocated, so an identifier without an event takes
  // up no block.
  const int index = stepparts::FindEvent(run, guid);
  if (index < 0) return true;
  MarkRunEvent(run, index);
  TFBProgram& p = run.Program;
  TUsedIO* block = AllocatePlainBlock(p, type, false, "", 3);
  if (!block) return false;
  // The link is told not to mark the event because that was done above.
  const TEventLinkResult link =
      MakeEventLink(run, BlockBitPointer(p, *block, 2, 0), guid, hookName, {.LinkFoundEvent = true, .Mark = false});
  if (!link.Ok) return false;
  TBlockData data(*block, p.TypeDataSize(type));
  // Of the three data bytes, byte 0 holds the caller's value and byte 1 the position in the list;
  // byte 2 is the one that signals.
  data.Byte(0, byte0);
  data.Byte(1, static_cast<uint8_t>(position));
  return true;
}

bool BuildRings(GeneratorRun& run, const TTelNumberList& numbers) {
  // Numbers past the limit get no block. An empty place is skipped but still counted, so with
  // places 0 and 2 filled the positions are 0 and 2.
  const std::size_t count = std::min(numbers.size(), kGsmRingNumbers);
  for (std::size_t i = 0; i < count; ++i) {
    if (!numbers[i]) continue;
    if (!HookSignal(run, fbRING, "{RING}", numbers[i]->RingEvent, static_cast<int>(i), 1)) return false;
  }
  return true;
}

bool BuildIncomingSMS(GeneratorRun& run, const TSMSList& messages) {
  const std::size_t count = std::min(messages.size(), kGsmIncomingSMS);
  for (std::size_t j = 0; j < count; ++j) {
    const TSMS* sms = messages[j].get();
    if (!sms) continue;
    // One bit for each option: Confirm and EnabledUserPIN without TestTelNumber give 2 + 4 = 6.
    const auto flags = static_cast<uint8_t>((sms->TestTelNumber ? 1 : 0) | (sms->Confirm ? 2 : 0) |
                                            (sms->EnabledUserPIN ? 4 : 0));
    if (!HookSignal(run, fbSMSr, "{SMSr}", sms->Event, static_cast<int>(j), flags)) return false;
  }
  // Past the 32nd the controller has no text to compare with, and an 8-bit position would answer to
  // another SMS's text.
  if (messages.size() > kGsmIncomingSMS)
    run.ConfigLogLine("[W] GSM: " + std::to_string(messages.size() - kGsmIncomingSMS) +
                      " incoming SMS past the first 32 get no block.\n");
  return true;
}

// Dimmer decides which bits of Block the command is wired to and whether a set value goes with it.
struct TCommandTarget {
  TUsedIO* Block = nullptr;
  bool Dimmer = false;
};

// False only when the run has to end; a command without a usable target leaves Block null.
bool FindCommandTarget(GeneratorRun& run, const TActiveSMS& command, TCommandTarget* target) {
  const TIOAddress& ref = command.IOAddress;
  if (ref.IsNone()) return true;
  // The point number is tested before the lookup. A value of 64 is already too high; it fails the
  // run but returns true, so the commands after it are still examined.
  if (ref.IO() >= kGroupPoints) {
    run.Fail("SMS command \"" + command.Name + "\": its target " + std::to_string(ref.FileValue()) +
             " names point " + std::to_string(ref.IO()) + ", above 63; the command gets no block.");
    return true;
  }
  const TFoundPoint found = HW_FindUsedPoint(run.Hardware, &ref);
  if (!found) return true;
  TFBProgram& p = run.Program;
  if (found.Group->Kind == ikDO) {
    target->Block = MakeSABlock(&p, found.Group, &ref, "", false);
    return stepparts::Got(run, target->Block, "switch block of SMS command \"" + command.Name + "\"");
  }
  if (found.Group->Kind == ikAO) {
    // A point that already has a dimmer block leaves the target null, and BuildCommand then makes
    // nothing for the command.
    const int32_t k = ref.FileValue();
    if (FindBlock(&p, fbDMR2, &k, "")) return true;
    target->Dimmer = true;
    target->Block = MakeDMRBlock(&p, found.Group, &ref, "");
    return stepparts::Got(run, target->Block, "dimmer block of SMS command \"" + command.Name + "\"");
  }
  return true;
}

// The target is settled first, so a command without a usable one allocates nothing. In the 16-byte
// block the name lies at 0 to 9, the settings at 11 to 13, the signal bits in byte 14 and the set
// value in byte 15.
bool BuildCommand(GeneratorRun& run, const TActiveSMS& command) {
  TCommandTarget target;
  if (!FindCommandTarget(run, command, &target)) return false;
  if (!target.Block) return true;
  TFBProgram& p = run.Program;
  TUsedIO* block = AllocatePlainBlock(p, fbActSMS, false, "", 16);
  if (!block) return false;
  TBlockData data(*block, p.TypeDataSize(fbActSMS));
  // The text is converted before it is cut, so the 10 bytes are counted in the controller's code
  // page.
  PutField(data, 0, UpperAscii(ControllerCodePageText(command.Name)), kCommandNameBytes);
  data.Byte(11, command.Confirm ? 1 : 0);
  data.Byte(12, command.Level);
  data.Byte(13, static_cast<uint8_t>(command.Condition));

  const TUsedIO& out = *target.Block;
  // The bit numbers depend on the kind of target. For k = 2, bit 3 of byte 14 is paired with bit
  // 12 of a dimmer block but with bit 2 of a switch block.
  const int bits[3] = {target.Dimmer ? 1 : 0, target.Dimmer ? 2 : 1, target.Dimmer ? 12 : 2};
  const char* names[3] = {"SMS-ON", "SMS-OFF", "SMS-TRIG"};
  for (int k = 0; k < 3; ++k) {
    if (!stepparts::WireBits(run, fbBoBo, names[k], BlockBitPointer(p, *block, 14, k + 1),
                             BlockBitPointer(p, out, 0, bits[k])))
      return false;
  }
  // A switch block takes no set value, so its command is complete here. A dimmer also needs the
  // block below, with pointers to bit 4 of byte 14, to byte 15 and to the dimmer's byte 30; the
  // same bit 4 is then wired to the dimmer's bit 9.
  if (!target.Dimmer) return true;
  TUsedIO* copy = AllocatePlainBlock(p, fbBO3232, false, "", 12);
  if (!copy) return false;
  TBlockData value(*copy, p.TypeDataSize(fbBO3232));
  value.U32(0, BlockBitPointer(p, *block, 14, 4));
  value.U32(4, BlockBytePointer(p, *block, 15));
  value.U32(8, BlockBytePointer(p, out, 30));
  return stepparts::WireBits(run, fbBoBo, "SMS-setvalue", BlockBitPointer(p, *block, 14, 4),
                             BlockBitPointer(p, out, 0, 9));
}

// Lists that are not there and null commands are skipped. A false returns at once and leaves the
// blocks made so far in the program.
bool BuildAll(GeneratorRun& run, const TGSMSetup& gsm) {
  if (!BuildGateway(run, gsm)) return false;
  if (gsm.TelNumbers && !BuildRings(run, *gsm.TelNumbers)) return false;
  if (gsm.SMSIn && !BuildIncomingSMS(run, *gsm.SMSIn)) return false;
  if (gsm.ActiveSMS) {
    for (const auto& command : *gsm.ActiveSMS)
      if (command && !BuildCommand(run, *command)) return false;
  }
  return true;
}

}  // namespace

TPhaseResult BuildGsmBlocks(GeneratorRun& run) {
  // Without a setup in the run the default one stands in, so the gateway block is still allocated.
  const TGSMSetup empty;
  return BuildAll(run, run.GSMSetup ? *run.GSMSetup : empty) ? TPhaseResult::Continue : TPhaseResult::EndRun;
}
