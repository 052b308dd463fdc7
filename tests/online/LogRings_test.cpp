/*
 * Checks how the log viewer reads two record rings, events and I/O, first from a byte map that
 * logs each read and then over a UDP link to a virtual controller with faults injected. A ring
 * starts with two 8-byte copies of its header, and its records follow from offset 16. The
 * presenter gets its bytes through a reader function passed to each step. A full reading is
 * StartReading and then ReadStep until it returns true; after it, FollowStep is called with a
 * clock in milliseconds and adds at most one record a call. Records are stamped a number of
 * seconds after one base time, so a lost, doubled or misplaced record shows in the entry times.
 */
#include "online/LogViewPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "link/LinkFailure.h"
#include "link/Synplccom.h"
#include "platform/ByteOrder.h"
#include "tools/virtual-controller/VcLogRings.h"
#include "tools/virtual-controller/VcMemory.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {

constexpr uint32_t kEventRing = 0x00400000, kIORing = 0x00410000;
// 5 March 2011 14:07:09.250 UTC as the controller stores it.
const uint8_t kStampBytes[8] = {0x00, 0x00, 0x50, 0xE3, 0x90, 0x5C, 0xD3, 0x41};

// Copies the bytes in host order, so the tests need a little-endian machine. The value counts
// seconds: Stamp() + 5 is listed as 14:07:14.250.
double Stamp() {
  double d;
  std::memcpy(&d, kStampBytes, 8);
  return d;
}

// Controller memory holding the two rings; every read is logged as (address, bytes).
struct TRingMemory {
  // Sparse: an address nobody has written reads as 0, so a test sets up no more than the bytes it
  // cares about.
  std::map<uint32_t, uint8_t> Bytes;
  std::vector<std::pair<uint32_t, size_t>> Reads;
  bool Fail = false;

  void Put(uint32_t at, const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) Bytes[at + static_cast<uint32_t>(i)] = static_cast<const uint8_t*>(data)[i];
  }
  // Writes capacity, last index, count and check as four 16-bit words, first to the second copy at
  // ring + 8 and then to the first copy at ring. With bothCopies false the first copy takes
  // firstCheck instead, so the two differ in the check word alone.
  void Header(uint32_t ring, TLogRingHeader h, bool bothCopies = true, uint16_t firstCheck = 0) {
    uint8_t b[8];
    PutLE16(b, h.Capacity);
    PutLE16(b + 2, h.LastIndex);
    PutLE16(b + 4, h.Count);
    PutLE16(b + 6, h.Check);
    Put(ring + 8, b, 8);
    if (!bothCopies) PutLE16(b + 6, firstCheck);
    Put(ring, b, 8);
  }
  // A record is an 8-byte time and a reference, 2 bytes for an event and 4 for I/O, so 10 or 12
  // bytes in all. The buffer fits the longer kind and LogRecordSize cuts the write to the right
  // length, which keeps an event from spilling into the next place.
  void Record(uint32_t ring, TLogRing kind, uint16_t place, double time, uint32_t ref) {
    uint8_t b[12] = {};
    std::memcpy(b, &time, 8);
    if (kind == TLogRing::Event)
      PutLE16(b + 8, static_cast<uint16_t>(ref));
    else
      PutLE32(b + 8, ref);
    Put(LogRecordAddress(ring, kind, place), b, LogRecordSize(kind));
  }
  TLogViewPresenter::TReader Reader() {
    return [this](uint32_t address, size_t count, uint8_t* out) -> TStatus {
      // Logged before the outcome is known, so a refused read counts as a read too.
      Reads.emplace_back(address, count);
      if (Fail) return LinkNoAnswer("the test's memory does not answer");
      for (size_t i = 0; i < count; ++i) {
        auto it = Bytes.find(address + static_cast<uint32_t>(i));
        out[i] = it == Bytes.end() ? 0 : it->second;
      }
      return TStatus::Success();
    };
  }
};

class LogViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ev = std::make_unique<TMasterEventList>();
    ev->EventID = 7;
    ev->Caption = "Světlo kuchyň";
    Events.push_back(std::move(ev));
    // A header without places and without records is a valid empty ring. A test that fills one
    // ring therefore finds the other readable and contributing nothing.
    Memory.Header(kEventRing, {0, 0, 0, 1});
    Memory.Header(kIORing, {0, 0, 0, 1});
  }
  TLogViewPresenter Presenter() {
    TLogViewPresenter p({&Events, nullptr}, nullptr);
    p.SetRingAddresses(kEventRing, kIORing);
    return p;
  }
  // Notices until the reading ends; the count of notices taken.
  int ReadAll(TLogViewPresenter& p) {
    int n = 0;
    p.StartReading();
    // The step that returns true is counted as well, because n rises before the call. The limit of
    // 1000 turns a reading that never ends into a failed check rather than a hanging test.
    while (++n < 1000 && !p.ReadStep(Memory.Reader())) {}
    return n;
  }
  std::vector<std::string> Lines(const TLogViewPresenter& p) {
    std::vector<std::string> l;
    for (const TLogEntry& e : p.Entries()) l.push_back(e.Line);
    return l;
  }
  TEventList Events;
  TRingMemory Memory;
};

TEST_F(LogViewer, EmptyRingsEndAtTheirSecondNoticeEach) {
  TLogViewPresenter p = Presenter();
  // Two notices for each ring: one reads the header, the next finds no records and ends the ring.
  EXPECT_EQ(ReadAll(p), 4);
  EXPECT_TRUE(p.Entries().empty());
  EXPECT_TRUE(p.Following());
  EXPECT_TRUE(p.TakeStatus().empty());
}

TEST_F(LogViewer, TwentyFiveRecordsAreReadInTwoTensAndFiveSingles) {
  Memory.Header(kEventRing, {100, 24, 25, 3});
  for (uint16_t i = 0; i < 25; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp() + i, 7);
  TLogViewPresenter p = Presenter();
  p.StartReading();
  EXPECT_FALSE(p.ReadStep(Memory.Reader()));  // header
  // The header has been read by now; dropping its reads leaves record reads alone for the checks
  // below.
  Memory.Reads.clear();
  int steps = 0;
  while (p.ReadingRing() == TLogRing::Event && ++steps < 100) p.ReadStep(Memory.Reader());
  // Two blocks of ten and five singles make seven steps. The step that takes the last record also
  // leaves the ring, so no extra notice is spent on its end.
  EXPECT_EQ(steps, 7);
  std::vector<size_t> sizes;
  for (auto& r : Memory.Reads) sizes.push_back(r.second / 10);
  EXPECT_EQ(sizes, (std::vector<size_t>{10, 10, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Memory.Reads.front().first, LogRecordAddress(kEventRing, TLogRing::Event, 0));
  EXPECT_EQ(p.Entries().size(), 25u);
  EXPECT_EQ(p.Entries().front().Line, " 5.03.2011  14:07:09.250    Světlo kuchyň");
}

TEST_F(LogViewer, AFullRingIsReadFromTheOldestPlaceWithoutCrossingItsEnd) {
  // Capacity 30, last written place 4: the oldest is place 5; 25 places to the end, then 0-4.
  Memory.Header(kEventRing, {30, 4, 30, 3});
  // Times follow the place number, not the reading order: places 0 to 4 are read last but carry
  // the earliest times. The order check at the end thus proves that entries are put in by time and
  // not merely appended.
  for (uint16_t i = 0; i < 30; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp() + i, 7);
  TLogViewPresenter p = Presenter();
  ReadAll(p);
  std::vector<std::pair<uint32_t, size_t>> places;
  for (auto& [address, bytes] : Memory.Reads)
    if (address >= kEventRing + 16 && address < kIORing)
      places.emplace_back((address - kEventRing - 16) / 10, bytes / 10);
  using P = std::pair<uint32_t, size_t>;
  // A block of ten is used while ten places remain before the end. From place 5 that gives 5-14
  // and 15-24; the five left, 25-29, go one by one, and so do the five after the wrap.
  EXPECT_EQ(places, (std::vector<P>{{5, 10}, {15, 10}, {25, 1}, {26, 1}, {27, 1}, {28, 1}, {29, 1},
                                    {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(p.Entries().size(), 30u);
  for (size_t i = 1; i < p.Entries().size(); ++i) EXPECT_LE(p.Entries()[i - 1].Time, p.Entries()[i].Time);
}

TEST_F(LogViewer, RecordsMergeByTimeAndUnknownOrEmptyOnesAreHandled) {
  Memory.Header(kEventRing, {10, 2, 3, 3});
  Memory.Record(kEventRing, TLogRing::Event, 0, Stamp() + 5, 7);
  Memory.Record(kEventRing, TLogRing::Event, 1, Stamp(), 999);  // no such event
  Memory.Record(kEventRing, TLogRing::Event, 2, 0, 7);          // an empty place
  Memory.Header(kIORing, {10, 0, 1, 4});
  Memory.Record(kIORing, TLogRing::IO, 0, Stamp(), 0x01020003);  // same stamp, listed later
  TLogViewPresenter p = Presenter();
  ReadAll(p);
  const std::vector<std::string> lines = Lines(p);
  ASSERT_EQ(lines.size(), 3u);
  // The I/O ring is read second, yet its record stands before the event with the equal stamp: on a
  // tie the later arrival goes in front. The record at +5 seconds moves to the end although it
  // sits in place 0, and the one with time 0 is left out.
  EXPECT_EQ(p.Entries()[0].Ring, TLogRing::IO);
  EXPECT_EQ(lines[1], " 5.03.2011  14:07:09.250    ? ? ? ? ? ? ? ? ?");
  EXPECT_EQ(lines[2].substr(0, 24), " 5.03.2011  14:07:14.250");
}

TEST_F(LogViewer, DisagreeingOrDamagedHeadersListNothingFromThatRing) {
  // The copies differ, 4 against 3 in the check word, which is treated as a header not settled yet
  // and not as damage.
  Memory.Header(kEventRing, {10, 2, 3, 3}, false, 4);
  for (uint16_t i = 0; i < 3; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp(), 7);
  Memory.Header(kIORing, {0, 0, 5, 4});  // records but no places: damaged
  TLogViewPresenter p = Presenter();
  ReadAll(p);
  EXPECT_TRUE(p.Entries().empty());
  for (auto& r : Memory.Reads) EXPECT_TRUE(r.first == kEventRing || r.first == kEventRing + 8 ||
                                           r.first == kIORing || r.first == kIORing + 8);
  const std::vector<std::string> status = p.TakeStatus();
  // One message, for the I/O ring: damage is reported to the user, disagreement is not.
  ASSERT_EQ(status.size(), 1u);
  EXPECT_NE(status[0].find("vstupů"), std::string::npos);
  // The follower waits until the copies agree.
  Memory.Reads.clear();
  EXPECT_FALSE(p.FollowStep(TLogRing::Event, Memory.Reader(), 5000));
  // Two reads are the two header copies; while they disagree no record is touched.
  EXPECT_EQ(Memory.Reads.size(), 2u);
  Memory.Header(kEventRing, {10, 2, 3, 3});
  EXPECT_TRUE(p.FollowStep(TLogRing::Event, Memory.Reader(), 7000));
}

TEST_F(LogViewer, TheFollowerCatchesUpOneRecordASecondAndWrapsToPlaceZero) {
  Memory.Header(kEventRing, {4, 3, 4, 3});
  for (uint16_t i = 0; i < 4; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp() + i, 7);
  TLogViewPresenter p = Presenter();
  ReadAll(p);
  ASSERT_EQ(p.Entries().size(), 4u);
  // Three new records within a second: places 0, 1, 2.
  for (uint16_t i = 0; i < 3; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp() + 100 + i, 7);
  // The ring was already full, so its count stays at 4 and new records show only in the last
  // index. Its move from 3 back to 2 is a wrap here, not a restart.
  Memory.Header(kEventRing, {4, 2, 4, 3});
  uint64_t now = 10000;
  std::vector<uint64_t> appended;
  // Ticks come every 250 ms for ten seconds, far more often than records may be added. As the gap
  // must exceed 1000 ms, two additions lie at least five ticks, 1250 ms, apart.
  for (int tick = 0; tick < 40; ++tick, now += 250)
    if (p.FollowStep(TLogRing::Event, Memory.Reader(), now)) appended.push_back(now);
  ASSERT_EQ(appended.size(), 3u);
  EXPECT_GT(appended[1] - appended[0], 1000u);
  EXPECT_GT(appended[2] - appended[1], 1000u);
  EXPECT_EQ(p.Entries()[4].Time, Stamp() + 100);  // place 0 after place 3
  EXPECT_EQ(p.Entries()[6].Time, Stamp() + 102);
}

TEST_F(LogViewer, AFailedFollowReadLosesNoRecord) {
  Memory.Header(kEventRing, {4, 1, 2, 3});
  for (uint16_t i = 0; i < 2; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp() + i, 7);
  TLogViewPresenter p = Presenter();
  ReadAll(p);
  ASSERT_EQ(p.Entries().size(), 2u);
  Memory.Record(kEventRing, TLogRing::Event, 2, Stamp() + 50, 7);
  Memory.Header(kEventRing, {4, 2, 3, 3});
  // The headers come through, the record's read fails once.
  const uint32_t record = LogRecordAddress(kEventRing, TLogRing::Event, 2);
  int recordReads = 0;
  // Refuses the first read of the new record and passes on everything else. The counter rises only
  // when the address matches, so header reads do not use up the refusal.
  auto flaky = [&, inner = Memory.Reader()](uint32_t address, size_t count, uint8_t* out) -> TStatus {
    if (address == record && recordReads++ == 0) return LinkNoAnswer("the record's first read");
    return inner(address, count, out);
  };
  EXPECT_FALSE(p.FollowStep(TLogRing::Event, flaky, 10000));
  // The failed step must not move the follower's position: the same place is asked for again 1500
  // ms later and listed once. The step after that finds the last index unchanged.
  EXPECT_TRUE(p.FollowStep(TLogRing::Event, flaky, 11500));
  ASSERT_EQ(p.Entries().size(), 3u);
  EXPECT_EQ(p.Entries()[2].Time, Stamp() + 50);
  EXPECT_FALSE(p.FollowStep(TLogRing::Event, flaky, 13000)) << "nothing new";
}

TEST_F(LogViewer, ARingEmptiedOrRestartedIsReadAgainInsteadOfFollowed) {
  // Each header follows one with capacity 8, last index 4 and count 5. A count that falls, or a
  // last index that goes back while the ring is not full, cannot come from added records, so
  // following on would read places that no longer hold what is expected.
  const struct {
    const char* Name;
    TLogRingHeader After;
  } cases[] = {
      {"emptied", {8, 2, 0, 9}},
      {"count back", {8, 0, 1, 9}},
      {"last index back", {8, 1, 5, 9}},
  };
  for (const auto& c : cases) {
    Memory.Bytes.clear();
    // Clearing the memory also removed the I/O header written by SetUp, so it is put back for each
    // case.
    Memory.Header(kIORing, {0, 0, 0, 1});
    Memory.Header(kEventRing, {8, 4, 5, 3});
    for (uint16_t i = 0; i < 5; ++i) Memory.Record(kEventRing, TLogRing::Event, i, Stamp() + i, 7);
    TLogViewPresenter p = Presenter();
    ReadAll(p);
    ASSERT_EQ(p.Entries().size(), 5u) << c.Name;
    // Every place is emptied, so a follower that kept going would add placeholder lines and the
    // count of 5 below would catch it.
    for (uint16_t i = 0; i < 8; ++i) Memory.Record(kEventRing, TLogRing::Event, i, 0, 0);
    if (c.After.Count > 0) Memory.Record(kEventRing, TLogRing::Event, c.After.LastIndex, Stamp() + 100, 7);
    Memory.Header(kEventRing, c.After);
    uint64_t now = 10000;
    for (int tick = 0; tick < 20; ++tick, now += 1500) EXPECT_FALSE(p.FollowStep(TLogRing::Event, Memory.Reader(), now));
    EXPECT_EQ(p.Entries().size(), 5u) << c.Name << ": no placeholder lines";
    EXPECT_TRUE(p.RereadWanted()) << c.Name;
    ReadAll(p);
    EXPECT_FALSE(p.RereadWanted()) << c.Name;
    // The new reading replaces the list: the five old entries are gone, and of the places the
    // header covers only the one at the last index holds a real time.
    EXPECT_EQ(p.Entries().size(), c.After.Count == 0 ? 0u : 1u) << c.Name;
  }
}

// The third argument of MakeLogEntry tells following from full reading. A time that cannot be
// shown, be it zero, negative, infinite or not a number, drops the record in a full reading but
// yields a placeholder line when followed, so an arrival is never passed over silently.
TEST_F(LogViewer, FollowListsWhatTheFullReadingLeavesOut) {
  const TLogRecord empty{0, 7};
  EXPECT_FALSE(MakeLogEntry(TLogRing::Event, empty, false, {}));
  const auto followed = MakeLogEntry(TLogRing::Event, empty, true, {});
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->Line, "d.m.r hh:mm:ss    ? ? ? ? ? ? ? ? ?");
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, -5.0}) {
    EXPECT_FALSE(MakeLogEntry(TLogRing::Event, {bad, 7}, false, {}));
    EXPECT_TRUE(MakeLogEntry(TLogRing::Event, {bad, 7}, true, {}));
  }
}

TEST(LogRingHeaders, CopiesAndBounds) {
  // Agreement is judged first on the whole header, the check word included. Equal copies are still
  // damaged when there are records but no places, when the count exceeds the capacity (11 of 10),
  // or when the last index is outside 0 to capacity - 1 (10 of 10). All zeros is a valid empty
  // ring.
  struct Case {
    TLogRingHeader First, Second;
    TRingHeaderState State;
  } cases[] = {
      {{10, 2, 3, 9}, {10, 2, 3, 9}, TRingHeaderState::Valid},
      {{10, 2, 3, 8}, {10, 2, 3, 9}, TRingHeaderState::Disagree},
      {{0, 0, 3, 9}, {0, 0, 3, 9}, TRingHeaderState::Damaged},
      {{10, 2, 11, 9}, {10, 2, 11, 9}, TRingHeaderState::Damaged},
      {{10, 10, 3, 9}, {10, 10, 3, 9}, TRingHeaderState::Damaged},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, TRingHeaderState::Valid},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckLogRingHeaders(c.First, c.Second).State, c.State);
  // The span defends itself against a count above the capacity and gives nothing to read, even if
  // the header check was not made first.
  EXPECT_EQ(FullReadingSpan({10, 2, 11, 0}).Count, 0);
}

}  // namespace

// The viewer over the link to the virtual controller, its reads single exchanges of up to 200 bytes
// as the window makes them, with a reply duplicated, reordered or answered twice, or a request lost
// after a duplicated reply: every record is listed once, in its place.
namespace {
struct TRingFault {
  const char* Name;
  TVcFault Fault;
  bool ThenLost = false;
};
// Makes the test framework print the fault's name in messages instead of the raw bytes of the
// structure.
void PrintTo(const TRingFault& c, std::ostream* os) { *os << c.Name; }

class LogViewerOnline : public ::testing::TestWithParam<TRingFault> {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 lets the system pick a free port, so the server must be running before the link asks
    // for Server.Port().
    ASSERT_TRUE(Server.Start(0, error)) << error;
    ASSERT_TRUE(Link.Open("E", "127.0.0.1", Server.Port(), "0"));
    Controller.WithMemory([](TVcMemory& m) {
      VcResetLogRing(m, vc::EventLogRing, 100);
      VcResetLogRing(m, vc::IOLogRing, 100);
    });
  }
  // Added keeps counting across calls, so a second batch carries on in time: 25 records take
  // offsets 0 to 24 and the next three 25 to 27.
  void Add(int n) {
    Controller.WithMemory([&](TVcMemory& m) {
      for (int i = 0; i < n; ++i, ++Added) VcAddLogRecord(m, vc::EventLogRing, vc::EventRecordSize, Stamp() + Added, 7);
    });
  }
  TLogViewPresenter::TReader Reader() {
    return [this](uint32_t address, size_t count, uint8_t* out) -> TStatus {
      for (size_t done = 0; done < count;) {
        // The length of one exchange is passed as a single byte and kept to 200. A longer read is
        // split, and one failed piece fails the whole read, so the presenter never takes a
        // half-filled buffer for records.
        const size_t n = std::min<size_t>(200, count - done);
        if (TStatus read = Link.ReadExtended(address + static_cast<uint32_t>(done), static_cast<uint8_t>(n), out + done);
            !read)
          return read.Failure();
        done += n;
      }
      return TStatus::Success();
    };
  }
  void Inject() {
    // Faults touch requests of service 11 only, leaving the link's other traffic alone. The filter
    // is set on every call, so the helper can be used again after ClearFaults.
    Controller.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 11; });
    Controller.InjectFault(GetParam().Fault, 1, 2);
    if (GetParam().ThenLost) Controller.InjectFault(TVcFault::LoseRequest, 1, 3);
  }
  std::vector<double> Times(const TLogViewPresenter& p) {
    std::vector<double> t;
    for (const TLogEntry& e : p.Entries()) t.push_back(e.Time - Stamp());
    return t;
  }
  // Offsets 0 to n - 1 in order; comparing whole vectors catches a missing, repeated or misplaced
  // record alike.
  std::vector<double> Expected(int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) t.push_back(i);
    return t;
  }

  TVirtualController Controller;
  // Refers to Controller, which is declared above it and so is built before the server and
  // destroyed after it.
  TVcUdpServer Server{Controller};
  TSynPlcCom Link;
  TEventList Events;
  int Added = 0;
};
}  // namespace

TEST_P(LogViewerOnline, EveryRecordIsListedOnceInItsPlace) {
  Add(25);
  TLogViewPresenter p({&Events, nullptr}, nullptr);
  p.SetRingAddresses(vc::EventLogRing, vc::IOLogRing);
  Inject();
  p.StartReading();
  for (int n = 0; n < 100 && !p.ReadStep(Reader()); ++n) {}
  EXPECT_EQ(Times(p), Expected(25));
  // Followed one a second, the records added later come after them, each once.
  Add(3);
  // Drops any fault left over from the full reading, so the following starts with exactly the ones
  // injected next.
  Controller.ClearFaults();
  Inject();
  uint64_t now = 10000;
  // Ten steps for three records leave room for those that a fault spoils, and 1500 ms between them
  // satisfies the follower's spacing of a second.
  for (int step = 0; step < 10; ++step, now += 1500) p.FollowStep(TLogRing::Event, Reader(), now);
  EXPECT_EQ(Times(p), Expected(28));
}

INSTANTIATE_TEST_SUITE_P(Faults, LogViewerOnline,
                         ::testing::Values(TRingFault{"dup", TVcFault::DuplicateReply},
                                           TRingFault{"dup_lost", TVcFault::DuplicateReply, true},
                                           TRingFault{"reorder", TVcFault::ReorderReply},
                                           TRingFault{"twice", TVcFault::DuplicateRequest}),
                         [](const auto& info) { return std::string(info.param.Name); });
