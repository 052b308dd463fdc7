// The push-button simulator against the virtual controller: its jobs run inside the thread's
// notices, as in the window, and the controller's memory shows what they wrote.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "online/Simulator.h"
#include "tests/link/CommThreadFixture.h"

namespace {
// Group 0 holds eight inputs at X16, the buttons, and group 1 the outputs at Y20, the LEDs. LED
// data is added just for the points listed, so a test can leave an LED without its point.
std::unique_ptr<THardware_Module> PushButtons(int typeCode, std::initializer_list<int> ledPoints) {
  auto m = ModuleWithGroup(typeCode, 9, 0, ikDI, 8, paX, 16);
  m->Groups[1] = std::make_unique<TZarizeni>(ikDO, 0);
  m->Groups[1]->Used = true;
  m->Groups[1]->Area = paY;
  m->Groups[1]->Address = 20;
  for (int k : ledPoints) Point(*m, 1, k).Data.Emplace<TDataDO>();
  return m;
}

// Connects the simulator to a live thread. Press and Release only queue work; Sim.Notice does the
// exchanges when the thread gives its notice, and the tests wait for notices before they look at
// the memory.
class SimulatorTest : public CommThreadTest {
 protected:
  void Start(const THardware_Module& module) {
    ConnectAndStart();
    // The simulation area's address comes from the connected controller, so Setup has to follow
    // the connection and precede the first notice.
    Map = Thread->Link.GetMemoryMap();
    ASSERT_NE(Map.SimulationBase, 0u);
    ASSERT_TRUE(Sim.Setup(&module, Map));
    MainWnd.SetHandler([this](const TMessage& m) {
      if (m.Msg == WM_COMM_NOTIFY) {
        Sim.Notice(Thread->Link);
        // Counted after the simulator's job, so a test that waits for the count knows the job of
        // that notice is over.
        ++Notices;
      }
      return intptr_t{0};
    });
    auto r = std::make_unique<TNotifyWindow>();
    r->Wnd = &MainWnd;
    r->Enabled = true;
    Sub = Thread->Subscribe(std::move(r));
    // Presses are held back until record 0 has been read, so each test starts from that point.
    ASSERT_TRUE(PumpUntil([&] { return Sim.RecordRead(); }));
  }
  bool Notice() {
    const int target = Notices + 1;
    return PumpUntil([&] { return Notices >= target; });
  }
  // Stops the notices before the base class takes down the thread that the handler uses.
  void TearDown() override {
    Sub.Reset();
    CommThreadTest::TearDown();
  }
  uint32_t S() const { return Map.SimulationBase; }
  // The byte at X16 where PushButtons puts the inputs; button n is bit n.
  uint8_t Input() {
    uint8_t v = 0;
    Controller.WithMemory([&](TVcMemory& mem) { v = mem.X[16]; });
    return v;
  }

  TSimulator Sim;
  TMemoryAreaMap Map;
  TSubscription Sub;
  int Notices = 0;
};
}  // namespace

// The module type fixes the number of buttons. Each refusal then breaks one condition: a type
// outside the three, no module, a group with address -1, and a map whose SimulationBase is 0.
TEST(Simulator, OnlyTheThreeWallUnitTypesWithAPlaceAndASimulationAreaAreSimulated) {
  TMemoryAreaMap map;
  map.SimulationBase = 0x1000;
  TSimulator s;
  for (auto [type, buttons] : {std::pair{3125, 2}, std::pair{3126, 4}, std::pair{3127, 8}}) {
    auto m = PushButtons(type, {0});
    EXPECT_TRUE(s.Setup(m.get(), map)) << type;
    EXPECT_EQ(s.Buttons(), buttons);
  }
  auto other = PushButtons(3128, {0});
  EXPECT_FALSE(s.Setup(other.get(), map));
  EXPECT_FALSE(s.Setup(nullptr, map));
  auto unplaced = PushButtons(3126, {0});
  unplaced->Groups[0]->Address = -1;
  EXPECT_FALSE(s.Setup(unplaced.get(), map));
  map.SimulationBase = 0;
  auto good = PushButtons(3126, {0});
  EXPECT_FALSE(s.Setup(good.get(), map)) << "no simulation area";
}

TEST_F(SimulatorTest, APressWritesRecordOneThenTheChangeWordThenSetsTheInputBit) {
  auto m = PushButtons(3126, {0, 1, 2, 3});
  Start(*m);
  Sim.Press(3);
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  // The area starts with the two-byte change word and records of 228 bytes follow, so record 1
  // begins at 2 + 228 = 230. Bytes 2 and 3 hold the button bits, high byte first: button 3 gives
  // 00 08.
  const auto record = Absolute(Controller, S() + 230, 228);
  EXPECT_EQ(record[2], 0x00);
  EXPECT_EQ(record[3], 0x08);
  // The record names the input by its absolute address, built from the map's data base, the start
  // of the X area and byte 16, and written high byte first.
  const uint32_t input = Map.DataBase + Map.XStart + 16;
  const std::vector<uint8_t> entry(record.begin() + 47, record.begin() + 53);
  EXPECT_EQ(entry, (std::vector<uint8_t>{0x03, uint8_t(input >> 24), uint8_t(input >> 16), uint8_t(input >> 8),
                                          uint8_t(input), 0xFF}));
  EXPECT_EQ(Absolute(Controller, S(), 2), (std::vector<uint8_t>{0x01, 0x00}));
  EXPECT_EQ(Input() & 0x08, 0x08);
  Sim.Release();
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  const auto released = Absolute(Controller, S() + 230, 4);
  EXPECT_EQ(released[2], 0);
  EXPECT_EQ(released[3], 0);
  EXPECT_EQ(Input() & 0x08, 0);
}

// Both calls come before a notice, so the simulator holds a press and a release at once. They must
// not cancel out: two bit writes go out, and the clear input bit proves that the release was the
// later one.
TEST_F(SimulatorTest, APressAndAReleaseOfOneCycleGoPressFirst) {
  auto m = PushButtons(3127, {0});
  Start(*m);
  Controller.ClearDatagramLog();
  Sim.Press(5);
  Sim.Release();
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  std::vector<uint8_t> bitValues;
  for (const auto& d : Controller.DatagramLog())
    for (const auto& f : d.Frames)
      if (f.Service == 16) bitValues.push_back(1);
  EXPECT_EQ(bitValues.size(), 2u);
  EXPECT_EQ(Input() & 0x20, 0) << "released last";
  EXPECT_EQ(Absolute(Controller, S() + 232, 2), (std::vector<uint8_t>{0, 0}));
}

// A release the controller never got would leave the button's input set for good.
TEST_F(SimulatorTest, AReleaseThatWasLostGoesAgainAtTheNextNotice) {
  auto m = PushButtons(3126, {0});
  Start(*m);
  Sim.Press(2);
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  ASSERT_EQ(Input() & 0x04, 0x04);
  // Every try of the next bit write is lost on its way, and nothing else.
  Controller.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 16; });
  Controller.InjectFault(TVcFault::LoseRequest, 4);
  Sim.Release();
  // Each lost try waits out the link's second before the next: four of them, on a loaded machine,
  // take longer than the fixture's usual wait.
  constexpr uint32_t kLostTriesMs = 30000;
  // Shows the state in between: the button is no longer held, yet the release still waits because
  // its write failed.
  ASSERT_TRUE(PumpUntil([&] { return Sim.ReleasePending() && !Sim.Held(); }, kLostTriesMs));
  const int target = Notices + 2;
  ASSERT_TRUE(PumpUntil([&] { return Notices >= target; }, kLostTriesMs));
  EXPECT_EQ(Input() & 0x04, 0) << "the input is released";
  EXPECT_FALSE(Sim.ReleasePending());
}

TEST_F(SimulatorTest, OnlyLedsWhosePointExistsLight) {
  auto m = PushButtons(3126, {0, 1});
  Start(*m);
  // Lights four outputs while points exist for just 0 and 1, so 0x0F has to be masked down to
  // 0x03.
  Controller.WithMemory([](TVcMemory& mem) { mem.Y[20] = 0x0F; });
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  EXPECT_EQ(Sim.Leds(), 0x03);
}

TEST_F(SimulatorTest, ClosingWithAButtonHeldReleasesItAndTheThreadZeroesTheRecords) {
  auto m = PushButtons(3125, {0});
  Start(*m);
  Controller.WithMemory([&](TVcMemory& mem) {
    const uint8_t marks[2] = {0x55, 0x55};
    // Marks bytes 2 and 3 of each of the eight records; record i starts at S() + 2 + 228 * i.
    // Marks that survive would show a record the clearing missed.
    for (int i = 0; i < 8; ++i) mem.WriteAbsolute(S() + 4 + 228 * i, marks, 2);
  });
  Sim.Press(1);
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  ASSERT_EQ(Input() & 0x02, 0x02);
  // With the subscription gone no further notice will do the release, so Close has to send it
  // itself through the thread.
  Sub.Reset();
  Sim.Close(Thread.get());
  EXPECT_EQ(Input() & 0x02, 0) << "no input left set";
  // The request to clear stays set until the thread has carried it out, so the records are read
  // after it drops.
  ASSERT_TRUE(PumpUntil([&] { return !Thread->ResetSimulation(); }));
  EXPECT_EQ(Absolute(Controller, S(), 2), (std::vector<uint8_t>{0, 0}));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Absolute(Controller, S() + 4 + 228 * i, 2), (std::vector<uint8_t>{0, 0})) << i;
}

TEST_F(SimulatorTest, TheCheckModeIsRestoredAfterARefusedWrite) {
  auto m = PushButtons(3126, {0});
  Start(*m);
  const uint8_t before = Thread->Link.GetWriteCheck();
  // Every memory write comes back damaged, whatever the polls beside it take.
  Controller.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 3; });
  // The count is far beyond what the test can use, so no retry gets through intact.
  Controller.InjectFault(TVcFault::CorruptCheck, 1 << 30);
  Controller.ClearDatagramLog();
  Sim.Press(0);
  ASSERT_TRUE(Notice());
  ASSERT_TRUE(Notice());
  EXPECT_EQ(Thread->Link.GetWriteCheck(), before);
  // Without this count the test would also pass if the press had written nothing and so had never
  // changed the check mode.
  std::size_t writes = 0;
  for (const auto& d : Controller.DatagramLog())
    for (const auto& f : d.Frames) writes += f.Service == 3;
  EXPECT_GT(writes, 0u) << "the write was tried";
}

// Needs no controller: without a notice record 0 stays unread. The press is already entered in the
// record, button 2 as 0x04, but remains pending. Type 3126 has buttons 0 to 3, so 9 is ignored.
TEST(Simulator, PressesWaitForRecordZero) {
  TMemoryAreaMap map;
  map.SimulationBase = 0x1000;
  auto m = PushButtons(3126, {0});
  TSimulator s;
  ASSERT_TRUE(s.Setup(m.get(), map));
  s.Press(2);
  EXPECT_TRUE(s.PressPending());
  EXPECT_FALSE(s.RecordRead());
  EXPECT_EQ(s.Record()[3], 0x04);
  s.Press(9);  // no such button
  EXPECT_EQ(s.Record()[3], 0x04);
}
