#pragma once
// The controller's IO archive block: a header, 24 slot descriptors and a ring of 13-byte records,
// read in time order in bounded batches; and the archive window's set-up editing without a window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/Fce_iolog.h"

constexpr size_t kArchiveHeaderSize = 17;
constexpr size_t kArchiveSlotSize = 40;
constexpr size_t kArchiveSlotsOffset = 17;
constexpr size_t kArchiveRingOffset = 1024;
constexpr size_t kArchiveRecordSize = 13;
constexpr uint16_t kArchiveRecordsPerRequest = 3;  // 39 bytes, within a request's 40

struct TIOArchiveHeader {
  uint8_t State = 0;
  uint16_t NextIndex = 0, Count = 0;
};
TIOArchiveHeader DecodeArchiveHeader(std::span<const uint8_t> bytes);
// The clearing's header: State 1, then 16 zero bytes.
std::array<uint8_t, kArchiveHeaderSize> ClearedArchiveHeader();
// NextIndex beyond Count cannot come from the controller's own writing.
bool ArchiveHeaderSound(const TIOArchiveHeader& header);

struct TIOArchiveSlot {
  uint32_t Pointer = 0xFFFFFFFF;
  uint32_t IntervalMs = 0;
  uint8_t ValueType = 0;
  std::string Caption;
  bool Read = false;  // false: its read failed, its records show "??"
};
TIOArchiveSlot DecodeArchiveSlot(std::span<const uint8_t> bytes);

struct TIOArchiveRecord {
  double Time = 0;
  uint8_t Slot = 0;
  std::array<uint8_t, 4> Value{};
};
TIOArchiveRecord DecodeArchiveRecord(std::span<const uint8_t> bytes);

uint32_t ArchiveRecordAddress(uint32_t block, uint16_t index);
uint32_t ArchiveSlotAddress(uint32_t block, int slot);

// Indexes in time order: NextIndex to Count - 1, then 0 to NextIndex - 1.
std::vector<uint16_t> ArchiveTimeOrder(const TIOArchiveHeader& header);
// The oldest and newest record's index; nothing for an empty archive.
std::optional<std::pair<uint16_t, uint16_t>> ArchiveSpan(const TIOArchiveHeader& header);

// A run of consecutive indexes read by one request.
struct TArchiveRequest {
  uint16_t First = 0, Records = 0;
};
// The requests of the download in time order, none across the ring's wrap.
std::vector<TArchiveRequest> ArchiveDownloadRequests(const TIOArchiveHeader& header);

// " 5.03.2011 14:07:09.250" (one blank between date and time), or "??".
std::string ArchiveTimeText(double time);
// The value by the slot's type; "??" for types 8 and above.
std::string ArchiveValueText(uint8_t valueType, const std::array<uint8_t, 4>& value);

struct TArchiveRow {
  std::string Time = "??", Caption = "??", Value = "??";
};
// A record's row; a slot of 24 or more, or one whose descriptor was not read, gives "??".
TArchiveRow MakeArchiveRow(const TIOArchiveRecord& record, const std::vector<TIOArchiveSlot>& slots);

// The archive set-up as the window edits it: the 24 slots, what changed, and the close question.
class TIOLogPresenter {
 public:
  explicit TIOLogPresenter(std::string projectFile);
  const TIOLogList& Slots() const { return FSlots; }
  bool Modified() const { return FModified; }

  struct TFields {
    std::string Caption, IntervalText;
    bool Enabled = false;
    TIOAddress IO;
  };
  // What the window shows for a slot's stored caption "not used", and stores again when the user
  // leaves it so.
  std::string UnusedCaption = IOLogUnusedCaption;
  // The fields of a slot, as the window fills them (nothing is marked changed).
  TFields Fields(int slot) const;
  // The user edited a field of the slot: caption (cut to 30), interval text ("hh:mm:ss", at most
  // 99 hours) and enabled box. The row texts to show come back.
  void EditSlot(int slot, const std::string& caption, const std::string& intervalText, bool enabled);
  void SetSlotPoint(int slot, TIOAddress io);
  std::string RowInterval(int slot) const;

  enum class TCloseAnswer { Yes, No, Cancel };
  enum class TCloseOutcome { Close, Stay };
  // OK saves without asking; otherwise a change asks: Yes saves, No discards, Cancel stays. A failed
  // save stays with the reason in *error.
  TCloseOutcome CloseQuery(bool okPressed, const std::function<TCloseAnswer()>& ask, std::string* error);

 private:
  bool Save(std::string* error);
  std::string FProjectFile;
  TIOLogList FSlots;
  bool FModified = false;
};
