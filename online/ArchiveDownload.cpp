/*
 * Reads the archive as a small state machine: the header with the first slots, then the remaining
 * slots, then the records, one datagram per pass of Step. The order matters, because the header
 * yields the list of requests and the slots are needed to turn records into rows. Progress lives
 * in the object between calls, so a caller repeats Step until the status is no longer Running.
 * Rows gathered before a failure are kept. ReadArchiveInterval stands apart and fetches just the
 * two records that bound the archive.
 */
#include "online/ArchiveDownload.h"

#include <algorithm>
#include <array>

#include "common/Functions.h"
#include "common/TextProvider.h"

namespace {
// Extended addressing reaches 0x7FFFFF.
constexpr uint64_t kExtendedEnd = 0x800000;
// Two datagrams in a row without an answer: the controller is gone.
constexpr int kFailuresToStop = 2;
// After this many rereads the repeated bytes are accepted as real data, so an archive with equal
// records cannot hold the download forever.
constexpr int kRereadsOfARepeat = 2;

const TArchiveMessage kNotRead{GlobalKey("textMSG_ArchiveNotRead"), "The archive could not be read from the controller."};
const TArchiveMessage kDamaged{GlobalKey("textMSG_ArchiveDamaged"),
                               "The archive in the controller is damaged; nothing was listed."};
const TArchiveMessage kStopped{GlobalKey("textMSG_ArchiveStopped"),
                               "The controller stopped answering; the download ended with the records read so far."};
}  // namespace

bool ArchiveInsideMemory(uint32_t block, const TIOArchiveHeader& h) {
  // The sum is made in 64 bits, so a large block address cannot wrap round and pass. The end is
  // exclusive: an archive ending exactly at 0x800000 fits.
  return static_cast<uint64_t>(block) + kArchiveRingOffset + static_cast<uint64_t>(kArchiveRecordSize) * h.Count <=
         kExtendedEnd;
}

void TArchiveDownload::Fail(TArchiveMessage why) {
  FStatus = TStatus::Failed;
  FMessage = why;
}

void TArchiveDownload::Stop(TArchiveMessage why) {
  // A download that is already done or failed keeps its own status and message.
  if (FStatus == TStatus::Running) Fail(why);
}

bool TArchiveDownload::StepHeader(const TLinkReads& reads) {
  // the header and the first four slot descriptors share the first datagram
  std::array<uint8_t, kArchiveHeaderSize> header{};
  std::array<std::array<uint8_t, kArchiveSlotSize>, kLinkReadsPerDatagram - 1> slots{};
  std::array<TLinkRead, kLinkReadsPerDatagram> r;
  r[0] = {FBlock, static_cast<uint8_t>(kArchiveHeaderSize), header.data()};
  for (std::size_t i = 0; i < slots.size(); ++i)
    r[i + 1] = {ArchiveSlotAddress(FBlock, static_cast<int>(i)), static_cast<uint8_t>(kArchiveSlotSize), slots[i].data()};
  // The leading :: is needed: inside the class, TStatus names the download's enum, not the result
  // of a link exchange.
  const ::TStatus got = reads(r);
  // Without the header nothing else can be placed, so this failure ends the download at once,
  // unlike a failed slot or record read.
  if (!got || !r[0].Done) {
    Fail(kNotRead);
    return false;
  }
  FHeader = DecodeArchiveHeader(header);
  // Count comes from the controller, so it is checked before it sizes the request list and the
  // reserved rows.
  if (!ArchiveHeaderSound(FHeader) || !ArchiveInsideMemory(FBlock, FHeader)) {
    Fail(kDamaged);
    return false;
  }
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (r[i + 1].Done) FSlots[i] = DecodeArchiveSlot(slots[i]);
  // Slots whose read failed are counted too; they keep their empty description and are not asked
  // for again.
  FSlotsRead = static_cast<int>(slots.size());
  FRequests = ArchiveDownloadRequests(FHeader);
  FRows.reserve(FHeader.Count);
  FPhase = TPhase::Slots;
  return true;
}

void TArchiveDownload::StepSlots(const TLinkReads& reads) {
  std::array<std::array<uint8_t, kArchiveSlotSize>, kLinkReadsPerDatagram> slots{};
  std::array<TLinkRead, kLinkReadsPerDatagram> r;
  std::size_t n = 0;
  // The last datagram may be partly filled; n then limits both the span sent and the slots
  // decoded.
  for (; n < r.size() && FSlotsRead + static_cast<int>(n) < IOLogSlotCount; ++n)
    r[n] = {ArchiveSlotAddress(FBlock, FSlotsRead + static_cast<int>(n)), static_cast<uint8_t>(kArchiveSlotSize),
            slots[n].data()};
  // A slot not read keeps its empty description; the records' reads tell whether the controller answers.
  reads(std::span<TLinkRead>(r.data(), n)).Ignore();
  for (std::size_t i = 0; i < n; ++i)
    if (r[i].Done) FSlots[static_cast<std::size_t>(FSlotsRead) + i] = DecodeArchiveSlot(slots[i]);
  FSlotsRead += static_cast<int>(n);
  if (FSlotsRead >= IOLogSlotCount) FPhase = TPhase::Records;
}

void TArchiveDownload::StepRecords(const TLinkReads& reads) {
  constexpr std::size_t kBytes = kArchiveRecordSize * kArchiveRecordsPerRequest;
  std::array<std::array<uint8_t, kBytes>, kLinkReadsPerDatagram> bytes{};
  std::array<TLinkRead, kLinkReadsPerDatagram> r;
  std::size_t n = 0;
  for (; n < r.size() && FRequest + n < FRequests.size(); ++n) {
    const TArchiveRequest& q = FRequests[FRequest + n];
    // The size follows the request's own record count, so a short final request does not read past
    // the archive.
    r[n] = {ArchiveRecordAddress(FBlock, q.First), static_cast<uint8_t>(kArchiveRecordSize * q.Records), bytes[n].data()};
  }
  const ::TStatus got = reads(std::span<TLinkRead>(r.data(), n));
  // Every datagram asks the same sizes, so a duplicated reply to the one before lines up with it:
  // records that repeat the previous datagram's byte for byte are read again, twice at most (an
  // archive may hold them twice).
  std::vector<uint8_t> batch;
  bool all = n != 0;
  for (std::size_t i = 0; i < n; ++i) {
    all = all && r[i].Done;
    batch.insert(batch.end(), bytes[i].begin(), bytes[i].begin() + r[i].Count);
  }
  // Returning before FRequest moves makes the next pass send the same requests. With a limit of 2,
  // the first and second repeats are discarded and the third is stored. An incomplete datagram is
  // never taken for a repeat.
  if (all && batch == FLastBatch && FRereads < kRereadsOfARepeat) {
    ++FRereads;
    return;
  }
  FRereads = 0;
  // An incomplete datagram leaves nothing to compare with, so the next one is accepted without a
  // reread.
  FLastBatch = all ? std::move(batch) : std::vector<uint8_t>();
  for (std::size_t i = 0; i < n; ++i) {
    const TArchiveRequest& q = FRequests[FRequest + i];
    for (uint16_t k = 0; k < q.Records; ++k) {
      if (r[i].Done)
        FRows.push_back(MakeArchiveRow(
            DecodeArchiveRecord(std::span<const uint8_t>(bytes[i]).subspan(k * kArchiveRecordSize, kArchiveRecordSize)),
            FSlots));
      else
        FRows.push_back({});
    }
    FNext += q.Records;
  }
  FRequest += n;
  // One failed datagram costs only its own rows; a successful exchange resets the count, so only
  // two failures in succession end the download.
  FFailedInARow = got ? 0 : FFailedInARow + 1;
  if (FFailedInARow >= kFailuresToStop) Fail(kStopped);
}

TArchiveDownload::TStatus TArchiveDownload::Step(const TLinkReads& reads, int datagrams) {
  // The budget counts rereads as well, since each pass makes one exchange. A caller passing 0 or
  // less still gets one pass.
  for (int d = 0; d < std::max(1, datagrams) && FStatus == TStatus::Running; ++d) {
    switch (FPhase) {
      case TPhase::Header:
        StepHeader(reads);
        break;
      case TPhase::Slots:
        StepSlots(reads);
        break;
      case TPhase::Records:
        if (FRequest >= FRequests.size()) {
          FStatus = TStatus::Done;
          break;
        }
        StepRecords(reads);
        break;
    }
    // Finishing here spares the caller an extra call after the last records. The Running test
    // keeps a failure raised by that same datagram from being turned into Done.
    if (FStatus == TStatus::Running && FPhase == TPhase::Records && FRequest >= FRequests.size()) FStatus = TStatus::Done;
  }
  return FStatus;
}

std::optional<std::pair<std::string, std::string>> ReadArchiveInterval(uint32_t block, const TLinkReads& reads) {
  std::array<uint8_t, kArchiveHeaderSize> header{};
  TLinkRead h{block, static_cast<uint8_t>(kArchiveHeaderSize), header.data()};
  if (!reads(std::span<TLinkRead>(&h, 1)) || !h.Done) return std::nullopt;
  const TIOArchiveHeader head = DecodeArchiveHeader(header);
  const auto span = ArchiveInsideMemory(block, head) ? ArchiveSpan(head) : std::nullopt;
  // The header did arrive, so the label shows unknown times instead of reporting a failed read.
  if (!span) return std::make_pair(std::string("??"), std::string("??"));
  std::array<std::array<uint8_t, kArchiveRecordSize>, 2> bytes{};
  std::array<TLinkRead, 2> r{TLinkRead{ArchiveRecordAddress(block, span->first), static_cast<uint8_t>(kArchiveRecordSize), bytes[0].data()},
                             TLinkRead{ArchiveRecordAddress(block, span->second), static_cast<uint8_t>(kArchiveRecordSize), bytes[1].data()}};
  // A time not read shows as "??".
  reads(r).Ignore();
  auto text = [&](int i) { return r[i].Done ? PlcDateTimeText(DecodeArchiveRecord(bytes[i]).Time) : std::string("??"); };
  return std::make_pair(text(0), text(1));
}
