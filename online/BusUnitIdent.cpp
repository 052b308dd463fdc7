/*
 * Fetches a unit's identification through the controller's tunnel and decodes it into name, type
 * and version. Each reading function builds its own frame, makes one exchange and leaves the
 * judgement of the reply to TakeBlock, so both kinds of identification share the same rules.
 * Repeating a NotReady read is left to the caller.
 */
#include "online/BusUnitIdent.h"

#include <memory>
#include <vector>

#include "link/Fceqbl2.h"
#include "link/Plccommthread.h"

namespace {

// The output block is written only when the result is Read; otherwise the caller's bytes stay as
// they were.
TIdentRead TakeBlock(bool sent, const std::unique_ptr<std::vector<uint8_t>>& reply, uint8_t length,
                     TIdentBlock& block) {
  if (!sent) return TIdentRead::Failed;
  if (!reply || length == 0 || length == 3) return TIdentRead::NotReady;
  // The block is taken whole or not at all: nothing is read past what arrived.
  if (reply->size() < 2 + kIdentBlockSize || length < 2 + kIdentBlockSize) return TIdentRead::Failed;
  // The first two reply bytes precede the block, so a usable reply holds at least 2 + 46 = 48
  // bytes.
  for (std::size_t i = 0; i < kIdentBlockSize; ++i) block[i] = (*reply)[2 + i];
  return TIdentRead::Read;
}

std::string Trimmed(std::string s) {
  // The explicit length 2 keeps the NUL in the set; built from the literal alone, the string would
  // end at the space.
  const auto end = s.find_last_not_of(std::string(" \0", 2));
  s.erase(end == std::string::npos ? 0 : end + 1);
  const auto begin = s.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : s.substr(begin);
}

}  // namespace

TBusUnitIdent ParseIdentBlock(const TIdentBlock& block) {
  TBusUnitIdent ident;
  ident.Described = block[0] == 0x10;
  // Low byte first: bytes 0x34, 0x12 give 0x1234.
  ident.TypeCode = block[2] | block[3] << 8;
  // The name field spans bytes 6 to 19 and may fill it without a terminator, hence the fixed
  // length and the cut at the first NUL.
  std::string name(reinterpret_cast<const char*>(block.data()) + 6, 14);
  name = name.substr(0, name.find('\0'));
  ident.Name = Trimmed(name);
  ident.InBootLoader = name.find("BOOT") != std::string::npos;
  ident.Major = static_cast<char>(block[20]);
  ident.Minor = static_cast<char>(block[21]);
  return ident;
}

std::string IdentificationText(const TBusUnitIdent& ident) {
  // The version characters come straight from the unit; unprintable ones become '?', so a zero
  // byte cannot end up inside the text.
  auto shown = [](char c) { return c >= ' ' && c < 0x7F ? c : '?'; };
  return ident.Name + " v" + shown(ident.Major) + "." + shown(ident.Minor);
}

TIdentRead ReadBusUnitIdent(TPLCCommThread& thread, uint8_t line, uint8_t channel, uint16_t busAddress,
                            TIdentBlock& block) {
  // The bus address fills the low 16 bits: 0x0123 gives 0xE00A0123.
  const TQbl2Frame frame = QBL2_MakeAddressReadFrame(line, channel, 0xE00A0000u | busAddress);
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  const bool sent = thread.PosliTunelem(frame.data(), frame.size(), reply, length).Ok();
  return TakeBlock(sent, reply, length, block);
}

void SendFirmwareIdentPrepare(TPLCCommThread& thread, uint8_t line, uint8_t channel) {
  const TQbl2Frame frame = QBL2_MakeIdentPrepareFrame(line, channel);
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  // Its answer decides nothing: the identification read that follows tells whether the unit answers.
  thread.PosliTunelem(frame.data(), frame.size(), reply, length).Ignore();
}

TIdentRead ReadBusUnitFirmwareIdent(TPLCCommThread& thread, uint8_t line, uint8_t channel, TIdentBlock& block) {
  const TQbl2Frame frame = QBL2_MakeFirmwareIdentFrame(line, channel);
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  const bool sent = thread.PosliTunelem(frame.data(), frame.size(), reply, length).Ok();
  return TakeBlock(sent, reply, length, block);
}
