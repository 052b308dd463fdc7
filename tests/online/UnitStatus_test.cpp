// The live unit status: the texts from the loaded tables, and the whole notice against the
// virtual controller's bus lines.
#include "online/UnitStatus.h"

#include <gtest/gtest.h>

#include "link/ControllerMapAccess.h"
#include "link/OrvanMap.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcBusLines.h"

namespace {

TMasterConfiguration Loaded(std::initializer_list<uint16_t> line0Addresses) {
  TMasterConfiguration c;
  c.Loaded = true;
  int k = 1;
  for (uint16_t a : line0Addresses) {
    c.Lines[0][kBranchSlots0 + kBranchSlotSize * k] = 0x80;
    c.Units[0][k][4] = static_cast<uint8_t>(a);
    c.Units[0][k][5] = static_cast<uint8_t>(a >> 8);
    ++k;
  }
  return c;
}

// Fills the rest of the 32 status bytes with zeros. The list must not be longer than 32, as the
// copy does not check.
std::array<uint8_t, 32> Bytes(std::initializer_list<uint8_t> b) {
  std::array<uint8_t, 32> out{};
  std::copy(b.begin(), b.end(), out.begin());
  return out;
}

TEST(UnitStatus, TextsByLineCodeStatusByteAndPosition) {
  const TMasterConfiguration c = Loaded({0x10, 0x11});
  // The first two rows are configured and take status bytes 0 and 1. The third has an unknown
  // address and the fourth lies on a line without units, so both stay empty in every case.
  const std::vector<TStatusRow> rows{{0, 0x10}, {0, 0x11}, {0, 0x30}, {1, 0x10}};
  const struct {
    std::optional<std::array<uint8_t, 32>> Status;
    uint8_t Code;
    std::vector<std::string> Texts;
  } cases[] = {
      {Bytes({0x87, 0x00}), 0xA2, {"OK", "ECOM", "", ""}},
      {Bytes({0x87, 0x87}), 0x05, {"EQBL205", "EQBL205", "", ""}},
      {std::nullopt, 0xA2, {"", "", "", ""}},
  };
  for (const auto& c2 : cases)
    EXPECT_EQ(UnitStatusTexts(c, {c2.Status, std::nullopt}, {c2.Code, 0xA2}, rows), c2.Texts);
  TMasterConfiguration notLoaded = c;
  // Tables that are not loaded give an empty text for each row, so the result still has one entry
  // per row.
  notLoaded.Loaded = false;
  EXPECT_EQ(UnitStatusTexts(notLoaded, {Bytes({0x87}), std::nullopt}, {0xA2, 0xA2}, rows),
            std::vector<std::string>(4));
}

TEST(UnitStatus, TwoUnitsAtOneAddressBothGetAStatus) {
  const TMasterConfiguration c = Loaded({0x10});
  const std::vector<TStatusRow> rows{{0, 0x10}, {0, 0x10}};
  // The rows share one address but take successive status bytes: the first reads 0x87 and shows
  // OK, the second reads 0x00 and shows ECOM.
  EXPECT_EQ(UnitStatusTexts(c, {Bytes({0x87, 0x00}), std::nullopt}, {0xA2, 0xA2}, rows),
            (std::vector<std::string>{"OK", "ECOM"}));
}

TEST(UnitStatus, AStatusReferenceOutsideTheAreasShowsNothing) {
  TMasterConfiguration c = Loaded({0x10});
  c.Lines[0][35] = 9;  // area 9
  EXPECT_FALSE(c.StatusReference(0).has_value());
  c.Lines[0][35] = 2;
  c.Lines[0][34] = 0x01;  // address 0x10000
  EXPECT_FALSE(c.StatusReference(0).has_value());
  c.Lines[0][34] = 0;
  // The value in byte 33 counts 256 times, so 0x10 gives 0x1000. Byte 34 had to go back to zero
  // first, as it put the address above 16 bits.
  c.Lines[0][33] = 0x10;
  ASSERT_TRUE(c.StatusReference(0).has_value());
  EXPECT_EQ(c.StatusReference(0)->second, 0x1000);
}

// Feeds each real notice of the communication thread to a TUnitStatus and keeps the texts it
// returns. Status carries the loaded tables from one notice to the next.
class UnitStatusOnline : public CommThreadTest {
 protected:
  // One pump may handle several notices, so each notice's texts are kept with whether the tables
  // had loaded before it.
  struct TNoticeTexts {
    bool LoadedBefore = false;
    std::vector<std::string> Texts;
  };
  std::vector<TNoticeTexts> Seen;
  std::vector<std::string> Texts;
  int Notices = 0;
  TUnitStatus Status;
  TSubscription Sub;

  void Start(std::vector<TVcBusUnit> units, uint8_t code, std::vector<TStatusRow> rows) {
    Controller.WithMemory([&](TVcMemory& m) { ASSERT_TRUE(VcSetBusLine(m, 0, 0, units, code)); });
    ConnectAndStart();
    // The rows are captured by value, because the handler goes on running after Start has
    // returned.
    MainWnd.SetHandler([this, rows](const TMessage& m) {
      if (m.Msg == WM_COMM_NOTIFY) {
        TOrvanMap map;
        GetTOrvanMap(Thread.get(), &map, false);
        std::array<uint8_t, SYSTEM_BLOCK_SIZE> system{};
        Thread->GetSystemBlock(system);
        // Read before Notice is called, since that call may load the tables itself and the flag
        // would then tell nothing about this notice.
        const bool loaded = Status.Master(0).Loaded;
        Texts = Status.Notice(Thread->Link, map, system, 0, rows);
        Seen.push_back({loaded, Texts});
        ++Notices;
      }
      return intptr_t{0};
    });
    auto r = std::make_unique<TNotifyWindow>();
    r->Wnd = &MainWnd;
    r->Enabled = true;
    // Subscribed last, when the bus line, the connection and the handler are ready. The
    // subscription is kept in a member so that notices go on until TearDown resets it.
    Sub = Thread->Subscribe(std::move(r));
  }
  void TearDown() override {
    // Ends the notices before the base fixture takes down the thread and the window they go to.
    Sub.Reset();
    CommThreadTest::TearDown();
  }
};

TEST_F(UnitStatusOnline, TheTablesLoadFirstThenEachNoticeShowsTheStatuses) {
  Start({{3110, 0x10, 0x87}, {3109, 0x11, 0x00}}, 0xA2, {{0, 0x10}, {0, 0x11}, {0, 0x40}});
  // Waits for a notice that began with loaded tables, so the loop below has at least one to check.
  ASSERT_TRUE(PumpUntil([&] { return !Seen.empty() && Seen.back().LoadedBefore; }));
  ASSERT_FALSE(Seen.front().LoadedBefore);
  EXPECT_EQ(Seen.front().Texts, std::vector<std::string>(3)) << "the first notice only loads";
  for (const TNoticeTexts& notice : Seen) {
    if (!notice.LoadedBefore) continue;
    EXPECT_EQ(notice.Texts, (std::vector<std::string>{"OK", "ECOM", ""}));
  }
}

TEST_F(UnitStatusOnline, ALineInErrorShowsItsCodeOnEachConfiguredUnit) {
  Start({{3110, 0x10, 0x87}, {3109, 0x11, 0x87}}, 0x05, {{0, 0x10}, {0, 0x11}});
  ASSERT_TRUE(PumpUntil([&] { return Status.Master(0).Loaded; }));
  const int loadedAt = Notices;
  // Waits for two more notices after the tables were seen loaded: with loadedAt at 4 it goes on
  // until 6. Texts then comes from a notice that began with loaded tables, not from the one that
  // loaded them.
  ASSERT_TRUE(PumpUntil([&] { return Notices > loadedAt + 1; }));
  EXPECT_EQ(Texts, (std::vector<std::string>{"EQBL205", "EQBL205"}));
}

}  // namespace
