/*
 * Runs the controller link over USB with an in-memory FTDI driver in place of the real library. A
 * frame the link sends goes through Write to the virtual controller, and the reply waits in a
 * queue kept per device until Read takes it. The fixture gives the link this driver through a
 * global loader that runs when a link first needs it, so a test fills Bus.Answers before opening.
 * The tests go from no driver, no device and a mute device to a register read and a broadcast.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "link/FtdiDriver.h"
#include "link/Synplccom.h"
#include "tests/link/LinkOutcome.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
// An adapter whose far side is the virtual controller; probes (source 0x7E) it answers itself,
// as a controller on the adapter does.
struct TFakeBus {
  TVirtualController* Controller = nullptr;
  std::vector<bool> Answers;  // per device: does it answer at all
  std::vector<std::vector<uint8_t>> Written;
};

class TFakeFtdi : public TFtdiDriver {
 public:
  // The queues are sized once, here, and the handle is the index into them, so a device added to
  // Answers later would have no queue.
  explicit TFakeFtdi(TFakeBus& bus) : FBus(bus), FQueues(bus.Answers.size()) {}
  int ListDevices(int& count) override {
    count = static_cast<int>(FBus.Answers.size());
    return 0;
  }
  int Open(int index, intptr_t& handle) override {
    handle = index;
    return 0;
  }
  int Close(intptr_t) override { return 0; }
  int ResetDevice(intptr_t) override { return 0; }
  // Any speed but 921600 returns an error, so a link that asked for another one could not open.
  int SetBaudRate(intptr_t, int rate) override { return rate == 921600 ? 0 : 1; }
  int SetFlowControlNone(intptr_t) override { return 0; }
  int Purge(intptr_t h) override {
    FQueues[h].clear();
    return 0;
  }
  int Write(intptr_t h, const uint8_t* data, std::size_t size, std::size_t& written) override {
    written = size;
    FBus.Written.emplace_back(data, data + size);
    // A mute device still reports the whole frame as written, so the link sees a missing answer
    // and not a write error.
    if (!FBus.Answers[h]) return 0;
    std::vector<uint8_t> reply;
    if (size == 6 && data[0] == 0x10 && data[2] == 0x7E) {
      // The fifth byte is the sum of the three before it, cut to eight bits: for data[1] = 5 it is
      // 0x7E + 5 = 0x83.
      reply = {0x10, 0x7E, data[1], 0x00, static_cast<uint8_t>(0x7E + data[1]), 0x16};
    } else {
      TVcRequest request;
      std::size_t used = 0;
      if (ParseVcRequest(data, size, request, used) == TVcParse::Complete) reply = FBus.Controller->AnswerSerial(request);
    }
    FQueues[h].insert(FQueues[h].end(), reply.begin(), reply.end());
    return 0;
  }
  int Read(intptr_t h, uint8_t* data, std::size_t size, std::size_t& read) override {
    read = 0;
    // Takes what is queued and returns at once; a short read still reports success, with the count
    // in read.
    while (read < size && !FQueues[h].empty()) {
      data[read++] = FQueues[h].front();
      FQueues[h].pop_front();
    }
    return 0;
  }
  int GetQueueStatus(intptr_t h, std::size_t& waiting) override {
    waiting = FQueues[h].size();
    return 0;
  }
  int GetDeviceInfo(intptr_t) override { return 0; }
  int GetLatencyTimer(intptr_t, uint8_t& ms) override {
    ms = 16;
    return 0;
  }
  int SetLatencyTimer(intptr_t, uint8_t) override { return 0; }
  int SetDataCharacteristics8E1(intptr_t) override { return 0; }

 private:
  TFakeBus& FBus;
  std::vector<std::deque<uint8_t>> FQueues;
};

class UsbLink : public ::testing::Test {
 protected:
  void SetUp() override {
    Bus.Controller = &Controller;
    SetFtdiDriverLoader([this] { return std::make_unique<TFakeFtdi>(Bus); });
  }
  void TearDown() override {
    // The link closes while its driver still exists, and the driver goes before Bus, to which it
    // holds a reference.
    Link.Close();
    SetFtdiDriverLoader({});
    ReleaseFtdiDriver();
  }
  TVirtualController Controller;
  TFakeBus Bus;
  TSynPlcCom Link;
};
}  // namespace

TEST(UsbDriver, MissingLibraryIsNoDriver) {
  EXPECT_EQ(LoadFtdiDriver("liboxr-no-such-driver.so.9"), nullptr);
  SetFtdiDriverLoader([] { return std::unique_ptr<TFtdiDriver>(); });
  TSynPlcCom link;
  EXPECT_EQ(UsbStatus(link.OpenComUsb(5)), 18);
  const TStatus opened = link.Open("USB", "", 0, "5");
  EXPECT_EQ(OpenCode(opened), 1);
  EXPECT_EQ(UsbStatus(opened), 18);
  EXPECT_EQ(Outcome(opened), TLinkOutcome::NotConnected);
  EXPECT_EQ(link.Kind, 'O');
  // The loader is global and this test has no fixture to restore it; left set, it would leave
  // later tests without a driver.
  SetFtdiDriverLoader({});
  ReleaseFtdiDriver();
}

TEST_F(UsbLink, NoDevice) {
  EXPECT_EQ(UsbStatus(Link.OpenComUsb(5)), 2);
  EXPECT_EQ(OpenCode(Link.Open("u", "", 0, "5")), 1);
}

TEST_F(UsbLink, AnAdapterThatDoesNotAnswerTheProbeIsNamedInTheFailure) {
  Bus.Answers = {false};
  const TStatus opened = Link.OpenComUsb(5);
  EXPECT_EQ(UsbStatus(opened), 3);
  EXPECT_EQ(Outcome(opened), TLinkOutcome::NoAnswer);
  EXPECT_NE(opened.Failure().Detail.find("adapter 1: 0 bytes of the 6"), std::string::npos) << opened.Failure().Detail;
  // Handle 0 is a real device here, so -1 marks a closed link.
  EXPECT_EQ(Link.UsbHandle, -1);
}

TEST_F(UsbLink, FirstAnsweringDeviceIsKeptAndExchanges) {
  Bus.Answers = {false, true};
  ASSERT_TRUE(Link.Open("USB", "", 0, "5"));
  EXPECT_EQ(Link.UsbHandle, 1);
  EXPECT_EQ(Link.OwnAddress, 124);
  EXPECT_EQ(Link.PlcAddress, 5);
  Controller.WithMemory([](TVcMemory& m) { m.X[7] = 0x42; });
  Link.TxData[0] = 0;
  Link.TxData[1] = 7;
  Link.TxData[2] = 0;
  Link.TxData[3] = 1;
  Link.TxLen = 4;
  uint32_t tx = Link.TxBytes;
  ASSERT_TRUE(Link.Communic(11));
  ASSERT_EQ(Link.RxLen, 1);
  EXPECT_EQ(Link.RxData[0], 0x42);
  // Four data bytes went in, so the other ten are what the exchange adds around them.
  EXPECT_EQ(Link.TxBytes - tx, 14u);
}

TEST_F(UsbLink, BroadcastSucceedsWithoutReply) {
  Bus.Answers = {true};
  ASSERT_TRUE(Link.Open("USB", "", 0, "127"));
  Link.TxData = {};
  Link.TxData[0] = 1;
  Link.TxData[1] = 0x20;
  Link.TxData[3] = 1;
  Link.TxData[4] = 0x99;
  Link.TxLen = 5;
  ASSERT_TRUE(Link.Communic(12));
  EXPECT_EQ(Link.RxLen, 0);
  ASSERT_FALSE(Bus.Written.empty());
  EXPECT_EQ(Bus.Written.back()[6], 0x64);
  // With no reply to look at, only the controller's memory shows that the write arrived.
  uint8_t y = 0;
  Controller.WithMemory([&](TVcMemory& m) { y = m.Y[0x20]; });
  EXPECT_EQ(y, 0x99);
}
