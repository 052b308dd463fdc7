/*
 * Requests are reduced to service, area, address and length in one flat array, and the list per
 * datagram is rebuilt from the start indexes when asked for.
 */
#include "VcDatagramLog.h"

TVcLoggedFrame DescribeVcRequest(const TVcRequest& r) {
  TVcLoggedFrame f;
  f.Service = r.Service;
  const auto& d = r.Data;
  switch (r.Service) {
    case 2: case 3: case 34: case 35:
      if (d.size() >= 5) {
        f.Length = d[0];
        f.Address = (static_cast<uint32_t>(d[1]) << 24) | (static_cast<uint32_t>(d[2]) << 16) |
                    (static_cast<uint32_t>(d[3]) << 8) | d[4];
      }
      break;
    case 11: case 12: case 16:
      if (d.size() >= 4) {
        f.Area = d[0];
        // Low byte first, unlike the absolute addresses above: 34 12 gives 0x1234.
        f.Address = d[1] | (static_cast<uint32_t>(d[2]) << 8);
        f.Length = r.Service == 16 ? 1 : d[3];
      }
      break;
    case 48:
      f.Length = static_cast<uint32_t>(d.size());
      break;
    default:
      break;
  }
  return f;
}

void TVcDatagramLog::Add(const TVcRequest& request) {
  // Frames added before any BeginDatagram still need a first entry to belong to.
  if (FStarts.empty()) FStarts.push_back(0);
  FFrames.push_back(DescribeVcRequest(request));
}

std::vector<TVcLoggedDatagram> TVcDatagramLog::Entries() const {
  std::vector<TVcLoggedDatagram> entries(FStarts.size());
  for (std::size_t i = 0; i < FStarts.size(); ++i) {
    // With starts 0 and 2 and five frames, the entries hold frames 0-1 and 2-4; equal starts give
    // an empty entry.
    const std::size_t end = i + 1 < FStarts.size() ? FStarts[i + 1] : FFrames.size();
    entries[i].Frames.assign(FFrames.begin() + static_cast<std::ptrdiff_t>(FStarts[i]),
                             FFrames.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return entries;
}
