/*
 * Each notice advances a full reading by one small step, either a ring's header pair or one batch
 * of records, so a single call never reads a whole ring. The event ring is read first and the IO
 * ring second, and both merge into FEntries by time. Afterwards FollowStep adds at most one new
 * record per call, starting from the header the full reading left in that ring's state. Both paths
 * share FReading, FFollowing and FRereadWanted, which keep them from running at the same time.
 */
#include "online/LogViewPresenter.h"

#include <array>

namespace {
constexpr int kReadFailuresToStop = 2;

// Past the ring's end the last index starts again at 0; that is a move forward when the ring is
// full or its count grew by the places passed.
bool MovedBack(const TLogRingHeader& seen, const TLogRingHeader& now) {
  if (now.Count < seen.Count) return true;
  if (now.LastIndex >= seen.LastIndex) return false;
  // With capacity 100, a last index going from 98 to 3 passed 5 places. It counts as a move
  // forward only if the count grew by 5 or the ring is full.
  const uint32_t passed = uint32_t(now.LastIndex) + seen.Capacity - seen.LastIndex;
  return !(now.Capacity == seen.Capacity && (now.Count == now.Capacity || now.Count == seen.Count + passed));
}
}  // namespace

TLogViewPresenter::TLogViewPresenter(TLogTexts texts, TGlobalTextProvider* language)
    : FTexts(texts), FLanguage(language) {}

void TLogViewPresenter::SetRingAddresses(uint32_t eventRing, uint32_t ioRing) {
  FEvent.Address = eventRing;
  FIO.Address = ioRing;
}

// The old entries stay listed until the event ring's headers arrive for the first time. Clearing
// FRereadWanted lets follow steps run again once this reading ends.
bool TLogViewPresenter::StartReading() {
  if (FReading) return false;
  FReading = true;
  FFollowing = false;
  FRing = TLogRing::Event;
  FHeaderRead = false;
  FFailedInARow = 0;
  FRereadWanted = false;
  return true;
}

void TLogViewPresenter::StopReading() {
  if (!FReading) return;
  Note(GlobalKey("textMSG_LogReadingStopped"), "centrála přestala odpovídat, čtení skončilo", FRing);
  FReading = false;
  FFollowing = true;
}

std::vector<std::string> TLogViewPresenter::TakeStatus() {
  std::vector<std::string> s;
  // The swap empties FStatus, so a line is handed out only once.
  s.swap(FStatus);
  return s;
}

void TLogViewPresenter::Note(const char* key, const char* def, TLogRing ring) {
  const std::string name = ring == TLogRing::Event
                               ? GlobalTextOr(FLanguage, GlobalKey("textLogRingEvents"), "záznam událostí")
                               : GlobalTextOr(FLanguage, GlobalKey("textLogRingIO"), "záznam vstupů a výstupů");
  FStatus.push_back(GlobalTextOr(FLanguage, key, def) + ": " + name);
}

bool TLogViewPresenter::ReadHeaders(TRingState& s, TLogRingHeader& first, TLogRingHeader& second,
                                    const TReader& read) {
  std::array<uint8_t, kLogRingHeaderSize> a{}, b{};
  // Nothing is decoded unless both copies arrived, so on failure the caller's headers stay
  // unchanged.
  if (!read(s.Address + kLogRingHeaderSize, b.size(), b.data()) || !read(s.Address, a.size(), a.data())) return false;
  first = DecodeLogRingHeader(a);
  second = DecodeLogRingHeader(b);
  return true;
}

bool TLogViewPresenter::FinishRing() {
  if (FRing == TLogRing::Event) {
    FRing = TLogRing::IO;
    FHeaderRead = false;
    return false;
  }
  FReading = false;
  FFollowing = true;
  return true;
}

// Failed header reads do not count toward kReadFailuresToStop; only failed batches do.
bool TLogViewPresenter::ReadStep(const TReader& read) {
  if (!FReading) return true;
  TRingState& s = State(FRing);
  if (!FHeaderRead) {
    if (FRing == TLogRing::Event) FEntries.clear();
    TLogRingHeader first, second;
    if (!ReadHeaders(s, first, second, read)) return false;  // the next notice tries again
    const TRingHeaderCheck check = CheckLogRingHeaders(first, second);
    if (check.State == TRingHeaderState::Damaged)
      Note(GlobalKey("textMSG_LogRingDamaged"), "hlavička v centrále je poškozená, nic nebylo přečteno", FRing);
    // Following resumes from this header, taken before the records are read, so records the
    // controller adds during the batches are left for the follow steps. A header that is not Valid
    // is all zero here, which gives an empty span and ends the ring at the next step.
    s.Header = check.Header;
    s.Seen = check.Header;
    FSpan = FullReadingSpan(s.Header);
    FDone = 0;
    FProgress = 0;
    FProgressMax = FSpan.Count;
    FHeaderRead = true;
    return false;
  }
  const TRingBatch batch = NextRingBatch(FSpan, FDone);
  if (batch.Records == 0) return FinishRing();
  const size_t size = LogRecordSize(FRing);
  std::vector<uint8_t> bytes(batch.Records * size);
  if (read(LogRecordAddress(s.Address, FRing, batch.Place), bytes.size(), bytes.data())) {
    for (uint16_t i = 0; i < batch.Records; ++i) {
      const TLogRecord r = DecodeLogRecord(FRing, std::span<const uint8_t>(bytes).subspan(i * size, size));
      if (auto entry = MakeLogEntry(FRing, r, false, FTexts))
        FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(LogInsertionPoint(FEntries, r.Time)),
                        std::move(*entry));
    }
    // Only a successful batch or a new reading resets this count. A failure on the last event
    // batch and another on the first IO batch therefore stop the reading.
    FFailedInARow = 0;
  } else {
    Note(GlobalKey("textMSG_LogRingReadFailed"), "část záznamu se nepodařilo přečíst", FRing);
    // a controller that stopped answering ends the reading with the lines listed so far
    if (++FFailedInARow >= kReadFailuresToStop) {
      StopReading();
      return true;
    }
  }
  // A failed batch is passed over too, not tried again, so its records stay out of the list.
  FDone += batch.Records;
  FProgress = static_cast<int>(FDone);
  if (FDone >= FSpan.Count) return FinishRing();
  return false;
}

bool TLogViewPresenter::FollowStep(TLogRing ring, const TReader& read, uint64_t nowMs) {
  TRingState& s = State(ring);
  // A difference of exactly 1000 ms is still too early. The time is noted even when the step then
  // does nothing because following is paused.
  if (s.Followed && nowMs - s.LastFollowMs <= 1000) return false;
  s.Followed = true;
  s.LastFollowMs = nowMs;
  if (!FFollowing || FReading || FRereadWanted) return false;
  TLogRingHeader first, second;
  if (!ReadHeaders(s, first, second, read)) return false;
  // Seen takes only headers whose copies agree, so a half-updated pair cannot look like a move
  // back. Seen holds the newest header, while Header trails behind it as long as records wait to
  // be followed.
  if (first.Check == second.Check) {
    if (MovedBack(s.Seen, second)) {
      FRereadWanted = true;
      return false;
    }
    s.Seen = second;
  }
  const TFollowStep step = NextFollowStep(s.Header, first, second);
  if (!step.ReadRecord) return false;
  std::vector<uint8_t> bytes(LogRecordSize(ring));
  // The place counts as followed only once its record arrived.
  if (!read(LogRecordAddress(s.Address, ring, step.Place), bytes.size(), bytes.data())) return false;
  s.Header = step.State;
  if (auto entry = MakeLogEntry(ring, DecodeLogRecord(ring, bytes), true, FTexts)) {
    FEntries.push_back(std::move(*entry));
    return true;
  }
  return false;
}
