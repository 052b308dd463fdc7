// The simulated bus master behind the tunnel: frames written out byte by byte as the bus carries them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFrames.h"
#include "tools/virtual-controller/VcBusMaster.h"
#include "tools/virtual-controller/VcBusUnits.h"

namespace {
// A long frame: start, address, command, length, parameters and the check byte over address..parameters.
Bytes LongFrame(uint8_t address, uint8_t command, const Bytes& parameters) {
  Bytes f = {0xF2, address, command, static_cast<uint8_t>(parameters.size())};
  f.insert(f.end(), parameters.begin(), parameters.end());
  f.push_back(VcBusCrc8(f.data() + 1, f.size() - 1));
  return f;
}
Bytes TextBlock(uint8_t address, uint16_t busAddress, uint16_t offset, uint8_t fill) {
  Bytes p = {0x90, 0x05, static_cast<uint8_t>(busAddress >> 8), static_cast<uint8_t>(busAddress),
             static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)};
  p.insert(p.end(), 32, fill);
  return LongFrame(address, 0xA6, p);
}
Bytes Status(uint8_t address) { return {0xF2, address, 0x14}; }

const Bytes kAck = {0xE5};
// Master 1, line 1 of the keypad run: nibbles 3 and 1.
const uint8_t kMaster = 0xB1;
}  // namespace

TEST(VcBusFrame, ChecksAndAddressBytesFollowTheBusRules) {
  const Bytes abc = {0x61, 0x62, 0x63};
  EXPECT_EQ(VcBusCrc8(abc.data(), abc.size()), 0xAB);
  struct {
    uint8_t Line, Unit, Byte;
  } cases[] = {{0, 0, 0x00}, {0, 1, 0x81}, {0, 3, 0x03}, {4, 3, 0xC3}, {4, 12, 0xCC}, {3, 1, 0xB1}};
  for (const auto& c : cases) EXPECT_EQ(VcBusAddressByte(c.Line, c.Unit), c.Byte);

  TVcBusFrame frame;
  ASSERT_TRUE(ParseVcBusFrame({0xF2, 0x12, 0xA6, 0x04, 0x80, 0x02, 0x00, 0x00, 0xB1}, frame));
  EXPECT_EQ(frame.Line, 1);
  EXPECT_EQ(frame.Unit, 2);
  EXPECT_EQ(frame.Parameters, (Bytes{0x80, 0x02, 0x00, 0x00}));
  const Bytes refused[] = {
      {0xF2, 0x12, 0xA6, 0x04, 0x80, 0x02, 0x00, 0x00, 0xB2},  // check byte off by one
      {0xF2, 0x12, 0xA6, 0x05, 0x80, 0x02, 0x00, 0x00, 0xB1},  // length does not match
      {0xF2, 0x01, 0x14},                                      // odd parity address
      {0xF3, 0x81, 0x14},                                      // no start byte
      {0xF2, 0x81, 0x14, 0x00},                                // short frame with a tail
      {0xF2, 0x81}};
  for (const auto& bytes : refused) EXPECT_FALSE(ParseVcBusFrame(bytes, frame)) << bytes.size();
}

TEST(VcBusMaster, KeepsEachUnitsImageAndAcknowledgesWrites) {
  TVcBusUnits bus;
  bus.Emplace<TVcBusMaster>(3, 1);
  EXPECT_EQ(bus.Answer(TextBlock(kMaster, 0x0102, 32, 'A')).Data, kAck);
  EXPECT_EQ(bus.Answer(TextBlock(kMaster, 0x0102, 4064, 'B')).Data, kAck);
  EXPECT_EQ(bus.Answer(TextBlock(kMaster, 0x0203, 0, 'C')).Data, kAck);
  // The closing write and the final command, as the keypad run sends them.
  EXPECT_EQ(bus.Answer(LongFrame(kMaster, 0xA6, {0x90, 0x01, 0x01, 0x02, 0x00, 0x00})).Data, kAck);
  EXPECT_EQ(bus.Answer(LongFrame(kMaster, 0xA6, {0x80, 0x01, 0x00, 0x00})).Data, kAck);
  // A block past the image's end is not taken.
  EXPECT_TRUE(bus.Answer(TextBlock(kMaster, 0x0102, 4080, 'D')).Data.empty());
  // Nothing answers at an address without a unit, nor a malformed frame.
  EXPECT_TRUE(bus.Answer(TextBlock(VcBusAddressByte(3, 2), 0x0102, 0, 'E')).Data.empty());
  EXPECT_TRUE(bus.Answer({0xF2, kMaster, 0xA6}).Data.empty());

  ASSERT_TRUE(bus.With<TVcBusMaster>(3, 1, [](TVcBusMaster& m) {
    auto image = m.Image(0x0102, 5);
    EXPECT_EQ(image[31], 0xFF);
    EXPECT_EQ(std::string(image.begin() + 32, image.begin() + 64), std::string(32, 'A'));
    EXPECT_EQ(image[64], 0xFF);
    EXPECT_EQ(std::string(image.begin() + 4064, image.end()), std::string(32, 'B'));
    EXPECT_EQ(m.Image(0x0203, 5)[0], 'C');
    EXPECT_EQ(m.Image(0x0102, 1)[0], 0xFF);
    EXPECT_EQ(m.WrittenOffsets(), (std::vector<uint16_t>{32, 4064, 0}));
    EXPECT_EQ(m.ClosingWrites(), (std::vector<std::pair<uint16_t, uint8_t>>{{0x0102, 1}}));
    EXPECT_EQ(m.Commands(), std::vector<uint32_t>{0x80010000});
  }));
}

TEST(VcBusMaster, StaysBusyForTheScriptedPollsAfterEachWrite) {
  struct {
    int BusyPolls;
    std::vector<uint8_t> Statuses;  // of five polls after one block
  } cases[] = {{0, {0, 0, 0, 0, 0}}, {2, {0x20, 0x20, 0, 0, 0}}, {-1, {0x20, 0x20, 0x20, 0x20, 0x20}}};
  for (const auto& c : cases) {
    TVcBusUnits bus;
    TVcBusMasterScript script;
    script.BusyPolls = c.BusyPolls;
    bus.Emplace<TVcBusMaster>(3, 1, script);
    bus.Answer(TextBlock(kMaster, 1, 0, ' '));
    std::vector<uint8_t> statuses;
    for (int i = 0; i < 5; ++i) {
      auto reply = bus.Answer(Status(kMaster)).Data;
      ASSERT_EQ(reply.size(), 3u);
      EXPECT_EQ(reply[0], kMaster);
      statuses.push_back(reply[2]);
    }
    EXPECT_EQ(statuses, c.Statuses) << c.BusyPolls;
  }
}

TEST(VcBusMaster, ScriptedFaults) {
  TVcBusUnits bus;
  TVcBusMasterScript script;
  script.NoAckAtBlock = 1;
  script.NoAckForCommands = true;
  script.StatusFault = TVcStatusFault::NoData;
  script.StatusFaultCount = 1;
  script.StatusFaultAfter = 1;
  bus.Emplace<TVcBusMaster>(3, 1, script);
  EXPECT_EQ(bus.Answer(TextBlock(kMaster, 1, 0, 'a')).Data, kAck);
  EXPECT_TRUE(bus.Answer(TextBlock(kMaster, 1, 32, 'b')).Data.empty());
  EXPECT_EQ(bus.Answer(TextBlock(kMaster, 1, 64, 'c')).Data, kAck);
  EXPECT_TRUE(bus.Answer(LongFrame(kMaster, 0xA6, {0x80, 0x01, 0x00, 0x00})).Data.empty());
  EXPECT_EQ(bus.Answer(Status(kMaster)).Data.size(), 3u);
  EXPECT_TRUE(bus.Answer(Status(kMaster)).Data.empty());
  EXPECT_EQ(bus.Answer(Status(kMaster)).Data.size(), 3u);

  struct {
    TVcStatusFault Fault;
    Bytes Reply;
  } garbage[] = {{TVcStatusFault::Acknowledge, {0xE5}}, {TVcStatusFault::ShortReply, {kMaster, 0x14}}};
  for (const auto& g : garbage) {
    TVcBusMasterScript s;
    s.StatusFault = g.Fault;
    s.StatusFaultCount = 1;
    bus.Emplace<TVcBusMaster>(3, 1, s);
    EXPECT_EQ(bus.Answer(Status(kMaster)).Data, g.Reply);
    EXPECT_EQ(bus.Answer(Status(kMaster)).Data, (Bytes{kMaster, 0x14, 0x00}));
  }
}

TEST(VcBusMaster, AnswersThroughTheControllersTunnel) {
  TVirtualController vc;
  TVcBusUnits bus;
  bus.Emplace<TVcBusMaster>(3, 1);
  bus.Install(vc);
  const Bytes request = Datagram({Request(48, 0x6C, TextBlock(kMaster, 7, 0, 'Z'))});
  auto replies = vc.AnswerDatagram(request.data(), request.size());
  ASSERT_EQ(replies.size(), 1u);
  // A data reply (68 L L 68 dest source FC, L counting from dest) whose one data byte is the master's acknowledgement.
  const Bytes& r = replies[0].Bytes;
  ASSERT_GE(r.size(), 6u + 10u);
  EXPECT_EQ(r[6], 0x68);
  EXPECT_EQ(r[6 + 1], 4);
  EXPECT_EQ(r[6 + 7], 0xE5);
  bus.With<TVcBusMaster>(3, 1, [](TVcBusMaster& m) { EXPECT_EQ(m.Image(7, 5)[0], 'Z'); });
}
