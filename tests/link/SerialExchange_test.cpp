/*
 * Runs TSynPlcCom over a serial device that the virtual controller's adapter provides, checking
 * opening, exchanges, damaged replies and the codes for refused parameters. SetUp starts the
 * adapter first because its device path must be known before Open; a test then opens the link and
 * calls ReadR, which fills the transmit buffer and runs the exchange.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/Synplccom.h"
#include "tests/link/LinkOutcome.h"
#include "tools/virtual-controller/VcSerialAdapter.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
class SerialLink : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Adapter.Start(error)) << error;
    // ComDevices is indexed from 0, so COM3 takes entry 2.
    Link.ComDevices[2] = Adapter.DevicePath();
  }

  bool ReadR(uint16_t address, uint8_t count) {
    Link.TxData[0] = 3;
    Link.TxData[1] = static_cast<uint8_t>(address & 0xFF);
    Link.TxData[2] = static_cast<uint8_t>(address >> 8);
    Link.TxData[3] = count;
    Link.TxLen = 4;
    return Link.Communic(11).Ok();
  }

  // The adapter's constructor is given the controller, so the controller must be declared ahead of
  // it.
  TVirtualController Controller;
  TVcSerialAdapter Adapter{Controller, 2};
  TSynPlcCom Link;
};
}  // namespace

TEST_F(SerialLink, OpensAndExchanges) {
  ASSERT_TRUE(Link.Open("COM3", "9600", 0, "2"));
  EXPECT_EQ(Link.Kind, 'C');
  EXPECT_EQ(Link.ComPort, 3);
  EXPECT_EQ(Link.BaudRate, 9600);
  EXPECT_EQ(Link.OwnAddress, 126);
  EXPECT_EQ(Link.PlcAddress, 2);
  Controller.WithMemory([](TVcMemory& m) {
    for (int i = 0; i < 250; ++i) m.R[0x100 + i] = static_cast<uint8_t>(i);
  });
  uint32_t tx = Link.TxBytes;
  ASSERT_TRUE(ReadR(0x100, 250));
  EXPECT_EQ(Link.TxBytes - tx, 14u);  // the frame length; nothing is counted on receive
  EXPECT_EQ(Link.RxBytes, 0u);
  ASSERT_EQ(Link.RxLen, 250);
  EXPECT_EQ(Link.RxData[249], 249);
  Link.TxLen = 0;
  ASSERT_TRUE(Link.Communic(255));
  EXPECT_EQ(Link.RxLen, 0);
}

TEST_F(SerialLink, CorruptReplyFailsWithoutRepeat) {
  ASSERT_TRUE(Link.Open("3", "9600", 0, "2"));
  EXPECT_EQ(Link.ComPort, 3);
  Controller.InjectFault(TVcFault::CorruptCheck, 1);
  uint32_t before = Controller.RequestsReceived();
  EXPECT_FALSE(ReadR(0, 10));
  EXPECT_EQ(Link.RxLen, 0);
  // One request for the failed read shows that the link did not send it again. The fault was set
  // for one reply, so the next read succeeds.
  EXPECT_EQ(Controller.RequestsReceived() - before, 1u);
  EXPECT_TRUE(ReadR(0, 10));
}

TEST_F(SerialLink, ShortReplyFails) {
  ASSERT_TRUE(Link.Open("COM3", "19200", 0, "2"));
  Controller.InjectFault(TVcFault::ShortAnswer, 1);
  EXPECT_FALSE(ReadR(0, 10));
  EXPECT_EQ(Link.RxLen, 0);
}

TEST_F(SerialLink, OpenResultCodes) {
  // A rate of 9650 is taken as 9600, while 14400 gives code 3. Addresses 120, 128 and 250 pass,
  // and their neighbours 121, 127 and 251 give code 5. Baud is compared only where Result is 0.
  struct Case {
    const char* Kind;
    const char* Rate;
    const char* Address;
    int Result;
    int Baud;
  } cases[] = {
      {"COM3", "9600", "2", 0, 9600},    {"COM3", "9650", "2", 0, 9600},   {"COM3", "115200", "2", 0, 115200},
      {"COM3", "1200", "120", 0, 1200},  {"COM3", "1200", "128", 0, 1200}, {"COM3", "1200", "250", 0, 1200},
      {"COM7", "9600", "2", 2, 0},       {"COM0", "9600", "2", 2, 0},      {"COM3", "14400", "2", 3, 0},
      {"COM3", "", "2", 3, 0},           {"COM3", "9600", "121", 5, 0},    {"COM3", "9600", "127", 5, 0},
      {"COM3", "9600", "251", 5, 0},     {"COM3", "9600", "", 5, 0},       {"", "9600", "2", 2, 0},
  };
  for (const auto& c : cases) {
    // A new link for each case, so that a refused opening leaves nothing to the next one.
    TSynPlcCom link;
    link.ComDevices[2] = Adapter.DevicePath();
    EXPECT_EQ(OpenCode(link.Open(c.Kind, c.Rate, 0, c.Address)), c.Result) << c.Kind << " " << c.Rate << " " << c.Address;
    if (c.Result == 0) {
      EXPECT_EQ(link.BaudRate, c.Baud) << c.Rate;
    }
  }
}

TEST(SerialLinkOpen, PortThatCannotBeOpenedFails) {
  TSynPlcCom link;
  link.ComDevices[0] = "/nonexistent/ttyOXR";
  const TStatus opened = link.Open("COM1", "9600", 0, "2");
  EXPECT_EQ(OpenCode(opened), 1);
  EXPECT_EQ(Outcome(opened), TLinkOutcome::NotConnected);
  EXPECT_NE(opened.Failure().Detail.find("/nonexistent/ttyOXR"), std::string::npos) << opened.Failure().Detail;
  EXPECT_EQ(link.Kind, 'O');
  EXPECT_FALSE(link.Communic(10));
}
