#include <gtest/gtest.h>

#include <vector>

#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Request(uint8_t service, uint8_t fc, Bytes data, uint8_t dest = 0, uint8_t src = 125) {
  uint8_t l = static_cast<uint8_t>(data.size() + 4);
  Bytes f = {0x68, l, l, 0x68, dest, src, fc, service};
  for (uint8_t b : data) f.push_back(b);
  uint8_t sum = 0;
  for (std::size_t i = 4; i < f.size(); ++i) sum = static_cast<uint8_t>(sum + f[i]);
  f.push_back(sum);
  f.push_back(0x16);
  return f;
}

Bytes Datagram(std::vector<Bytes> frames, uint16_t seq = 0x0107) {
  Bytes d = {static_cast<uint8_t>(seq & 0xFF), static_cast<uint8_t>(seq >> 8), 2, 0, 0, 0};
  for (const auto& f : frames) d.insert(d.end(), f.begin(), f.end());
  std::size_t n = d.size() - 6;
  d[4] = static_cast<uint8_t>(n >> 8);
  d[5] = static_cast<uint8_t>(n);
  if (d.size() & 1) d.push_back(0);
  return d;
}

std::vector<Bytes> Answer(TVirtualController& vc, const Bytes& d) {
  std::vector<Bytes> out;
  for (auto& r : vc.AnswerDatagram(d.data(), d.size())) out.push_back(std::move(r.Bytes));
  return out;
}
}  // namespace

TEST(VirtualController, StatusWordReply) {
  TVirtualController vc;
  auto out = Answer(vc, Datagram({Request(10, 0x6C, {})}));
  ASSERT_EQ(out.size(), 1u);
  // Header with the request's sequence, then 68 05 05 68 7D 00 08 00 80 check 16, padded to 18.
  Bytes expect = {0x07, 0x01, 2, 0, 0, 11, 0x68, 5, 5, 0x68, 125, 0, 0x08, 0x00, 0x80,
                  static_cast<uint8_t>(125 + 8 + 0x80), 0x16, 0};
  EXPECT_EQ(out[0], expect);
}

TEST(VirtualController, StatusRequestGetsShortReply) {
  TVirtualController vc;
  Bytes shortFrame = {0x10, 0, 125, 0x69, static_cast<uint8_t>(125 + 0x69), 0x16};
  auto out = Answer(vc, Datagram({shortFrame}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].end()), (Bytes{0x10, 125, 0, 0x00, 125, 0x16}));
}

TEST(VirtualController, AreaServices) {
  TVirtualController vc;
  auto out = Answer(vc, Datagram({Request(12, 0x63, {3, 0x34, 0x12, 2, 0xAB, 0xCD}),
                                  Request(16, 0x63, {3, 0x35, 0x12, 0x80 | 1}),
                                  Request(11, 0x6C, {3, 0x34, 0x12, 2})}));
  ASSERT_EQ(out.size(), 1u);
  Bytes frames(out[0].begin() + 6, out[0].end());
  Bytes expect = {0xE5, 0xE5, 0x68, 5, 5, 0x68, 125, 0, 0x08, 0xAB, 0xCF,
                  static_cast<uint8_t>(125 + 8 + 0xAB + 0xCF), 0x16, 0};  // 13 frame bytes, padded
  EXPECT_EQ(frames, expect);
}

TEST(VirtualController, RefusesWhatItCannotDo) {
  TVirtualController vc;
  Bytes refused = {0x10, 125, 0, 0x01, 126, 0x16};
  struct {
    const char* Name;
    Bytes Frame;
  } cases[] = {
      {"past the end of S", Request(11, 0x6C, {2, 0xFF, 0x17, 2})},
      {"unknown area", Request(11, 0x6C, {9, 0, 0, 2})},
      {"read of 0", Request(11, 0x6C, {2, 0, 0, 0})},
      {"write with read FC", Request(12, 0x6C, {2, 0, 0, 1, 5})},
      {"write length mismatch", Request(12, 0x63, {2, 0, 0, 2, 5})},
      {"unknown service", Request(40, 0x6C, {})},
  };
  for (const auto& c : cases) {
    auto out = Answer(vc, Datagram({c.Frame}));
    ASSERT_EQ(out.size(), 1u) << c.Name;
    EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].begin() + 12), refused) << c.Name;
  }
}

TEST(VirtualController, BroadcastAndBadFramesAreNotAnswered) {
  TVirtualController vc;
  EXPECT_TRUE(Answer(vc, Datagram({Request(12, 0x64, {1, 0, 0, 1, 0x77}, 127)})).empty());
  uint8_t y = 0;
  vc.WithMemory([&](TVcMemory& m) { y = m.Y[0]; });
  EXPECT_EQ(y, 0x77);
  Bytes bad = Request(10, 0x6C, {});
  bad[8] ^= 1;
  EXPECT_TRUE(Answer(vc, Datagram({bad})).empty());
}

TEST(VirtualController, FaultsShapeTheReply) {
  Bytes good = {0x68, 5, 5, 0x68, 125, 0, 0x08, 0x00, 0x80, static_cast<uint8_t>(125 + 8 + 0x80), 0x16};
  struct {
    TVcFault Fault;
    Bytes Frame;
  } cases[] = {
      {TVcFault::CorruptCheck, {0x68, 5, 5, 0x68, 125, 0, 0x08, 0x00, 0x80, static_cast<uint8_t>(good[9] + 1), 0x16}},
      {TVcFault::CorruptFunction, {0x68, 5, 5, 0x68, 125, 0, 0x01, 0x00, 0x80, static_cast<uint8_t>(125 + 1 + 0x80), 0x16}},
      {TVcFault::CorruptLength, {0x68, 5, 6, 0x68, 125, 0, 0x08, 0x00, 0x80, good[9], 0x16}},
      {TVcFault::AckForData, {0xE5}},
      {TVcFault::ShortAnswer, Bytes(good.begin(), good.end() - 3)},
  };
  for (const auto& c : cases) {
    TVirtualController vc;
    vc.InjectFault(c.Fault);
    auto out = Answer(vc, Datagram({Request(10, 0x6C, {})}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].begin() + 6 + c.Frame.size()), c.Frame);
    out = Answer(vc, Datagram({Request(10, 0x6C, {})}));
    EXPECT_EQ(Bytes(out[0].begin() + 6, out[0].begin() + 6 + good.size()), good);  // once only
  }
}

TEST(VirtualController, DropHoldAndOmit) {
  TVirtualController vc;
  vc.InjectFault(TVcFault::DropReply, 1);
  EXPECT_TRUE(Answer(vc, Datagram({Request(10, 0x6C, {})}, 1)).empty());
  vc.InjectFault(TVcFault::HoldReply, 1);
  EXPECT_TRUE(Answer(vc, Datagram({Request(10, 0x6C, {})}, 2)).empty());
  auto out = Answer(vc, Datagram({Request(10, 0x6C, {})}, 3));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][0], 2);  // the held reply first, with its own sequence number
  EXPECT_EQ(out[1][0], 3);
  vc.OmitMultiReplies(0b001);
  out = Answer(vc, Datagram({Request(10, 0x6C, {}), Request(12, 0x63, {0, 0, 0, 1, 1})}, 4));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][5], 1);
  EXPECT_EQ(out[0][6], 0xE5);
  EXPECT_EQ(vc.RequestsReceived(), 4u);
}

TEST(VirtualController, DamagedStateFallsBackToTheDefaultAndIsKept) {
  std::string dir = MakeTestDir("vc-damaged");
  ASSERT_TRUE(WriteFileAtomic(dir + "/controller.state", "OXRVCS1\ngarbage"));
  TVirtualController vc(dir, false);
  uint8_t cpu = 0, x = 1;
  vc.WithMemory([&](TVcMemory& m) {
    cpu = m.Identification[11];
    x = m.Identification[8];
  });
  EXPECT_EQ(cpu, 'K');
  EXPECT_EQ(x, 0);  // not playing the software controller
  std::string content;
  ASSERT_EQ(ReadWholeFile(dir + "/controller.state", content), TReadResult::Ok);
  EXPECT_TRUE(vc.StateDamaged());
  std::string error;
  EXPECT_FALSE(vc.SaveState(&error));
  EXPECT_FALSE(error.empty());
  ASSERT_EQ(ReadWholeFile(dir + "/controller.state", content), TReadResult::Ok);
  EXPECT_EQ(content, "OXRVCS1\ngarbage");  // never saved over
}
