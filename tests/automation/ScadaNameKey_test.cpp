// The SCADA-name fields' key filter.
#include "automation/ScadaNameKey.h"

#include <gtest/gtest.h>

// Backspace passes as a control character and 0xE8 as an eight-bit one, but 0x7F is dropped
// although it is a control code too.
TEST(ScadaNameKey, IdentifierCharactersControlAndEightBitPass) {
  const unsigned char accepted[] = {'_', 'Z', 'a', '5', '\b', 0xE8};
  const unsigned char dropped[] = {'-', ' ', '.', '/', '~', 0x7F};
  for (unsigned char c : accepted) EXPECT_TRUE(ScadaNameKeyAccepted(c)) << int(c);
  for (unsigned char c : dropped) EXPECT_FALSE(ScadaNameKeyAccepted(c)) << int(c);
}
