// Frames from the wire on both sides: the link's reply check and the virtual controller's
// request datagrams must take any bytes without reading or writing past them.
#include <cstddef>
#include <cstdint>
#include <vector>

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
  return 0;
}
