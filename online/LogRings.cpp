/*
 * Locates and decodes the records of the controller's log rings and turns them into display lines.
 * For a full reading, a header becomes a span, the span is split into batches, and each decoded
 * record becomes an entry; following a growing log goes one record at a time through
 * NextFollowStep. Nothing here uses the link: callers supply the bytes and read at the places
 * returned.
 */
#include "online/LogRings.h"

#include <algorithm>
#include <cstring>

#include "common/Functions.h"
#include "platform/ByteOrder.h"

size_t LogRecordSize(TLogRing ring) { return ring == TLogRing::Event ? 10 : 12; }

uint32_t LogRecordAddress(uint32_t ring, TLogRing kind, uint16_t place) {
  return ring + static_cast<uint32_t>(kLogRecordsOffset + place * LogRecordSize(kind));
}

TLogRingHeader DecodeLogRingHeader(std::span<const uint8_t> b) {
  TLogRingHeader h;
  if (b.size() < kLogRingHeaderSize) return h;
  h.Capacity = LittleWord(&b[0]);
  h.LastIndex = LittleWord(&b[2]);
  h.Count = LittleWord(&b[4]);
  h.Check = LittleWord(&b[6]);
  return h;
}

TRingHeaderCheck CheckLogRingHeaders(const TLogRingHeader& first, const TLogRingHeader& second) {
  TRingHeaderCheck c;
  // Differing Check values mean the two readings do not belong together, so the result goes back
  // marked neither Valid nor Damaged.
  if (first.Check != second.Check) return c;
  const TLogRingHeader& h = second;
  const bool empty = h.Capacity == 0 && h.Count == 0;
  if (!empty && (h.Capacity == 0 || h.Count > h.Capacity || h.LastIndex >= h.Capacity)) {
    c.State = TRingHeaderState::Damaged;
    return c;
  }
  c.State = TRingHeaderState::Valid;
  c.Header = h;
  return c;
}

TRingSpan FullReadingSpan(const TLogRingHeader& h) {
  if (h.Capacity == 0 || h.Count == 0 || h.Count > h.Capacity || h.LastIndex >= h.Capacity) return {};
  // The oldest record's place. Capacity is added before Count is taken off so that the sum cannot
  // drop below zero: with Capacity 100, LastIndex 4 and Count 10 it is 95.
  const uint16_t first = static_cast<uint16_t>((h.LastIndex + 1u + h.Capacity - h.Count) % h.Capacity);
  return {first, h.Count, h.Capacity};
}

TRingBatch NextRingBatch(const TRingSpan& span, uint32_t done) {
  if (done >= span.Count || span.Capacity == 0) return {};
  const uint16_t place = static_cast<uint16_t>((span.First + done) % span.Capacity);
  const uint32_t left = span.Count - done;
  const uint32_t beforeEnd = span.Capacity - place;  // a batch never crosses the ring's end
  // Gives a whole batch or a single record, nothing between. Close to the ring's end records go
  // singly until the place wraps to 0 and a whole batch may fit again.
  return {place, static_cast<uint16_t>(std::min(left, beforeEnd) >= kLogBatchRecords ? kLogBatchRecords : 1)};
}

TLogRecord DecodeLogRecord(TLogRing ring, std::span<const uint8_t> b) {
  TLogRecord r;
  if (b.size() < LogRecordSize(ring)) return r;
  // Bytes 0 to 7 hold the time, low half first. The reference behind it takes two bytes for an
  // event and four otherwise, hence the record sizes 10 and 12.
  const uint64_t bits = static_cast<uint64_t>(LittleDWord(&b[4])) << 32 | LittleDWord(&b[0]);
  std::memcpy(&r.Time, &bits, sizeof r.Time);
  r.Ref = ring == TLogRing::Event ? LittleWord(&b[8]) : LittleDWord(&b[8]);
  return r;
}

// While following, a record without a usable time still gives a line, with the placeholder date;
// otherwise it is dropped.
std::optional<TLogEntry> MakeLogEntry(TLogRing ring, const TLogRecord& record, bool following, const TLogTexts& texts) {
  if (!following && record.Time == 0) return std::nullopt;
  TLogEntry e{record.Time, record.Ref, ring, {}};
  std::string text = "? ? ? ? ? ? ? ? ?";
  const TMasterEventList* event = nullptr;
  if (ring == TLogRing::Event) {
    if (texts.Events)
      for (const auto& ev : *texts.Events)
        if (ev && ev->EventID == static_cast<uint16_t>(record.Ref)) {
          event = ev.get();
          break;
        }
  } else {
    const TIOAddress address(record.Ref);
    text = GetHardwarePopis(texts.Hardware, &address, "[MO] ~ [UN] ~ [IO]", "");
  }
  TPlcDateTime t;
  std::string date = "d.m.r hh:mm:ss";
  if (DateTimeToPlcDateTime(&t, record.Time)) {
    date = PlcDateTimeText(record.Time);
    // An event's caption needs a usable time as well, or the question marks stay. A hardware text
    // was set above and does not depend on it.
    if (event) text = event->Caption;
  } else if (!following) {
    return std::nullopt;
  }
  e.Line = date + "    " + text;
  return e;
}

size_t LogInsertionPoint(const std::vector<TLogEntry>& entries, double time) {
  // The list is kept sorted, so the first entry not older is found by halving.
  const auto it = std::lower_bound(entries.begin(), entries.end(), time,
                                   [](const TLogEntry& e, double t) { return e.Time < t; });
  // A new entry goes before those of equal time, and an empty list gives 0.
  return static_cast<size_t>(it - entries.begin());
}

TFollowStep NextFollowStep(const TLogRingHeader& state, const TLogRingHeader& first, const TLogRingHeader& second) {
  TFollowStep step;
  step.State = state;
  // The step returned here carries the old state, so the caller can pass it in again on the next
  // try.
  if (first.Check != second.Check || second.SameRecords(state)) return step;
  if (second.Capacity == 0 || second.Count > second.Capacity || second.LastIndex >= second.Capacity) return step;
  step.State.Capacity = second.Capacity;
  step.State.Count = second.Count;
  step.State.Check = second.Check;
  // Moves one place on from the known state instead of taking over second's LastIndex. With
  // Capacity 100, 98 gives 99 and 99 gives 0.
  uint32_t next = state.LastIndex + 1u;
  if (next >= step.State.Capacity) next = 0;
  step.State.LastIndex = static_cast<uint16_t>(next);
  step.ReadRecord = true;
  step.Place = step.State.LastIndex;
  return step;
}
