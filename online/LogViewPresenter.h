#pragma once
// The event log viewer without its window: a full reading of the event ring, then of the IO ring,
// merged into one list sorted by time, then one follow step per ring and second. The window calls
// it from its notices; reads go through the reader it is given (the notice's link).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "common/TextProvider.h"
#include "online/LogRings.h"

class TLogViewPresenter {
 public:
  // A failure names what was not read; the step that met it tries again at a later notice.
  using TReader = std::function<TStatus(uint32_t address, size_t count, uint8_t* out)>;

  TLogViewPresenter(TLogTexts texts, TGlobalTextProvider* language);

  void SetRingAddresses(uint32_t eventRing, uint32_t ioRing);
  // The project's events and modules the lines are named after (from the next record on).
  void SetTexts(TLogTexts texts) { FTexts = texts; }
  // Starts a full reading of the event ring (the list is emptied at its first step); false while
  // one runs. Following pauses until both rings are read.
  bool StartReading();
  bool Reading() const { return FReading; }
  TLogRing ReadingRing() const { return FRing; }
  bool Following() const { return FFollowing; }

  // Ends a running reading with the lines listed so far (the link went down); following resumes.
  void StopReading();
  // One notice of the running reading; true when the whole reading (both rings) has ended.
  bool ReadStep(const TReader& read);
  // One notice of a ring's follower at nowMs: at most one step a second per ring, none while a full
  // reading runs; true when a line was appended.
  bool FollowStep(TLogRing ring, const TReader& read, uint64_t nowMs);
  // A follower found its ring emptied or restarted (count or last index moved back): the list
  // wants a full reading, and no follow step runs until one starts.
  bool RereadWanted() const { return FRereadWanted; }

  const std::vector<TLogEntry>& Entries() const { return FEntries; }
  int Progress() const { return FProgress; }
  int ProgressMax() const { return FProgressMax; }
  // Status lines for the user (a damaged ring, a failed reading), each given once.
  std::vector<std::string> TakeStatus();

 private:
  struct TRingState {
    uint32_t Address = 0;
    TLogRingHeader Header;  // the place followed up to
    TLogRingHeader Seen;    // the controller's header as last read
    uint64_t LastFollowMs = 0;
    bool Followed = false;
  };
  TRingState& State(TLogRing ring) { return ring == TLogRing::Event ? FEvent : FIO; }
  bool ReadHeaders(TRingState& s, TLogRingHeader& first, TLogRingHeader& second, const TReader& read);
  void Note(const char* key, const char* def, TLogRing ring);
  bool FinishRing();

  TLogTexts FTexts;
  TGlobalTextProvider* FLanguage;
  TRingState FEvent, FIO;
  std::vector<TLogEntry> FEntries;
  std::vector<std::string> FStatus;
  bool FReading = false, FFollowing = false, FHeaderRead = false, FRereadWanted = false;
  TLogRing FRing = TLogRing::Event;
  TRingSpan FSpan;
  uint32_t FDone = 0;
  int FFailedInARow = 0;
  int FProgress = 0, FProgressMax = 0;
};
