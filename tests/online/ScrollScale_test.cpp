// The slider's scale: ranges, the mirrored position, what a move composes, and the sends against
// the virtual controller, whose datagram log shows what went out.
#include <gtest/gtest.h>

#include <cmath>

#include "OnlineFixture.h"
#include "link/CommAccess.h"
#include "model/FBType.h"
#include "online/ScrollScale.h"
#include "tests/link/CommThreadFixture.h"

namespace {
// One point to build and what the scale must make of it. Value is in the point's own unit, while
// Min, Max and Position are whole slider steps.
struct RangeCase {
  const char* What;
  int TypeCode;
  int Kind;
  int InputType;  // -1: no analogue-input record
  int FBType;
  float Value;
  int Min, Max, Position, Frequency;
};

// Builds a module whose group 0 holds four-byte reals in paR from 600, so point 1 lies at 600 + 1
// * 4 = 604. A case with a block type gets its block at 900; without one the block address is -1.
// The analogue-input data is added only when InputType is not negative, because output and
// thermometer cases have none.
std::unique_ptr<THardware_Module> Build(const RangeCase& c) {
  auto m = ModuleWithGroup(c.TypeCode, 7, 0, c.Kind, 4, paR, 600);
  TIOZarizeni& p = Point(*m, 0, 1);
  p.FBType = c.FBType;
  p.FBAddress = c.FBType != 0 ? 900 : -1;
  if (c.InputType >= 0) p.Data.Emplace<TDataAI>().InputType = static_cast<uint8_t>(c.InputType);
  return m;
}
}  // namespace

TEST(ScrollScale, RangesAndTheMirroredPositionOfEachKindOfPoint) {
  const RangeCase cases[] = {
      {"analogue output 42.5", 3128, ikAO, -1, 0, 42.5f, 0, 1000, 575, 10},
      {"thermometer at 60", 3128, ikTHERM, -1, 0, 60.0f, -400, 1000, 0, 50},
      {"thermometer at 100", 3128, ikTHERM, -1, 0, 100.0f, -400, 1000, -400, 50},
      {"thermometer at -40", 3128, ikTHERM, -1, 0, -40.0f, -400, 1000, 1000, 50},
      {"thermometer block", 3128, ikAI, 64, fbTHM, 20.0f, -400, 1000, 400, 50},
      {"input type 33", 3128, ikAI, 33, 0, 21.5f, -400, 1000, 385, 50},
      {"input type 65", 3128, ikAI, 65, 0, 12.0f, 40, 200, 120, 500},
      {"input type 131 at 5 V", 3128, ikAI, 131, 0, 5000.0f, 0, 100, 50, 10},
      {"input type 132", 3128, ikAI2, 132, 0, 1200.0f, 0, 50, 38, 1},
      {"unknown input type", 3128, ikAI, 99, 0, 0.0f, -30, 30, 0, 50},
      {"ppm module 3312", 3312, ikAI, 64, 0, 1200.0f, 0, 5000, 3800, 50},
      {"ppm module 3315", 3315, ikAI, 64, 0, 0.0f, 0, 65535, 65535, 50},
  };
  for (const RangeCase& c : cases) {
    auto m = Build(c);
    TScrollScale s(m.get(), m->Groups[0].get(), 1);
    ASSERT_TRUE(s.Settable()) << c.What;
    s.Place(c.Value);
    EXPECT_EQ(s.Min(), c.Min) << c.What;
    EXPECT_EQ(s.Max(), c.Max) << c.What;
    EXPECT_EQ(s.Position(), c.Position) << c.What;
    EXPECT_EQ(s.Frequency(), c.Frequency) << c.What;
    // Placing also records the position as the tag, which is what later keeps a move to the same
    // spot from composing a write.
    EXPECT_EQ(s.Tag(), c.Position) << c.What;
    // Reading the value back from the position must undo the mirroring and the step size together.
    EXPECT_FLOAT_EQ(s.ValueAt(s.Position()), c.Value) << c.What;
  }
}

TEST(ScrollScale, TheThermometersPositionsMeanTheirValues) {
  auto m = Build({"", 3128, ikTHERM, -1, 0, 0, 0, 0, 0, 0});
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  s.Place(20);
  EXPECT_FLOAT_EQ(s.ValueAt(-400), 100.0f);
  EXPECT_FLOAT_EQ(s.ValueAt(1000), -40.0f);
  EXPECT_FLOAT_EQ(s.ValueAt(0), 60.0f);
}

// The point holds thousandths of the volts shown, so 5000 is labelled 5.0000 V. Moving to 25
// mirrors to 0 + 100 - 25 = 75 steps of 100, giving a write of 7500 and a label of 7.5000 V. A
// scale that differed between label and write would show up here.
TEST(ScrollScale, InputsInVoltsKeepOneScaleForPositionLabelsAndTheWrittenValue) {
  auto m = Build({"", 3128, ikAI, 131, 0, 0, 0, 0, 0, 0});
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  s.Place(5000.0f);
  EXPECT_EQ(s.Labels().Actual, "5.0000 V");
  EXPECT_EQ(s.Labels().Max, "10.0000 V");
  EXPECT_EQ(s.Labels().Min, "0.0000 V");
  ASSERT_TRUE(s.Change(25));
  EXPECT_FLOAT_EQ(s.PendingWrite()->Value, 7500.0f);
  EXPECT_EQ(s.Labels().Actual, "7.5000 V");
}

// Change declines while an earlier value still waits to be sent, so dragging yields one write per
// cycle. MouseUp replaces the waiting value instead, because the place where the user lets go has
// to win: 1000 - 400 = 600 tenths, or 60.0. The tag then stands at 400, so a second MouseUp there
// composes nothing.
TEST(ScrollScale, AMoveComposesOnceUntilSentAndTheMouseUpTakesTheLastPosition) {
  auto m = Build({"", 3128, ikAO, -1, 0, 0, 0, 0, 0, 0});
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  s.Place(42.5f);
  EXPECT_FALSE(s.Change(575)) << "the placed position composes nothing";
  ASSERT_TRUE(s.Change(500));
  EXPECT_EQ(s.Labels().Actual, "50.0%");
  EXPECT_EQ(s.PendingWrite()->Address, 604);
  EXPECT_EQ(s.PendingWrite()->Area, paR);
  EXPECT_FALSE(s.PendingWrite()->PulseBit);
  EXPECT_FALSE(s.Change(450)) << "one value per cycle";
  EXPECT_FLOAT_EQ(s.PendingWrite()->Value, 50.0f);
  ASSERT_TRUE(s.MouseUp(400));
  EXPECT_FLOAT_EQ(s.PendingWrite()->Value, 60.0f);
  EXPECT_EQ(s.Tag(), 400);
  EXPECT_FALSE(s.MouseUp(400)) << "back to the composed position";
}

// Covers a block type that cannot be set, a scale with no module at all, and a group whose address
// is -1. Without a module, Place must leave the design-time maximum and position as they are
// rather than compute from missing data.
TEST(ScrollScale, PointsItCannotSetComposeNothing) {
  auto sa = Build({"", 3128, ikDO, -1, fbSA, 0, 0, 0, 0, 0});
  TScrollScale switched(sa.get(), sa->Groups[0].get(), 1);
  EXPECT_FALSE(switched.Settable());
  EXPECT_FALSE(switched.Change(10));
  TScrollScale none(nullptr, nullptr, 0);
  EXPECT_FALSE(none.Settable());
  none.Place(5);
  EXPECT_EQ(none.Max(), TScrollScale::DesignMax);
  EXPECT_EQ(none.Position(), TScrollScale::DesignPosition);
  auto unplaced = Build({"", 3128, ikAO, -1, 0, 0, 0, 0, 0, 0});
  unplaced->Groups[0]->Address = -1;
  EXPECT_FALSE(TScrollScale(unplaced.get(), unplaced->Groups[0].get(), 1).Settable())
      << "a group without its place in the controller";
}

namespace {
// Runs the scale against a live thread and controller. A move only composes a value; the notice
// handler later sends it, and the tests wait on the two counters to know when that has happened.
class ScrollSend : public CommThreadTest {
 protected:
  void Put(uint8_t area, uint16_t address, const std::vector<uint8_t>& bytes) {
    Controller.WithMemory([&](TVcMemory& mem) { mem.Write(area, address, bytes.data(), bytes.size()); });
  }
  std::vector<uint8_t> Get(uint8_t area, uint16_t address, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& mem) { mem.Read(area, address, n, out); });
    return out;
  }
  // The slider's notices: each one sends what the scale composed, as the window does.
  void SubscribeSender(TScrollScale& scale) {
    // The handler sends without asking for access, since it runs inside the thread's notice; a
    // test that calls Send directly takes a TCommAccess first. Comparing WParam with the
    // subscription's record keeps notices meant for other subscribers out of the counts.
    MainWnd.SetHandler([this, &scale](const TMessage& m) {
      if (m.Msg == WM_COMM_NOTIFY && reinterpret_cast<TNotifyWindow*>(m.WParam) == Sub.Record()) {
        ++Notices;
        if (scale.Send(Thread->Link) != TScrollSent::Nothing) ++Sends;
      }
      return intptr_t{0};
    });
    auto r = std::make_unique<TNotifyWindow>();
    r->Wnd = &MainWnd;
    r->Enabled = true;
    Sub = Thread->Subscribe(std::move(r));
  }
  // Waits for one more send than so far. A failed send counts too, so true means that a write was
  // tried, not that the controller took it.
  bool SendNow() {
    const int target = Sends + 1;
    return PumpUntil([&] { return Sends >= target; });
  }
  // The handler refers to a scale that was local to the test body and is gone by now, so the
  // subscription is dropped before the base class tears down the rest.
  void TearDown() override {
    Sub.Reset();
    CommThreadTest::TearDown();
  }
  TSubscription Sub;
  int Notices = 0;
  int Sends = 0;

  // Keeps the datagrams that open with service 12 or 16, the value and bit writes of the scale,
  // and leaves the thread's own polling out. A datagram without frames is skipped before its first
  // frame is looked at.
  std::vector<TVcLoggedDatagram> Sent() {
    std::vector<TVcLoggedDatagram> out;
    for (const auto& d : Controller.DatagramLog())
      if (!d.Frames.empty() && (d.Frames[0].Service == 12 || d.Frames[0].Service == 16)) out.push_back(d);
    return out;
  }
};
}  // namespace

TEST_F(ScrollSend, AnAnalogueOutputReadsItsValueAndWritesTheRealOfTheMove) {
  ConnectAndStart();
  auto m = Build({"", 3128, ikAO, -1, 0, 0, 0, 0, 0, 0});
  Put(paR, 604, RealBytes(42.5f));
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  // The position comes from the controller's 42.5 and not from the 0.0 passed in, which would have
  // given 1000.
  ASSERT_TRUE(s.ReadAndPlace(*Thread, 0.0f));
  EXPECT_EQ(s.Position(), 575);
  SubscribeSender(s);
  Controller.ClearDatagramLog();
  ASSERT_TRUE(s.Change(500));
  ASSERT_TRUE(SendNow());
  // 50.0 is 0x42480000 as a real, stored low byte first.
  EXPECT_EQ(Get(paR, 604, 4), (std::vector<uint8_t>{0x00, 0x00, 0x48, 0x42}));
  ASSERT_TRUE(PumpUntil([&] { return Notices >= 3; }));
  EXPECT_EQ(Sent().size(), 1u) << "nothing composed, nothing sent";
}

// The block at 900 supplies the limits as reals at offsets 2 and 6: 10.0 and 90.0 become 100 and
// 900 steps. Moving to 700 mirrors to 100 + 900 - 700 = 300, so 30.0 is written at offset 30. The
// first exchange carries the level together with bit 0 of byte 901, and a second one clears that
// bit, which makes a pulse.
TEST_F(ScrollSend, ADimmerTakesItsLimitsAndPulsesItsBitAroundTheLevel) {
  ConnectAndStart();
  auto m = Build({"", 3128, ikAO, -1, fbDMR, 0, 0, 0, 0, 0});
  Put(paR, 902, RealBytes(10.0f));
  Put(paR, 906, RealBytes(90.0f));
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  ASSERT_TRUE(s.ReadAndPlace(*Thread, 50.0f));
  EXPECT_EQ(s.Min(), 100);
  EXPECT_EQ(s.Max(), 900);
  SubscribeSender(s);
  Controller.ClearDatagramLog();
  ASSERT_TRUE(s.Change(700));
  ASSERT_TRUE(SendNow());
  EXPECT_FLOAT_EQ(RealAt(Get(paR, 930, 4)), 30.0f);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_EQ(sent[0].Frames.size(), 3u);  // the writes and the datagram's tag
  EXPECT_EQ(sent[0].Frames[0].Service, 12);
  EXPECT_EQ(sent[0].Frames[0].Address, 930u);
  EXPECT_EQ(sent[0].Frames[1].Service, 16);
  EXPECT_EQ(sent[0].Frames[1].Address, 901u);
  EXPECT_EQ(sent[0].Frames[2].Area, paS);
  ASSERT_EQ(sent[1].Frames.size(), 2u);
  EXPECT_EQ(sent[1].Frames[0].Service, 16);
  EXPECT_EQ(sent[1].Frames[1].Area, paS);
  EXPECT_EQ(Get(paR, 901, 1)[0] & 1, 0) << "cleared in the second exchange";
}

// These need a check of their own: a comparison with NaN is false whichever way it is asked, and
// infinity passes a plain test that the minimum lies below the maximum.
TEST_F(ScrollSend, DimmerLimitsThatAreNoNumbersRefuseTheSetUp) {
  ConnectAndStart();
  auto m = Build({"", 3128, ikAO, -1, fbDMR, 0, 0, 0, 0, 0});
  for (float bad : {std::nanf(""), INFINITY}) {
    Put(paR, 902, RealBytes(0.0f));
    Put(paR, 906, RealBytes(bad));
    TScrollScale s(m.get(), m->Groups[0].get(), 1);
    EXPECT_FALSE(s.ReadAndPlace(*Thread, 0.0f)) << bad;
  }
}

TEST_F(ScrollSend, DimmerLimitsThatGiveNoRangeRefuseTheSetUpAndAreTold) {
  ConnectAndStart();
  auto m = Build({"", 3128, ikAO, -1, fbDMR, 0, 0, 0, 0, 0});
  // The last pair is in order as floats but still useless: in tenths both 50.0 and 50.04 come to
  // 500, leaving a slider of no length.
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {90.0f, 10.0f}, {50.0f, 50.04f}};
  for (auto [lo, hi] : cases) {
    Put(paR, 902, RealBytes(lo));
    Put(paR, 906, RealBytes(hi));
    TScrollScale s(m.get(), m->Groups[0].get(), 1);
    EXPECT_FALSE(s.ReadAndPlace(*Thread, 0.0f)) << lo << " " << hi;
    ASSERT_TRUE(s.BadRange().has_value()) << lo << " " << hi;
    // The refused limits are kept as they were read, before any scaling, so the user can be told
    // the controller's own numbers.
    EXPECT_FLOAT_EQ(s.BadRange()->Min, lo);
    EXPECT_FLOAT_EQ(s.BadRange()->Max, hi);
  }
}

TEST_F(ScrollSend, AWriteTheControllerRefusesIsToldAsFailed) {
  ConnectAndStart();
  auto m = Build({"", 3128, ikAO, -1, 0, 0, 0, 0, 0, 0});
  Put(paR, 604, RealBytes(42.5f));
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  ASSERT_TRUE(s.ReadAndPlace(*Thread, 0.0f));
  // Makes the controller turn down each value write, while the other services go on as before.
  Controller.SetHandler(12, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  ASSERT_TRUE(s.Change(500));
  {
    TCommAccess access(*Thread);
    ASSERT_TRUE(access.Granted());
    EXPECT_EQ(s.Send(Thread->Link), TScrollSent::Failed);
    // The refused value is dropped and not kept for another try, so a second Send finds nothing to
    // do.
    EXPECT_EQ(s.Send(Thread->Link), TScrollSent::Nothing);
  }
  EXPECT_FLOAT_EQ(RealAt(Get(paR, 604, 4)), 42.5f);
}

TEST_F(ScrollSend, AWriteWhoseRequestWasLostIsNeverToldAsWritten) {
  ConnectAndStart();
  auto m = Build({"", 3128, ikAO, -1, 0, 0, 0, 0, 0, 0});
  Put(paR, 604, RealBytes(42.5f));
  TScrollScale s(m.get(), m->Groups[0].get(), 1);
  ASSERT_TRUE(s.ReadAndPlace(*Thread, 0.0f));
  // The first write's acknowledgement comes twice; the second write is lost on its way, and the copy
  // comes in the place of its acknowledgement.
  Controller.FaultsOnlyFor([](const TVcRequest& r) { return r.Service == 12; });
  Controller.InjectFault(TVcFault::DuplicateReply, 1);
  Controller.InjectFault(TVcFault::LoseRequest, 1, 1);
  TCommAccess access(*Thread);
  ASSERT_TRUE(access.Granted());
  ASSERT_TRUE(s.Change(500));
  ASSERT_EQ(s.Send(Thread->Link), TScrollSent::Written);
  // The moves compose different values, 50.0 for 500 and 70.0 for 300, so a second write that did
  // arrive would change this real.
  const float first = RealAt(Get(paR, 604, 4));
  ASSERT_TRUE(s.Change(300));
  const TScrollSent second = s.Send(Thread->Link);
  EXPECT_EQ(RealAt(Get(paR, 604, 4)), first) << "the second write never reached the controller";
  EXPECT_EQ(second, TScrollSent::Failed);
}
