#include "online/RoomModuleWrites.h"

#include "automation/RoomModuleEdit.h"
#include "link/CommAccess.h"
#include "model/FBType.h"

namespace {
bool VoiceBlock(const TIOZarizeni& p) { return p.FBType == fbVOICE && p.FBAddress >= 0 && p.FBAddress + 10 <= 0xFFFF; }
}  // namespace

TRoomWrite SendIRTestCode(TPLCCommThread& thread, const TZarizeni* transmitter, std::string_view code) {
  if (!transmitter || transmitter->Kind != ikIROUT || transmitter->Address < 0 || transmitter->Address > 0xFFFF - 2)
    return TRoomWrite::NotPossible;
  if (!IRTestBytes(code, 0)) return TRoomWrite::NotPossible;
  TCommAccess access(thread);
  if (!access.Granted()) return TRoomWrite::NoAccess;
  const uint8_t area = static_cast<uint8_t>(transmitter->Area);
  const uint16_t address = static_cast<uint16_t>(transmitter->Address);
  uint8_t current = 0;
  if (!thread.Link.ReadByte(area, address, current)) return TRoomWrite::Failed;
  const auto bytes = IRTestBytes(code, current);
  return thread.Link.WriteArea(area, address, 3, bytes->data()) ? TRoomWrite::Done : TRoomWrite::Failed;
}

TRoomWrite SendVoiceCommand(TPLCCommThread& thread, const TIOZarizeni& voicePoint, TVoiceCommandKind kind, uint8_t code) {
  if (!VoiceBlock(voicePoint)) return TRoomWrite::NotPossible;
  TCommAccess access(thread);
  if (!access.Granted()) return TRoomWrite::NoAccess;
  const uint16_t a = static_cast<uint16_t>(voicePoint.FBAddress);
  if (kind != TVoiceCommandKind::DeleteAll && !thread.Link.WriteByte(paR, static_cast<uint16_t>(a + 10), code))
    return TRoomWrite::Failed;
  const unsigned bit = kind == TVoiceCommandKind::Play ? 3 : kind == TVoiceCommandKind::DeleteAll ? 2 : 1;
  return thread.Link.WriteBit(paR, static_cast<uint16_t>(a + 8), bit, true) ? TRoomWrite::Done : TRoomWrite::Failed;
}

TRoomWrite SendTrainingClose(TPLCCommThread& thread, const TIOZarizeni& voicePoint) {
  return SendVoiceCommand(thread, voicePoint, TVoiceCommandKind::Play, 1);
}
