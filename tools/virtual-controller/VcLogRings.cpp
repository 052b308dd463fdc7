/*
 * Keeps the log rings and the IO archive block in controller memory, low byte first. A log ring is
 * two 8-byte header copies followed by its records; adding or resetting works from copy 1 and
 * rewrites both. WriteAbsolute calls back into VcRestartZeroedLogRings when a write touches copy
 * 0, which is how zeroing that copy empties a ring. The archive functions just write header, slots
 * and records where they are told.
 */
#include "VcLogRings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "VcMemory.h"

namespace {
void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutDouble(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // Low half first; together with PutLE32 this gives the same byte order on hosts of either
  // endianness.
  PutLE32(p, static_cast<uint32_t>(bits));
  PutLE32(p + 4, static_cast<uint32_t>(bits >> 32));
}
}  // namespace

TVcLogHeader VcLogHeader(TVcMemory& m, uint32_t ring, int copy) {
  std::vector<uint8_t> b;
  // ReadAbsolute sizes `b` before it can fail, so the indexing below holds even after a failed
  // read.
  m.ReadAbsolute(ring + 8u * static_cast<uint32_t>(copy), 8, b);
  return {LE16(&b[0]), LE16(&b[2]), LE16(&b[4]), LE16(&b[6])};
}

void VcPutLogHeader(TVcMemory& m, uint32_t ring, int copy, const TVcLogHeader& h) {
  std::array<uint8_t, 8> b{};
  PutLE16(&b[0], h.Capacity);
  PutLE16(&b[2], h.LastIndex);
  PutLE16(&b[4], h.Count);
  PutLE16(&b[6], h.Check);
  m.WriteAbsolute(ring + 8u * static_cast<uint32_t>(copy), b.data(), b.size());
}

namespace {
void PutBoth(TVcMemory& m, uint32_t ring, const TVcLogHeader& h) {
  // second copy first: a reader between the two writes sees copies that disagree, never a torn one
  VcPutLogHeader(m, ring, 1, h);
  // This write overlaps copy 0 and so re-enters VcRestartZeroedLogRings. A nonzero capacity makes
  // the copy nonzero, which ends the recursion for this ring.
  VcPutLogHeader(m, ring, 0, h);
}
}  // namespace

void VcResetLogRing(TVcMemory& m, uint32_t ring, uint16_t capacity) {
  // Copy 1 is used because copy 0 may just have been zeroed; its check word then moves on instead
  // of starting over.
  const TVcLogHeader old = VcLogHeader(m, ring, 1);
  TVcLogHeader h;
  h.Capacity = capacity;
  // The last place makes the next add wrap to 0: with capacity 1000, (999 + 1) % 1000 = 0. Old
  // records are not erased, just no longer counted.
  h.LastIndex = capacity == 0 ? 0 : static_cast<uint16_t>(capacity - 1);
  h.Count = 0;
  h.Check = static_cast<uint16_t>(old.Check + 1);
  PutBoth(m, ring, h);
}

void VcAddLogRecord(TVcMemory& m, uint32_t ring, std::size_t recordSize, double time, uint32_t ref) {
  TVcLogHeader h = VcLogHeader(m, ring, 1);
  // An unset ring has no places, and the modulo below would divide by zero.
  if (h.Capacity == 0) return;
  h.LastIndex = static_cast<uint16_t>((h.LastIndex + 1u) % h.Capacity);
  // Once the ring is full the count stays at the capacity and the oldest record is overwritten.
  if (h.Count < h.Capacity) ++h.Count;
  ++h.Check;
  std::vector<uint8_t> record(recordSize, 0);
  PutDouble(record.data(), time);
  // Event records have two bytes left after the time, so just the low 16 bits of `ref` are kept.
  // Other sizes need at least 12 bytes.
  if (recordSize == vc::EventRecordSize)
    PutLE16(&record[8], static_cast<uint16_t>(ref));
  else
    PutLE32(&record[8], ref);
  // Written before the headers, so they never count a record that is not there yet. Index 3 of
  // 10-byte records lies at ring + 16 + 30.
  m.WriteAbsolute(ring + 16u + static_cast<uint32_t>(recordSize) * h.LastIndex, record.data(), record.size());
  PutBoth(m, ring, h);
}

void VcRestartZeroedLogRings(TVcMemory& m) {
  for (uint32_t ring : {vc::EventLogRing, vc::IOLogRing}) {
    std::vector<uint8_t> first;
    m.ReadAbsolute(ring, 8, first);
    bool zero = true;
    for (uint8_t b : first) zero = zero && b == 0;
    const TVcLogHeader second = VcLogHeader(m, ring, 1);
    // The capacity survives in copy 1. If that is zero too, the ring was never set up and stays as
    // it is.
    if (zero && second.Capacity != 0) VcResetLogRing(m, ring, second.Capacity);
  }
}

void VcPutArchiveHeader(TVcMemory& m, uint8_t state, uint16_t nextIndex, uint16_t count) {
  std::array<uint8_t, 17> b{};
  b[0] = state;
  PutLE16(&b[1], nextIndex);
  PutLE16(&b[3], count);
  m.WriteAbsolute(vc::IOArchiveRing, b.data(), b.size());
}

void VcPutArchiveSlot(TVcMemory& m, int slot, const TVcArchiveSlot& s) {
  std::array<uint8_t, vc::ArchiveSlotSize> b{};
  PutLE32(&b[0], s.Pointer);
  PutLE32(&b[4], s.IntervalMs);
  b[8] = s.ValueType;
  // At most 30 characters go to bytes 9 to 38, so byte 39 stays zero after the longest caption.
  std::memcpy(&b[9], s.Caption.data(), std::min<std::size_t>(s.Caption.size(), 30));
  // Slot 23 ends at 17 + 24 x 40 = 977, below the records at 1024. The slot number is not checked
  // here.
  m.WriteAbsolute(vc::IOArchiveRing + 17u + static_cast<uint32_t>(vc::ArchiveSlotSize) * static_cast<uint32_t>(slot),
                  b.data(), b.size());
}

void VcPutArchiveRecord(TVcMemory& m, uint16_t index, double time, uint8_t slot, const uint8_t value[4]) {
  std::array<uint8_t, vc::ArchiveRecordSize> b{};
  PutDouble(b.data(), time);
  b[8] = slot;
  std::memcpy(&b[9], value, 4);
  // Index 2 lies at 1024 + 26 = 1050. The archive header is not updated; that takes a separate
  // VcPutArchiveHeader call.
  m.WriteAbsolute(vc::IOArchiveRing + vc::ArchiveRingOffset + static_cast<uint32_t>(vc::ArchiveRecordSize) * index,
                  b.data(), b.size());
}
