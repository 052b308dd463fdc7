/*
 * Checks the frames and datagrams that go to the controller, the test of its replies and the
 * messages sent to a window when a request fails. A request's data goes into TxData and TxLen, and
 * MakeFrame wraps it in addresses, function code and check sum. CheckReply works the other way and
 * sets RxLen when the reply is valid. No test here opens a connection, so no controller is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/Synplccom.h"

namespace {
// The data is copied to offset 8 because a long frame has eight bytes before it: four of start and
// length, two addresses, the function code and the service. It has to be there before MakeFrame,
// whose check sum covers it. A result of 0 leaves the vector empty.
std::vector<uint8_t> Frame(TSynPlcCom& link, uint8_t service) {
  std::vector<uint8_t> b(PLC_FRAME_BUFFER, 0);
  std::copy(link.TxData.begin(), link.TxData.begin() + link.TxLen, b.begin() + 8);
  b.resize(link.MakeFrame(service, b.data()));
  return b;
}
}  // namespace

TEST(LinkFrame, ServicesOutsideTheTableBuildNoFrame) {
  TSynPlcCom link;
  for (uint8_t service : {0, 14, 15, 18, 254}) EXPECT_EQ(Frame(link, service).size(), 0u) << int(service);
}

// Address 127 turns the codes of services 11 and 12 into 0x64, but service 255 keeps 0x69 there
// too. A service without a frame, such as 14, gives 0.
TEST(LinkFrame, FunctionCodeByService) {
  struct Case {
    uint8_t Service, Plc, Fc;
  } cases[] = {{3, 0, 0x63},   {12, 0, 0x63},  {16, 2, 0x63},  {34, 0, 0x63},  {1, 0, 0x6C},  {10, 0, 0x6C},
               {11, 5, 0x6C},  {35, 0, 0x6C},  {48, 0, 0x6C},  {135, 0, 0x6C}, {12, 127, 0x64}, {11, 127, 0x64},
               {255, 0, 0x69}, {255, 127, 0x69}, {14, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ServiceFunctionCode(c.Service, c.Plc), c.Fc) << int(c.Service);
}

TEST(LinkFrame, LongFrameLayout) {
  TSynPlcCom link;
  link.PlcAddress = 2;
  link.OwnAddress = 126;
  link.TxData[0] = 3;
  link.TxData[1] = 0x10;
  link.TxData[2] = 0x00;
  link.TxData[3] = 4;
  link.TxLen = 4;
  // The length 8 counts two addresses, function code, service and four data bytes. The check sum
  // keeps the low byte of the total: 270 becomes 0x0E.
  std::vector<uint8_t> expect = {0x68, 8, 8, 0x68, 2, 126, 0x6C, 11, 3, 0x10, 0, 4,
                                 static_cast<uint8_t>(2 + 126 + 0x6C + 11 + 3 + 0x10 + 4), 0x16};
  EXPECT_EQ(Frame(link, 11), expect);
}

TEST(LinkFrame, BroadcastWriteUsesFc64) {
  TSynPlcCom link;
  link.PlcAddress = 127;
  link.OwnAddress = 124;
  link.TxLen = 0;
  auto f = Frame(link, 9);
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[6], 0x64);
}

TEST(LinkFrame, StatusRequestIsShortFrame) {
  TSynPlcCom link;
  link.PlcAddress = 2;
  link.OwnAddress = 126;
  // The short frame has no length bytes and no service; its check sum covers the addresses and the
  // function code.
  EXPECT_EQ(Frame(link, 255), (std::vector<uint8_t>{0x10, 2, 126, 0x69, static_cast<uint8_t>(2 + 126 + 0x69), 0x16}));
}

TEST(LinkFrame, FullRequestIs260Bytes) {
  TSynPlcCom link;
  link.TxLen = 250;
  for (int i = 0; i < 250; ++i) link.TxData[i] = static_cast<uint8_t>(i);
  auto f = Frame(link, 12);
  ASSERT_EQ(f.size(), 260u);
  EXPECT_EQ(f[1], 254);
  EXPECT_EQ(f[2], 254);
  uint8_t sum = 0;
  // The sum runs from the first address at 4 to the last data byte at 257. Ten bytes surround the
  // 250 of data, four of which count in the length of 254.
  for (int i = 4; i < 258; ++i) sum = static_cast<uint8_t>(sum + f[i]);
  EXPECT_EQ(f[258], sum);
  EXPECT_EQ(f[259], 0x16);
}

struct ReplyCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  bool Valid;
  uint16_t Length;
};

// Each bad reply breaks one rule and is otherwise well formed, so a refusal points to that rule.
// The check of a short reply is again a low byte: 126 + 200 = 326 gives 70, and function code 8
// makes it 78.
TEST(LinkFrame, ReplyCheck) {
  // Own address 126, controller 200.
  auto longReply = [](std::vector<uint8_t> data, uint8_t fc = 0x08) {
    uint8_t l = static_cast<uint8_t>(data.size() + 3);
    std::vector<uint8_t> f;
    f.reserve(data.size() + 9);
    for (uint8_t b : {uint8_t(0x68), l, l, uint8_t(0x68), uint8_t(126), uint8_t(200), fc}) f.push_back(b);
    uint8_t sum = static_cast<uint8_t>(126 + 200 + fc);
    for (uint8_t b : data) {
      sum = static_cast<uint8_t>(sum + b);
      f.push_back(b);
    }
    f.push_back(sum);
    f.push_back(0x16);
    return f;
  };
  std::vector<uint8_t> differing = longReply({1, 2, 3});
  differing[2] = 7;
  // With 251 data bytes the length is 254, which still fits its byte, and the check sum is right,
  // so the amount of data alone must lead to the refusal.
  std::vector<uint8_t> tooLong = longReply(std::vector<uint8_t>(251, 1));
  std::vector<uint8_t> truncated = longReply({1, 2, 3, 4});
  truncated.resize(truncated.size() - 1);
  std::vector<uint8_t> badCheck = longReply({9});
  // Seven bytes and one data byte come first, so the check sum is at index 8.
  badCheck[8] ^= 1;
  std::vector<ReplyCase> cases = {
      {"acknowledgement", {0xE5}, true, 0},
      {"short reply check 70", {0x10, 126, 200, 0x00, 70, 0x16}, true, 0},
      {"short reply FC 8", {0x10, 126, 200, 0x08, 78, 0x16}, true, 0},
      {"short reply bad check", {0x10, 126, 200, 0x00, 71, 0x16}, false, 99},
      {"short reply FC 1", {0x10, 126, 200, 0x01, 71, 0x16}, false, 99},
      {"long reply", longReply({0x12, 0x34}), true, 2},
      {"long reply FC 0", longReply({0x12}, 0x00), true, 1},
      {"long reply no data", longReply({}), true, 0},
      {"long reply 250 bytes", longReply(std::vector<uint8_t>(250, 7)), true, 250},
      {"long reply FC 1", longReply({1}, 0x01), false, 99},
      {"length bytes differ", differing, false, 99},
      {"data beyond the reply area", tooLong, false, 99},
      {"cut short", truncated, false, 99},
      {"bad check", badCheck, false, 99},
      {"garbage", {0x00, 0x68}, false, 99},
  };
  for (const auto& c : cases) {
    TSynPlcCom link;
    link.OwnAddress = 126;
    link.PlcAddress = 200;
    // 99 is a marker: a refused reply must leave RxLen as it was, while a valid one without data
    // sets it to 0.
    link.RxLen = 99;
    EXPECT_EQ(link.CheckReply(c.Bytes.data(), c.Bytes.size()), c.Valid) << c.Name;
    EXPECT_EQ(link.RxLen, c.Length) << c.Name;
  }
}

// The payload is rounded up to an even count, 42 bytes of Ethernet, IP and UDP headers are added,
// and the result is at least 60. So 19 becomes 20 + 42 = 62, and 261 becomes 262 + 42 = 304.
TEST(LinkFrame, EthFrameBytes) {
  struct {
    uint32_t N, Bytes;
  } cases[] = {{0, 60}, {18, 60}, {19, 62}, {20, 62}, {76, 118}, {261, 304}};
  for (auto c : cases) EXPECT_EQ(EthFrameBytes(c.N), c.Bytes) << c.N;
}

// Six bytes go before the frame and the total is made even: a frame of 9 gives 15, padded to 16,
// and one of 10 gives 16 as it is. The number 0x1234 is stored low byte first.
TEST(LinkFrame, DatagramPadding) {
  struct {
    std::size_t Frame;
    uint32_t Length;
  } cases[] = {{9, 16}, {10, 16}, {6, 12}, {11, 18}};
  for (auto c : cases) {
    std::vector<uint8_t> d(40, 0xAA);
    EXPECT_EQ(FinishEthDatagram(d.data(), 0x1234, c.Frame), c.Length) << c.Frame;
    EXPECT_EQ(d[0], 0x34);
    EXPECT_EQ(d[1], 0x12);
    EXPECT_EQ(d[2], 0x02);
    EXPECT_EQ(d[3], 0x00);
    EXPECT_EQ(d[4], 0);
    EXPECT_EQ(d[5], c.Frame);
    // The buffer was filled with 0xAA, so a zero here shows that the padding byte is really
    // written.
    if (c.Length != c.Frame + 6) {
      EXPECT_EQ(d[c.Length - 1], 0) << c.Frame;
    }
  }
}

TEST(LinkFrame, SwapBytes32) { EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u); }

// The first two bytes are swapped, then come records of 8 bytes. In each record checked, four
// bytes are reversed, two stay in place and the last two are swapped. Neighbouring bytes of the
// block differ, so a missed swap shows up.
TEST(LinkFrame, SwapErrorHistory) {
  std::vector<uint8_t> block(ERROR_HISTORY_BLOCK_SIZE);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> before = block;
  EXPECT_TRUE(SwapErrorHistory(block.data()));
  EXPECT_EQ(block[0], before[1]);
  EXPECT_EQ(block[1], before[0]);
  for (int i : {0, 5, 127}) {
    std::size_t r = 2 + 8 * i;
    EXPECT_EQ(block[r + 0], before[r + 3]);
    EXPECT_EQ(block[r + 3], before[r + 0]);
    EXPECT_EQ(block[r + 1], before[r + 2]);
    EXPECT_EQ(block[r + 4], before[r + 4]);
    EXPECT_EQ(block[r + 5], before[r + 5]);
    EXPECT_EQ(block[r + 6], before[r + 7]);
    EXPECT_EQ(block[r + 7], before[r + 6]);
  }
}

// Leading zeros go from a four-part numeric address; a host name, a shorter address and an empty
// text stay as they are.
TEST(LinkFrame, NormalizeIPText) {
  struct {
    const char* In;
    const char* Out;
  } cases[] = {{"192.168.033.100", "192.168.33.100"},
               {"127.000.000.001", "127.0.0.1"},
               {"10.0.0.1", "10.0.0.1"},
               {"controller.local", "controller.local"},
               {"1.2.3", "1.2.3"},
               {"", ""}};
  for (auto c : cases) {
    std::string t = c.In;
    NormalizeIPText(t);
    EXPECT_EQ(t, c.Out) << c.In;
  }
}

TEST(LinkFrame, ClosedLinkFailsAndStillNotifies) {
  TSynPlcCom link;
  std::vector<TMessage> seen;
  TDirectMessageTarget window([&](const TMessage& m) {
    seen.push_back(m);
    return 0;
  });
  link.NotifyWnd = &window;
  link.TxLen = 3;
  EXPECT_FALSE(link.Communic(10));
  EXPECT_EQ(link.RxLen, 0);
  ASSERT_EQ(seen.size(), 1u);  // no cycle message before the link was started
  EXPECT_EQ(seen[0].Msg, WM_TIMECHANGE);
  // With the message number set, the next failed request sends a second message after the first.
  // Its LParam has the TxLen of 3 added to 250.
  link.CycleMessage = RegisterPlcComCycleMessage();
  seen.clear();
  EXPECT_FALSE(link.Communic(10));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Msg, link.CycleMessage);
  EXPECT_EQ(seen[1].WParam, 2u);
  EXPECT_EQ(seen[1].LParam, 250 + 3);
}

TEST(LinkFrame, NewLinkState) {
  TSynPlcCom link;
  EXPECT_EQ(link.Kind, 0);
  EXPECT_EQ(link.Port, 61682u);
  EXPECT_EQ(link.UsbHandle, -1);
  EXPECT_EQ(link.TxBytes, 0u);
  EXPECT_GT(link.StartTime, 40000.0);
}
