/*
 * Decodes the archive's raw bytes, works out where its records lie and in which order to read
 * them, and turns them into display rows. The header's NextIndex splits the ring into an older
 * part from there to Count and a newer part before it; ordering, span and download requests all
 * rest on that split. The presenter separately edits the slot set-up in memory, where FModified
 * decides whether closing must ask.
 */
#include "online/IOArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Functions.h"
#include "platform/ByteOrder.h"
#include "platform/Numbers.h"

namespace {
// The first `characters` characters of a UTF-8 text, never half of one.
std::string Utf8Prefix(const std::string& text, size_t characters) {
  size_t at = 0;
  for (size_t n = 0; at < text.size() && n < characters; ++n) {
    // Steps over a lead byte, then over its continuation bytes 0x80 to 0xBF, so a two-byte letter
    // counts as one character.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}
}  // namespace

TIOArchiveHeader DecodeArchiveHeader(std::span<const uint8_t> b) {
  TIOArchiveHeader h;
  // Too few bytes give the default header, which reads as an empty archive. Otherwise 01 05 00 64
  // 00 means State 1, NextIndex 5, Count 100.
  if (b.size() < 5) return h;
  h.State = b[0];
  h.NextIndex = LittleWord(&b[1]);
  h.Count = LittleWord(&b[3]);
  return h;
}

std::array<uint8_t, kArchiveHeaderSize> ClearedArchiveHeader() {
  std::array<uint8_t, kArchiveHeaderSize> h{};
  h[0] = 1;
  return h;
}

// Equality is allowed: the last record was just written and the order is simply 0 to Count - 1.
bool ArchiveHeaderSound(const TIOArchiveHeader& h) { return h.NextIndex <= h.Count; }

TIOArchiveSlot DecodeArchiveSlot(std::span<const uint8_t> b) {
  TIOArchiveSlot s;
  if (b.size() < kArchiveSlotSize) return s;
  s.Pointer = LittleDWord(&b[0]);
  s.IntervalMs = LittleDWord(&b[4]);
  s.ValueType = b[8];
  // The caption takes at most 30 bytes, 9 to 38, and ends at the first zero.
  for (size_t i = 9; i < 9 + 30 && b[i]; ++i) s.Caption.push_back(static_cast<char>(b[i]));
  s.Read = true;
  return s;
}

TIOArchiveRecord DecodeArchiveRecord(std::span<const uint8_t> b) {
  TIOArchiveRecord r;
  if (b.size() < kArchiveRecordSize) return r;
  // Built from two little-endian halves, so the time does not depend on the host's byte order.
  // Value stays raw until the slot's type is known.
  const uint64_t bits = static_cast<uint64_t>(LittleDWord(&b[4])) << 32 | LittleDWord(&b[0]);
  std::memcpy(&r.Time, &bits, sizeof r.Time);
  r.Slot = b[8];
  std::memcpy(r.Value.data(), &b[9], 4);
  return r;
}

// Index 10 lies at block + 1024 + 130.
uint32_t ArchiveRecordAddress(uint32_t block, uint16_t index) {
  return block + static_cast<uint32_t>(kArchiveRingOffset + kArchiveRecordSize * index);
}

// Slot 2 lies at block + 17 + 80. The 24 slots end at 977, before the ring at 1024.
uint32_t ArchiveSlotAddress(uint32_t block, int slot) {
  return block + static_cast<uint32_t>(kArchiveSlotsOffset + kArchiveSlotSize * static_cast<uint32_t>(slot));
}

// With NextIndex 3 and Count 5 the order is 3, 4, 0, 1, 2. An unsound header gives an empty list.
std::vector<uint16_t> ArchiveTimeOrder(const TIOArchiveHeader& h) {
  std::vector<uint16_t> order;
  if (!ArchiveHeaderSound(h)) return order;
  order.reserve(h.Count);
  for (uint32_t j = h.NextIndex; j < h.Count; ++j) order.push_back(static_cast<uint16_t>(j));
  for (uint32_t j = 0; j < h.NextIndex; ++j) order.push_back(static_cast<uint16_t>(j));
  return order;
}

std::optional<std::pair<uint16_t, uint16_t>> ArchiveSpan(const TIOArchiveHeader& h) {
  if (h.Count == 0 || !ArchiveHeaderSound(h)) return std::nullopt;
  // At NextIndex 5 of 5 the oldest is 0 and the newest 4; at NextIndex 0 the newest is Count - 1,
  // as 0 - 1 would not be an index.
  const uint16_t oldest = h.NextIndex == h.Count ? 0 : h.NextIndex;
  const uint16_t newest = static_cast<uint16_t>(h.NextIndex == 0 ? h.Count - 1 : h.NextIndex - 1);
  return std::make_pair(oldest, newest);
}

std::vector<TArchiveRequest> ArchiveDownloadRequests(const TIOArchiveHeader& h) {
  std::vector<TArchiveRequest> requests;
  if (!ArchiveHeaderSound(h)) return requests;
  // Counts in 32 bits, since a step of 3 near 65535 would wrap a 16-bit index and never end.
  // NextIndex 4 with Count 10 gives 4-6, 7-9, 0-2 and 3 alone.
  auto run = [&](uint32_t from, uint32_t to) {
    for (uint32_t j = from; j < to; j += kArchiveRecordsPerRequest)
      requests.push_back({static_cast<uint16_t>(j), static_cast<uint16_t>(std::min<uint32_t>(kArchiveRecordsPerRequest, to - j))});
  };
  run(h.NextIndex, h.Count);
  run(0, h.NextIndex);
  return requests;
}

std::string ArchiveTimeText(double time) {
  TPlcDateTime t;
  if (!DateTimeToPlcDateTime(&t, time)) return "??";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%2i.%02i.%4i %2i:%02i:%02i.%03i", t.Day, t.Month, t.Year + 2000, t.Hour, t.Minute,
                t.Second, t.Millisecond);
  return buf;
}

// All four bytes are used whatever the type: FF FF FF FF is -1 for types 1 to 3 and 4294967295 for
// the unsigned ones.
std::string ArchiveValueText(uint8_t valueType, const std::array<uint8_t, 4>& value) {
  const uint32_t raw = LittleDWord(value.data());
  char buf[64];
  switch (valueType) {
    case 1: case 2: case 3:
      std::snprintf(buf, sizeof buf, "%i", static_cast<int32_t>(raw));
      return buf;
    case 0: case 4: case 5: case 6:
      std::snprintf(buf, sizeof buf, "%u", raw);
      return buf;
    case 7: {
      float f;
      std::memcpy(&f, &raw, 4);
      return FormatFixed(static_cast<double>(f), 6);
    }
    default:
      return "??";
  }
}

TArchiveRow MakeArchiveRow(const TIOArchiveRecord& r, const std::vector<TIOArchiveSlot>& slots) {
  TArchiveRow row;
  row.Time = ArchiveTimeText(r.Time);
  // The slot number comes from the record, so it is checked before indexing. The time is shown
  // even when the slot is unknown.
  if (r.Slot < IOLogSlotCount && r.Slot < slots.size() && slots[r.Slot].Read) {
    row.Caption = slots[r.Slot].Caption;
    row.Value = ArchiveValueText(slots[r.Slot].ValueType, r.Value);
  }
  return row;
}

TIOLogPresenter::TIOLogPresenter(std::string projectFile) : FProjectFile(std::move(projectFile)) {
  LoadIOLogSetup(FProjectFile, &FSlots);
}

TIOLogPresenter::TFields TIOLogPresenter::Fields(int slot) const {
  TFields f;
  if (slot < 0 || slot >= static_cast<int>(FSlots.size())) return f;
  const TIOLogFileItem& s = FSlots[static_cast<size_t>(slot)];
  // The stored marker is swapped for the window's wording, and a negative interval shows as zero.
  return {s.Caption == IOLogUnusedCaption ? UnusedCaption : s.Caption, MsToTimeTextShort(static_cast<uint32_t>(std::max(0, s.IntervalMs))), s.Enabled != 0, s.IO};
}

std::string TIOLogPresenter::RowInterval(int slot) const { return Fields(slot).IntervalText; }

void TIOLogPresenter::EditSlot(int slot, const std::string& caption, const std::string& intervalText, bool enabled) {
  if (slot < 0 || slot >= static_cast<int>(FSlots.size())) return;
  TIOLogFileItem& s = FSlots[static_cast<size_t>(slot)];
  // The reverse of Fields: the window's wording is stored as the marker again, so an untouched
  // unused slot stays unused.
  s.Caption = caption == UnusedCaption ? std::string(IOLogUnusedCaption) : Utf8Prefix(caption, 30);
  s.IntervalMs = static_cast<int32_t>(TimeTextToMs(intervalText, 99));
  s.Enabled = enabled ? 1 : 0;
  // Set even if the values are the same as before; an index out of range returns earlier and
  // changes nothing.
  FModified = true;
}

void TIOLogPresenter::SetSlotPoint(int slot, TIOAddress io) {
  if (slot < 0 || slot >= static_cast<int>(FSlots.size())) return;
  FSlots[static_cast<size_t>(slot)].IO = io;
  FModified = true;
}

bool TIOLogPresenter::Save(std::string* error) {
  if (!SaveIOLogSetup(FProjectFile, FSlots, error)) return false;
  // Cleared only after a successful save, so closing after a failed one asks again.
  FModified = false;
  return true;
}

TIOLogPresenter::TCloseOutcome TIOLogPresenter::CloseQuery(bool okPressed, const std::function<TCloseAnswer()>& ask,
                                                           std::string* error) {
  // OK writes the file even when nothing was changed.
  if (okPressed) return Save(error) ? TCloseOutcome::Close : TCloseOutcome::Stay;
  if (!FModified) return TCloseOutcome::Close;
  // Without a function to ask, a changed set-up counts as cancelled and the window stays.
  switch (ask ? ask() : TCloseAnswer::Cancel) {
    case TCloseAnswer::Yes:
      return Save(error) ? TCloseOutcome::Close : TCloseOutcome::Stay;
    case TCloseAnswer::No:
      return TCloseOutcome::Close;
    case TCloseAnswer::Cancel:
      break;
  }
  return TCloseOutcome::Stay;
}
