/*
 * Models the controller's memory behind two kinds of address. An area code selects a vector
 * directly, while a code with its top bit set carries the upper bits of an absolute address.
 * Absolute accesses go byte by byte either to the data areas, which are the same vectors, or to
 * pages created on first write. Absolute writes also watch the log ring headers, so a zeroed
 * header restarts its ring at once.
 */
#include "VcMemory.h"

#include "VcLogRings.h"

#include <algorithm>

namespace {
constexpr uint32_t kPage = 4096;
}

namespace {
// A type-1 record, the address 192.168.1.10/24 with gateway 192.168.1.1, the end, and the sum.
std::vector<uint8_t> DefaultNetworkBlock() {
  std::vector<uint8_t> b = {0, 0, 2, 1, 1, 1, 8, 0, 2, 0, 0x0E, 0x0A, 0, 0, 0, 0,
                            2, 1, 16, 0, 192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1, 0, 0, 0, 0,
                            0xFF, 0, 0, 0};
  const uint16_t n = static_cast<uint16_t>(b.size());
  // The first two bytes are the length, 40 here, without the sum. It must be set before summing,
  // since the sum includes it.
  b[0] = static_cast<uint8_t>(n >> 8);
  b[1] = static_cast<uint8_t>(n);
  uint16_t sum = 0;
  for (uint8_t x : b) sum = static_cast<uint16_t>(sum + x);
  // The sum is 1851, stored high byte first as 0x07, 0x3B. The 0xFF filling added afterwards is
  // not part of it.
  b.push_back(static_cast<uint8_t>(sum >> 8));
  b.push_back(static_cast<uint8_t>(sum));
  b.resize(vc::NetworkBlockSize, 0xFF);
  return b;
}
}  // namespace

// The network block is not kept in the state file: every start has the default settings.
TVcMemory::TVcMemory()
    : X(vc::XSize), Y(vc::YSize), S(vc::SSize), D(vc::DSize), R(vc::RSize), Flash(vc::FileStoreSize, 0xFF),
      NetworkBlock(DefaultNetworkBlock()) {}

std::vector<uint8_t>* TVcMemory::Area(uint8_t code) {
  switch (code) {
    case vcAreaX: return &X;
    case vcAreaY: return &Y;
    case vcAreaS: return &S;
    case vcAreaR: return &R;
    // D has no case here and is reached through absolute addresses; other codes make Read and
    // Write fail.
    default: return nullptr;
  }
}

bool TVcMemory::Read(uint8_t code, std::size_t address, std::size_t count, std::vector<uint8_t>& out) {
  // Code 0x81 with address 0x2345 becomes absolute 0x012345.
  if (code & 0x80) return ReadAbsolute(static_cast<uint32_t>(((code & 0x7Fu) << 16) | address), count, out);
  std::vector<uint8_t>* a = Area(code);
  // Comparing with the space left avoids overflow in address + count. A zero count exactly at the
  // end is still valid.
  if (a == nullptr || address > a->size() || count > a->size() - address) return false;
  out.assign(a->begin() + static_cast<std::ptrdiff_t>(address),
             a->begin() + static_cast<std::ptrdiff_t>(address + count));
  return true;
}

bool TVcMemory::Write(uint8_t code, std::size_t address, const uint8_t* data, std::size_t count) {
  if (code & 0x80) return WriteAbsolute(static_cast<uint32_t>(((code & 0x7Fu) << 16) | address), data, count);
  std::vector<uint8_t>* a = Area(code);
  if (a == nullptr || address > a->size() || count > a->size() - address) return false;
  std::copy(data, data + count, a->begin() + static_cast<std::ptrdiff_t>(address));
  return true;
}

namespace {
// The area byte that holds data-memory offset `off`, or null past the areas.
uint8_t* DataByte(TVcMemory& m, uint32_t off) {
  struct {
    uint32_t Offset;
    std::vector<uint8_t>* Area;
  } map[] = {{vc::XOffset, &m.X}, {vc::YOffset, &m.Y}, {vc::SOffset, &m.S}, {vc::DOffset, &m.D}, {vc::ROffset, &m.R}};
  // The first comparison keeps the unsigned subtraction from wrapping. An offset in a gap between
  // areas matches no entry and gives null.
  for (auto& e : map)
    if (off >= e.Offset && off - e.Offset < e.Area->size()) return e.Area->data() + (off - e.Offset);
  return nullptr;
}
}  // namespace

bool TVcMemory::ReadAbsolute(uint32_t address, std::size_t count, std::vector<uint8_t>& out) {
  // Unwritten pages read as zero because of this fill. On failure `out` keeps the bytes read so
  // far, with zeros behind them.
  out.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t a = static_cast<uint32_t>(address + i);
    if (a >= vc::DataBase && a - vc::DataBase < vc::DataSize) {
      uint8_t* p = DataByte(*this, a - vc::DataBase);
      if (p == nullptr) return false;
      out[i] = *p;
      continue;
    }
    // Uses find rather than [], so that reading does not create pages.
    auto it = Pages.find(a / kPage);
    if (it != Pages.end()) out[i] = it->second[a % kPage];
  }
  return true;
}

bool TVcMemory::WriteAbsolute(uint32_t address, const uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t a = static_cast<uint32_t>(address + i);
    if (a >= vc::DataBase && a - vc::DataBase < vc::DataSize) {
      uint8_t* p = DataByte(*this, a - vc::DataBase);
      // Bytes before the gap stay written, and the ring check below is skipped.
      if (p == nullptr) return false;
      *p = data[i];
      continue;
    }
    auto& page = Pages[a / kPage];
    // Indexing creates an empty vector for a new page, which needs its full size before the byte
    // is stored.
    if (page.empty()) page.assign(kPage, 0);
    page[a % kPage] = data[i];
  }
  // Runs after the whole write, so the header is judged in its final state. The test is for
  // overlap with the first 8 ring bytes; writing copy 1 at ring + 8 does not trigger it. One call
  // checks both rings, hence the break.
  for (uint32_t ring : {vc::EventLogRing, vc::IOLogRing})
    if (address < ring + 8 && address + count > ring) {
      VcRestartZeroedLogRings(*this);
      break;
    }
  return true;
}

// High byte first, unlike the map words below; a failed write is not reported.
void TVcMemory::PutBig16(uint32_t address, uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  WriteAbsolute(address, b, 2);
}

void TVcMemory::PutBig32(uint32_t address, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  WriteAbsolute(address, b, 4);
}

uint16_t TVcMemory::MapWord(std::size_t offset) const {
  // Map words lie low byte first in R. The offset is not checked, so the caller must keep both
  // bytes inside R.
  const std::size_t at = vc::MapRAddress + offset;
  return static_cast<uint16_t>(R[at] | (R[at + 1] << 8));
}

void TVcMemory::PutMapWord(std::size_t offset, uint16_t value) {
  const std::size_t at = vc::MapRAddress + offset;
  // Goes straight to R, past WriteAbsolute and its ring check.
  R[at] = static_cast<uint8_t>(value);
  R[at + 1] = static_cast<uint8_t>(value >> 8);
}
