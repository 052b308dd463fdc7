/*
 * Checks the packed table that turns a project's I/O log items into the controller's archive
 * set-up. The fixture builds one module with a few hand-placed groups, each test passes a list of
 * log items through the table builder, and the resulting bytes are read back by offset. A slot
 * takes 40 bytes: pointer at 0, interval at 4, value type at 8 and a zero-terminated caption at 9.
 * Twenty-four slots take 960 of the 977 bytes, which leaves 17 for the header.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestEnvironment.h"
#include "generator/image/IOArchiveTable.h"
#include "platform/FileIO.h"

namespace {

uint32_t U32(const TIOArchiveTable& t, std::size_t at) {
  // The top byte is widened before its shift, as a promoted int would run into the sign bit for
  // 0xFF, the value that fills an empty slot's pointer.
  return t[at] | t[at + 1] << 8 | t[at + 2] << 16 | static_cast<uint32_t>(t[at + 3]) << 24;
}
std::size_t SlotAt(int s) { return kIOArchiveHeaderSize + kIOArchiveSlotSize * static_cast<std::size_t>(s); }

struct ArchiveTable : ::testing::Test {
  THardwareList Hardware;
  TPointerAreaMap Areas = DefaultPointerAreaMap();
  std::vector<std::string> Warnings;

  ArchiveTable() {
    Hardware.push_back(std::make_unique<THardware_Module>(3119, 5, 5));
    // The groups the module made for itself are dropped, so that just those placed below exist and
    // a number such as 7 finds none.
    for (auto& g : Hardware.back()->Groups) g.reset();
    Put(0, ikDI, 12, paX, 8);
    Put(1, ikAI, 40, paX, 4);
    Put(2, ikLIN, 60, paX, 1);
    Put(3, ikAO, 80, paY, 2);
    Put(4, ikKEY, 90, paX, 1);
    // Put marks a group as used. This one is turned off again through the returned reference, to
    // have a group that exists but must not be archived.
    Put(5, ikDO, 3, paY, 8).Used = false;
  }
  TZarizeni& Put(int slot, int32_t kind, int32_t address, int32_t area, int32_t count) {
    auto& g = Hardware.back()->Groups[static_cast<std::size_t>(slot)];
    g = std::make_unique<TZarizeni>(kind, count);
    g->Used = true;
    g->Area = area;
    g->Address = address;
    return *g;
  }
  static TIOLogFileItem Item(uint8_t group, uint8_t io, int32_t interval, bool enabled, std::string caption = "x") {
    TIOLogFileItem item;
    item.IO = TIOAddress::Make(5, group, io);
    item.IntervalMs = interval;
    item.Enabled = enabled ? 1 : 0;
    item.Caption = std::move(caption);
    return item;
  }
  TIOArchiveTable Make(const TIOLogList& items) { return MakeIOArchiveTable(items, &Hardware, &Areas, &Warnings); }
};

TEST_F(ArchiveTable, EmptySetUpGivesStateOneAndEmptySlots) {
  TIOLogList items(24);
  const TIOArchiveTable t = Make(items);
  EXPECT_EQ(t.size(), 977u);
  EXPECT_EQ(t[0], 1);
  for (std::size_t i = 1; i < kIOArchiveHeaderSize; ++i) EXPECT_EQ(t[i], 0);
  for (int s = 0; s < 24; ++s) {
    EXPECT_EQ(U32(t, SlotAt(s)), 0xFFFFFFFFu);
    for (std::size_t i = 4; i < kIOArchiveSlotSize; ++i) EXPECT_EQ(t[SlotAt(s) + i], 0) << s;
  }
  EXPECT_TRUE(Warnings.empty());
}

TEST_F(ArchiveTable, SlotsByKind) {
  struct Case {
    uint8_t group, io;
    bool enabled;
    uint32_t pointer, interval;
    uint8_t valueType;
  };
  // Pointers count bytes, except that a digital input counts bits: bit 3 of byte 12 gives 12 * 8 +
  // 3 = 99. Outputs start at 8192, so the second analogue output is 8192 + 80 + 4 = 8276. A
  // switched-off item keeps its pointer, type and caption and loses only its interval. An unused
  // or absent group leaves the slot empty without a warning.
  const Case cases[] = {
      {0, 3, true, (12 + 0) * 8 + 3, 1000, 0},           // digital input: its bit
      {1, 2, true, 40 + 4 * 2, 1000, 7},                 // analogue input: its 4 bytes
      {2, 0, true, 60, 1000, 5},                         // light intensity
      {3, 1, false, 8192 + 80 + 4, 0, 7},                // analogue output, switched off
      {4, 0, true, 90, 1000, 0},                         // other kinds: the group's byte
      {5, 0, true, 0xFFFFFFFFu, 0, 0},                   // a group not in use
      {7, 0, true, 0xFFFFFFFFu, 0, 0},                   // no such group
  };
  TIOLogList items;
  for (const Case& c : cases) items.push_back(Item(c.group, c.io, 1000, c.enabled, "Slot"));
  const TIOArchiveTable t = Make(items);
  for (std::size_t s = 0; s < std::size(cases); ++s) {
    const Case& c = cases[s];
    const std::size_t at = SlotAt(static_cast<int>(s));
    EXPECT_EQ(U32(t, at), c.pointer) << s;
    EXPECT_EQ(U32(t, at + 4), c.interval) << s;
    EXPECT_EQ(t[at + 8], c.valueType) << s;
    const bool filled = c.pointer != 0xFFFFFFFFu;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[at + 9])), filled ? "Slot" : "") << s;
  }
  EXPECT_TRUE(Warnings.empty());
}

TEST_F(ArchiveTable, PointPastTheGroupsCountLeavesTheSlotEmptyWithAWarning) {
  // Group 1 has four points, so index 4 is the first one past the end and index 3 the last good
  // one, at 40 + 3 * 4 = 52.
  TIOLogList items{Item(1, 4, 500, true, "Too far"), Item(1, 3, 500, true)};
  const TIOArchiveTable t = Make(items);
  EXPECT_EQ(U32(t, SlotAt(0)), 0xFFFFFFFFu);
  EXPECT_EQ(U32(t, SlotAt(0) + 4), 0u);
  EXPECT_EQ(U32(t, SlotAt(1)), 40u + 12u);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_NE(Warnings[0].find("slot 0 (Too far)"), std::string::npos);
}

TEST_F(ArchiveTable, CaptionInTheAnsiCodePageCutAtThirtyBytes) {
  TIOLogList items{Item(0, 0, 1, true, "Žluťoučký kůň úpěl ďábelské ódy a dál"), Item(0, 1, 1, true, "")};
  const TIOArchiveTable t = Make(items);
  // Conversion comes before the cut, so the 30 bytes hold 30 letters and the text ends within
  // "ódy". The literal is split after \xE1 and \xF3 because the hex escape would otherwise swallow
  // the letters that follow.
  const char expected[] = "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1" "belsk\xE9 \xF3" "d";
  ASSERT_EQ(std::strlen(expected), 30u);
  EXPECT_EQ(std::memcmp(&t[SlotAt(0) + 9], expected, 30), 0);
  EXPECT_EQ(t[SlotAt(0) + 39], 0);
  EXPECT_EQ(t[SlotAt(1) + 9], 0);
}

TEST_F(ArchiveTable, MoreThanTwentyFourItemsFillTwentyFourSlots) {
  TIOLogList items(30, Item(0, 0, 1, true));
  const TIOArchiveTable t = Make(items);
  // The last slot is filled like the others, with bit address 12 * 8 + 0 = 96; the six items left
  // over are dropped.
  EXPECT_EQ(U32(t, SlotAt(23)), 96u);
}

TEST_F(ArchiveTable, FromTheProjectsFile) {
  const std::string dir = MakeTestDir("archive-table");
  // The log settings are found from the project's path with "log" added; the project file itself
  // is never written here. The number in the key picks the slot, so slot 2 stays empty.
  ASSERT_TRUE(WriteFileAtomic(dir + "/p.oxrlog", "[Hardware]\r\nLOG_3_IO=0;5000;" + std::to_string(TIOAddress::Make(5, 2, 0).FileValue()) +
                                                     ";1;\r\nLOG_3_Caption=Light\r\n"));
  const TIOArchiveTable t = MakeProjectIOArchiveTable(dir + "/p.oxr", &Hardware, &Areas);
  EXPECT_EQ(U32(t, SlotAt(3)), 60u);
  EXPECT_EQ(U32(t, SlotAt(3) + 4), 5000u);
  EXPECT_EQ(t[SlotAt(3) + 8], 5);
  EXPECT_EQ(U32(t, SlotAt(2)), 0xFFFFFFFFu);
}

}  // namespace
