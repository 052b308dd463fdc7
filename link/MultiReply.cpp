#include "link/MultiReply.h"

#include "link/PlcServices.h"
#include "link/Synplccom.h"

namespace {
constexpr std::size_t kHeader = 6;

// What a request frame asks back.
struct TExpected {
  uint8_t Own = 0;     // the request's source, the reply's destination
  uint8_t Plc = 0;
  bool Data = false;   // a read: a data reply of `Length` bytes; otherwise an acknowledgement
  uint16_t Length = 0;
};

// The request frame at `p` (`available` bytes left); its size, 0 when it is none the link sends.
std::size_t ReadRequestFrame(const uint8_t* p, std::size_t available, TExpected& e) {
  if (available < 10 || p[0] != 0x68 || p[1] != p[2] || p[3] != 0x68 || p[1] < 4) return 0;
  const std::size_t size = p[1] + 6u;
  if (size > available) return 0;
  const std::size_t dataLength = p[1] - 4u;
  const uint8_t* data = p + 8;
  e.Plc = p[4];
  e.Own = p[5];
  const uint8_t fc = p[6];
  switch (p[7]) {
    case plcservice::ReadMemory: case plcservice::ReadFileStore:
      if (fc != 0x6C || dataLength != 5) return 0;
      e.Data = true;
      e.Length = data[0];
      break;
    case plcservice::ReadArea:
      if (fc != 0x6C || dataLength != 4) return 0;
      e.Data = true;
      e.Length = data[3];
      break;
    case plcservice::StatusWord:
      if (fc != 0x6C || dataLength != 0) return 0;
      e.Data = true;
      e.Length = 2;
      break;
    case plcservice::WriteMemory: case plcservice::WriteArea: case plcservice::WriteBit: case plcservice::SpecialWrite:
      if (fc != 0x63) return 0;
      e.Data = false;
      e.Length = 0;
      break;
    default:
      return 0;
  }
  return size;
}

// Size of the reply frame at `p` by its own form; 0 when it has none.
std::size_t ReplyFrameSize(const uint8_t* p, std::size_t available) {
  if (available == 0) return 0;
  if (p[0] == 0xE5) return 1;
  if (p[0] == 0x10) return 6;
  if (available >= 4 && p[0] == 0x68 && p[1] == p[2] && p[3] == 0x68) return p[1] + 6u;
  return 0;
}
}  // namespace

TMultiReply ParseMultiReply(const uint8_t* request, std::size_t requestSize, const uint8_t* reply,
                            std::size_t replySize) {
  TMultiReply out;
  if (requestSize < kHeader) return out;
  std::array<TExpected, MULTI_MAX_REQUESTS> expected{};
  std::size_t end = kHeader + ((static_cast<std::size_t>(request[4]) << 8) | request[5]);
  if (end > requestSize) return out;
  for (std::size_t at = kHeader; at < end;) {
    if (out.Count == MULTI_MAX_REQUESTS) return out;
    std::size_t n = ReadRequestFrame(request + at, end - at, expected[out.Count]);
    if (n == 0) return out;
    at += n;
    ++out.Count;
  }
  if (out.Count == 0 || replySize < kHeader) return out;

  std::array<TMultiReplySlot, MULTI_MAX_REQUESTS> slots{};
  std::size_t at = kHeader;
  for (std::size_t i = 0; i < out.Count; ++i) {
    const std::size_t available = replySize - at;
    const std::size_t size = ReplyFrameSize(reply + at, available);
    if (size == 0 || size > available) return out;
    const TExpected& e = expected[i];
    uint16_t length = 0;
    if (CheckReplyFrame(reply + at, size, e.Own, e.Plc, length)) {
      if (e.Data && length == e.Length) {
        slots[i] = TMultiReplySlot{true, at + 7, length};
      } else if (length != 0) {
        // Data of another size, or data where an acknowledgement belongs: the reply of another
        // request.
        return out;
      } else if (!e.Data) {
        slots[i] = TMultiReplySlot{true, at, 0};
      }
      // An acknowledgement where data was asked for is valid but carries nothing to take.
    }
    at += size;
  }
  const std::size_t rest = replySize - at;
  if (rest > 1 || (rest == 1 && (reply[at] != 0 || replySize % 2 != 0))) return out;
  out.LinedUp = true;
  out.Slots = slots;
  return out;
}
