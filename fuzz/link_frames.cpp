// Frames from the wire on both sides: the link's reply check, its multi-request reply matching and
// the virtual controller's request datagrams must take any bytes without reading or writing past
// them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/MultiReply.h"
#include "link/Synplccom.h"
#include "tools/virtual-controller/VirtualController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TSynPlcCom link;
  static TVirtualController controller;
  link.OwnAddress = size > 0 ? data[0] : 0;
  link.PlcAddress = size > 1 ? data[1] : 0;
  std::vector<uint8_t> copy(data, data + size);  // exactly sized, so an overread is caught
  if (link.CheckReply(copy.data(), copy.size()) && link.RxLen > PLC_DATA_SIZE) __builtin_trap();
  for (const auto& reply : controller.AnswerDatagram(copy.data(), copy.size()))
    if (reply.Bytes.size() > 8192) __builtin_trap();

  // The first byte splits the rest into a request datagram and its reply datagram.
  if (size == 0) return 0;
  const std::size_t split = 1 + (data[0] * (size - 1)) / 256;
  std::vector<uint8_t> request(data + 1, data + split);
  std::vector<uint8_t> reply(data + split, data + size);
  TMultiReply r = ParseMultiReply(request.data(), request.size(), reply.data(), reply.size());
  if (r.Count > MULTI_MAX_REQUESTS) __builtin_trap();
  for (std::size_t i = 0; i < r.Count; ++i) {
    const TMultiReplySlot& s = r.Slots[i];
    if (!s.Done) continue;
    if (!r.LinedUp || s.DataLength > PLC_DATA_SIZE || s.DataAt + s.DataLength > reply.size()) __builtin_trap();
  }
  return 0;
}
