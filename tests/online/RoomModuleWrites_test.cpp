// The IR test and the voice commands against the virtual controller: the bytes and bits in its
// memory, and nothing written for a transmitter or block that is not there.
#include "online/RoomModuleWrites.h"

#include <gtest/gtest.h>

#include "model/FBType.h"
#include "model/Hardware.h"
#include "tests/link/CommThreadFixture.h"

namespace {
class RoomModuleWrites : public CommThreadTest {
 protected:
  // Goes straight into the controller's memory, past the link, so a test can set the bytes that a
  // command will read or overwrite.
  void Put(uint8_t area, uint16_t address, std::vector<uint8_t> bytes) {
    Controller.WithMemory([&](TVcMemory& m) { m.Write(area, address, bytes.data(), bytes.size()); });
  }
  std::vector<uint8_t> Get(uint8_t area, uint16_t address, std::size_t n) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.Read(area, address, n, out); });
    return out;
  }
};

// Empty for a command that was sent; the message key of one that was not.
std::string Sent(const TStatus& status) { return status ? std::string() : status.Failure().Key; }
const std::string kNotSent = "textMSG_IOSetupRoomCommandFailed";
}  // namespace

TEST_F(RoomModuleWrites, IRCodeSentWithItsToggleBitAgainstTheReadByte) {
  ConnectAndStart();
  TZarizeni transmitter(ikIROUT, 1);
  transmitter.Area = paY;
  transmitter.Address = 300;
  // Bit 0x20 is set here, so the first send must leave it clear and 0x1A goes out unchanged; the
  // third byte must drop from 0xEE to zero. The second send then finds the bit clear in 0x1A and
  // writes 0x1A | 0x20 = 0x3A.
  Put(paY, 300, {0x20, 0xEE, 0xEE});
  EXPECT_EQ(Sent(SendIRTestCode(*Thread, &transmitter, "1A2B")), "");
  EXPECT_EQ(Get(paY, 300, 3), (std::vector<uint8_t>{0x1A, 0x2B, 0x00}));
  EXPECT_EQ(Sent(SendIRTestCode(*Thread, &transmitter, "1A2B")), "");
  EXPECT_EQ(Get(paY, 300, 3), (std::vector<uint8_t>{0x3A, 0x2B, 0x00})) << "the bit flips on every send";

  // Zeros make a stray write visible in the last check. The refusals cover a code of three digits,
  // a transmitter with no address and a group that is not ikIROUT.
  Put(paY, 300, {0, 0, 0});
  EXPECT_EQ(Sent(SendIRTestCode(*Thread, &transmitter, "1A2")), kNotSent);
  transmitter.Address = -1;
  EXPECT_EQ(Sent(SendIRTestCode(*Thread, &transmitter, "1A2B")), kNotSent);
  TZarizeni other(ikDO, 1);
  other.Address = 300;
  EXPECT_EQ(Sent(SendIRTestCode(*Thread, &other, "1A2B")), kNotSent);
  EXPECT_EQ(Get(paY, 300, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(RoomModuleWrites, VoiceCommandsWriteTheCodeAndTheirBit) {
  ConnectAndStart();
  TIOZarizeni voice;
  voice.FBType = fbVOICE;
  voice.FBAddress = 500;
  // Counted from FBAddress 500, the code lands in byte 10 and the command's bit in byte 8.
  // DeleteAll carries no code, so the 0x55 passed in must come out as 0.
  struct Case {
    TVoiceCommandKind Kind;
    uint8_t Code;
    uint8_t CodeByte;
    uint8_t Bits;
  } cases[] = {{TVoiceCommandKind::Play, 0x0A, 0x0A, 0x08}, {TVoiceCommandKind::Train, 0x03, 0x03, 0x02},
               {TVoiceCommandKind::DeleteAll, 0x55, 0x00, 0x04}};
  for (const Case& c : cases) {
    // Clears bytes 500 to 510, so that a bit left by the previous case cannot mix with this one.
    Put(paR, 500, std::vector<uint8_t>(11, 0));
    EXPECT_EQ(Sent(SendVoiceCommand(*Thread, voice, c.Kind, c.Code)), "");
    EXPECT_EQ(Get(paR, 510, 1)[0], c.CodeByte);
    EXPECT_EQ(Get(paR, 508, 1)[0], c.Bits);
  }
  voice.FBType = fbCNTR;
  Put(paR, 500, std::vector<uint8_t>(11, 0));
  EXPECT_FALSE(ServedByVoiceBlock(voice));
  EXPECT_EQ(Sent(SendVoiceCommand(*Thread, voice, TVoiceCommandKind::Play, 1)), kNotSent);
  EXPECT_EQ(Get(paR, 508, 3), (std::vector<uint8_t>{0, 0, 0}));
}
