#include "model/LeanText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Read, written, copied and moved as a string is; empty holds nothing.
TEST(LeanText, BehavesAsAString) {
  TLeanText text;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.str(), "");
  text = "Okno_kuchyn";
  EXPECT_EQ(text, "Okno_kuchyn");
  EXPECT_EQ(text.size(), 11u);
  // A text set from a part of itself keeps that part.
  text = text.view().substr(5);
  EXPECT_EQ(text, "kuchyn");
  TLeanText copy = text;
  copy = "jine";
  EXPECT_EQ(text, "kuchyn");
  EXPECT_EQ(copy, "jine");
  copy = text;
  EXPECT_EQ(copy, text);
  TLeanText moved = std::move(copy);
  EXPECT_EQ(moved, "kuchyn");
  moved = std::string();
  EXPECT_TRUE(moved.empty());
  const std::string& asString = text;
  EXPECT_EQ(asString, "kuchyn");
}

}  // namespace
