#pragma once
// What the controller was sent, one entry per datagram (serial: per frame), so that tests can
// count datagrams and see which requests each one carried.
#include <cstdint>
#include <vector>

#include "VcFrame.h"

struct TVcLoggedFrame {
  uint8_t Service = 0;
  uint8_t Area = 0;      // services 11, 12 and 16
  uint32_t Address = 0;  // absolute for 2, 3, 34 and 35, within the area for 11, 12 and 16
  uint32_t Length = 0;   // the request's length byte; 0 for services without one
};

struct TVcLoggedDatagram {
  std::vector<TVcLoggedFrame> Frames;
};

TVcLoggedFrame DescribeVcRequest(const TVcRequest& request);

class TVcDatagramLog {
 public:
  void BeginDatagram() { FEntries.emplace_back(); }
  void Add(const TVcRequest& request);
  void Clear() { FEntries.clear(); }
  const std::vector<TVcLoggedDatagram>& Entries() const { return FEntries; }

 private:
  std::vector<TVcLoggedDatagram> FEntries;
};
