// The keypad text write step by step against the virtual controller's bus master, its waits
// recorded instead of waited.
#include "online/KeypadTextWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingScheduler.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcBusMaster.h"
#include "tools/virtual-controller/VcBusUnits.h"

namespace {
constexpr uint16_t kKeypad = 0x0105;
// Master 1, line 1: the master answers at nibbles 3 and 1.
const TKeypadTarget kTarget{kKeypad, 1, 1};

// Each 32-byte slot is filled with one letter: A for slot 0, Q for slot 42 and X for slot 127. The
// letters repeat after 26 slots, but 127 differs from 43, so a last block taken from the slot
// after 42 would show.
TKeypadTextImage NumberedImage() {
  TKeypadTextImage image;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>('A' + (i / 32) % 26);
  return image;
}

// Runs the writer against a simulated bus master behind the simulated controller. Commands records
// the command words that reach the controller, and Scheduler records waits instead of spending
// them.
class KeypadTextWriterTest : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    RecordCommands(Controller, Commands);
    Bus.Install(Controller);
    ConnectAndStart();
    // Drops the words sent while connecting, so that the first one left belongs to the writer.
    Commands.Clear();
  }
  void TearDown() override {
    CommThreadTest::TearDown();
    // Bus is a member of this class and is destroyed before the base class's members, so the
    // controller must not keep a handler that leads into it.
    Controller.SetBusUnitHandler({});
  }
  void Master(TVcBusMasterScript script) { Bus.Emplace<TVcBusMaster>(3, 1, script); }
  template <typename F>
  void WithMaster(F fn) {
    // Fails when no bus master sits at these nibbles. The assertion leaves only this helper; the
    // test goes on after it.
    ASSERT_TRUE(Bus.With<TVcBusMaster>(3, 1, [&](TVcBusMaster& m) { fn(m); }));
  }
  // Runs the write to its end; the recorded waits without the zero ones between exchanges.
  TStepResult Run(int cancelAfterSteps = -1) {
    TStepRunner runner(Scheduler);
    TStepResult result;
    bool ended = false;
    EXPECT_TRUE(runner.Start(std::make_unique<TKeypadTextWriter>(*Thread, kTarget, Image),
                             [&](const TStepResult& r) {
                               result = r;
                               ended = true;
                             }));
    // A negative count means no cancel. Otherwise that many steps run first and the cancel lands
    // between two steps.
    if (cancelAfterSteps >= 0) {
      Scheduler.RunAll(cancelAfterSteps);
      runner.Cancel();
    }
    // After a cancel this still has work to do: it runs the closing steps, and the result arrives
    // only when they are through.
    Scheduler.RunAll();
    EXPECT_TRUE(ended);
    return result;
  }
  std::vector<int> Waits() const {
    std::vector<int> w;
    std::copy_if(Scheduler.Waits.begin(), Scheduler.Waits.end(), std::back_inserter(w), [](int ms) { return ms != 0; });
    return w;
  }
  // The controller is back in RUN and nobody holds the link.
  void ExpectClosed() {
    // The order counts: 0x0001 first, and at the end 0x0001 followed by 0x00A9. Tests that call
    // this in a loop clear Commands before each run, or the first word would be that of an earlier
    // one.
    auto words = Commands.Values();
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words.front(), 0x0001);
    EXPECT_EQ(words[words.size() - 2], 0x0001);
    EXPECT_EQ(words.back(), 0x00A9);
    bool opened = false;
    ASSERT_TRUE(Thread->StartCommunicate(opened));
    EXPECT_TRUE(opened);
    // Gives the link back, since the next run in a loop has to open it again.
    Thread->FinishCommunicate(opened);
  }

  TVcBusUnits Bus;
  Recorded<uint16_t> Commands;
  TRecordingScheduler Scheduler;
  TKeypadTextImage Image = NumberedImage();
};
}  // namespace

TEST(KeypadTextWriterAddress, MastersAndLinesGiveTheNibbles) {
  struct {
    uint8_t Master, Line;
    TBusMasterNibbles Nibbles;
  } cases[] = {{1, 1, {3, 1}}, {1, 0, {3, 0}}, {2, 0, {3, 2}}, {2, 1, {3, 3}},
               {0, 0, {0, 2}}, {0, 1, {0, 3}}, {3, 1, {0, 3}}, {4, 0, {0, 2}}};
  for (const auto& c : cases) EXPECT_EQ(KeypadBusMasterNibbles(c.Master, c.Line), c.Nibbles) << int(c.Master);
  // Offsets are slot times 32. Entry 42 is slot 42 at 1344, while entry 43 jumps to slot 127 at
  // 4064.
  auto offsets = KeypadTextBlockOffsets();
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[42], 1344);
  EXPECT_EQ(offsets[43], 4064);
}

TEST_F(KeypadTextWriterTest, WritesSlotsZeroToFortyTwoAndTheLastWithTheRecordedWaits) {
  TVcBusMasterScript script;
  script.BusyPolls = 1;
  Master(script);
  TStepResult result = Run();
  EXPECT_TRUE(result.Succeeded()) << result.Outcome.Failure().LogText();

  // Only the first block starts with the long wait of 600. The 43 others take 60 twice, and with
  // the five at the end this makes 93 waits.
  std::vector<int> expected = {600, 60};  // the first block: busy once, then free
  for (int block = 1; block < 44; ++block) expected.insert(expected.end(), {60, 60});
  expected.insert(expected.end(), {60, 5000, 5000, 1000, 500});
  EXPECT_EQ(Waits(), expected);
  WithMaster([&](TVcBusMaster& m) {
    auto offsets = KeypadTextBlockOffsets();
    EXPECT_EQ(m.WrittenOffsets(), std::vector<uint16_t>(offsets.begin(), offsets.end()));
    // The image has 128 slots of 32 bytes. Slots 43 to 126 are not sent and must still hold the
    // 0xFF they had before the run.
    TVcBusMaster::TImage held = m.Image(kKeypad, 5);
    for (int slot = 0; slot < 128; ++slot) {
      const bool sent = slot <= 42 || slot == 127;
      for (int i = 0; i < 32; ++i)
        ASSERT_EQ(held[slot * 32 + i], sent ? Image[slot * 32 + i] : 0xFF) << slot;
    }
    EXPECT_EQ(m.ClosingWrites(), (std::vector<std::pair<uint16_t, uint8_t>>{{kKeypad, 1}}));
    EXPECT_EQ(m.Commands(), std::vector<uint32_t>{0x80010000});
  });
  // Nothing went to another master.
  EXPECT_EQ(Commands.Values(), (std::vector<uint16_t>{0x0001, 0x0001, 0x00A9}));
  ExpectClosed();
}

// A reply that lacks the status byte uses up one of the 20 polls. After 19 such replies the last
// poll still succeeds; after 20 the run fails, and the kind of bad reply makes no difference.
TEST_F(KeypadTextWriterTest, StatusRepliesWithoutTheStatusByteCountAsBusy) {
  struct {
    TVcStatusFault Fault;
    int Count;
    bool Succeeds;
    int PollsOfFirstBlock;
  } cases[] = {{TVcStatusFault::NoData, 19, true, 20},
               {TVcStatusFault::NoData, 20, false, 20},
               {TVcStatusFault::Acknowledge, 20, false, 20},
               {TVcStatusFault::ShortReply, 3, true, 4}};
  for (const auto& c : cases) {
    TVcBusMasterScript script;
    script.StatusFault = c.Fault;
    script.StatusFaultCount = c.Count;
    Master(script);
    Commands.Clear();
    TStepResult result = Run();
    EXPECT_EQ(result.Succeeded(), c.Succeeds) << c.Count;
    if (!c.Succeeds) {
      EXPECT_EQ(result.Outcome.Failure().Key, TKeypadTextWriter::FailedKey);
    }
    WithMaster([&](TVcBusMaster& m) {
      // On success the other 43 blocks take one poll each and one more follows, so 20 polls for
      // the first block make 64 in all. On failure the run never left the first block and every
      // poll belongs to it.
      const int firstBlockPolls = c.Succeeds ? m.StatusPolls() - 43 - 1 : m.StatusPolls();
      EXPECT_EQ(firstBlockPolls, c.PollsOfFirstBlock) << c.Count;
      EXPECT_EQ(m.WrittenOffsets().size(), c.Succeeds ? 44u : 1u);
    });
    ExpectClosed();
  }
}

TEST_F(KeypadTextWriterTest, ABusMasterBusyThroughTwentyPollsFailsTheRunAfterTheTwentieth) {
  TVcBusMasterScript script;
  // -1 keeps the master busy for good.
  script.BusyPolls = -1;
  Master(script);
  TStepResult result = Run();
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, TKeypadTextWriter::FailedKey);
  WithMaster([](TVcBusMaster& m) {
    EXPECT_EQ(m.StatusPolls(), 20);
    EXPECT_EQ(m.WrittenOffsets().size(), 1u);
    EXPECT_TRUE(m.Commands().empty());
  });
  // Twenty polls have 19 waits of 60 between them after the first 600. The 500 at the end belongs
  // to the closing part, which also follows a failure.
  std::vector<int> expected = {600};
  expected.insert(expected.end(), 19, 60);
  expected.push_back(500);
  EXPECT_EQ(Waits(), expected);
  ExpectClosed();
}

// The two failures carry different texts. An unacknowledged block stops the writing there, while
// an unacknowledged final command comes after all 44 blocks and is reported as not confirmed.
TEST_F(KeypadTextWriterTest, AnUnacknowledgedBlockOrFinalCommandIsAFailure) {
  struct {
    int NoAckAtBlock;
    bool NoAckForCommands;
    const char* Message;
    std::size_t Blocks;
  } cases[] = {{5, false, TKeypadTextWriter::FailedKey, 5},
               {-1, true, TKeypadTextWriter::NotConfirmedKey, 44}};
  for (const auto& c : cases) {
    TVcBusMasterScript script;
    script.NoAckAtBlock = c.NoAckAtBlock;
    script.NoAckForCommands = c.NoAckForCommands;
    Master(script);
    Commands.Clear();
    TStepResult result = Run();
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.Outcome.Failure().Key, c.Message);
    WithMaster([&](TVcBusMaster& m) { EXPECT_EQ(m.WrittenOffsets().size(), c.Blocks); });
    ExpectClosed();
  }
}

// Ten steps are too few for all blocks. The final command must not be sent for a half-written
// text, but the controller still has to be put back into RUN.
TEST_F(KeypadTextWriterTest, CancelMidRunGoesThroughTheClosingPart) {
  Master({});
  TStepResult result = Run(10);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_TRUE(result.Cancelled);
  WithMaster([](TVcBusMaster& m) {
    EXPECT_LT(m.WrittenOffsets().size(), 44u);
    EXPECT_TRUE(m.Commands().empty());
  });
  ExpectClosed();
}

TEST_F(KeypadTextWriterTest, ASecondRunIsRefusedWhileOneIsOn) {
  Master({});
  TStepRunner runner(Scheduler);
  auto start = [&] {
    return runner.Start(std::make_unique<TKeypadTextWriter>(*Thread, kTarget, Image), [](const TStepResult&) {});
  };
  EXPECT_TRUE(start());
  // Refused by the runner itself, before the second writer takes a step; the 44 blocks counted
  // below are those of one run.
  EXPECT_FALSE(start());
  Scheduler.RunAll();
  EXPECT_FALSE(runner.Running());
  WithMaster([](TVcBusMaster& m) { EXPECT_EQ(m.WrittenOffsets().size(), 44u); });
}

TEST_F(KeypadTextWriterTest, ALinkLostMidWriteEndsInOneFailureWithTheLinkGivenBack) {
  Master({});
  // The controller falls silent a few exchanges into the blocks and stays so.
  Controller.InjectFault(TVcFault::DropReply, 1000000, 6);
  TStepResult result = Run();
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, TKeypadTextWriter::FailedKey);
  EXPECT_NE(result.Outcome.Failure().Detail.find("did not answer"), std::string::npos)
      << "the link's reason after the message: " << result.Outcome.Failure().Detail;
  WithMaster([](TVcBusMaster& m) {
    EXPECT_LT(m.WrittenOffsets().size(), 44u);
    EXPECT_TRUE(m.Commands().empty());
  });
  // The link can be tried only once the controller answers again. ExpectClosed is not used,
  // because the closing words could not get through to a silent controller.
  Controller.ClearFaults();
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  EXPECT_TRUE(opened);
  Thread->FinishCommunicate(opened);
}
