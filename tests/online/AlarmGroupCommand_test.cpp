// The alarm groups' online commands against the virtual controller.
#include "online/AlarmGroupCommand.h"

#include <gtest/gtest.h>

#include "tests/link/CommThreadFixture.h"

namespace {
// Reads and clears the command byte straight in the controller's memory, so the checks do not
// depend on the link under test.
class AlarmGroupCommandTest : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    ConnectAndStart();
  }
  uint8_t CommandByte(uint16_t block) {
    std::vector<uint8_t> out;
    Controller.WithMemory([&](TVcMemory& m) { m.Read(3, block + 4, 1, out); });
    // 0xEE is neither 0 nor one of the expected bytes, so a failed read cannot pass for a result.
    return out.empty() ? 0xEE : out[0];
  }
  void ClearCommandByte(uint16_t block) {
    const uint8_t zero = 0;
    Controller.WithMemory([&](TVcMemory& m) { m.Write(3, block + 4, &zero, 1); });
  }
};
}  // namespace

TEST_F(AlarmGroupCommandTest, EachCommandSetsItsBitAtTheBlockPlusFour) {
  constexpr uint16_t kBlock = 2000;
  struct {
    TAlarmGroupCommand Command;
    uint8_t Byte;
  } cases[] = {{TAlarmGroupCommand::Test, 0x01},
               {TAlarmGroupCommand::RestoreAfterTest, 0x02},
               {TAlarmGroupCommand::Guard, 0x04},
               {TAlarmGroupCommand::Unguard, 0x08}};
  for (const auto& c : cases) {
    // Without this the bit of the case before could still be there. The exact comparison below
    // also shows that no other bit is set.
    ClearCommandByte(kBlock);
    EXPECT_TRUE(SendAlarmGroupCommand(*Thread, kBlock, c.Command));
    EXPECT_EQ(CommandByte(kBlock), c.Byte);
  }
  // Without an alarm-group block nothing is sent.
  ClearCommandByte(kBlock);
  EXPECT_FALSE(SendAlarmGroupCommand(*Thread, -1, TAlarmGroupCommand::Guard));
  EXPECT_EQ(CommandByte(kBlock), 0);
}
