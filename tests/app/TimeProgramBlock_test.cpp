/*
 * Follows a time program's set points from the controller's memory into the hint of a plan object.
 * The test fills the controller's memory, starts the link, queues the block and waits for the
 * mirror before it builds the hint from that block. A second test covers the requests that get no
 * block.
 */
#include "app/TimeProgramBlock.h"

#include <gtest/gtest.h>

#include "automation/Timeprograms.h"
#include "plans/ObjectHint.h"
#include "plans/PlanObjectType.h"
#include "tests/link/CommThreadFixture.h"

namespace {

class TimeProgramBlock : public CommThreadTest {};

TEST_F(TimeProgramBlock, HintReadsTheMirroredSetPoints) {
  constexpr uint32_t kAddress = 0x1800;
  Controller.WithMemory([](TVcMemory& m) {
    // Set points are 16-bit tenths of a degree with the low byte first: 0x01 and 0x04 make 0x0401
    // = 1025, shown as 102.5.
    m.R[kAddress + 7] = 205;  // heating normal 20.5
    m.R[kAddress + 17] = 0x01;
    m.R[kAddress + 18] = 0x04;  // cooling comfort 0x401 = 102.5
  });
  ConnectAndStart();
  // This call only gets the reading under way and its result is dropped. The block used for the
  // hint is fetched after the mirror holds 205.
  QueueTimeProgramBlock(Thread.get(), kAddress);
  ASSERT_TRUE(PumpUntil([&] {
    uint8_t m[1] = {};
    return Thread->ReadMirror(kAddress + 7, 1, m) && m[0] == 205;
  }));
  const auto block = QueueTimeProgramBlock(Thread.get(), kAddress);
  ASSERT_TRUE(block);
  TTimeProgList programs;
  auto program = std::make_unique<TCasovyProgram>(0, false);
  program->GUID = "{P}";
  program->Caption = "Hall";
  program->Position[0] = kAddress;
  programs.push_back({"Hall", std::move(program)});
  TMyOXR_Image tp;
  tp.ObjType = otTP4;
  // The same GUID ties the plan object to its program in the list.
  tp.GUID = "{P}";
  TKeyTextProvider keys;
  const std::string hint = PlanObjectHintTexts(tp, 0, 0, nullptr, &programs, true, block, &keys).Hint;
  EXPECT_NE(hint.find("Online data : OK\n"), std::string::npos);
  EXPECT_NE(hint.find("glbHeatNormal 20.5 °C\n"), std::string::npos);
  EXPECT_NE(hint.find("glbKlimKomfort 102.5 °C\n"), std::string::npos);
}

TEST_F(TimeProgramBlock, NoneWithoutThreadAddressOrBeyondTheMirror) {
  Make();
  EXPECT_FALSE(QueueTimeProgramBlock(nullptr, 0x100));
  EXPECT_FALSE(QueueTimeProgramBlock(Thread.get(), -1));
  EXPECT_FALSE(QueueTimeProgramBlock(Thread.get(), 0x7FFFFFFF));
  // The same thread with an ordinary address gives a block, so the refusals above come from their
  // arguments.
  EXPECT_TRUE(QueueTimeProgramBlock(Thread.get(), 0x100));
}

}  // namespace
