#pragma once
// One request of a multi-request datagram; it also receives the reply.
#include <array>
#include <cstdint>

#include "link/PlcServices.h"

struct TPlcRequest {
  uint8_t Service = 0;
  uint32_t AbsAddress = 0;
  uint8_t Area = 0;
  uint32_t Address = 0;
  uint8_t Bit = 0;
  uint8_t BitValue = 0;
  uint8_t Length = 0;
  const uint8_t* WriteData = nullptr;  // not owned
  uint8_t ReplyLength = 0;
  std::array<uint8_t, 300> Data{};
  uint8_t Done = 0;
  // A tag of the datagram (see TSynPlcCom::CommunicTaggedETH): unless its reply comes back valid,
  // no reply of the datagram is taken.
  bool Tag = false;
};

// A read of length bytes of an area (service 11).
inline TPlcRequest AreaReadRequest(uint8_t area, uint32_t address, uint8_t length) {
  TPlcRequest r;
  r.Service = plcservice::ReadArea;
  r.Area = area;
  r.Address = address;
  r.Length = length;
  return r;
}
