#pragma once
// What the controller was sent, one entry per datagram (serial: per frame), so that tests can
// count datagrams and see which requests each one carried.
#include <cstddef>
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

// The frames of every datagram in one array beside where each datagram's frames start, so that
// logging a datagram allocates nothing once the arrays have grown.
class TVcDatagramLog {
 public:
  void BeginDatagram() { FStarts.push_back(FFrames.size()); }
  void Add(const TVcRequest& request);
  void Clear() {
    FFrames.clear();
    FStarts.clear();
  }
  std::vector<TVcLoggedDatagram> Entries() const;

 private:
  std::vector<TVcLoggedFrame> FFrames;
  std::vector<std::size_t> FStarts;
};
