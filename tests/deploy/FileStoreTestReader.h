#pragma once
// An image reader of the tests' own, written from the format's tables and not from the writer: the
// fields by offset, and a CRC-16 (polynomial 0x0049, most significant bit first, initial value 0,
// no final XOR) whose register is stored high byte first.
#include <cstdint>
#include <string>
#include <vector>

namespace testfs {

inline uint16_t CrcRegister(const uint8_t* p, std::size_t n) {
  uint16_t reg = 0;
  for (std::size_t i = 0; i < n; ++i) {
    reg ^= static_cast<uint16_t>(p[i] << 8);
    for (int b = 0; b < 8; ++b) reg = static_cast<uint16_t>((reg & 0x8000) ? (reg << 1) ^ 0x0049 : reg << 1);
  }
  return reg;
}

inline uint32_t U16(const std::vector<uint8_t>& v, std::size_t at) { return v[at] | (v[at + 1] << 8); }
inline uint32_t U32(const std::vector<uint8_t>& v, std::size_t at) {
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}
inline uint32_t StoredCrc(const std::vector<uint8_t>& v, std::size_t at) { return (v[at] << 8) | v[at + 1]; }

inline void PutCrc(std::vector<uint8_t>& v, std::size_t at, std::size_t from, std::size_t n) {
  uint16_t reg = CrcRegister(&v[from], n);
  v[at] = static_cast<uint8_t>(reg >> 8);
  v[at + 1] = static_cast<uint8_t>(reg);
}
inline void Put32(std::vector<uint8_t>& v, std::size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

struct TEntry {
  uint32_t Length, BodyOffset;  // BodyOffset counted from the header's end
  std::string Name;             // the 31-byte field up to its first zero
};

struct TImage {
  uint32_t Type, HeaderLength, AfterHeader, Covered, Constant;
  std::string Name;
  uint32_t DirOne, DirLength, Slot, NameLength, Count;
  std::vector<TEntry> Entries;
  bool HeaderCrcOk, DirectoryCrcOk, FinalCrcOk;
  std::size_t L;
};

inline TImage Parse(const std::vector<uint8_t>& v) {
  TImage im{};
  im.Type = U16(v, 0);
  im.HeaderLength = U16(v, 2);
  for (std::size_t i = 4; i < 20 && v[i]; ++i) im.Name += static_cast<char>(v[i]);
  im.AfterHeader = U32(v, 44);
  im.Covered = U32(v, 48);
  im.Constant = U32(v, 52);
  im.HeaderCrcOk = CrcRegister(v.data(), 62) == StoredCrc(v, 62) && CrcRegister(v.data(), 64) == 0;
  im.DirOne = U16(v, 64);
  im.DirLength = U16(v, 66);
  im.Slot = U32(v, 68);
  im.NameLength = U32(v, 72);
  im.Count = U32(v, 76);
  for (uint32_t i = 0; i < im.Count; ++i) {
    std::size_t e = 80 + i * 59;
    TEntry entry{U32(v, e), U32(v, e + 4), {}};
    for (std::size_t k = 0; k < 31 && v[e + 28 + k]; ++k) entry.Name += static_cast<char>(v[e + 28 + k]);
    im.Entries.push_back(entry);
  }
  std::size_t dirCrc = 80 + im.Count * 59;
  im.DirectoryCrcOk = CrcRegister(&v[64], im.Count * 59 + 16) == StoredCrc(v, dirCrc);
  im.L = im.AfterHeader + 64;
  im.FinalCrcOk = im.L <= v.size() && CrcRegister(&v[64], im.L - 66) == StoredCrc(v, im.L - 2);
  return im;
}

// Recomputes the three CRCs after a test changed a field.
inline void Reseal(std::vector<uint8_t>& v) {
  PutCrc(v, 62, 0, 62);
  uint32_t count = U32(v, 76);
  PutCrc(v, 80 + count * 59, 64, count * 59 + 16);
  std::size_t l = U32(v, 44) + 64;
  if (l <= v.size() && l >= 66) PutCrc(v, l - 2, 64, l - 66);
}

}  // namespace testfs
