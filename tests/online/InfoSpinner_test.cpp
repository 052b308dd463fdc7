// The progress spinner against an injected clock and a stamp of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/InfoSpinner.h"

namespace {
struct Clocked {
  uint32_t Now = 1000;
  TInfoTickStamp Stamp;
  TInfoSpinner Spinner{[this] { return Now; }, &Stamp};

  // One WM_TIMECHANGE at the current time; the character shown afterwards.
  char Tick() {
    Spinner.Message();
    Spinner.Tick();
    return Spinner.Shown();
  }
};
}  // namespace

TEST(InfoSpinner, TicksFortyMillisecondsApartTurnThroughTheFourCharactersAndAround) {
  Clocked c;
  c.Tick();  // the first message only sets the shared stamp
  std::string shown;
  for (int i = 0; i < 5; ++i) {
    c.Now += 40;
    shown += c.Tick();
  }
  EXPECT_EQ(shown, "-/|\\-");
  EXPECT_EQ(c.Spinner.Index(), 1);
}

TEST(InfoSpinner, ATickTooSoonAfterAStepChangesNothing) {
  Clocked c;
  c.Tick();
  c.Now += 40;
  ASSERT_EQ(c.Tick(), '-');
  const uint32_t step = c.Now;
  for (uint32_t after : {20u, 32u}) {
    c.Now = step + after;
    EXPECT_EQ(c.Tick(), '-') << after << " ms after the step";
    EXPECT_EQ(c.Spinner.Index(), 1);
  }
  c.Now += 1;  // 33 ms after the step
  EXPECT_EQ(c.Tick(), '/');
}

TEST(InfoSpinner, TheStampIsSharedSoASecondPopupKeepsThePace) {
  Clocked c;
  TInfoSpinner second([&c] { return c.Now; }, &c.Stamp);
  c.Tick();
  c.Now += 40;
  EXPECT_EQ(c.Tick(), '-');
  c.Now += 10;
  second.Message();
  EXPECT_FALSE(second.Tick());
  c.Now += 30;
  EXPECT_TRUE(second.Tick());
  EXPECT_EQ(second.Shown(), '-');
}

TEST(InfoSpinner, TheCountWrapsWithoutStopping) {
  Clocked c;
  c.Now = 0xFFFFFFF0u;
  c.Tick();
  c.Now += 40;  // past the wrap of the 32-bit tick count
  EXPECT_EQ(c.Tick(), '-');
  EXPECT_EQ(c.Stamp.Get(), 0xFFFFFFF0u + 40u);
}

TEST(InfoSpinner, RestartBeginsAtTheFirstCharacter) {
  Clocked c;
  c.Tick();
  for (int i = 0; i < 2; ++i) {
    c.Now += 40;
    c.Tick();
  }
  c.Spinner.Restart();
  c.Now += 40;
  EXPECT_EQ(c.Tick(), '-');
}
