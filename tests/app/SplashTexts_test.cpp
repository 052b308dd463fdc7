/*
 * Checks the texts of the splash and about windows as functions of given facts, command-line
 * parameters and the global switches DebugMode, NoBackup and TradeFairMode. The facts are filled
 * in by hand, so the results do not depend on the computer; only the last test reads real ones.
 */
#include "app/SplashTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Globals.h"

namespace {
// Clears the switches on entry and again on exit, also when an ASSERT leaves the test early, so no
// test passes its switches on to the next.
struct TSwitchGuard {
  TSwitchGuard() { DebugMode = NoBackup = TradeFairMode = 0; }
  ~TSwitchGuard() { DebugMode = NoBackup = TradeFairMode = 0; }
};
bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}
}  // namespace

TEST(SplashTexts, VersionLineShowsTheSwitchesInForce) {
  TSwitchGuard g;
  TradeFairMode = 1;
  NoBackup = 1;
  // Each parameter after the program name is followed by a blank. The one added here makes the two
  // blanks at the end of the expected text.
  EXPECT_EQ(SplashVersionText("V", {"oxr", "/VELETRH", "/NOBACKUP"}) + " ",
            "V {PROFILER} {PAR = VELETRH} {DEBUG}\n [GLB_NOBACKUP = ON]\n/VELETRH /NOBACKUP  ");
  TradeFairMode = NoBackup = 0;
  DebugMode = 1;
  EXPECT_EQ(SplashVersionText("1.2.3.4", {"oxr"}), "1.2.3.4 {PROFILER} {DEBUG}\n [GLB_DEBUG = ON]\n");
}

TEST(SplashTexts, AboutEndsAfterTheNetworkLinesUnlessAskedForTheSystem) {
  TSwitchGuard g;
  TAboutFacts f;
  f.Version = "0.1.0.0";
  f.BuildTime = "01.03.2024 09:05:07";
  f.AdaptersListed = true;
  f.AdapterLines = {"eth0", "IP   : 10.0.0.2", "MAC  : 00-11-22-33-44-55", "TYPE : 6", ""};
  f.CpuName = "Test CPU";
  const auto plain = AboutInfoLines(f, false, {"oxr", "/X"});
  EXPECT_EQ(plain.front(), "Halvex");
  EXPECT_EQ(plain[1], "ver   : 0.1.0.0");
  EXPECT_EQ(plain[2], "build : 01.03.2024 09:05:07");
  EXPECT_EQ(plain[10], "Network info :");
  EXPECT_EQ(plain.back(), "");  // the adapter's closing empty line
  EXPECT_FALSE(Has(plain, "System info:"));

  const auto asked = AboutInfoLines(f, true, {"oxr", "/X"});
  EXPECT_TRUE(Has(asked, "System info:"));
  EXPECT_TRUE(Has(asked, "  CPU   : Test CPU"));
  EXPECT_EQ(asked.back(), "  /X");
  DebugMode = 1;
  // Debug mode brings the system part without being asked for. The list is one line shorter
  // because "/X" is missing from the parameters.
  EXPECT_EQ(AboutInfoLines(f, false, {"oxr"}).size(), asked.size() - 1);

  f.AdaptersListed = false;
  DebugMode = 0;
  // AdapterLines is still filled; AdaptersListed alone decides whether the network part appears.
  EXPECT_FALSE(Has(AboutInfoLines(f, false, {"oxr"}), "Network info :"));
}

TEST(SplashTexts, FactsOfThisComputer) {
  // Real values differ from computer to computer, so the checks ask only that a build time and at
  // least one processor were found.
  const TAboutFacts f = ReadAboutFacts(OXR_PROGRAM);
  EXPECT_FALSE(f.BuildTime.empty());
  EXPECT_GT(f.Processors, 0);
}
