#pragma once
// The controller's two log rings (events and points): their doubled header, the places a full
// reading covers and its batches, record decoding, the lines the viewer lists, and one follow step.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "automation/Udalosti.h"
#include "model/HardwareServices.h"

enum class TLogRing { Event, IO };

constexpr size_t kLogRingHeaderSize = 8;
constexpr size_t kLogRecordsOffset = 16;  // after both header copies
constexpr uint16_t kLogBatchRecords = 10;
size_t LogRecordSize(TLogRing ring);  // 10 or 12
uint32_t LogRecordAddress(uint32_t ring, TLogRing kind, uint16_t place);

struct TLogRingHeader {
  uint16_t Capacity = 0, LastIndex = 0, Count = 0, Check = 0;
  bool SameRecords(const TLogRingHeader& o) const {
    return Capacity == o.Capacity && LastIndex == o.LastIndex && Count == o.Count;
  }
};
TLogRingHeader DecodeLogRingHeader(std::span<const uint8_t> bytes);

enum class TRingHeaderState { Valid, Disagree, Damaged };
struct TRingHeaderCheck {
  TRingHeaderState State = TRingHeaderState::Disagree;
  TLogRingHeader Header;  // the second copy; all zero unless Valid
};
// The copies agree when their check words do; a header whose numbers leave the ring is damaged.
TRingHeaderCheck CheckLogRingHeaders(const TLogRingHeader& first, const TLogRingHeader& second);

// The places a full reading covers: the Count places ending at LastIndex, oldest first.
struct TRingSpan {
  uint16_t First = 0, Count = 0, Capacity = 0;
};
TRingSpan FullReadingSpan(const TLogRingHeader& header);

struct TRingBatch {
  uint16_t Place = 0, Records = 0;  // Records 0: the reading is done
};
// After `done` records: ten while ten remain before both the span's and the ring's end, else one.
TRingBatch NextRingBatch(const TRingSpan& span, uint32_t done);

struct TLogRecord {
  double Time = 0;
  uint32_t Ref = 0;  // the event ID or the point's packed address
};
TLogRecord DecodeLogRecord(TLogRing ring, std::span<const uint8_t> bytes);

struct TLogEntry {
  double Time = 0;
  uint32_t Ref = 0;
  TLogRing Ring = TLogRing::Event;
  std::string Line;
};

struct TLogTexts {
  const TEventList* Events = nullptr;
  const THardwareList* Hardware = nullptr;
};

// The entry of a record. A full reading lists no record without a usable time; a follow step lists
// it with the placeholder date.
std::optional<TLogEntry> MakeLogEntry(TLogRing ring, const TLogRecord& record, bool following, const TLogTexts& texts);

// Where a full reading inserts a record: before the first entry not older than it, so that the
// later-listed of two equal stamps stands above.
size_t LogInsertionPoint(const std::vector<TLogEntry>& entries, double time);

struct TFollowStep {
  bool ReadRecord = false;
  uint16_t Place = 0;
  TLogRingHeader State;  // the state after the step
};
// One follow step: when the ring moved, the state takes its capacity and count and the place after
// the last one followed is read.
TFollowStep NextFollowStep(const TLogRingHeader& state, const TLogRingHeader& first, const TLogRingHeader& second);
