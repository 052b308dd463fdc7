/*
 * Pins down how a result carries either a value or a failure, and how a failure turns into a
 * message. Half is the sample producer: even numbers give a value, odd ones a TFailure with key,
 * text and detail. LogText builds the message from the built-in text, while Message asks a text
 * provider for the text by key. In debug builds a failure that nobody looks at ends the process,
 * which the death test provokes on purpose.
 */
#include "common/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TResult<int> Half(int n) {
  if (n % 2 != 0) return TFailure{"textMSG_Odd", "The number is odd:", std::to_string(n)};
  return n / 2;
}

// Returns the key in brackets and ignores the second argument, so a test can tell a looked-up text
// from the built-in one.
class TPrefixed : public TGlobalTextProvider {
 public:
  std::string GetGlobalText(std::string_view key, std::string_view) override { return "[" + std::string(key) + "]"; }
};

TEST(Result, AValueOrTheFailureWithItsKeyTextAndDetail) {
  const TResult<int> even = Half(8);
  ASSERT_TRUE(even);
  EXPECT_EQ(*even, 4);
  EXPECT_TRUE(even.Failure().Key.empty());

  const TResult<int> odd = Half(7);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.ValueOr(-1), -1);
  EXPECT_EQ(odd.Failure().Key, "textMSG_Odd");
  EXPECT_EQ(odd.Failure().LogText(), "The number is odd: 7");
  TPrefixed language;
  EXPECT_EQ(odd.Failure().Message(&language), "[textMSG_Odd]: 7");
}

TEST(Result, TheMessageJoinsTextAndDetailOnce) {
  struct TCase {
    TFailure Failure;
    std::string Message;
  };
  // A final full stop gives way to a colon when a detail follows, an existing colon is not
  // doubled, and an empty text leaves the detail alone.
  const TCase cases[] = {
      {{"k", "Failed:", "why"}, "Failed: why"},
      {{"k", "Failed.", "why"}, "Failed: why"},
      {{"k", "Failed.", ""}, "Failed."},
      {{"", "", "why"}, "why"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Failure.LogText(), c.Message) << c.Failure.Text;
}

TEST(Result, AStatusCarriesOnlyTheOutcome) {
  const TStatus done = TStatus::Success();
  EXPECT_TRUE(done.Ok());
  const TStatus failed = TFailure{"textMSG_LinkNoAnswer", "The controller did not answer.", {}};
  EXPECT_FALSE(failed.Ok());
  EXPECT_EQ(failed.Failure().Text, "The controller did not answer.");
  // The detail must survive the move, and the moved-from status must not count as a dropped
  // failure when it is destroyed.
  TStatus moved = TFailure{"k", "t", "d"};
  const TStatus taken = std::move(moved);
  EXPECT_EQ(taken.Failure().Detail, "d");
}

#ifndef NDEBUG
TStatus Refused() { return TFailure{"k", "t", "d"}; }

TEST(ResultDeathTest, AFailureDroppedUncheckedStopsADebugBuild) {
  // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test run.
  EXPECT_DEATH((void)Refused(), "dropped unchecked");
  EXPECT_DEATH((void)Half(3), "dropped unchecked");
  // Ignore and a test of the outcome both count as looking at the failure, so these two lines must
  // not abort.
  Refused().Ignore();
  EXPECT_FALSE(Half(5));
}
#endif

}  // namespace
