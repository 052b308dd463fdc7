// Field-bus packets through the controller's tunnel (service 48).
#include <cstdio>

#include "link/CommAccess.h"
#include "link/Fceqbl2.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"
#include "link/PlcServices.h"
#include "platform/Log.h"
#include "platform/Tick.h"

namespace {
constexpr uint8_t kAcknowledge = 0xE5;
constexpr uint32_t kUnitRestart = 0x80020000;

// Formats one byte at a time and joins the results. The longest format used here, "0x%02X ", makes
// five characters and a terminator, which fits the eight-byte buffer; snprintf would cut a longer
// one.
std::string HexBytes(const uint8_t* bytes, std::size_t n, const char* format) {
  std::string text;
  char b[8];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, format, bytes[i]);
    text += b;
  }
  return text;
}
}  // namespace

TStatus TPLCCommThread::PosliTunelemE5(const uint8_t* packet, std::size_t length) {
  if (packet == nullptr || length > 255) return LinkTransferFailed("the packet is missing or too long");
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  if (access.Opened()) SleepMs(50);
  std::size_t replyLength = 0;
  std::vector<uint8_t> reply;
  bool ok = false;
  // Stands as the outcome when CommunicBuffer throws; a failure it returns replaces this one.
  TFailure failure = LinkNoAnswer();
  try {
    TStatus sent = Link.CommunicBuffer(plcservice::Tunnel, packet, length, replyLength, reply);
    ok = sent.Ok();
    if (!ok) failure = sent.Failure();
  } catch (...) {
    ok = false;
  }
  const std::string name = "TPLCCommThread::PosliTunelemE5";
  // The length is judged before the status, so a failed exchange that brought no byte ends here as
  // a plain no-answer. The link's own failure goes back only when exactly one byte was counted,
  // and reply[0] is read only after success with that one byte.
  if (replyLength != 1) {
    DebugOut("{OXR} " + name + " RecLen ==" + std::to_string(replyLength));
    DebugOut("{OXR} " + name + " PopbsliTunelemE5  : " + HexBytes(packet, length, "0x%02X "));
    if (!reply.empty()) DebugOut("{OXR} " + name + " Prijato tunelem : " + HexBytes(reply.data(), reply.size(), "0x%02X"));
    return LinkNoAnswer(replyLength == 0 ? std::string() : "the unit's reply is not one acknowledge byte");
  }
  if (ok && reply[0] != kAcknowledge) {
    char text[64];
    std::snprintf(text, sizeof text, "{OXR} PosliTunelemE5 : RecBuffer[0] != 0xE5 == 0x%X", reply[0]);
    DebugOut("{OXR} " + name + " " + text);
    return LinkNoAnswer("the unit did not acknowledge");
  }
  if (!ok) return failure;
  return {};
}

// Both outputs are cleared before the first check and filled only at the end, so a failed call
// leaves a null reply and length 0. The bytes gather in a local vector until then.
TStatus TPLCCommThread::PosliTunelem(const uint8_t* packet, std::size_t length,
                                  std::unique_ptr<std::vector<uint8_t>>& reply, uint8_t& replyLength) {
  reply.reset();
  replyLength = 0;
  if (packet == nullptr || length > 255) return LinkTransferFailed("the packet is missing or too long");
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  SleepMs(10);
  auto gathered = std::make_unique<std::vector<uint8_t>>();
  std::size_t n = 0;
  try {
    if (TStatus sent = Link.CommunicBuffer(plcservice::Tunnel, packet, length, n, *gathered); !sent)
      return sent.Failure();
  } catch (...) {
    DebugOut("{OXR} [ERR] PosliTunelem ");
    return LinkNoAnswer();
  }
  // The length goes back as one byte: a longer reply cannot be told whole.
  if (n > 255) return LinkTransferFailed("the unit's reply is longer than 255 bytes");
  replyLength = static_cast<uint8_t>(n);
  reply = std::move(gathered);
  return {};
}

// Sends the restart frame to the given unit and then to the next number, for example 4 and then 5.
// The access taken here lasts over both frames, while each PosliTunelemE5 takes its own inside it.
// The second frame goes out only after the first was acknowledged, so a failure can leave the
// first one already accepted.
TStatus TPLCCommThread::RestartBusUnit(uint8_t line, uint8_t unit) {
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  TQbl2Frame first = QBL2_MakeWriteFrame(line, unit, kUnitRestart, nullptr, 0);
  if (TStatus sent = PosliTunelemE5(first.data(), first.size()); !sent) return sent;
  TQbl2Frame second = QBL2_MakeWriteFrame(line, static_cast<uint8_t>(unit + 1), kUnitRestart, nullptr, 0);
  return PosliTunelemE5(second.data(), second.size());
}
