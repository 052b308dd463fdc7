/*
 * Checks the load figure of one bus line. LineLoadInputs walks the hardware list and sums units,
 * cost and group bytes for a master and line, LineLoadPercent turns the sums into one percentage,
 * and LineLoadColour picks the bar's colour from that. The helpers build units whose contribution
 * is known exactly.
 */
#include "model/BusLineLoad.h"

#include <gtest/gtest.h>

namespace {

// Units with no groups and no bus cost of their own, so that each figure is set by the test alone.
void AddUnits(THardwareList& list, int count, int master = 0, int line = 0, int cost = 0) {
  for (int i = 0; i < count; ++i) {
    auto m = std::make_unique<THardware_Module>(3110, i, static_cast<uint16_t>(list.size() + 1));
    // A new module may come with groups of its own, whose bytes would add to the sums.
    for (auto& g : m->Groups) g.reset();
    m->BusCost = cost;
    m->MasterIndex = static_cast<uint8_t>(master);
    m->Line = static_cast<uint8_t>(line);
    list.push_back(std::move(m));
  }
}

// Fills the first empty slot and throws when there is none. The module owns the group; the
// reference is valid while the slot keeps it.
TZarizeni& AddGroup(THardware_Module& m, int inputBytes, int outputBytes, bool used) {
  for (auto& g : m.Groups) {
    if (g) continue;
    g = std::make_unique<TZarizeni>(ikDI, 8);
    g->InputSize = static_cast<uint8_t>(inputBytes);
    g->OutputSize = static_cast<uint8_t>(outputBytes);
    g->Used = used;
    return *g;
  }
  throw std::logic_error("no free group slot");
}

// The percentage is the largest of the four shares, not their sum, with fractions cut off. 26
// units of 32 give 81.25, so 81; 8 units with 250 output bytes give 25 and 100, so 100. Lime lasts
// through 80, yellow through 100, and red comes above that.
TEST(BusLineLoad, EachLimitReadsAsTheBarsAlwaysHave) {
  struct Case {
    TLineLoadInputs In;
    int Percent;
    TLoadColour Colour;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0, TLoadColour::Lime},
      {{8, 0, 0, 0}, 25, TLoadColour::Lime},
      {{26, 0, 0, 0}, 81, TLoadColour::Yellow},
      {{32, 0, 0, 0}, 100, TLoadColour::Yellow},
      {{33, 0, 0, 0}, 103, TLoadColour::Red},
      {{0, 1056, 0, 0}, 99, TLoadColour::Yellow},
      {{0, 1057, 0, 0}, 100, TLoadColour::Yellow},
      {{0, 0, 249, 0}, 99, TLoadColour::Yellow},
      {{0, 0, 250, 0}, 100, TLoadColour::Yellow},
      {{0, 0, 200, 0}, 80, TLoadColour::Lime},
      {{0, 0, 0, 250}, 100, TLoadColour::Yellow},
      {{8, 0, 0, 250}, 100, TLoadColour::Yellow},
  };
  for (const Case& c : cases) {
    const int p = LineLoadPercent(c.In);
    EXPECT_EQ(p, c.Percent) << c.In.Units << " " << c.In.Cost << " " << c.In.InputBytes << " " << c.In.OutputBytes;
    EXPECT_EQ(LineLoadColour(p), c.Colour) << p;
  }
}

TEST(BusLineLoad, CountsTheLineOfTheMasterWithoutTheSystemModuleOrAnRFLine) {
  THardwareList list;
  list.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, kSystemModuleID));
  // The list can hold empty entries, which the count must step over.
  list.push_back(nullptr);
  AddUnits(list, 3, 0, 0, 10);
  AddUnits(list, 2, 0, 1);
  AddUnits(list, 4, 1, 0);
  AddUnits(list, 5, 0, 2);
  const TLineLoadInputs line0 = LineLoadInputs(list, 0, 0);
  EXPECT_EQ(line0.Units, 3);
  // Each unit costs one more than its BusCost: 3 * (10 + 1) = 33.
  EXPECT_EQ(line0.Cost, 33);
  EXPECT_EQ(LineLoadInputs(list, 0, 1).Units, 2);
  EXPECT_EQ(LineLoadInputs(list, 1, 0).Units, 4);
}

TEST(BusLineLoad, AnUnusedGroupAddsNoBytesButItsUnitCounts) {
  THardwareList list;
  AddUnits(list, 2);
  AddGroup(*list[0], 200, 3, true);
  AddGroup(*list[1], 100, 100, false);
  const TLineLoadInputs in = LineLoadInputs(list, 0, 0);
  EXPECT_EQ(in.Units, 2);
  EXPECT_EQ(in.Cost, 2);
  EXPECT_EQ(in.InputBytes, 200);
  EXPECT_EQ(in.OutputBytes, 3);
  // 200 of 250 input bytes make 80; with the 100 bytes of the unused group it would be 120.
  EXPECT_EQ(LineLoadPercent(in), 80);
}

}  // namespace
