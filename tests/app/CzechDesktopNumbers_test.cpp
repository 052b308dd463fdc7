// Numbers typed, shown and exported on a Czech desktop: the program's QApplication has taken the
// desktop's LC_NUMERIC (decimal comma), and nothing read or written may follow it.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "automation/TimeProgramManager.h"
#include "deploy/exports/ExportTimeProg.h"
#include "online/IOArchive.h"
#include "online/LiveControl.h"
#include "online/SystemSetupPresenter.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {
// The environment of a Czech desktop, taken as QApplication takes it at its start; the earlier
// locale and environment come back at the end.
class CzechDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(qApp, nullptr);
    // Copied into a string at once, because a later setlocale call may overwrite what the returned
    // pointer refers to.
    Saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"LANG", "LC_ALL", "LC_NUMERIC"}) {
      const char* v = std::getenv(name);
      // nullopt marks a variable that was not set, so that Restore unsets it again instead of
      // leaving it empty.
      Env.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("LANG", "cs_CZ.UTF-8", 1);
    // LC_ALL and LC_NUMERIC take precedence over LANG, so both must go for LANG to decide the
    // decimal sign.
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    const char* taken = std::setlocale(LC_ALL, "");
    // setlocale returns null for a missing locale. The decimal point is checked too, since without
    // a comma in force these tests would pass and prove nothing.
    if (taken == nullptr || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
      Restore();
      GTEST_SKIP() << "the locale cs_CZ.UTF-8 is not installed (scripts/test generates it)";
    }
  }
  void TearDown() override { Restore(); }
  void Restore() {
    for (const auto& [name, value] : Env)
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    // GoogleTest calls TearDown even after a skip in SetUp, so Restore can run twice; with Env
    // empty the second run only sets the same locale again.
    Env.clear();
    std::setlocale(LC_ALL, Saved.c_str());
  }
  std::string Saved;
  std::vector<std::pair<std::string, std::optional<std::string>>> Env;
};
}  // namespace

TEST_F(CzechDesktop, DimmerLimitsAreReadWithAPointOrAComma) {
  EXPECT_EQ(ParseDimmerLimit("12,5"), 12.5f);
  EXPECT_EQ(ParseDimmerLimit("12.5"), 12.5f);
  EXPECT_EQ(DimmerLimitProposal(42.0f), "42.0");
  EXPECT_EQ(ParseDimmerLimit(DimmerLimitProposal(42.0f)), 42.0f) << "the unchanged proposal";
  EXPECT_EQ(ParseDimmerLimit("42,0"), 42.0f);
  // Text left over after the number voids the whole entry; it is not cut to 12.5.
  EXPECT_FALSE(ParseDimmerLimit("12,5x").has_value());
}

TEST_F(CzechDesktop, ShownAndExportedNumbersCarryAPoint) {
  const float pi = 3.14159f;
  std::array<uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &pi, 4);
  EXPECT_EQ(ArchiveValueText(7, bytes), "3.141590");
  EXPECT_EQ(TimeProg_SetPointEntry("21,5"), "21.5");
  EXPECT_EQ(OdsFormattedCell("%0.1f°C", "", 21.5).find("21,5"), std::string::npos);
  std::array<uint8_t, 24> sys{};
  // The byte counts tenths of a millisecond: 25 is shown as 2.5 ms.
  sys[22] = 25;
  EXPECT_EQ(FormatSystemLabels(sys, {}, {}).CommLast, "2.5 ms");

  TTimeProgList programs;
  auto p = std::make_unique<TCasovyProgram>(tpTeplota, false);
  p->Caption = "Obývák";
  p->SetPoints.fill(21.5f);
  // Braced initialisers are evaluated left to right, so p still holds the program when its Caption
  // is read.
  programs.push_back({p->Caption, std::move(p)});
  TMemIniFile global;
  // With a semicolon between fields, a separator cannot be mistaken for a decimal comma in the
  // search for 21,5.
  global.WriteString("CSV", "Separator", ";");
  TExportTimeProg e(nullptr);
  e.Programs = &programs;
  e.Ini = &global;
  e.AskAll = [](const std::string&, const std::string&) { return TExportChoice::Yes; };
  const std::string dir = MakeTestDir("czech");
  ASSERT_TRUE(e.ExportToXML(dir + "/p.xml"));
  ASSERT_TRUE(e.ExportToCSV(dir + "/p.csv"));
  std::string xml, csv;
  ASSERT_EQ(ReadWholeFile(dir + "/p.xml", xml), TReadResult::Ok);
  ASSERT_EQ(ReadWholeFile(dir + "/p.csv", csv), TReadResult::Ok);
  EXPECT_NE(xml.find("value=\"21.5\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("21,5"), std::string::npos);
  EXPECT_NE(csv.find("21.5"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("21,5"), std::string::npos);
}
