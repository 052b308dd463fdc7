// Tunnel packets of the communication thread against the virtual controller's bus units.
#include <gtest/gtest.h>

#include "CommThreadFixture.h"
#include "link/Fceqbl2.h"

namespace {
// Each test scripts how the bus units answer, sends packets through the thread, and then looks at
// the result, the log lines or the frames that arrived. SetUp installs the handler before
// connecting; it records a frame first and then asks the current answer for the reply. The handler
// runs on the controller's thread, so one mutex guards both the frame list and the answer.
class Tunnel : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    Controller.SetBusUnitHandler([this](const std::vector<uint8_t>& frame) {
      std::lock_guard<std::mutex> g(FramesLock);
      Frames.push_back(frame);
      // The lock is still held while the answer runs, so an answer that called Sent or Answer
      // would block on its own mutex.
      return FAnswer(frame);
    });
    ConnectAndStart();
  }
  std::vector<std::vector<uint8_t>> Sent() {
    std::lock_guard<std::mutex> g(FramesLock);
    return Frames;
  }
  // The bus units' answer; the controller's thread calls it.
  void Answer(std::function<TVcReply(const std::vector<uint8_t>&)> answer) {
    std::lock_guard<std::mutex> g(FramesLock);
    FAnswer = std::move(answer);
  }
  // Acknowledges by default, so a test that sets no answer sees its packets accepted, as the first
  // restart does.
  std::function<TVcReply(const std::vector<uint8_t>&)> FAnswer = [](const std::vector<uint8_t>&) {
    return TVcReply::WithData({0xE5});
  };
  std::mutex FramesLock;
  std::vector<std::vector<uint8_t>> Frames;
};
}  // namespace

TEST_F(Tunnel, OnlyTheSingleAcknowledgementByteCounts) {
  const uint8_t packet[] = {0xF2, 0x81, 0x14};
  struct {
    std::vector<uint8_t> Reply;
    bool Acknowledged;
    const char* Line;
  } cases[] = {{{0xE5}, true, nullptr},
               {{0xE5, 0xE5}, false, "{OXR} TPLCCommThread::PosliTunelemE5 RecLen ==2"},
               {{0x16}, false, "RecBuffer[0] != 0xE5 == 0x16"}};
  for (const auto& c : cases) {
    Answer([&](const std::vector<uint8_t>&) { return TVcReply::WithData(c.Reply); });
    DebugCapture debug;
    EXPECT_EQ(Thread->PosliTunelemE5(packet, sizeof packet).Ok(), c.Acknowledged);
    if (c.Line != nullptr) {
      EXPECT_TRUE(debug.Has(c.Line)) << c.Line;
    }
  }
  EXPECT_FALSE(Thread->PosliTunelemE5(nullptr, 3));
  auto sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], std::vector<uint8_t>(packet, packet + sizeof packet));
}

TEST_F(Tunnel, PacketBytesAreLoggedWhenTheReplyIsNoAcknowledgement) {
  Answer([](const std::vector<uint8_t>&) { return TVcReply::WithData({0xAB, 0xCD}); });
  DebugCapture debug;
  const uint8_t packet[] = {0xF2, 0x12};
  EXPECT_FALSE(Thread->PosliTunelemE5(packet, sizeof packet));
  EXPECT_TRUE(debug.Has("PopbsliTunelemE5  : 0xF2 0x12 "));
  // Sent bytes are logged with a space after each, received ones with no separator.
  EXPECT_TRUE(debug.Has("Prijato tunelem : 0xAB0xCD"));
}

TEST_F(Tunnel, RestartReachesTheSecondUnitOnlyAfterTheFirstAcknowledged) {
  EXPECT_TRUE(Thread->RestartBusUnit(1, 2));
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xF2, 0x12, 0xA6, 0x04, 0x80, 0x02, 0x00, 0x00, 0xB1}));
  EXPECT_EQ(sent[1], QBL2_MakeWriteFrame(1, 3, 0x80020000, nullptr, 0));
  {
    std::lock_guard<std::mutex> g(FramesLock);
    // Without this the two frames of the successful restart would count too, and the size below
    // would be 3.
    Frames.clear();
  }
  Answer([](const std::vector<uint8_t>&) { return TVcReply::WithData({0x15}); });
  EXPECT_FALSE(Thread->RestartBusUnit(1, 2));
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Tunnel, PlainTunnelHandsOverTheReply) {
  // The first reply byte is the size of the received frame, so the 4 expected below shows that the
  // whole packet arrived.
  Answer([](const std::vector<uint8_t>& f) { return TVcReply::WithData({static_cast<uint8_t>(f.size()), 1, 2}); });
  const uint8_t packet[] = {1, 2, 3, 4};
  std::unique_ptr<std::vector<uint8_t>> reply;
  uint8_t length = 0;
  ASSERT_TRUE(Thread->PosliTunelem(packet, sizeof packet, reply, length));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(*reply, (std::vector<uint8_t>{4, 1, 2}));
  EXPECT_EQ(length, 3);
}

TEST_F(Tunnel, FailedOrOverlongReplyGivesNone) {
  const uint8_t packet[] = {1, 2, 3, 4};
  // Both outputs start with leftovers, so null and 0 below show that a failed call clears them.
  std::unique_ptr<std::vector<uint8_t>> reply = std::make_unique<std::vector<uint8_t>>(1, 9);
  uint8_t length = 7;
  Answer([](const std::vector<uint8_t>&) { return TVcReply::Refused(); });
  EXPECT_FALSE(Thread->PosliTunelem(packet, sizeof packet, reply, length));
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(length, 0);
  // Two pieces of 200 reply bytes each: more than a one-byte length can tell.
  Answer([](const std::vector<uint8_t>&) { return TVcReply::WithData(std::vector<uint8_t>(200, 0x33)); });
  // The replies to this packet add up to 400 bytes, past the 255 that length can hold.
  std::vector<uint8_t> big(250, 0x44);
  EXPECT_FALSE(Thread->PosliTunelem(big.data(), big.size(), reply, length));
  EXPECT_EQ(reply, nullptr);
  EXPECT_TRUE(PumpPolls(1));
}
