/*
 * Feeds hand-made configuration records to the merge and checks which modules stay, go or are
 * added, and how the counts report it. The fixture holds the two things a merge changes together,
 * the module list and the bitmap of taken IDs; HighestModuleID is a global, so tests that depend
 * on it set it first. The last test covers the text made from the counts.
 */
#include "model/MergeReadConfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Functions.h"
#include "model/HardwareFile.h"

namespace {

struct TSlot {
  uint16_t Type;
  uint16_t Address;
};

// A full record of the kind, cut to size afterwards.
std::vector<uint8_t> Record(std::initializer_list<TSlot> slots, uint16_t kind = 4, size_t size = 1182) {
  // The kind is a 16-bit number at offset 18, the types start at 60 and the addresses at 124. That
  // leaves room for 32 slots: slot 1 has its type at 62 and its address at 126.
  std::vector<uint8_t> r(1182, 0);
  std::memcpy(r.data() + 18, &kind, 2);
  int s = 0;
  for (const TSlot& slot : slots) {
    std::memcpy(r.data() + 60 + 2 * s, &slot.Type, 2);
    std::memcpy(r.data() + 124 + 2 * s, &slot.Address, 2);
    ++s;
  }
  // Cutting comes last, so all fields can be written at full length first; a size of 100 ends
  // before the addresses.
  r.resize(size);
  return r;
}

struct TFixture {
  THardwareList Modules;
  TModuleIDBitmap Bitmap{};
  // Marks the ID as taken along with adding the module, so that the merge does not give it out
  // again. The returned reference survives growth of the list, which holds pointers, but not the
  // replacement of that module.
  THardware_Module& Add(int type, int address, int master, int line, uint16_t id) {
    auto m = std::make_unique<THardware_Module>(type, address, id);
    m->MasterIndex = static_cast<uint8_t>(master);
    m->Line = static_cast<uint8_t>(line);
    SetBitInBytes(Bitmap, id, true);
    Modules.push_back(std::move(m));
    return *Modules.back();
  }
};

TEST(MergeReadConfiguration, KnownUnitsStayOthersAreReplacedOrAdded) {
  HighestModuleID = 0;
  TFixture f;
  f.Modules.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, kSystemModuleID));
  THardware_Module& same = f.Add(3110, 5, 0, 1, 1);
  same.Caption = "kept";
  f.Add(3109, 6, 0, 1, 2);
  THardware_Module& notFound = f.Add(3110, 9, 0, 1, 3);
  notFound.Caption = "still here";
  f.Add(3150, 5, 1, 1, 4);  // same address on another master
  f.Add(3150, 6, 0, 0, 5);  // same address on another line
  HighestModuleID = 5;

  TReadCounts counts;
  int ticks = 0;
  // Address 5 has the same type and is kept. Address 6 held a 3109, so that module goes and a new
  // 3110 is appended, which counts as both replaced and added. Address 9 is not in the record and
  // stays.
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 1, Record({{3110, 5}, {3110, 6}}), counts, nullptr,
                         [&] { ++ticks; });
  // One call more than the 32 slots of a record.
  EXPECT_EQ(ticks, 33);
  EXPECT_EQ(counts.Added, 1);
  EXPECT_EQ(counts.Replaced, 1);
  EXPECT_EQ(counts.Skipped, 0);
  ASSERT_EQ(f.Modules.size(), 6u);
  EXPECT_EQ(f.Modules[1]->Caption, "kept");
  EXPECT_EQ(f.Modules[2]->Caption, "still here");
  EXPECT_EQ(f.Modules[3]->TypeCode, 3150);
  EXPECT_EQ(f.Modules[4]->TypeCode, 3150);
  const THardware_Module& added = *f.Modules[5];
  EXPECT_EQ(added.TypeCode, 3110);
  EXPECT_EQ(added.BusAddress, 6);
  EXPECT_EQ(added.MasterIndex, 0);
  EXPECT_EQ(added.Line, 1);
  // The new module takes the next ID above the highest, not the 2 of the module it replaces.
  EXPECT_EQ(added.ModuleID, 6);
  EXPECT_FALSE(added.Changed);
  EXPECT_EQ(HighestModuleID, 6);
  EXPECT_TRUE(GetBitInBytes(f.Bitmap, 6));
}

TEST(MergeReadConfiguration, TheFreeIDSearchStartsAgainFromTheLowestWhenNoneAboveIsFree) {
  TFixture f;
  // The loop leaves 0xFFFF clear, yet the search passes over it and returns 0.
  for (uint16_t id = 0xFFF0; id < 0xFFFF; ++id) SetBitInBytes(f.Bitmap, id, true);
  HighestModuleID = 0xFFFE;
  TReadCounts counts;
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 0, Record({{3110, 1}}), counts, nullptr);
  ASSERT_EQ(counts.Added, 1);
  EXPECT_EQ(f.Modules.back()->ModuleID, 0);

  // With no ID free the unit is not added but counted as skipped.
  f.Bitmap.fill(0xFF);
  TReadCounts none;
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 0, Record({{3109, 2}}), none, nullptr);
  EXPECT_EQ(none.Added, 0);
  EXPECT_EQ(none.Skipped, 1);
  HighestModuleID = 0;
}

TEST(MergeReadConfiguration, GarbageSlotsAndRecordsAreSkippedAndCounted) {
  HighestModuleID = 0;
  TFixture f;
  TReadCounts counts;
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 0, Record({{4321, 1}, {3110, 0xFFFF}, {0x9FFF, 3}, {3110, 4}}),
                         counts, nullptr);
  EXPECT_EQ(counts.Added, 1);
  EXPECT_EQ(counts.Skipped, 3);
  // A record cut short counts as one skip, whatever it holds; the counts add up over calls, from 3
  // to 4.
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 0, Record({{3110, 8}}, 4, 100), counts, nullptr);
  EXPECT_EQ(counts.Skipped, 4);
  TReadCounts other;
  // Records of other kinds are passed over without being counted.
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 0, Record({{3110, 9}}, 3), other, nullptr);
  MergeReadConfiguration(f.Modules, f.Bitmap, 0, 0, Record({}, 0), other, nullptr);
  EXPECT_EQ(other.Added + other.Skipped, 0);
  EXPECT_EQ(f.Modules.size(), 1u);
}

TEST(MergeReadConfiguration, TheReportTakesOnlyAFormatOfTwoCounts) {
  const TReadCounts counts{2, 1, 0};
  const struct {
    const char* Format;
    const char* Text;
  } cases[] = {
      {"Načteno %i, nahrazeno %i jednotek ", "Načteno 2, nahrazeno 1 jednotek "},
      {"Read %i, replaced %i units (100%%)", "Read 2, replaced 1 units (100%)"},
      {"Read %s units", "Načteno 2, nahrazeno 1 jednotek "},
      {"Read %i units", "Načteno 2, nahrazeno 1 jednotek "},
      {"%i %i %i", "Načteno 2, nahrazeno 1 jednotek "},
      {"%n%i%i", "Načteno 2, nahrazeno 1 jednotek "},
  };
  // A format needs exactly two %i, with %% allowed; anything else gives the default text, since
  // printf-style formatting would read arguments that do not match.
  for (const auto& c : cases) EXPECT_EQ(ReadReportText(c.Format, kReadSkippedDefault, counts), c.Text) << c.Format;
  // The skipped part is added only when its count is not zero, as the cases above show.
  EXPECT_EQ(ReadReportText("%i/%i", "; skipped %i", {1, 0, 3}), "1/0; skipped 3");
}

}  // namespace
