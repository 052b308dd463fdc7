#include "online/IOArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "common/Functions.h"
#include "platform/FileIO.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Half open: Range(0, 50) gives 0 to 49.
std::vector<uint16_t> Range(uint16_t from, uint16_t to) {
  std::vector<uint16_t> v;
  for (uint32_t i = from; i < to; ++i) v.push_back(static_cast<uint16_t>(i));
  return v;
}

TEST(IOArchive, RecordsComeInTimeOrderAndTheSpanNamesOldestAndNewest) {
  struct Case {
    uint16_t Next, Count;
    std::vector<uint16_t> Order;
    std::pair<uint16_t, uint16_t> Span;
  };
  // With 200 records and the next write at 5, record 5 is the oldest: the order runs 5 to 199 and
  // then 0 to 4, which makes the span {5, 4}.
  std::vector<uint16_t> wrapped = Range(5, 200);
  for (uint16_t i = 0; i < 5; ++i) wrapped.push_back(i);
  // A next index equal to the count (50 of 50) or of 0 (with 300) means no wrap inside the list,
  // so both start at record 0.
  const Case cases[] = {{5, 200, wrapped, {5, 4}}, {50, 50, Range(0, 50), {0, 49}}, {0, 300, Range(0, 300), {0, 299}}};
  for (const Case& c : cases) {
    const TIOArchiveHeader h{1, c.Next, c.Count};
    EXPECT_EQ(ArchiveTimeOrder(h), c.Order) << c.Next << "/" << c.Count;
    ASSERT_TRUE(ArchiveSpan(h));
    EXPECT_EQ(*ArchiveSpan(h), c.Span);
  }
  EXPECT_FALSE(ArchiveSpan({1, 0, 0}));
  EXPECT_TRUE(ArchiveTimeOrder({1, 0, 0}).empty());
  // NextIndex beyond Count: no record is read.
  EXPECT_FALSE(ArchiveHeaderSound({1, 7, 5}));
  EXPECT_TRUE(ArchiveTimeOrder({1, 7, 5}).empty());
  EXPECT_TRUE(ArchiveDownloadRequests({1, 7, 5}).empty());
}

TEST(IOArchive, TheDownloadAsksThreeRecordsARequestAndNeverAcrossTheWrap) {
  const std::vector<TArchiveRequest> r = ArchiveDownloadRequests({1, 5, 200});
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front().First, 5);
  uint32_t records = 0;
  std::vector<uint16_t> order;
  for (const TArchiveRequest& q : r) {
    EXPECT_LE(q.Records, 3);
    // The records built further down are 13 bytes long, so three take 39 of the 40 bytes and a
    // fourth would not fit.
    EXPECT_LE(q.Records * kArchiveRecordSize, 40u);
    EXPECT_TRUE(q.First + q.Records <= 200);
    // Record 4 is the newest and 5 the oldest, so a request for 3, 4 and 5 would mix both ends of
    // the ring.
    EXPECT_FALSE(q.First < 5 && q.First + q.Records > 5);
    for (uint16_t i = 0; i < q.Records; ++i) order.push_back(static_cast<uint16_t>(q.First + i));
    records += q.Records;
  }
  EXPECT_EQ(records, 200u);
  // Rows can be appended as the replies arrive, without sorting, because the requests laid end to
  // end give the time order.
  EXPECT_EQ(order, ArchiveTimeOrder({1, 5, 200}));
  EXPECT_EQ(r.size(), 65u + 2u);  // 195 records in 65 requests, then 5 in two
}

TEST(IOArchive, ValuesReadByTheSlotsType) {
  struct Case {
    uint8_t Type;
    std::array<uint8_t, 4> Bytes;
    const char* Text;
  } cases[] = {{7, {0xD0, 0x0F, 0x49, 0x40}, "3.141590"}, {1, {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
               {0, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"}, {5, {0x10, 0x00, 0x00, 0x00}, "16"},
               {8, {1, 2, 3, 4}, "??"},                      {255, {0, 0, 0, 0}, "??"}};
  for (const Case& c : cases) EXPECT_EQ(ArchiveValueText(c.Type, c.Bytes), c.Text) << int(c.Type);
}

TEST(IOArchive, RowsDecodeRecordsAndSlots) {
  // A descriptor as raw bytes: a 32-bit pointer at 0, the type at 8 and the caption from 9, ended
  // by the zeros already there.
  std::vector<uint8_t> slotBytes(40, 0);
  const uint32_t pointer = 0x1234;
  std::memcpy(&slotBytes[0], &pointer, 4);
  slotBytes[8] = 7;
  std::memcpy(&slotBytes[9], "Teplota obývák", std::strlen("Teplota obývák"));
  std::vector<TIOArchiveSlot> slots(24);
  slots[3] = DecodeArchiveSlot(slotBytes);
  EXPECT_EQ(slots[3].Caption, "Teplota obývák");

  // A little-endian double counting seconds since 1970: 1299334029.25, which is 14:07:09.250 on 5
  // March 2011 with no time zone shift. The day is padded with a blank, not a zero.
  const uint8_t stamp[8] = {0x00, 0x00, 0x50, 0xE3, 0x90, 0x5C, 0xD3, 0x41};
  // Thirteen bytes: the time stamp in 0 to 7, the slot number in 8 and the raw value in 9 to 12.
  // The value has no type of its own; it is taken from the slot the record names.
  std::vector<uint8_t> rec(13, 0);
  std::memcpy(rec.data(), stamp, 8);
  rec[8] = 3;
  const uint8_t pi[4] = {0xD0, 0x0F, 0x49, 0x40};
  std::memcpy(&rec[9], pi, 4);
  TArchiveRow row = MakeArchiveRow(DecodeArchiveRecord(rec), slots);
  EXPECT_EQ(row.Time, " 5.03.2011 14:07:09.250");
  EXPECT_EQ(row.Caption, "Teplota obývák");
  EXPECT_EQ(row.Value, "3.141590");
  // The slots run from 0 to 23, so 24 is the first number without one and must not be used as an
  // index.
  rec[8] = 24;
  row = MakeArchiveRow(DecodeArchiveRecord(rec), slots);
  EXPECT_EQ(row.Caption, "??");
  EXPECT_EQ(row.Value, "??");
  // A stamp of zero counts as no time rather than as 1 January 1970.
  std::memset(rec.data(), 0, 8);
  EXPECT_EQ(MakeArchiveRow(DecodeArchiveRecord(rec), slots).Time, "??");
  // A slot whose descriptor was not read shows unknown texts.
  rec[8] = 4;
  EXPECT_EQ(MakeArchiveRow(DecodeArchiveRecord(rec), slots).Value, "??");
  for (double bad : {std::nan(""), HUGE_VAL, -1.0}) EXPECT_EQ(ArchiveTimeText(bad), "??");
  const auto cleared = ClearedArchiveHeader();
  EXPECT_EQ(cleared[0], 1);
  EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 0), 16);
}

// Project is only a path; the file itself is never created here. The set-up file's name is derived
// from it by IOLog_FileName.
class IOLogSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = MakeTestDir("iolog");
    Project = (Dir / "project.oxrm").string();
  }
  std::filesystem::path Dir;
  std::string Project;
};

TEST_F(IOLogSetup, FillingLeavesItUnchangedAndEditsAskOnCancel) {
  TIOLogPresenter p(Project);
  ASSERT_EQ(p.Slots().size(), 24u);
  const TIOLogPresenter::TFields f = p.Fields(0);
  EXPECT_EQ(f.Caption, "not used");
  EXPECT_EQ(f.IntervalText, "00:00:00");
  EXPECT_FALSE(p.Modified());
  int asked = 0;
  // Wraps a fixed answer in a callback that counts its calls, so a test can tell whether the
  // question was put at all.
  auto answer = [&](TIOLogPresenter::TCloseAnswer a) {
    return [&asked, a] {
      ++asked;
      return a;
    };
  };
  // Nothing was edited, so the window closes without a question; had it asked, the Cancel answer
  // would have kept it open.
  EXPECT_EQ(p.CloseQuery(false, answer(TIOLogPresenter::TCloseAnswer::Cancel), nullptr),
            TIOLogPresenter::TCloseOutcome::Close);
  EXPECT_EQ(asked, 0);
  p.EditSlot(2, "Čidlo venku s velmi dlouhým popisem nad třicet znaků", "01:02:03", true);
  EXPECT_TRUE(p.Modified());
  // The cut is at 30 characters, not bytes, so a two-byte letter such as the first one counts
  // once.
  EXPECT_EQ(p.Slots()[2].Caption, "Čidlo venku s velmi dlouhým po");
  // 3600 + 120 + 3 seconds, held in milliseconds.
  EXPECT_EQ(p.Slots()[2].IntervalMs, 3723000);
  EXPECT_EQ(p.RowInterval(2), "01:02:03");
  EXPECT_EQ(p.CloseQuery(false, answer(TIOLogPresenter::TCloseAnswer::Cancel), nullptr),
            TIOLogPresenter::TCloseOutcome::Stay);
  // No lets the window close without writing a file. The presenter still holds the edits, which is
  // why the OK below can save them.
  EXPECT_EQ(p.CloseQuery(false, answer(TIOLogPresenter::TCloseAnswer::No), nullptr),
            TIOLogPresenter::TCloseOutcome::Close);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(std::filesystem::exists(IOLog_FileName(Project)));
  // OK saves without asking; the next window reads the slot back.
  p.SetSlotPoint(2, TIOAddress::Make(5, 1, 2));
  std::string error;
  EXPECT_EQ(p.CloseQuery(true, answer(TIOLogPresenter::TCloseAnswer::Cancel), &error),
            TIOLogPresenter::TCloseOutcome::Close)
      << error;
  EXPECT_EQ(asked, 2);
  TIOLogPresenter again(Project);
  EXPECT_EQ(again.Slots()[2].IO.FullAddress, TIOAddress::Make(5, 1, 2).FullAddress);
  EXPECT_EQ(again.Slots()[2].Enabled, 1);
}

TEST_F(IOLogSetup, AFailedSaveKeepsTheWindowOpenWithItsEdits) {
  TIOLogPresenter p(Project);
  p.EditSlot(0, "x", "00:00:05", true);
  // A folder where the set-up file belongs: neither readable as a file nor replaceable.
  std::filesystem::create_directory(IOLog_FileName(Project));
  std::string error;
  // An empty callback will do because OK asks nothing. The failure must come back as Stay with an
  // error text, and Modified must remain set so that the edits can be saved again.
  const auto outcome = p.CloseQuery(true, {}, &error);
  EXPECT_EQ(outcome, TIOLogPresenter::TCloseOutcome::Stay);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(p.Modified());
}

}  // namespace
