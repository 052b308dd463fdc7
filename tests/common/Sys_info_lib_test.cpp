/*
 * Checks the text list made from network adapters: five lines for an adapter, namely name, IP,
 * MAC, TYPE and an empty separator. One test feeds fixed adapters to AppendAdapterLines, the other
 * lists the real ones and so can check just the shape.
 */
#include "common/Sys_info_lib.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkAdapters, TwoAdaptersGiveTenLines) {
  std::vector<TAdapterInfo> adapters = {
      {"eth0", "10.0.0.5", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 6},
      {"wlan0", "0.0.0.0", {0xAA, 0xBB, 0x0C, 0xDD, 0xEE, 0xF0}, 71},
  };
  // The line already present must stay, since new lines are appended.
  std::vector<std::string> lines{"before"};
  AppendAdapterLines(lines, adapters);
  EXPECT_EQ(lines, (std::vector<std::string>{"before", "eth0", "IP   : 10.0.0.5", "MAC  : 00:11:22:33:44:55",
                                             "TYPE : 6", "", "wlan0", "IP   : 0.0.0.0", "MAC  : AA:BB:0C:DD:EE:F0",
                                             "TYPE : 71", ""}));
}

TEST(NetworkAdapters, ListOfThisComputer) {
  EXPECT_FALSE(ListNetworkAdapters(nullptr, false));
  std::vector<std::string> lines;
  EXPECT_TRUE(ListNetworkAdapters(&lines, true));
  // This has to be an ASSERT, because the loop reads up to lines[i + 4]. A computer without
  // adapters gives zero lines and passes.
  ASSERT_EQ(lines.size() % 5, 0u);
  for (std::size_t i = 0; i < lines.size(); i += 5) {
    EXPECT_NE(lines[i], "lo");
    EXPECT_EQ(lines[i + 1].rfind("IP   : ", 0), 0u);
    EXPECT_EQ(lines[i + 2].rfind("MAC  : ", 0), 0u);
    EXPECT_EQ(lines[i + 3].rfind("TYPE : ", 0), 0u);
    EXPECT_EQ(lines[i + 4], "");
  }
}

}  // namespace
