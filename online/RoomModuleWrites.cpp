/*
 * Sends commands to a room module over the controller link: three bytes to an IR transmitter, or a
 * code byte and a command bit to a voice block. Each sender checks its arguments before it asks
 * for the link, then holds the access until it returns, so that its exchanges stay together.
 */
#include "online/RoomModuleWrites.h"

#include "automation/RoomModuleEdit.h"
#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "model/FBType.h"

TFailure RoomCommandFailed(std::string detail) {
  return {GlobalKey("textMSG_IOSetupRoomCommandFailed"), "The command could not be sent to the room module.",
          std::move(detail)};
}

bool ServedByVoiceBlock(const TIOZarizeni& p) {
  // The bound keeps A + 10, the farthest byte written, within 16 bits: 65525 is the last address
  // accepted.
  return p.FBType == fbVOICE && p.FBAddress >= 0 && p.FBAddress + 10 <= 0xFFFF;
}

TStatus SendIRTestCode(TPLCCommThread& thread, const TZarizeni* transmitter, std::string_view code) {
  if (!transmitter || transmitter->Kind != ikIROUT || transmitter->Address < 0 || transmitter->Address > 0xFFFF - 2)
    return RoomCommandFailed("the group is not a placed IR transmitter");
  // A trial with 0 checks the code before the link is taken; the later result is used unchecked,
  // so a refusal must depend on the code alone.
  if (!IRTestBytes(code, 0)) return RoomCommandFailed("the IR code is not hex digits in pairs");
  TCommAccess access(thread);
  if (!access.Granted()) return access.Failure();
  const uint8_t area = static_cast<uint8_t>(transmitter->Area);
  const uint16_t address = static_cast<uint16_t>(transmitter->Address);
  uint8_t current = 0;
  if (!thread.Link.ReadByte(area, address, current)) return RoomCommandFailed("the transmitter's byte was not read");
  const auto bytes = IRTestBytes(code, current);
  if (!thread.Link.WriteArea(area, address, 3, bytes->data())) return RoomCommandFailed("the code was not written");
  return TStatus::Success();
}

TStatus SendVoiceCommand(TPLCCommThread& thread, const TIOZarizeni& voicePoint, TVoiceCommandKind kind, uint8_t code) {
  if (!ServedByVoiceBlock(voicePoint)) return RoomCommandFailed("the point is not served by a voice block");
  TCommAccess access(thread);
  if (!access.Granted()) return access.Failure();
  const uint16_t a = static_cast<uint16_t>(voicePoint.FBAddress);
  if (kind != TVoiceCommandKind::DeleteAll && !thread.Link.WriteByte(paR, static_cast<uint16_t>(a + 10), code))
    return RoomCommandFailed("the message code was not written");
  // The code goes first, so that it is in place when the bit is set. With A = 100, Play writes
  // byte 110, then bit 3 of byte 108.
  const unsigned bit = kind == TVoiceCommandKind::Play ? 3 : kind == TVoiceCommandKind::DeleteAll ? 2 : 1;
  if (!thread.Link.WriteBit(paR, static_cast<uint16_t>(a + 8), bit, true))
    return RoomCommandFailed("the command bit was not written");
  return TStatus::Success();
}

TStatus SendTrainingClose(TPLCCommThread& thread, const TIOZarizeni& voicePoint) {
  // SendVoiceCommand asks for the access again, so this relies on the holder being granted it a
  // second time.
  return SendVoiceCommand(thread, voicePoint, TVoiceCommandKind::Play, 1);
}
