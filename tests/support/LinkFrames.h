#pragma once
// Frames and datagrams of the link protocol built by hand, for the tests that feed the virtual
// controller or the reply parser bytes the link itself would send.
#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline uint8_t Sum(const Bytes& b, std::size_t from) {
  uint8_t s = 0;
  for (std::size_t i = from; i < b.size(); ++i) s = static_cast<uint8_t>(s + b[i]);
  return s;
}

// A request frame from station src to dest.
inline Bytes Request(uint8_t service, uint8_t fc, const Bytes& data, uint8_t dest = 0, uint8_t src = 125) {
  const auto l = static_cast<uint8_t>(data.size() + 4);
  Bytes f = {0x68, l, l, 0x68, dest, src, fc, service};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(Sum(f, 4));
  f.push_back(0x16);
  return f;
}

// The frames (and any bytes after them) in one datagram with its sequence number, padded to an even
// length.
inline Bytes Datagram(const std::vector<Bytes>& frames, uint16_t seq = 0x1111, const Bytes& tail = {}) {
  Bytes d = {static_cast<uint8_t>(seq & 0xFF), static_cast<uint8_t>(seq >> 8), 2, 0, 0, 0};
  for (const auto& f : frames) d.insert(d.end(), f.begin(), f.end());
  d.insert(d.end(), tail.begin(), tail.end());
  const std::size_t n = d.size() - 6;
  d[4] = static_cast<uint8_t>(n >> 8);
  d[5] = static_cast<uint8_t>(n);
  if (d.size() & 1) d.push_back(0);
  return d;
}
