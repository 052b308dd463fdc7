// Live control of plan objects: the plans of clicks and menus from a table of cases, and their
// runs against the virtual controller, whose datagram log shows the exchanges.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "model/FBType.h"
#include "online/LiveControl.h"
#include "tests/link/CommThreadFixture.h"

namespace {
// Module 5: group 0 digital outputs at R 100, group 1 an analogue output at R 200, group 2 a
// switch actuator's point, group 3 a dimmer's, group 4 a thermometer block's.
THardwareList Installation() {
  THardwareList list;
  auto m = ModuleWithGroup(3128, 5, 0, ikDO, 8, paR, 100);
  m->Groups[1] = std::make_unique<TZarizeni>(ikAO, 2);
  m->Groups[2] = std::make_unique<TZarizeni>(ikDO, 2);
  m->Groups[3] = std::make_unique<TZarizeni>(ikDO, 2);
  m->Groups[4] = std::make_unique<TZarizeni>(ikAI, 2);
  const int32_t address[5] = {100, 200, 300, 400, 500};
  for (int g = 0; g < 5; ++g) {
    m->Groups[g]->Used = true;
    m->Groups[g]->Area = paR;
    m->Groups[g]->Address = address[g];
  }
  // Only point 0 of these groups is served by a block. Point 1 stays a plain point, which lets the
  // tables below compare both within one group.
  Point(*m, 2, 0).FBType = fbSA, Point(*m, 2, 0).FBAddress = 1000;
  Point(*m, 3, 0).FBType = fbDMR, Point(*m, 3, 0).FBAddress = 1100;
  Point(*m, 4, 0).FBType = fbTHM, Point(*m, 4, 0).FBAddress = 1200;
  list.push_back(std::move(m));
  return list;
}

TLiveObject Object(uint8_t group, uint8_t io, int32_t type = 1, int32_t eventAction = 0) {
  TLiveObject o;
  o.ObjType = type;
  o.Address = TIOAddress::Make(5, group, io);
  o.EventActionType = eventAction;
  return o;
}
}  // namespace

// Each row gives one click and the action planned for it. The contexts are copies of run with a
// single change, so a different plan can be put down to that change.
TEST(LiveControl, ClicksMakeTheirPlans) {
  const THardwareList hw = Installation();
  TLiveContext run;
  run.HasThread = true;
  run.State = csRun;
  run.Hardware = &hw;
  run.TimeProgramBlock = [](const std::string& guid) { return guid == "{TP}" ? 1500 : -1; };
  struct Case {
    const char* What;
    TLiveObject Object;
    TLiveContext Context;
    TLiveAction Action;
    // Compared only when the plan is a PulseCommand; the other rows just fill them with -1, 0 and
    // 0.
    int Block, Command, ByteOffset;
  };
  TLiveContext design = run;
  design.DesignMode = true;
  TLiveContext halt = run;
  halt.State = csHalt;
  TLiveContext software = run;
  software.SoftwareController = true;
  TLiveObject disabled = Object(0, 3);
  disabled.ObjEnabled = false;
  TLiveObject simulator = Object(0, 0, otKVL40);
  // Module 9 is not in the installation. The simulator needs no hardware point, and it opens even
  // in halt, when other clicks do nothing.
  simulator.Address = TIOAddress::Make(9, 0, 0);
  TLiveObject heating = Object(9, 9, otWebHeating, 1544);
  // A heating object is found by the GUID of its time program, not by an address, so the address
  // is left empty.
  heating.Address = TIOAddress();
  heating.GUID = "{TP}";
  const Case cases[] = {
      {"design mode", Object(0, 3), design, TLiveAction::Select, -1, 0, 0},
      {"halt", Object(0, 3), halt, TLiveAction::None, -1, 0, 0},
      {"disabled", disabled, run, TLiveAction::None, -1, 0, 0},
      {"simulator in halt", simulator, halt, TLiveAction::OpenSimulator, -1, 0, 0},
      {"digital", Object(0, 3), run, TLiveAction::WriteBit, -1, 0, 0},
      {"analogue output", Object(1, 1), run, TLiveAction::ToggleReal, -1, 0, 0},
      {"analogue input", Object(4, 1), run, TLiveAction::OpenSlider, -1, 0, 0},
      {"thermometer block, software controller", Object(4, 0), software, TLiveAction::OpenSlider, -1, 0, 0},
      {"thermometer block, controller", Object(4, 0), run, TLiveAction::PulseCommand, 1200, 0, 0},
      {"switch actuator", Object(2, 0), run, TLiveAction::PulseCommand, 1000, 2, 0},
      {"dimmer", Object(3, 0), run, TLiveAction::PulseCommand, 1100, 4, 1},
      {"web light on a dimmer, 525", Object(3, 0, otWebLight, 525), run, TLiveAction::PulseCommand, 1100, 12, 0},
      {"web light on a dimmer, 521", Object(3, 0, otWebLight, 521), run, TLiveAction::PulseCommand, 1100, 4, 0},
      {"web light on a switch, 257", Object(2, 0, otWebLight, 257), run, TLiveAction::PulseCommand, 1000, 1, 0},
      {"web heating, 1544", heating, run, TLiveAction::PulseCommand, 1500, 8, 0},
  };
  for (const Case& c : cases) {
    const TLivePlan p = PlanObjectClick(c.Object, c.Context);
    EXPECT_EQ(p.Action, c.Action) << c.What;
    if (c.Action == TLiveAction::PulseCommand) {
      EXPECT_EQ(p.Block, c.Block) << c.What;
      EXPECT_EQ(p.Command, c.Command) << c.What;
      EXPECT_EQ(p.ByteOffset, c.ByteOffset) << c.What;
    }
  }
  const TLivePlan dimmer12 = PlanObjectClick(Object(3, 0, otWebLight, 525), run);
  // Commands are bits counted from the start of the block. Command 12 is 8 + 4, so it lies one
  // byte after 1100 in bit 4; command 8 of the time program lies one byte after 1500 in bit 0.
  EXPECT_EQ(dimmer12.CommandByte(), 1101);
  EXPECT_EQ(dimmer12.CommandBit(), 4u);
  const TLivePlan program8 = PlanObjectClick(heating, run);
  EXPECT_EQ(program8.CommandByte(), 1501);
  EXPECT_EQ(program8.CommandBit(), 0u);
}

// A decimal comma and blanks around the number are accepted, but the whole text must be a number,
// so "12,5x" is refused. 1e99 is a number yet too large for a float, and words such as nan and inf
// are refused too.
TEST(LiveControl, DimmerLimitsAreNumbersOnly) {
  EXPECT_EQ(ParseDimmerLimit("12,5"), 12.5f);
  EXPECT_EQ(ParseDimmerLimit(" 90.0 "), 90.0f);
  EXPECT_EQ(ParseDimmerLimit("-3"), -3.0f);
  for (const char* bad : {"nan", "inf", "-inf", "abc", "", "12,5x", "1e99", "0x10"})
    EXPECT_FALSE(ParseDimmerLimit(bad).has_value()) << bad;
}

TEST(LiveControl, DimmerLimitsLieBesideADimmersBlockInRunOnly) {
  const THardwareList hw = Installation();
  TLiveContext run;
  run.HasThread = true;
  run.State = csRun;
  run.Hardware = &hw;
  // Two four-byte reals lie next to each other, 2 and 6 bytes into the block at 1100; the flag
  // picks the second. -1 stands for no address: another kind of block, a controller not in RUN, or
  // design mode.
  EXPECT_EQ(DimmerLimitAddress(Object(3, 0), run, false), 1102);
  EXPECT_EQ(DimmerLimitAddress(Object(3, 0), run, true), 1106);
  EXPECT_EQ(DimmerLimitAddress(Object(2, 0), run, true), -1);
  EXPECT_EQ(PointBlockType(Object(2, 0), run), fbSA);
  // 0 means that no block serves the point.
  EXPECT_EQ(PointBlockType(Object(0, 0), run), 0);
  TLiveContext halted = run;
  halted.State = csHalt;
  EXPECT_EQ(DimmerLimitAddress(Object(3, 0), halted, false), -1);
  TLiveContext design = run;
  design.DesignMode = true;
  EXPECT_EQ(DimmerLimitAddress(Object(3, 0), design, false), -1);
}

TEST(LiveControl, TheSliderAndSimulatorSitBesideTheObjectInsideTheWorkArea) {
  const TScreenRect work{0, 0, 1024, 768};
  const TScreenRect main{100, 50, 800, 600};
  // The object's position is relative to the main window, and the popup goes 10 to the right of
  // it: 100 + 200 + 40 + 10 = 350. Its top is level with the object's, 50 + 100.
  EXPECT_EQ(PlaceBesideObject(main, {200, 100, 40, 40}, 143, 271, work).Left, 350);
  EXPECT_EQ(PlaceBesideObject(main, {200, 100, 40, 40}, 143, 271, work).Top, 150);
  const TScreenRect low = PlaceBesideObject(main, {850, 600, 40, 40}, 143, 271, work);
  // Unclamped, the popup would start at 1000 and reach 1143, beyond the work area's 1024, so it is
  // moved back until its edge fits. Top is treated the same way.
  EXPECT_EQ(low.Left, 1024 - 143);
  EXPECT_EQ(low.Top, 768 - 271);
  const TScreenRect off = PlaceBesideObject({-500, -300, 800, 600}, {10, 10, 20, 20}, 143, 271, work);
  EXPECT_EQ(off.Left, 0);
  EXPECT_EQ(off.Top, 0);
}

namespace {
// Runs plans over the real communication thread against the simulated controller. Context points
// at the Hardware member, so that list has to stay alive and in place as long as plans are made.
class LiveRun : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    ConnectAndStart();
    Hardware = Installation();
    Context.HasThread = true;
    Context.State = csRun;
    Context.Hardware = &Hardware;
    // Every GUID leads to the block at 1500, so the heating test can leave its object's GUID
    // empty.
    Context.TimeProgramBlock = [](const std::string&) { return 1500; };
  }
  // Get and Put reach straight into the controller's memory and do not pass through Thread, so
  // they add nothing to the exchanges a test counts.
  std::vector<uint8_t> Get(uint16_t address, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.Read(paR, address, n, out); });
    return out;
  }
  void Put(uint16_t address, const std::vector<uint8_t>& bytes) {
    Controller.WithMemory([&](TVcMemory& m) { m.Write(paR, address, bytes.data(), bytes.size()); });
  }
  // The bit writes (service 16) of the log, each datagram's frames as "address.bit=value".
  std::vector<std::vector<uint32_t>> BitDatagrams() {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& d : Controller.DatagramLog()) {
      std::vector<uint32_t> frames;
      // A frame becomes service * 100000 + address: service 16 at 1101 gives 1601101. Parameter
      // writes (service 12) are kept as well, and a datagram with neither is left out.
      for (const auto& f : d.Frames)
        if (f.Service == 16 || f.Service == 12) frames.push_back(f.Service * 100000 + f.Address);
      if (!frames.empty()) out.push_back(frames);
    }
    return out;
  }
  THardwareList Hardware;
  TLiveContext Context;
};
}  // namespace

TEST_F(LiveRun, ADigitalPointToggles) {
  Put(100, {0x08});
  TLiveObject o = Object(0, 3);
  // The state the object shows is set to agree with bit 3 of byte 100, before each of the two
  // clicks.
  o.State = 1;
  ASSERT_TRUE(RunLivePlan(*Thread, PlanObjectClick(o, Context)));
  EXPECT_EQ(Get(100, 1)[0] & 0x08, 0);
  o.State = 0;
  ASSERT_TRUE(RunLivePlan(*Thread, PlanObjectClick(o, Context)));
  EXPECT_EQ(Get(100, 1)[0] & 0x08, 0x08);
}

TEST_F(LiveRun, AnAnalogueOutputTogglesBetweenZeroAndAHundred) {
  for (auto [before, after] : {std::pair{0.0f, 100.0f}, std::pair{42.0f, 0.0f}}) {
    // Point 1 of the group at 200 starts at 204, as a real takes four bytes. Any value other than
    // 0, such as 42, is switched to 0 and not up to 100.
    Put(204, RealBytes(before));
    ASSERT_TRUE(RunLivePlan(*Thread, PlanObjectClick(Object(1, 1), Context)));
    EXPECT_EQ(RealAt(Get(204, 4)), after) << before;
  }
}

TEST_F(LiveRun, APulseIsOneThenZeroInTwoExchanges) {
  Controller.ClearDatagramLog();
  ASSERT_TRUE(RunLivePlan(*Thread, PlanObjectClick(Object(3, 0, otWebLight, 525), Context)));
  const auto sent = BitDatagrams();
  // The set and the reset travel in separate datagrams. The log helper keeps no bit values, so
  // that the pulse ended at zero is read from memory: 0x10 is bit 4 of byte 1101.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], std::vector<uint32_t>{1600000 + 1101});
  EXPECT_EQ(sent[1], std::vector<uint32_t>{1600000 + 1101});
  EXPECT_EQ(Get(1101, 1)[0] & 0x10, 0);
}

TEST_F(LiveRun, AMenuSendsItsParametersAndTheSetInOneDatagramAndTheResetInASecond) {
  Controller.ClearDatagramLog();
  // Command 8 of the dimmer is bit 0 of byte 1101, and its real parameter goes to 1130, 30 bytes
  // into the block.
  const TLivePlan plan = PlanBlockMenu(Object(3, 0), Context, 8, std::nullopt, 55.5f);
  ASSERT_EQ(plan.Action, TLiveAction::MenuRequests);
  ASSERT_TRUE(RunLivePlan(*Thread, plan));
  const auto sent = BitDatagrams();
  ASSERT_EQ(sent.size(), 2u);
  // The parameter stands before the command bit in the same datagram, so the value is there when
  // the bit is set.
  EXPECT_EQ(sent[0], (std::vector<uint32_t>{1200000 + 1130, 1600000 + 1101}));
  EXPECT_EQ(sent[1], std::vector<uint32_t>{1600000 + 1101});
  EXPECT_EQ(RealAt(Get(1130, 4)), 55.5f);
  EXPECT_EQ(Get(1101, 1)[0] & 0x01, 0);
  // A whole number instead of a real: the switch actuator takes 2500 at 1001 as four bytes, low
  // byte first. 2500 is 0x09C4, hence C4 09 00 00.
  const TLivePlan pulse = PlanBlockMenu(Object(2, 0), Context, 3, 2500);
  Controller.ClearDatagramLog();
  ASSERT_TRUE(RunLivePlan(*Thread, pulse));
  EXPECT_EQ(BitDatagrams()[0], (std::vector<uint32_t>{1200000 + 1001, 1600000 + 1000}));
  EXPECT_EQ(Get(1001, 4), (std::vector<uint8_t>{0xC4, 0x09, 0, 0}));
  EXPECT_EQ(PlanBlockMenu(Object(2, 0), Context, 5).Action, TLiveAction::None) << "no such switch command";
}

TEST_F(LiveRun, TheHeatingMenusAutomaticControlSetsBitSixAndLeavesIt) {
  TLiveObject o = Object(9, 9, otWebHeating);
  ASSERT_TRUE(RunLivePlan(*Thread, PlanHeatingMenu(o, Context, 6)));
  // Unlike the pulses above, this bit is not reset: bit 6 (0x40) is still set once the plan has
  // run.
  EXPECT_EQ(Get(1500, 1)[0] & 0x40, 0x40);
  o.ObjEnabled = false;
  EXPECT_EQ(PlanHeatingMenu(o, Context, 6).Action, TLiveAction::None);
}
