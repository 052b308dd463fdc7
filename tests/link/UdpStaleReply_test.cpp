// A reply that comes after its exchange gave up waits in the socket, and the fault-free exchange no
// longer asks the socket whether anything waits before it sends: the sequence check alone must keep
// such a datagram from being taken for the next exchange's reply.
#include <gtest/gtest.h>

#include <string>

#include "link/PlcRequest.h"
#include "link/Synplccom.h"
#include "tests/link/LinkOutcome.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
constexpr uint16_t kAddress = 0x40;
constexpr uint8_t kCount = 100;

uint8_t OldS(std::size_t i) { return static_cast<uint8_t>(i * 3 + 1); }
uint8_t NewS(std::size_t i) { return static_cast<uint8_t>(0xA5 ^ i); }

struct TStaleCase {
  const char* Name;
  bool LateFromMulti;  // the late reply is a multi-request datagram's, else the read's own first
  bool NextIsMultiSequence = false;  // the read would come next to the multi-request datagrams' number
};

void PrintTo(const TStaleCase& c, std::ostream* os) { *os << c.Name; }

class UdpStaleReply : public ::testing::TestWithParam<TStaleCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    ASSERT_TRUE(Link.Open("E", "127.0.0.1", Server.Port(), "0"));
    Controller.WithMemory([&](TVcMemory& m) { Fill(m, OldS); });
    // Only the first area read answers the old bytes: a reply that carries them is stale.
    TVcHandler read = Controller.Handler(11);
    Controller.SetHandler(11, [read, first = true](TVcMemory& m, const TVcRequest& r) mutable {
      TVcReply reply = read(m, r);
      if (first) Fill(m, NewS);
      first = false;
      return reply;
    });
  }
  static void Fill(TVcMemory& m, uint8_t (*value)(std::size_t)) {
    for (std::size_t i = 0; i < m.S.size(); ++i) m.S[i] = value(i);
  }
  bool ReadS() {
    Link.TxData[0] = 2;
    Link.TxData[1] = static_cast<uint8_t>(kAddress & 0xFF);
    Link.TxData[2] = static_cast<uint8_t>(kAddress >> 8);
    Link.TxData[3] = kCount;
    Link.TxLen = 4;
    return Link.Communic(11).Ok();
  }
  bool HoldsNewS() {
    if (Link.RxLen != kCount) return false;
    for (std::size_t i = 0; i < kCount; ++i)
      if (Link.RxData[i] != NewS(kAddress + i)) return false;
    return true;
  }

  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TSynPlcCom Link;
};
}  // namespace

// The late reply goes out half a second after its exchange gave up, and the controller answers in
// order, so it comes while the read waits, in front of the read's own reply.
TEST_P(UdpStaleReply, WrongSequenceIsRefusedAndTheRightReplyTaken) {
  Controller.InjectFault(TVcFault::LateReply, 1);
  if (GetParam().LateFromMulti) {
    TPlcRequest r = AreaReadRequest(2, kAddress, kCount);
    ASSERT_EQ(Outcome(Link.CommunicMultiETH(&r, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::NoAnswer);
  }
  if (GetParam().NextIsMultiSequence) Link.Sequence = kMultiRequestSequence - 1;
  const uint32_t before = Controller.RequestsReceived();
  ASSERT_TRUE(ReadS());
  EXPECT_TRUE(HoldsNewS());
  // The attempt that met the stale reply gave up at once and another one followed.
  EXPECT_GE(Controller.RequestsReceived() - before, 2u);
  // Nothing is left behind for the next exchange.
  const uint32_t after = Controller.RequestsReceived();
  ASSERT_TRUE(ReadS());
  EXPECT_TRUE(HoldsNewS());
  EXPECT_EQ(Controller.RequestsReceived() - after, 1u);
}

INSTANTIATE_TEST_SUITE_P(Late, UdpStaleReply,
                         ::testing::Values(TStaleCase{"single", false}, TStaleCase{"multi", true},
                                           TStaleCase{"multi_at_its_number", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });
