// Firmware loading step by step against the virtual controller's simulated bus, the waits recorded.
#include "online/FirmwareFlash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "RecordingScheduler.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcBusUnits.h"
#include "tools/virtual-controller/VcFlashChannel.h"

namespace {

constexpr uint8_t kLine = 0;
constexpr uint8_t kChannel = 3;  // master 0 at address 2, the unit on its second line
constexpr uint16_t kBus = 5;

// Answers the flash's questions from a queue and keeps the texts for the checks. Once the queue is
// empty the answer is no, so a question the test did not expect cannot let a write go on.
struct TAnswers : TFlashQuestions {
  std::deque<bool> Replies;
  std::vector<std::string> Asked, Refused;
  bool Confirm(const std::string& text) override {
    Asked.push_back(text);
    if (Replies.empty()) return false;
    const bool yes = Replies.front();
    Replies.pop_front();
    return yes;
  }
  void Refuse(const std::string& text) override { Refused.push_back(text); }
};

std::string Image(std::size_t n) {
  std::string image;
  // The step 13 is odd, so the pattern repeats only after 256 bytes, and a block of 32 or 200
  // bytes written to the wrong place shows in the comparison.
  for (std::size_t i = 0; i < n; ++i) image.push_back(static_cast<char>(i * 13 + 7));
  return image;
}

TFirmwarePackage Package(std::string image, uint32_t start = 0) {
  TFirmwarePackage p;
  p.Name = "RWB-RELE";
  p.Version = "2.04";
  p.StartOffset = start;
  p.Image = std::move(image);
  return p;
}

// Puts the simulated bus behind the controller and records the command words it receives. The
// tests call ConnectAndStart themselves, so that a channel can be set up first. Flash runs one
// whole operation, and UnitState and EndsInRun then look at what it left behind.
class FirmwareFlashTest : public CommThreadTest {
 protected:
  TVcBusUnits Bus;
  Recorded<uint16_t> Commands;
  TRecordingScheduler Scheduler;
  TAnswers Answers;
  std::vector<TStepResult> Results;
  TFirmwareFlash* Running = nullptr;

  void SetUp() override {
    CommThreadTest::SetUp();
    Bus.Install(Controller);
    RecordCommands(Controller, Commands);
  }
  // A fresh channel at the address, set up under the bus's lock.
  void Channel(const std::function<void(TVcFlashChannel&)>& setup = {}, uint8_t line = kLine,
               uint8_t address = kChannel) {
    Bus.Emplace<TVcFlashChannel>(line, address);
    if (setup) Bus.With<TVcFlashChannel>(line, address, setup);
  }
  // The leading false marks a unit. The master runs pass true instead, with bus and type 0.
  TFlashTarget Unit(int32_t type) { return {false, kLine, kChannel, kBus, type}; }
  // Runs the flash to its end; cancelAfter: Cancel once that many blocks went out.
  TStepResult Flash(TFirmwarePackage package, TFlashTarget target, int cancelAfter = -1) {
    // A test may flash twice, and the results and waits checked after a run must be that run's
    // own.
    Results.clear();
    Scheduler.Waits.clear();
    // The progress callback holds the runner by reference, so it has to live until RunAll has
    // returned.
    TStepRunner runner(Scheduler);
    auto op = std::make_unique<TFirmwareFlash>(*Thread, std::move(package), target, "1.1.2026 10:00", Answers);
    // Taken before the move, after which the runner owns the operation. The pointer serves only
    // the progress callback, which reads the block count through it.
    Running = op.get();
    EXPECT_TRUE(runner.Start(std::move(op), [this](const TStepResult& r) { Results.push_back(r); },
                             [&](const TStepOperation&) {
                               if (cancelAfter >= 0 && Running && Running->BlocksWritten() == cancelAfter) {
                                 // Reset before Cancel, so that a further progress call at the
                                 // same block count does not cancel again.
                                 cancelAfter = -1;
                                 runner.Cancel();
                               }
                             }));
    // Carries out the scheduled steps to the end; the scheduler notes the waits, which the tests
    // then compare.
    Scheduler.RunAll();
    EXPECT_EQ(Results.size(), 1u);
    Running = nullptr;
    return Results.empty() ? TStepResult{} : Results.front();
  }
  // Leaves out the zero waits, so that only the real pauses are compared.
  std::vector<int> NonZeroWaits() const {
    std::vector<int> waits;
    for (int w : Scheduler.Waits)
      if (w != 0) waits.push_back(w);
    return waits;
  }
  TVcFlashUnit UnitState(uint8_t address = kChannel) {
    TVcFlashUnit unit;
    // Copies the unit while the bus is locked, so the checks can read it freely afterwards. The
    // at() throws when the channel has no unit at this bus address.
    Bus.With<TVcFlashChannel>(kLine, address, [&](TVcFlashChannel& c) { unit = c.Units.at(kBus); });
    return unit;
  }
  bool EndsInRun() {
    const auto words = Commands.Values();
    // HALT is 0x0001 and has to be the first word; RUN is 0x00A9 and has to be the last, however
    // the flash ended. Before a second run Commands must be cleared, or the first word would be
    // the earlier run's.
    return !words.empty() && words.front() == 0x0001 && words.back() == 0x00A9;
  }
};

TEST_F(FirmwareFlashTest, AUnitWithTheBootSwitchTakesTheImageWithTheListedWaits) {
  Channel([](TVcFlashChannel& c) {
    c.Units[kBus] = {3110, "RWB-RELE", '2', '0'};
    // Each block is answered busy once and then free, so both answers to a poll are passed
    // through.
    c.Script.BusyPolls = 1;
  });
  ConnectAndStart();
  Answers.Replies = {true};
  const std::string image = Image(70);  // two whole blocks and a short one of 6
  const auto result = Flash(Package(image), Unit(3110));
  EXPECT_TRUE(result.Succeeded()) << result.Outcome.Failure().LogText();
  const TVcFlashUnit unit = UnitState();
  EXPECT_EQ(std::string(unit.Image.begin(), unit.Image.begin() + 70), image);
  // The short last block ends at byte 69, and the byte after it still has the erased value 0xFF.
  EXPECT_EQ(unit.Image[70], 0xFF);
  EXPECT_FALSE(unit.InBootLoader);
  Bus.With<TVcFlashChannel>(kLine, kChannel, [](TVcFlashChannel& c) { EXPECT_EQ(c.Restarts, 1); });
  EXPECT_EQ(unit.Kind1Writes, 1);
  ASSERT_EQ(Answers.Asked.size(), 1u);
  EXPECT_EQ(Answers.Asked[0],
            "Identifikacni retezec aktualniho FW :\n RWB-RELE v2.0\n BOOT\n\n"
            "Identifikacni retezec nahravaneho FW :\n RWB-RELE 2.04\n1.1.2026 10:00\n\nNahrat novou verzi?");
  // A block, a busy poll, a free poll per block; before kind 1; the restart; its polls; closing.
  EXPECT_EQ(NonZeroWaits(), (std::vector<int>{600, 60, 60, 60, 60, 60, 60, 5000, 5000, 1000, 500}));
  EXPECT_TRUE(EndsInRun());
}

TEST_F(FirmwareFlashTest, IdentificationDecidesWhetherTheUnitIsFlashed) {
  // The user is told of a wrong unit when the type differs or the block makes no sense. A short
  // reply also stops the flash but brings no such text, so Refused and Flashed are both false
  // there.
  struct TCase {
    const char* Name;
    uint16_t Connected;
    bool InBoot;
    int32_t ProjectType;
    TVcIdentFault Fault;
    bool Refused;
    bool Flashed;
  } cases[] = {
      {"another type", 3109, false, 3110, TVcIdentFault::None, true, false},
      {"boot block without boot switch", 3111, true, 3111, TVcIdentFault::None, false, true},
      {"garbage block", 3111, false, 3111, TVcIdentFault::Garbage, true, false},
      {"short reply", 3111, false, 3111, TVcIdentFault::Short, false, false},
  };
  ConnectAndStart();
  for (const TCase& c : cases) {
    Channel([&](TVcFlashChannel& ch) {
      ch.Units[kBus] = {c.Connected, "RWB-X", '1', '0', c.InBoot};
      ch.Script.IdentFault = c.Fault;
    });
    Answers = {};
    // A yes is ready in every case, so a flash that does not happen was stopped by the
    // identification and not by a missing answer.
    Answers.Replies = {true};
    Commands.Clear();
    const auto result = Flash(Package(Image(40)), Unit(c.ProjectType));
    EXPECT_EQ(result.Succeeded(), c.Flashed) << c.Name;
    EXPECT_EQ(Answers.Refused.size(), c.Refused ? 1u : 0u) << c.Name;
    if (c.Refused) {
      EXPECT_EQ(Answers.Refused[0], kWrongUnitTypeText);
    }
    // The image starts with 7 and an erased unit with 0xFF, so the first byte tells whether
    // anything was written.
    EXPECT_EQ(UnitState().Image[0] == static_cast<uint8_t>(Image(1)[0]), c.Flashed) << c.Name;
    if (!c.Flashed) {
      EXPECT_EQ(UnitState().Kind1Writes, 1) << c.Name << ": the closing leaves the loader";
    }
    EXPECT_TRUE(EndsInRun()) << c.Name;
  }
}

TEST_F(FirmwareFlashTest, AStartOffsetSkipsTheBytesBelowItAndStartsTheBarPartWay) {
  Channel([](TVcFlashChannel& c) {
    c.Units[kBus] = {3111, "RWB-X", '1', '0'};
    c.Script.BusyPolls = 0;
  });
  ConnectAndStart();
  Answers.Replies = {true};
  std::vector<int> positions;
  // Runs the operation without Flash, because this test needs the progress positions.
  TStepRunner runner(Scheduler);
  auto op = std::make_unique<TFirmwareFlash>(*Thread, Package(Image(100), 64), Unit(3111), "", Answers);
  ASSERT_TRUE(runner.Start(std::move(op), [this](const TStepResult& r) { Results.push_back(r); },
                           [&](const TStepOperation& o) {
                             // The position is 0 until the transfer begins; those calls are left
                             // out so that front() is the position the bar starts from.
                             if (o.ProgressPosition() > 0) positions.push_back(o.ProgressPosition());
                           }));
  Scheduler.RunAll();
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_TRUE(Results[0].Succeeded());
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.front(), 2) << "64 / 32 blocks already behind";
  // 100 bytes are three blocks of 32 and one of 4, and the short one counts as a block.
  EXPECT_EQ(positions.back(), 4);
  const TVcFlashUnit unit = UnitState();
  EXPECT_EQ(unit.Image[63], 0xFF);
  // The bytes keep their place in the image: byte 64 of the package goes to 64, not to the start
  // of the memory.
  EXPECT_EQ(std::string(unit.Image.begin() + 64, unit.Image.begin() + 100), Image(100).substr(64));
}

TEST_F(FirmwareFlashTest, AMasterIsWrittenByBothChannelsOrReportsNothingWritten) {
  // A master is two channels, at addresses 2 and 3. The target names only the first, yet both have
  // to receive the image.
  Channel({}, 0, 2);
  Channel({}, 0, 3);
  ConnectAndStart();
  const std::string image = Image(450);  // 200, 200, 50
  // Each channel asks its own question, so two answers are needed.
  Answers.Replies = {true, true};
  auto result = Flash(Package(image), {true, 0, 2, 0, 0});
  EXPECT_TRUE(result.Succeeded()) << result.Outcome.Failure().LogText();
  for (uint8_t address : {2, 3}) {
    Bus.With<TVcFlashChannel>(0, address, [&](TVcFlashChannel& ch) {
      EXPECT_EQ(std::string(ch.OwnImage.begin(), ch.OwnImage.begin() + 450), image);
      EXPECT_EQ(ch.OwnFinishes, 1);
    });
  }
  ASSERT_EQ(Answers.Asked.size(), 2u);
  // rfind from position 0 can match only at the start, so this compares the beginning of the text
  // and leaves the rest open.
  EXPECT_EQ(Answers.Asked[0].rfind("Identifikacni retezec aktualniho FW :\n RWB-MASTER v2.1\n\n", 0), 0u);

  Answers = {};
  // A no for both channels leaves nothing written, which is reported with its own text and still
  // ends in RUN.
  Answers.Replies = {false, false};
  Commands.Clear();
  result = Flash(Package(image), {true, 0, 2, 0, 0});
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "textINFO_FirmwareNothingWritten");
  EXPECT_TRUE(EndsInRun());
}

TEST_F(FirmwareFlashTest, AnUnacknowledgedFinishIsNoSuccess) {
  Channel([](TVcFlashChannel& c) {
    c.Units[kBus] = {3111, "RWB-X", '1', '0'};
    // The blocks themselves go through; only the last step stays without an answer. The image may
    // be in place, but the flash must not claim it.
    c.Script.NoAckForFinish = true;
  });
  ConnectAndStart();
  Answers.Replies = {true};
  const auto result = Flash(Package(Image(40)), Unit(3111));
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "textINFO_FirmwareNotConfirmed");
  EXPECT_TRUE(EndsInRun());
}

TEST_F(FirmwareFlashTest, AControllerThatRefusesHaltGetsNothingWrittenAndIsRunAgain) {
  Channel([](TVcFlashChannel& c) { c.Units[kBus] = {3110, "RWB-RELE", '2', '0'}; });
  ConnectAndStart();
  // Wraps the handler already installed, which the capture fetches before SetHandler replaces it.
  // HALT, the bytes 00 01, is refused here and never reaches it, while other requests, RUN among
  // them, pass through.
  Controller.SetHandler(9, [inner = Controller.Handler(9)](TVcMemory& m, const TVcRequest& r) {
    if (r.Data.size() == 2 && r.Data[0] == 0x00 && r.Data[1] == 0x01) return TVcReply::Refused();
    return inner(m, r);
  });
  Answers.Replies = {true};
  const auto result = Flash(Package(Image(70)), Unit(3110));
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "textINFO_WriteFirmwareFALSE");
  EXPECT_TRUE(Answers.Asked.empty()) << "the unit is not even asked for its identification";
  EXPECT_EQ(UnitState().Image[0], 0xFF);
  const auto words = Commands.Values();
  ASSERT_FALSE(words.empty());
  // Only the last word is checked, not the first as in EndsInRun: RUN has to follow even though
  // HALT was refused.
  EXPECT_EQ(words.back(), 0x00A9);
}

TEST_F(FirmwareFlashTest, AUnitOrMasterSilentAfterItsRestartIsNotConfirmed) {
  auto silent = [](TVcFlashChannel& c) {
    c.Units[kBus] = {3111, "RWB-X", '1', '0'};
    c.Script.SilentAfterFinish = true;
  };
  // The master run needs both channels and the unit run only the second, so both are made silent.
  Channel(silent, 0, 2);
  Channel(silent, 0, kChannel);
  ConnectAndStart();
  for (const bool master : {false, true}) {
    const char* name = master ? "master" : "unit";
    // The unit asks once and the master twice, so the unused yes of the unit's run has to go
    // before the next one.
    Answers = {};
    Answers.Replies = {true, true};
    Commands.Clear();
    const TFlashTarget target = master ? TFlashTarget{true, 0, 2, 0, 0} : Unit(3111);
    const auto result = Flash(Package(Image(40)), target);
    EXPECT_FALSE(result.Succeeded()) << name;
    EXPECT_EQ(result.Outcome.Failure().Key, "textINFO_FirmwareNotConfirmed") << name;
    EXPECT_TRUE(EndsInRun()) << name;
    // The next run finds the channels answering again.
    Channel(silent, 0, 2);
    Channel(silent, 0, kChannel);
  }
}

TEST_F(FirmwareFlashTest, NoOrCancelGoesThroughTheClosing) {
  Channel([](TVcFlashChannel& c) { c.Units[kBus] = {3111, "RWB-X", '1', '0'}; });
  ConnectAndStart();
  Answers.Replies = {false};
  auto result = Flash(Package(Image(40)), Unit(3111));
  EXPECT_FALSE(result.Succeeded());
  // Even after a no the closing is gone through and its one kind 1 write takes the unit out of the
  // loader.
  EXPECT_EQ(UnitState().Kind1Writes, 1);
  EXPECT_TRUE(EndsInRun());

  Answers.Replies = {true};
  Commands.Clear();
  // 200 bytes make seven blocks. The cancel comes after two of them, 64 bytes, so byte 100, in the
  // fourth block, must still be erased.
  result = Flash(Package(Image(200)), Unit(3111), 2);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Outcome.Failure().Key, "textINFO_FirmwareFlashAgain");
  EXPECT_EQ(UnitState().Image[100], 0xFF) << "nothing written after the cancel";
  // 500 is the closing wait, the same one that ends the list of a complete flash.
  EXPECT_EQ(NonZeroWaits().back(), 500);
  EXPECT_TRUE(EndsInRun());
}

TEST_F(FirmwareFlashTest, ALinkLostMidFlashLeavesTheUnitInItsLoaderAndTheNextRunFlashesIt) {
  Channel([](TVcFlashChannel& c) {
    c.Units[kBus] = {3110, "RWB-RELE", '2', '0'};
    // Without busy polls a block takes two frames, its data and one poll. Counted from 0, frame 6
    // is therefore the poll after the second block.
    c.Script.BusyPolls = 0;
    c.Script.SilentFromFrame = 6;  // ident, boot switch, ident again, block, poll, block; the poll is silent
  });
  ConnectAndStart();
  Answers.Replies = {true};
  const std::string image = Image(100);
  auto result = Flash(Package(image), Unit(3110));
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "textINFO_FirmwareFlashAgain");
  EXPECT_TRUE(EndsInRun()) << "HALT and RUN are tried";
  // The closing cannot reach a silent unit, so unlike after a no or a cancel it stays in the
  // loader.
  EXPECT_TRUE(UnitState().InBootLoader);

  // Changes the script of the existing channel. A fresh one from Channel would lose the
  // half-written unit that the next run has to pick up.
  Bus.With<TVcFlashChannel>(kLine, kChannel, [](TVcFlashChannel& c) { c.Script.SilentFromFrame = -1; });
  Answers.Replies = {true};
  Commands.Clear();
  result = Flash(Package(image), Unit(3110));
  EXPECT_TRUE(result.Succeeded()) << result.Outcome.Failure().LogText();
  const TVcFlashUnit unit = UnitState();
  // The second run writes the whole image again from its start, not just the blocks that were
  // missing.
  EXPECT_EQ(std::string(unit.Image.begin(), unit.Image.begin() + 100), image);
  EXPECT_FALSE(unit.InBootLoader);
}

}  // namespace
