/*
 * Checks what a double click on an output row will write and how the output's current bit is read.
 * A row carries just a packed address and its texts, so module, group and point are looked up in
 * the hardware list on each call. An ordinary output uses its group's area and byte address with
 * the point number as the bit; an fbSA point uses its own block address instead.
 */
#include "automation/OutputSwitch.h"

#include <gtest/gtest.h>

#include "model/FBType.h"

namespace {
// Outputs borrows group 1 from the module that Hardware owns, so it dangles once the list is
// cleared.
struct TSwitchFixture {
  THardwareList Hardware;
  TZarizeni* Outputs = nullptr;
  TSwitchFixture() {
    Hardware.push_back(std::make_unique<THardware_Module>(3107, 9, 9));
    Hardware[0]->Caption = "Kitchen";
    Outputs = Hardware[0]->Groups[1].get();
    Outputs->Used = true;
    Outputs->Area = paY;
    Outputs->Address = 40;
  }
  // The id 9 has to match the fixture's module, and column 2 is the state the plan reads.
  TPointRow Row(uint8_t io, const char* state) const {
    TPointRow r;
    r.Address = TIOAddress::Make(9, 1, io).FullAddress;
    r.SubItems = {"grp", "out", state};
    return r;
  }
};
}  // namespace

TEST(OutputSwitch, TheDoubleClickWritesTheOppositeOfTheStateColumn) {
  struct TCase {
    const char* State;
    bool Value;
  };
  // Just "ON" leads to switching off; an empty or unknown state counts as off.
  for (const TCase& c : {TCase{"", true}, {"OFF", true}, {"ON", false}, {"?", true}}) {
    TSwitchFixture f;
    const TOutputSwitch plan = OutputSwitchPlan(&f.Hardware, f.Row(3, c.State));
    ASSERT_TRUE(plan.Valid);
    EXPECT_FALSE(plan.Pulse);
    EXPECT_EQ(plan.Area, paY);
    EXPECT_EQ(plan.Address, 40);
    EXPECT_EQ(plan.Bit, 3u);
    EXPECT_EQ(plan.Value, c.Value) << c.State;
    EXPECT_EQ(plan.PointName, "Kitchen ~ " + f.Outputs->Points[3].Caption);
  }
}

TEST(OutputSwitch, ASwitchActuatorGetsItsPulseWhateverTheColumn) {
  for (const char* state : {"ON", "OFF", ""}) {
    TSwitchFixture f;
    f.Outputs->Points[1].FBType = fbSA;
    f.Outputs->Points[1].FBAddress = 1234;
    const TOutputSwitch plan = OutputSwitchPlan(&f.Hardware, f.Row(1, state));
    ASSERT_TRUE(plan.Valid);
    EXPECT_TRUE(plan.Pulse);
    EXPECT_EQ(plan.Area, paR);
    EXPECT_EQ(plan.Address, 1234);
    // The point is number 1, so bit 2 is not taken from the point as it is for ordinary outputs.
    EXPECT_EQ(plan.Bit, 2u);
  }
}

TEST(OutputSwitch, NothingForAnUnplacedGroupOrAVanishedRow) {
  TSwitchFixture f;
  f.Outputs->Address = -1;
  EXPECT_FALSE(OutputSwitchPlan(&f.Hardware, f.Row(0, "")).Valid);
  // The reader would deliver 0xFF, so an empty result shows that an unplaced group yields no bit
  // even when a byte is available.
  EXPECT_FALSE(PointImageBit(&f.Hardware, f.Row(0, ""), [](uint8_t, uint32_t) { return uint8_t{0xFF}; }));
  f.Outputs->Address = 40;
  const TPointRow row = f.Row(0, "");
  f.Hardware.clear();
  EXPECT_FALSE(OutputSwitchPlan(&f.Hardware, row).Valid);
}

TEST(OutputSwitch, TheImageBitFromTheAreaOfTheGroup) {
  TSwitchFixture f;
  uint8_t askedArea = 99;
  uint32_t askedAddress = 0;
  // Records what it was asked for and returns a byte with just bit 3 set, so point 3 reads true
  // and point 2 false.
  const TLiveByte read = [&](uint8_t area, uint32_t address) -> std::optional<uint8_t> {
    askedArea = area;
    askedAddress = address;
    return uint8_t{0x08};
  };
  EXPECT_EQ(PointImageBit(&f.Hardware, f.Row(3, ""), read), std::optional<bool>(true));
  EXPECT_EQ(askedArea, paY);
  EXPECT_EQ(askedAddress, 40u);
  EXPECT_EQ(PointImageBit(&f.Hardware, f.Row(2, ""), read), std::optional<bool>(false));
  f.Outputs->Area = paS;
  PointImageBit(&f.Hardware, f.Row(0, ""), read);
  EXPECT_EQ(askedArea, paS);
  // No byte gives an empty result, which differs from a bit that is off.
  EXPECT_FALSE(PointImageBit(&f.Hardware, f.Row(0, ""), [](uint8_t, uint32_t) { return std::optional<uint8_t>(); }));
}
