// The monitor's views and cells: the pure texts from tables of cases, and the refreshes against
// the virtual controller (its loop not started, so the test thread has the link to itself).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "OnlineFixture.h"
#include "link/BusConfigurationLayout.h"
#include "model/FBType.h"
#include "online/MonitorViews.h"
#include "tests/link/CommThreadFixture.h"

namespace {
// Builds the 12 bytes of one error record: the stamp's low 32 bits, then its high 32 bits, each
// little-endian, and four status bytes from offset 8.
std::vector<uint8_t> ErrorRecord(double stamp, std::array<uint8_t, 4> status = {0x12, 0x34, 0x56, 0x78}) {
  std::vector<uint8_t> r(12);
  uint64_t bits;
  std::memcpy(&bits, &stamp, 8);
  PutLE32(r.data(), static_cast<uint32_t>(bits));
  PutLE32(r.data() + 4, static_cast<uint32_t>(bits >> 32));
  std::copy(status.begin(), status.end(), r.begin() + 8);
  return r;
}
}  // namespace

TEST(MonitorViews, ThreeViewsOrTwelveInExtendedMode) {
  EXPECT_EQ(MonitorViews(false, nullptr).size(), 3u);
  const auto all = MonitorViews(true, nullptr);
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0].Text, "BIT");
  EXPECT_EQ(all[4].Text, "MA  - RWB 1");
  EXPECT_EQ(all[7].Text, "MA0 - RWB 2");
  EXPECT_EQ(all[9].Master, 2);
  EXPECT_EQ(all[9].Branch, 1);
  EXPECT_EQ(all[11].Text, "error monitor");
}

TEST(MonitorViews, TheErrorRecordOfMarch2011AndStampsThatAreNoTime) {
  const auto good = ErrorRecord(0);
  const uint8_t stamp[8] = {0x00, 0x00, 0xD0, 0xA5, 0x82, 0x5C, 0xD3, 0x41};
  std::vector<uint8_t> record(good);
  std::memcpy(record.data(), stamp, 8);
  const auto cells = ErrorRecordCells(record.data());
  EXPECT_EQ(cells[0], " 5.03.2011  10:04:07.250");
  EXPECT_EQ(cells[1], "0x12");
  EXPECT_EQ(cells[4], "0x78");
  // Values that are no usable time, among them 2^32, 2147483648.5 just past the signed 32-bit
  // range, and 0.5, which lies within second zero. The status bytes are filled in each record, yet
  // all its cells must stay empty: the stamp alone decides whether a row is shown.
  for (double bad : {0.0, std::nan(""), double(INFINITY), -double(INFINITY), -5.0, 4294967296.0, 2147483648.5, 0.5}) {
    const auto r = ErrorRecord(bad);
    for (const auto& c : ErrorRecordCells(r.data())) EXPECT_TRUE(c.empty()) << bad;
  }
}

TEST(MonitorViews, BranchUnitsFromTheSlotCountWithinTheBytesRead) {
  // Units are the slot count less one, at most 32, and no more than have their entry inside the
  // bytes read. Entry i is the two bytes at 56 + 8 * i: entry 0 ends at byte 58 and entry 1 at 66,
  // so 65 bytes give one unit and 66 give two, whatever the slot count claims.
  struct Case {
    int SlotCount;
    std::size_t HeaderBytes;
    int Units;
  };
  for (const Case c : {Case{0, 310, 0}, Case{1, 310, 0}, Case{2, 310, 1}, Case{33, 310, 32}, Case{40, 310, 32},
                       Case{255, 310, 32}, Case{10, 40, 0}, Case{10, 58, 1}, Case{10, 65, 1}, Case{10, 66, 2}}) {
    std::vector<uint8_t> header(c.HeaderBytes);
    // A header too short to reach the slot count is left as it is; writing there would run past
    // the vector.
    if (header.size() > kBranchSlotCount) header[kBranchSlotCount] = static_cast<uint8_t>(c.SlotCount);
    EXPECT_EQ(BranchUnits(header), c.Units) << c.SlotCount << " slots in " << c.HeaderBytes << " bytes";
  }
  std::vector<uint8_t> header(310);
  PutLE16(header.data() + 56 + 8 * 2, 77);
  EXPECT_EQ(BranchUnitEntry(header, 2), 77);
  EXPECT_EQ(BranchUnitEntry(header, 40), 0) << "past the header";
}

TEST(MonitorViews, AUnitIsDescribedWithItsModuleWhenTheProjectHasOne) {
  THardwareList hardware;
  hardware.push_back(std::make_unique<THardware_Module>(3128, 0x0105, 0x0042));
  hardware[0]->Caption = "Kuchyň";
  std::vector<uint8_t> unit(68);
  PutLE16(unit.data(), 3128);
  PutLE16(unit.data() + 4, 0x0105);
  unit[6] = 3;
  const std::string with = UnitDescription(unit, &hardware);
  // rfind with position 0 succeeds only at the start of the text, so this is a prefix check. Byte
  // 6 of the unit appears after LA and the word at offset 4 after FA; the latter also has to match
  // a module of the project, as the changed address below shows.
  EXPECT_EQ(with.rfind("LA:0x03 FA:0x0105 C:", 0), 0u) << with;
  EXPECT_NE(with.find(" ID:0x0042 Kuchyň"), std::string::npos) << with;
  PutLE16(unit.data() + 4, 0x0106);
  EXPECT_EQ(UnitDescription(unit, &hardware).find("ID:"), std::string::npos);
}

TEST(MonitorViews, CommaTextQuotesWhatNeedsItAndTheTimersCopyHasSixteenLinesOfFive) {
  // Blanks, commas, quotes and control characters such as a tab put the cell in quotes, and a
  // quote inside is doubled. An empty cell stays empty without quotes.
  EXPECT_EQ(CommaCell("abc"), "abc");
  EXPECT_EQ(CommaCell("bit 1"), "\"bit 1\"");
  EXPECT_EQ(CommaCell("a,b"), "\"a,b\"");
  EXPECT_EQ(CommaCell("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(CommaCell("tab\there"), "\"tab\there\"");
  EXPECT_EQ(CommaCell(""), "");
  TMonitorViews views(nullptr, false, nullptr);
  const std::string text = views.Cells(TMonitorGrid::Timers).CommaText();
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    // getline removes the line feed, so a carriage return at the end proves the CR LF ending. Four
    // commas make five cells.
    EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4);
    ++n;
  }
  EXPECT_EQ(n, 16);
}

TEST(MonitorViews, ChoosingABranchViewEmptiesItsGridAndDescribesItsUnitsOnce) {
  TMonitorViews views(nullptr, true, nullptr);
  EXPECT_FALSE(views.DescribeUnits());
  // Choosing a branch view raises the wish for descriptions. It is off before any branch view is
  // chosen and is cleared by the first fill, as the next test shows.
  views.Select(5);
  EXPECT_EQ(views.SelectedGrid(), TMonitorGrid::Branch);
  EXPECT_TRUE(views.DescribeUnits());
  // An index of -1, as a list without a selection gives, falls back to the first view.
  views.Select(-1);
  EXPECT_EQ(views.SelectedGrid(), TMonitorGrid::Bits);
}

TEST(MonitorViews, ABranchViewFillsFromWhatWasReadAndDescribesOnlyAfterBeingChosen) {
  THardwareList hardware;
  hardware.push_back(std::make_unique<THardware_Module>(3128, 0x0105, 0x0042));
  hardware[0]->Caption = "Hala";
  TMonitorViews views(&hardware, true, nullptr);
  views.Select(4);
  TBranchRead read;
  read.Header.assign(310, 0);
  // Four slots mean three units, so the fourth status byte, 0x84, has no row and must not appear.
  read.Header[kBranchSlotCount] = 4;
  read.Status = std::array<uint8_t, 33>{0x81, 0x82, 0x83, 0x84};
  std::vector<uint8_t> unit(256);
  PutLE16(unit.data(), 3128);
  PutLE16(unit.data() + 4, 0x0105);
  // The empty entry in the middle stands for a unit whose read failed: its description stays blank
  // and the units after it keep their rows.
  read.UnitEntries = {unit, {}, unit};
  views.FillBranch(read);
  const auto& g = views.Cells(TMonitorGrid::Branch);
  EXPECT_EQ(g.Cell(2, 0), "0x83");
  EXPECT_EQ(g.Cell(3, 0), "") << "past the units";
  EXPECT_EQ(g.Cell(0, 1), "") << "errors not read";
  EXPECT_NE(g.Cell(0, 2).find("ID:0x0042 Hala"), std::string::npos) << g.Cell(0, 2);
  EXPECT_EQ(g.Cell(1, 2), "") << "its entry not read";
  EXPECT_FALSE(views.DescribeUnits());
  // A later fill brings neither status nor entries. The status column is emptied, so old values do
  // not pass for current ones, while the descriptions stay because they are read only once after
  // the choice.
  read.Status.reset();
  read.UnitEntries.clear();
  views.FillBranch(read);
  EXPECT_EQ(g.Cell(2, 0), "") << "status not read";
  EXPECT_EQ(g.Cell(2, 2), g.Cell(0, 2)) << "descriptions kept";
}

namespace {
class MonitorRead : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    ASSERT_TRUE(Connect());
    Map = DefaultOrvanMap();
    Map.SetWord(TOrvanMap::IndxDataSpaceNoREM, 0x2000);
    Map.SetWord(TOrvanMap::ErrorMonitor, 0x2100);
  }
  void Put(uint16_t address, const std::vector<uint8_t>& bytes) {
    Controller.WithMemory([&](TVcMemory& m) { m.Write(paR, address, bytes.data(), bytes.size()); });
  }
  // Counts the frames of service 11 in the controller's datagram log; clear the log first to count
  // the reads of a single refresh.
  std::size_t AreaReads() {
    std::size_t n = 0;
    for (const auto& d : Controller.DatagramLog())
      for (const auto& f : d.Frames)
        if (f.Service == 11) ++n;
    return n;
  }
  TOrvanMap Map;
};
}  // namespace

TEST_F(MonitorRead, TheValueBesideBitNineIsBitZeroOfTheSecondByte) {
  TMonitorViews views(nullptr, false, nullptr);
  views.SetMap(Map);
  // Bit n is bit (n - 1) % 8 of byte (n - 1) / 8: bit 9 is the lowest bit of the second byte and
  // bit 32 the highest of the fourth. The grid has 16 rows, with bits 17 to 32 in the second pair
  // of columns.
  Put(0x2000, {0x00, 0x01, 0x00, 0x80});
  views.Refresh(*Thread);
  const auto& g = views.Cells(TMonitorGrid::Bits);
  EXPECT_EQ(g.Cell(8, 0), "bit 9");
  EXPECT_EQ(g.Cell(8, 1), "1");
  EXPECT_EQ(g.Cell(7, 1), "0");
  EXPECT_EQ(g.Cell(15, 2), "bit 32");
  EXPECT_EQ(g.Cell(15, 3), "1");
  // a bad reply leaves the view as it was, on every attempt a slow machine makes
  Put(0x2000, {0, 0, 0, 0});
  Controller.InjectFault(TVcFault::CorruptCheck, 1 << 30);
  views.Refresh(*Thread);
  // The memory holds zeros by now, so a 1 here can only be left from the first refresh.
  EXPECT_EQ(views.Cells(TMonitorGrid::Bits).Cell(8, 1), "1");
}

TEST_F(MonitorRead, CountersShowOnlyPointsServedByACounterBlock) {
  THardwareList hardware;
  hardware.push_back(ModuleWithGroup(mtSystemModule, 1, 1, ikDI, 32, paR, 0));
  for (int n : {0, 1, 2, 17}) {
    TIOZarizeni& p = Point(*hardware[0], 1, n);
    p.Data.Emplace<TDataCNTR_TIM>();
    p.Caption = "C" + std::to_string(n);
    p.FBType = fbCNTR;
    p.FBAddress = 800 + 10 * n;
  }
  // Two points drop out for different reasons: point 1 has no block address, and point 2 is served
  // by a timer although its data is of the same kind.
  Point(*hardware[0], 1, 1).FBAddress = -1;
  Point(*hardware[0], 1, 2).FBType = fbTIM;
  // The value is the little-endian word one past the block address: 0x3039 is 12345 at 800 + 1.
  // Counter 17 has its block at 970, so its word is at 971, and 0xFFFF reads as 65535, unsigned.
  Put(801, {0x39, 0x30});
  Put(801 + 170, {0xFF, 0xFF});
  TMonitorViews views(&hardware, false, nullptr);
  // Captions come from the project and are there before any refresh.
  EXPECT_EQ(views.Cells(TMonitorGrid::Counters).Cell(1, 0), "C1");
  views.Select(1);
  Controller.ClearDatagramLog();
  views.Refresh(*Thread);
  const auto& g = views.Cells(TMonitorGrid::Counters);
  EXPECT_EQ(g.Cell(0, 1), "12345");
  EXPECT_EQ(g.Cell(1, 1), "") << "no block address";
  EXPECT_EQ(g.Cell(2, 1), "") << "served by a timer";
  // Counter 17 is row 1 of the second pair of columns, as each pair holds 16 counters.
  EXPECT_EQ(g.Cell(1, 3), "65535");
  EXPECT_EQ(AreaReads(), 2u) << "one read per served counter";
}

TEST_F(MonitorRead, TheErrorBufferShowsItsRecordsAndEmptyRowsForNoTime) {
  TMonitorViews views(nullptr, true, nullptr);
  views.SetMap(Map);
  // 64 records of 12 bytes. The first has a real time, the second is not a number, and the rest
  // keep time 0, so row 63 checks the last record in the block.
  std::vector<uint8_t> block(768);
  const uint8_t stamp[8] = {0x00, 0x00, 0xD0, 0xA5, 0x82, 0x5C, 0xD3, 0x41};
  std::memcpy(block.data(), stamp, 8);
  block[8] = 0xAB;
  const auto nan = ErrorRecord(std::nan(""));
  std::copy(nan.begin(), nan.end(), block.begin() + 12);
  Put(0x2100, block);
  views.Select(11);
  views.Refresh(*Thread);
  const auto& g = views.Cells(TMonitorGrid::Errors);
  EXPECT_EQ(g.Cell(0, 0), " 5.03.2011  10:04:07.250");
  EXPECT_EQ(g.Cell(0, 1), "0xAB");
  EXPECT_EQ(g.Cell(1, 0), "");
  EXPECT_EQ(g.Cell(1, 1), "");
  EXPECT_EQ(g.Cell(63, 0), "");
}

TEST_F(MonitorRead, TheSystemRegistersComeFromTheThreadsCopy) {
  Controller.WithMemory([](TVcMemory& m) {
    // Little-endian 0x00012345 at S 52, shown below as six hexadecimal digits with the leading
    // zero kept.
    const uint8_t v[4] = {0x45, 0x23, 0x01, 0x00};
    std::memcpy(m.S.data() + 52, v, 4);
    m.S[0] = 0x0A;
  });
  Thread->Start();
  // The refresh takes these values from the thread's copy, so polls must have brought the system
  // block over before it is asked for.
  ASSERT_TRUE(PumpPolls(2));
  TMonitorViews views(nullptr, true, nullptr);
  views.Select(3);
  // the refresh runs inside the thread's notice, as in the window
  auto r = std::make_unique<TNotifyWindow>();
  r->Wnd = &MainWnd;
  r->Enabled = true;
  bool refreshed = false;
  MainWnd.SetHandler([&](const TMessage& m) {
    if (m.Msg == WM_COMM_NOTIFY) {
      views.Refresh(*Thread);
      refreshed = true;
    }
    return intptr_t{0};
  });
  TSubscription s = Thread->Subscribe(std::move(r));
  ASSERT_TRUE(PumpUntil([&] { return refreshed; }));
  // Ends the notices before the cells are checked, so no further refresh is triggered through this
  // subscription.
  s.Reset();
  EXPECT_EQ(views.Cells(TMonitorGrid::System).Cell(5, 3), "012345");
  EXPECT_EQ(views.Cells(TMonitorGrid::System).Cell(0, 1), "0x0A");
}
