// The archive download against the virtual controller: the records in time order, their texts,
// bounded steps of five three-record requests a datagram, and what a damaged or silent archive gives.
#include "online/ArchiveDownload.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

#include "common/Functions.h"
#include "link/Synplccom.h"
#include "tools/virtual-controller/VcLogRings.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
// 5 March 2011 14:07:09.250 UTC plus `seconds`.
double Stamp(int seconds = 0) {
  // A little-endian double counting seconds, copied bit by bit, so the host must be little-endian
  // too. The quarter second is exact in binary, which lets the tests compare .250 as text.
  const uint8_t bytes[8] = {0x00, 0x00, 0x50, 0xE3, 0x90, 0x5C, 0xD3, 0x41};
  double d;
  std::memcpy(&d, bytes, 8);
  return d + seconds;
}

class ArchiveDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The server starts with port 0 and the link takes the real port from Server.Port(), so the
    // server has to be started first.
    ASSERT_TRUE(Server.Start(0, error)) << error;
    ASSERT_TRUE(Link.Open("E", "127.0.0.1", Server.Port(), "0"));
  }
  // A slot 0 of unsigned values and `count` records whose value is their index.
  void Fill(uint16_t nextIndex, uint16_t count) {
    // The stamps rise with the index even when the ring has wrapped, so the order the tests expect
    // comes from the header's next index and count, not from sorting by time. The value is stored
    // low byte first.
    Controller.WithMemory([&](TVcMemory& m) {
      VcPutArchiveSlot(m, 0, {0, 1000, 0, "Teplota"});
      for (uint16_t j = 0; j < count; ++j) {
        const uint8_t value[4] = {static_cast<uint8_t>(j), static_cast<uint8_t>(j >> 8), 0, 0};
        VcPutArchiveRecord(m, j, Stamp(j), 0, value);
      }
      VcPutArchiveHeader(m, 1, nextIndex, count);
    });
  }
  // Steps the download until it is no longer Running. perStep limits the datagrams of one step, so
  // a small value gives many short steps and the default finishes these archives in few.
  TArchiveDownload::TStatus Run(TArchiveDownload& d, int perStep = 1000) {
    const TLinkReads reads = LinkReadsOf(Link);
    while (d.Step(reads, perStep) == TArchiveDownload::TStatus::Running) {
    }
    return d.Status();
  }

  // Must stay above Server, which is built from it: members are destroyed in reverse order, so the
  // controller outlives the server.
  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TSynPlcCom Link;
};
}  // namespace

TEST_F(ArchiveDownload, RecordsComeInTimeOrderAfterAWrapAndBefore) {
  // Next 5 of 200 means the ring has wrapped: index 5 is the oldest and 4 the newest. Next equal
  // to the count, or 0, starts at index 0.
  struct Case {
    uint16_t Next, Count, FirstValue, LastValue;
  } cases[] = {{5, 200, 5, 4}, {200, 200, 0, 199}, {0, 300, 0, 299}};
  for (const Case& c : cases) {
    Fill(c.Next, c.Count);
    TArchiveDownload d(vc::IOArchiveRing);
    ASSERT_EQ(Run(d), TArchiveDownload::TStatus::Done);
    ASSERT_EQ(d.Rows().size(), c.Count) << c.Next;
    EXPECT_EQ(d.Rows().front().Value, std::to_string(c.FirstValue));
    EXPECT_EQ(d.Rows().back().Value, std::to_string(c.LastValue));
    EXPECT_EQ(d.Rows().front().Caption, "Teplota");
    // Rows 0 to 194 hold the indexes 5 to 199, so row 195 is the first one after the wrap.
    if (c.Next == 5) {
      EXPECT_EQ(d.Rows()[195].Value, "0") << "after index 199 comes index 0";
    }
    // The interval must name the same two ends as the full download, the oldest record first.
    const auto span = ReadArchiveInterval(vc::IOArchiveRing, LinkReadsOf(Link));
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, PlcDateTimeText(Stamp(c.FirstValue)));
    EXPECT_EQ(span->second, PlcDateTimeText(Stamp(c.LastValue)));
  }
}

TEST_F(ArchiveDownload, ValuesByTheSlotsTypeAndUnknownTexts) {
  // The same four bytes FF read as -1 under type 1 and as 4294967295 under type 0, so the slot's
  // type decides how a value is read. Type 7 is a float printed with six decimals, and type 8 is
  // unknown.
  struct Case {
    uint8_t Type;
    uint8_t Value[4];
    const char* Text;
  } cases[] = {{7, {0xD0, 0x0F, 0x49, 0x40}, "3.141590"},
               {1, {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
               {0, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
               {8, {0x01, 0x00, 0x00, 0x00}, "??"}};
  for (const Case& c : cases) {
    Controller.WithMemory([&](TVcMemory& m) {
      VcPutArchiveSlot(m, 3, {0, 1000, c.Type, "Bod"});
      VcPutArchiveRecord(m, 0, Stamp(), 3, c.Value);
      VcPutArchiveRecord(m, 1, Stamp(), 24, c.Value);
      // A zero stamp spoils only the time; the caption still comes from slot 3.
      VcPutArchiveRecord(m, 2, 0.0, 3, c.Value);
      VcPutArchiveHeader(m, 1, 3, 3);
    });
    TArchiveDownload d(vc::IOArchiveRing);
    ASSERT_EQ(Run(d), TArchiveDownload::TStatus::Done);
    ASSERT_EQ(d.Rows().size(), 3u);
    EXPECT_EQ(d.Rows()[0].Value, c.Text) << int(c.Type);
    EXPECT_EQ(d.Rows()[0].Time, " 5.03.2011 14:07:09.250");
    EXPECT_EQ(d.Rows()[1].Caption, "??");
    EXPECT_EQ(d.Rows()[1].Value, "??");
    EXPECT_EQ(d.Rows()[2].Time, "??");
    EXPECT_EQ(d.Rows()[2].Caption, "Bod");
  }
}

TEST_F(ArchiveDownload, AnEmptyArchiveIsDoneWithoutRows) {
  TArchiveDownload d(vc::IOArchiveRing);
  EXPECT_EQ(Run(d), TArchiveDownload::TStatus::Done);
  EXPECT_TRUE(d.Rows().empty());
  EXPECT_FALSE(d.Message());
  // An interval still comes back, because the header was read; there is just no record to date.
  const auto span = ReadArchiveInterval(vc::IOArchiveRing, LinkReadsOf(Link));
  ASSERT_TRUE(span);
  EXPECT_EQ(span->first, "??");
}

TEST_F(ArchiveDownload, ADamagedOrUnreadableHeaderListsNothingAndSaysWhy) {
  // A next index equal to the count is valid, as 200 of 200 above, but 201 points past the
  // records.
  Fill(201, 200);
  TArchiveDownload damaged(vc::IOArchiveRing);
  EXPECT_EQ(Run(damaged), TArchiveDownload::TStatus::Failed);
  EXPECT_STREQ(damaged.Message().Key, "textMSG_ArchiveDamaged");
  EXPECT_TRUE(damaged.Rows().empty());

  // Next index and count agree here, both 10, so the failure comes from where the ring lies and
  // not from the header's numbers.
  TArchiveDownload pastMemory(0x007FFF00);
  Controller.WithMemory([&](TVcMemory& m) {
    const uint8_t header[5] = {1, 10, 0, 10, 0};
    m.WriteAbsolute(0x007FFF00, header, 5);
  });
  EXPECT_EQ(Run(pastMemory), TArchiveDownload::TStatus::Failed);
  EXPECT_STREQ(pastMemory.Message().Key, "textMSG_ArchiveDamaged");

  Fill(0, 10);
  // Fifty spoiled replies outlast the repeats, so no header arrives. This needs its own message,
  // since an archive with no records ends as Done.
  Controller.InjectFault(TVcFault::CorruptCheck, 50);
  TArchiveDownload unread(vc::IOArchiveRing);
  EXPECT_EQ(Run(unread), TArchiveDownload::TStatus::Failed);
  EXPECT_STREQ(unread.Message().Key, "textMSG_ArchiveNotRead") << "not an empty archive";
  Controller.ClearFaults();
}

TEST_F(ArchiveDownload, StepsAreBoundedAndAWholeRingTakesFewDatagrams) {
  Fill(100, 2000);
  // Drops what was logged so far, so that only this download's datagrams are counted.
  Controller.ClearDatagramLog();
  TArchiveDownload d(vc::IOArchiveRing);
  const TLinkReads reads = LinkReadsOf(Link);
  int steps = 0;
  std::size_t lastRows = 0;
  while (d.Step(reads, 10) == TArchiveDownload::TStatus::Running) {
    ++steps;
    EXPECT_LE(d.Rows().size() - lastRows, 150u) << "ten datagrams of five requests of three records";
    lastRows = d.Rows().size();
  }
  ASSERT_EQ(d.Status(), TArchiveDownload::TStatus::Done);
  EXPECT_EQ(d.Rows().size(), 2000u);
  // 2000 records at 150 a step need 14 steps, and the last one returns Done and is not counted,
  // which leaves 13.
  EXPECT_GE(steps, 13);
  const std::size_t datagrams = Controller.DatagramLog().size();
  // 2000 / 15 is 133 in whole numbers; the 10 on top leave room for the header, the slots and the
  // last short datagram.
  EXPECT_LE(datagrams, 2000u / 15 + 10);
  for (const auto& datagram : Controller.DatagramLog()) {
    EXPECT_LE(datagram.Frames.size(), 5u);
    for (const auto& f : datagram.Frames) EXPECT_LE(f.Length, 40u);
  }
}

// A reply datagram that comes twice lines up with the next datagram, which asks the same sizes:
// every record still comes once, in its place.
TEST_F(ArchiveDownload, ADuplicatedReplyGivesNoRecordTwiceAndLosesNone) {
  for (TVcFault fault : {TVcFault::DuplicateReply, TVcFault::DuplicateRequest}) {
    Fill(0, 600);
    Controller.InjectFault(fault, 2, 6);
    TArchiveDownload d(vc::IOArchiveRing);
    ASSERT_EQ(Run(d, 1), TArchiveDownload::TStatus::Done) << static_cast<int>(fault);
    ASSERT_EQ(d.Rows().size(), 600u);
    // The next index is 0, so row j must hold value j. One record repeated or lost would shift
    // every row after it.
    for (std::size_t j = 0; j < d.Rows().size(); ++j)
      ASSERT_EQ(d.Rows()[j].Value, std::to_string(j)) << static_cast<int>(fault) << " record " << j;
  }
}

TEST_F(ArchiveDownload, AControllerThatStopsEndsTheDownloadWithTheRowsRead) {
  Fill(0, 600);
  TArchiveDownload d(vc::IOArchiveRing);
  const TLinkReads reads = LinkReadsOf(Link);
  // Ten datagrams bring at most 150 of the 600 records, so the server is stopped while the
  // download is under way.
  ASSERT_EQ(d.Step(reads, 10), TArchiveDownload::TStatus::Running);
  const std::size_t read = d.Rows().size();
  ASSERT_GT(read, 0u);
  Server.Stop();
  EXPECT_EQ(Run(d, 1), TArchiveDownload::TStatus::Failed);
  EXPECT_STREQ(d.Message().Key, "textMSG_ArchiveStopped");
  // Two datagrams of 15 records are the most that may still be added after the stop.
  EXPECT_LE(d.Rows().size(), read + 30u);
  EXPECT_EQ(d.Rows()[0].Value, "0");
}

// The reads say whether the exchange brought anything back: a reply lost once is asked again, a
// controller whose replies never pass their check is a failure that says so.
TEST_F(ArchiveDownload, TheReadsFailWhenNothingCameBack) {
  Fill(0, 10);
  struct Case {
    const char* Name;
    std::optional<TVcFault> Fault;
    int Times;
    bool Ok;
    int Done;
  } cases[] = {{"clean", std::nullopt, 0, true, 2},
               {"one reply omitted", TVcFault::OmitReply, 1, true, 2},
               {"check byte always off", TVcFault::CorruptCheck, 50, false, 0}};
  const TLinkReads reads = LinkReadsOf(Link);
  for (const Case& c : cases) {
    if (c.Fault) Controller.InjectFault(*c.Fault, c.Times);
    // The reads deliver through these pointers, so the buffers have to live until the call has
    // returned.
    std::array<std::array<uint8_t, kArchiveRecordSize>, 2> bytes{};
    std::array<TLinkRead, 2> r{TLinkRead{ArchiveRecordAddress(vc::IOArchiveRing, 0), static_cast<uint8_t>(kArchiveRecordSize), bytes[0].data()},
                               TLinkRead{ArchiveRecordAddress(vc::IOArchiveRing, 1), static_cast<uint8_t>(kArchiveRecordSize), bytes[1].data()}};
    const TStatus got = reads(r);
    // Cleared before the checks, so that no unused fault reaches the next exchange, the empty one
    // below included.
    Controller.ClearFaults();
    EXPECT_EQ(got.Ok(), c.Ok) << c.Name;
    // A success carries an empty key, so one comparison covers both outcomes.
    EXPECT_EQ(got.Failure().Key, c.Ok ? "" : "textMSG_LinkNoAnswer") << c.Name;
    EXPECT_EQ(int(r[0].Done) + int(r[1].Done), c.Done) << c.Name;
  }
  const TStatus none = reads({});
  EXPECT_TRUE(none.Ok()) << "nothing asked, nothing failed";
}
