#pragma once
// The download of the controller's IO archive in bounded steps: each notice carries a few
// datagrams of reads (five requests of three records each), so that the communication thread is
// held only briefly and the window shows progress and can stop between notices.
#include <cstdint>
#include <string>
#include <vector>

#include "online/IOArchive.h"
#include "online/LinkReads.h"

// A text for the user: its key, the text without a language file.
struct TArchiveMessage {
  const char* Key = nullptr;
  const char* Default = "";
  explicit operator bool() const { return Key != nullptr; }
};

class TArchiveDownload {
 public:
  explicit TArchiveDownload(uint32_t block) : FBlock(block) {}

  enum class TStatus { Running, Done, Failed };
  // One notice: at most `datagrams` exchanges (at least one).
  TStatus Step(const TLinkReads& reads, int datagrams);
  TStatus Status() const { return FStatus; }

  const std::vector<TArchiveRow>& Rows() const { return FRows; }
  std::vector<TArchiveRow> TakeRows() { return std::move(FRows); }
  const TIOArchiveHeader& Header() const { return FHeader; }
  std::size_t Progress() const { return FNext; }
  std::size_t ProgressMax() const { return FRequests.empty() ? 0 : FHeader.Count; }
  // Why it failed or stopped; empty after a whole download.
  TArchiveMessage Message() const { return FMessage; }
  // Ends a running download with the rows read so far (the controller stopped answering).
  void Stop(TArchiveMessage why);

 private:
  bool StepHeader(const TLinkReads& reads);
  void StepSlots(const TLinkReads& reads);
  void StepRecords(const TLinkReads& reads);
  void Fail(TArchiveMessage why);

  uint32_t FBlock;
  TStatus FStatus = TStatus::Running;
  enum class TPhase { Header, Slots, Records } FPhase = TPhase::Header;
  TIOArchiveHeader FHeader;
  std::vector<TIOArchiveSlot> FSlots = std::vector<TIOArchiveSlot>(IOLogSlotCount);
  int FSlotsRead = 0;
  std::vector<TArchiveRequest> FRequests;
  std::size_t FRequest = 0, FNext = 0;
  int FFailedInARow = 0;
  std::vector<uint8_t> FLastBatch;  // the records of the datagram before, as they came
  int FRereads = 0;
  std::vector<TArchiveRow> FRows;
  TArchiveMessage FMessage;
};

// The interval label's two times (oldest, newest) read in two exchanges, "??" where a read failed
// or the archive is empty; nothing when the header could not be read.
std::optional<std::pair<std::string, std::string>> ReadArchiveInterval(uint32_t block, const TLinkReads& reads);
// The header and record reads end inside the extended address space.
bool ArchiveInsideMemory(uint32_t block, const TIOArchiveHeader& header);
