// Block transfers of the communication thread against the virtual controller.
#include <gtest/gtest.h>

#include "CommThreadFixture.h"
#include "common/PlcResetKeyword.h"

namespace {
constexpr uint32_t kBlock = 0x00600000;  // plain absolute memory of the virtual controller

uint8_t Pattern(uint32_t i) { return static_cast<uint8_t>(i * 11 + 7); }

class Transfers : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    Controller.WithMemory([](TVcMemory& m) {
      std::vector<uint8_t> b(4096);
      for (uint32_t i = 0; i < b.size(); ++i) b[i] = Pattern(i);
      m.WriteAbsolute(kBlock, b.data(), b.size());
      for (std::size_t i = 0; i < m.X.size(); ++i) m.X[i] = static_cast<uint8_t>(i * 3);
    });
    ConnectAndStart();
    ASSERT_TRUE(PumpPolls(1));
  }
  // Runs `fn` while holding the link, with only its own datagrams in the log.
  void Held(const std::function<void()>& fn) {
    bool opened = false;
    ASSERT_TRUE(Thread->StartCommunicate(opened));
    ASSERT_TRUE(opened);
    Controller.ClearDatagramLog();
    fn();
    Log = Controller.DatagramLog();
    Thread->FinishCommunicate(opened);
  }
  std::vector<TVcLoggedDatagram> Log;  // what the last Held sent
  std::vector<std::size_t> FramesPerDatagram(uint8_t service) {
    std::vector<std::size_t> n;
    for (const auto& d : Log)
      if (!d.Frames.empty() && d.Frames[0].Service == service) n.push_back(d.Frames.size());
    return n;
  }
  std::vector<uint32_t> PageAddresses(uint8_t area) {
    std::vector<uint32_t> a;
    for (const auto& d : Controller.DatagramLog())
      for (const auto& f : d.Frames)
        if (f.Service == 11 && f.Area == area) a.push_back(f.Address);
    return a;
  }
};

struct CountTicks : TDirectMessageTarget {
  CountTicks()
      : TDirectMessageTarget([this](const TMessage& m) {
          if (m.Msg == WM_TIMECHANGE) ++Ticks;
          return intptr_t{0};
        }) {}
  int Ticks = 0;
};
}  // namespace

TEST_F(Transfers, ReadMemoryGoesFiveRequestsToADatagramOneTickEach) {
  CountTicks progress;
  std::vector<uint8_t> stream;
  Held([&] {
    Thread->Link.NotifyWnd = &progress;
    EXPECT_TRUE(Thread->ReadMemory(2, kBlock, 1001, stream));
    Thread->Link.NotifyWnd = nullptr;
  });
  EXPECT_EQ(FramesPerDatagram(2), (std::vector<std::size_t>{5, 1}));
  const auto& log = Log;
  ASSERT_EQ(log.size(), 2u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(log[0].Frames[i].Length, 200u) << i;
  EXPECT_EQ(log[0].Frames[4].Address, kBlock + 800);
  // A datagram with more behind it ends shorter, by a tag of its own.
  EXPECT_LT(log[0].Frames[4].Length, 200u);
  EXPECT_GE(log[0].Frames[4].Length, 184u);
  EXPECT_EQ(log[1].Frames[0].Address, kBlock + 800 + log[0].Frames[4].Length);
  EXPECT_EQ(log[0].Frames[4].Length + log[1].Frames[0].Length, 201u);
  EXPECT_EQ(progress.Ticks, 2);
  ASSERT_EQ(stream.size(), 1001u);
  for (uint32_t i = 0; i < stream.size(); ++i) ASSERT_EQ(stream[i], Pattern(i)) << i;
}

TEST_F(Transfers, ReadMemoryTakesItsOwnAccessAndPollingResumes) {
  std::vector<uint8_t> stream;
  EXPECT_TRUE(Thread->ReadMemory(2, kBlock, 300, stream));
  EXPECT_EQ(stream.size(), 300u);
  EXPECT_FALSE(Thread->LinkHeld());
  EXPECT_TRUE(PumpPolls(2));
}

TEST_F(Transfers, UnansweredThirdRequestKeepsTheFirstTwo) {
  std::vector<uint8_t> stream;
  Held([&] {
    // The third reply comes damaged on every attempt, however many a slow machine makes; the first
    // two are taken as they came.
    Controller.FaultsOnlyFor([](const TVcRequest& r) {
      return r.Service == 2 && r.Data.size() == 5 &&
             (uint32_t{r.Data[1]} << 24 | uint32_t{r.Data[2]} << 16 | uint32_t{r.Data[3]} << 8 | r.Data[4]) ==
                 kBlock + 400;
    });
    Controller.InjectFault(TVcFault::CorruptCheck, 1 << 30);
    EXPECT_FALSE(Thread->ReadMemory(2, kBlock, 600, stream));
  });
  ASSERT_EQ(stream.size(), 400u);
  EXPECT_EQ(stream[399], Pattern(399));
  EXPECT_TRUE(PumpPolls(2));
}

TEST_F(Transfers, ReadFlashOfNothingAndWithoutConnection) {
  std::vector<uint8_t> stream;
  Held([&] { EXPECT_TRUE(Thread->ReadFlash(vc::FileStore, 0, stream)); });
  EXPECT_TRUE(stream.empty());
  EXPECT_TRUE(Log.empty());
  TPLCCommThread idle(nullptr, nullptr);
  EXPECT_FALSE(idle.ReadFlash(vc::FileStore, 10, stream));
  EXPECT_FALSE(idle.ReadMemory(2, kBlock, 10, stream));
  uint8_t b = 0;
  EXPECT_FALSE(idle.WriteMemory(3, kBlock, 1, &b));
}

TEST_F(Transfers, FileStoreRoundTripAndBounds) {
  std::vector<uint8_t> data(700);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i ^ 0x3C);
  ASSERT_TRUE(Thread->WriteMemory(34, vc::FileStore + 100, data.size(), data.data()));
  std::vector<uint8_t> back;
  Held([&] { EXPECT_TRUE(Thread->ReadFlash(vc::FileStore + 100, data.size(), back)); });
  EXPECT_EQ(back, data);
  // Outside the file store the controller refuses, and so does the transfer.
  EXPECT_FALSE(Thread->WriteMemory(34, vc::FileStore + vc::FileStoreSize - 100, 200, data.data()));
}

TEST_F(Transfers, FullFileStoreFailsAfterAskingTheRefusedWritesAgain) {
  Controller.SetFileStoreLimit(500);
  std::vector<uint8_t> data(3000, 0x55);
  Held([&] { EXPECT_FALSE(Thread->WriteMemory(34, vc::FileStore, data.size(), data.data())); });
  // Four writes of 245 bytes and the tag read; the third write is refused and asked three times
  // more, beside the next writes, which the full store refuses too; then the transfer ends.
  EXPECT_EQ(FramesPerDatagram(34), (std::vector<std::size_t>{5, 5, 5, 5}));
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log[0].Frames[0].Length, 245u);
  EXPECT_EQ(Log[0].Frames[4].Service, 11);
}

TEST_F(Transfers, WriteToFlashOfNothingIsRefusedWithoutProfilerLines) {
  DebugCapture debug;
  const uint8_t byte = 1;
  EXPECT_FALSE(WriteToFlash(Thread.get(), vc::FileStore, &byte, 0));
  EXPECT_FALSE(WriteToFlash(Thread.get(), vc::FileStore, nullptr, 1));
  EXPECT_FALSE(WriteToFlash(nullptr, vc::FileStore, &byte, 1));
  EXPECT_FALSE(debug.Has("PROFILER"));
  EXPECT_TRUE(WriteToFlash(Thread.get(), vc::FileStore, &byte, 1));
  EXPECT_TRUE(debug.Has("{OXR} [PROFILER] START     WriteToFlash"));
  EXPECT_TRUE(debug.Has("{OXR} [PROFILER] endtime   WriteToFlash   "));
  std::vector<uint8_t> back;
  Held([&] { EXPECT_TRUE(Thread->ReadFlash(vc::FileStore, 1, back)); });
  EXPECT_EQ(back, std::vector<uint8_t>{byte});
}

TEST_F(Transfers, WriteMemoryOfNothingSendsNothing) {
  Held([&] { EXPECT_TRUE(Thread->WriteMemory(3, kBlock, 0, nullptr)); });
  EXPECT_TRUE(Log.empty());
}

TEST_F(Transfers, AreaReadAndWriteRoundTrip) {
  std::vector<uint8_t> data(300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(Thread->WriteArea(paR, 0x3000, static_cast<uint16_t>(data.size()), data.data()));
  std::vector<uint8_t> back(data.size());
  ASSERT_TRUE(Thread->ReadArea(paR, 0x3000, static_cast<uint16_t>(back.size()), back.data()));
  EXPECT_EQ(back, data);
  EXPECT_FALSE(Thread->ReadArea(paR, 0x3000, 2, nullptr));
  EXPECT_FALSE(Thread->WriteArea(paR, 0x3000, 2, nullptr));
}

TEST_F(Transfers, ModeCommandWords) {
  Recorded<uint16_t> commands;
  RecordCommands(Controller, commands);
  struct {
    bool Run, RunVariant, HaltVariant;
    uint16_t Command;
  } cases[] = {{false, false, false, 0x0001}, {false, true, true, 0x0041}, {true, false, false, 0x00B9},
               {true, true, true, 0x00A9}};
  for (const auto& c : cases) {
    commands.Clear();
    EXPECT_TRUE(Thread->ChangePLCMode(c.Run, c.RunVariant, c.HaltVariant));
    EXPECT_EQ(commands.Values(), std::vector<uint16_t>{c.Command});
    if (c.Run) {
      EXPECT_EQ(Thread->CommState(), csRun);  // refreshed at once; a HALT shows at the next poll
    }
    // The controller logs a poll before its reply is handled; once the second has arrived the first is done.
    ASSERT_TRUE(PumpPolls(2));
    EXPECT_EQ(Thread->CommState(), c.Run ? csRun : csHalt);
  }
}

TEST_F(Transfers, PageCursorWalksTheRangeRoundRobin) {
  Held([&] {
    int32_t cursor = 0;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Thread->ReadInputImage(0, 399, &cursor));
    EXPECT_EQ(PageAddresses(paX), (std::vector<uint32_t>{0, 200, 0, 200}));
    Controller.ClearDatagramLog();
    cursor = 7;
    EXPECT_TRUE(Thread->ReadInputImage(0, 399, &cursor));
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(PageAddresses(paX), std::vector<uint32_t>{0});
  });
  ASSERT_NE(Thread->InputImage(1), nullptr);
  EXPECT_EQ(Thread->InputImage(1)[5], static_cast<uint8_t>(205 * 3));
  EXPECT_EQ(Thread->InputImage(1)[206], static_cast<uint8_t>(406 * 3));  // the next page's first bytes
}

TEST_F(Transfers, WholeRangeGoesFourPagesToAnExchangeBesideItsTag) {
  Held([&] { EXPECT_TRUE(Thread->ReadInputImage(0, 1399, nullptr)); });
  EXPECT_EQ(FramesPerDatagram(11), (std::vector<std::size_t>{5, 4}));
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[1].Frames[2].Address, 1200u);
  EXPECT_EQ(Log[0].Frames[4].Area, paS);
  EXPECT_EQ(Log[1].Frames[3].Area, paS);
  EXPECT_NE(Log[0].Frames[4].Length, Log[1].Frames[3].Length);
}

TEST_F(Transfers, LastPageEndsAtTheAreaSize) {
  Held([&] {
    int32_t cursor = 40;
    EXPECT_TRUE(Thread->ReadInputImage(8000, 8199, &cursor));
  });
  const auto& log = Log;
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].Frames.size(), 2u);  // the page and the tag
  EXPECT_EQ(log[0].Frames[0].Length, 192u);  // 8,192-byte area
  EXPECT_EQ(Thread->InputImage(40)[191], static_cast<uint8_t>(8191 * 3));
}

TEST_F(Transfers, NextImageBlocksReadOneInputAndOneOutputPageTogether) {
  Held([&] {
    int32_t in = 0, out = 5;
    EXPECT_TRUE(Thread->ReadNextImageBlocks(0, 399, 1000, 1199, in, out));
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 6);
  });
  const auto& log = Log;
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].Frames.size(), 3u);  // the two pages and the tag
  EXPECT_EQ(log[0].Frames[0].Area, paX);
  EXPECT_EQ(log[0].Frames[0].Address, 0u);
  EXPECT_EQ(log[0].Frames[1].Area, paY);
  EXPECT_EQ(log[0].Frames[1].Address, 1000u);
}

struct ReadFault {
  const char* Name;
  TVcFault Fault;
  int Count;
};

class TransferFaults : public Transfers, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(TransferFaults, NoByteOfAFaultyReplyReachesTheStream) {
  std::vector<uint8_t> stream;
  Held([&] {
    Controller.InjectFault(GetParam().Fault, GetParam().Count);
    EXPECT_FALSE(Thread->ReadMemory(2, kBlock, 150, stream));
    Controller.ClearFaults();
  });
  EXPECT_TRUE(stream.empty());
  EXPECT_TRUE(PumpPolls(1));
}

INSTANTIATE_TEST_SUITE_P(Faults, TransferFaults,
                         // A damaged reply is asked for again three times: these stay for every asking.
                         ::testing::Values(ReadFault{"check", TVcFault::CorruptCheck, 4},
                                           // A reply of the wrong size makes the whole datagram count as lost and
                                           // repeat, so these two stay for every attempt.
                                           ReadFault{"length", TVcFault::CorruptLength, 4},
                                           ReadFault{"function", TVcFault::CorruptFunction, 4},
                                           ReadFault{"ack", TVcFault::AckForData, 4},
                                           ReadFault{"shortdata", TVcFault::ShortData, 4},
                                           ReadFault{"drop", TVcFault::DropReply, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

class DamagedReply : public Transfers, public ::testing::WithParamInterface<ReadFault> {};

// One damaged reply among the replies of a datagram costs that request one more asking, not the
// transfer; a damaged acknowledgement asks the write again.
TEST_P(DamagedReply, IsAskedAgain) {
  std::vector<uint8_t> stream;
  std::vector<uint8_t> data(2000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + 5);
  Held([&] {
    Controller.InjectFault(GetParam().Fault, 1, 3);
    EXPECT_TRUE(Thread->ReadMemory(2, kBlock, 3000, stream));
    const bool ack = GetParam().Fault == TVcFault::AckForData;
    // An acknowledgement for data only fits the tag read of a write datagram.
    Controller.InjectFault(GetParam().Fault, 1, ack ? 0 : 2);
    EXPECT_TRUE(Thread->WriteMemory(34, vc::FileStore + 7, data.size(), data.data()));
    Controller.ClearFaults();
  });
  ASSERT_EQ(stream.size(), 3000u);
  for (uint32_t i = 0; i < stream.size(); ++i) ASSERT_EQ(stream[i], Pattern(i)) << i;
  std::vector<uint8_t> back;
  Held([&] { EXPECT_TRUE(Thread->ReadFlash(vc::FileStore + 7, data.size(), back)); });
  EXPECT_EQ(back, data);
}

// A reply of another size or none at all is a lost datagram, which the link repeats.
INSTANTIATE_TEST_SUITE_P(Faults, DamagedReply,
                         ::testing::Values(ReadFault{"check", TVcFault::CorruptCheck, 1},
                                           ReadFault{"function", TVcFault::CorruptFunction, 1},
                                           ReadFault{"ack", TVcFault::AckForData, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Transfers, ResetWritesTheKeywordAndWaitsForTheRestart) {
  Controller.SetResetSilence(1500);
  Controller.ClearDatagramLog();
  EXPECT_TRUE(Thread->ResetPLC(true));
  auto log = Controller.DatagramLog();
  ASSERT_FALSE(log.empty());
  bool found = false;
  for (const auto& d : log)
    for (const auto& f : d.Frames)
      if (f.Service == 34) {
        found = true;
        EXPECT_EQ(f.Address, PLC_RESET_ADDRESS);
        EXPECT_EQ(f.Length, PLC_RESET_KEYWORD.size());
      }
  EXPECT_TRUE(found);
  EXPECT_TRUE(PumpPolls(1));
}

TEST_F(Transfers, ResetWithoutAnsweringControllerEndsInTime) {
  // The identification's own repeats against a silent controller take about 13 s; the bound
  // holds however far into them it runs out.
  // The link is taken from the loop first: its own polls of the silent controller are no part of
  // the restart wait.
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  for (uint32_t bound : {1500u, 2700u}) {
    Controller.SetResetSilence(-1);  // hears the keyword, then nothing
    Thread->RestartTimeoutMs = bound;
    uint32_t start = GetTickCount();
    const TStatus reset = Thread->ResetPLC(true);
    EXPECT_LT(TicksSince(start, GetTickCount()), bound + 400) << bound;
    ASSERT_FALSE(reset);
    EXPECT_NE(reset.Failure().Detail.find("did not answer"), std::string::npos) << reset.Failure().Detail;
  }
  Thread->FinishCommunicate(opened);
  EXPECT_FALSE(Thread->LinkHeld());
  Controller.SetResetSilence(0);
  EXPECT_TRUE(PumpPolls(1));
}

TEST_F(CommThreadTest, PagesPastTheAreaAreNotRead) {
  Controller.WithMemory([](TVcMemory& m) { m.PutBig16(vc::MemoryMapBlock + 8, 1); });  // X of 1 KiB
  ConnectAndStart();
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  Controller.ClearDatagramLog();
  uint32_t start = GetTickCount();
  int32_t cursor = 10;
  EXPECT_TRUE(Thread->ReadInputImage(2000, 2199, &cursor));
  EXPECT_TRUE(Controller.DatagramLog().empty());
  EXPECT_LT(TicksSince(start, GetTickCount()), 500u);
  EXPECT_TRUE(Thread->ReadInputImage(800, 1399, nullptr));
  auto log = Controller.DatagramLog();
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].Frames.size(), 3u);  // two pages and the tag
  EXPECT_EQ(log[0].Frames[1].Address, 1000u);
  EXPECT_EQ(log[0].Frames[1].Length, 24u);
  EXPECT_EQ(log[0].Frames[2].Area, paS);
  Thread->FinishCommunicate(opened);
}
