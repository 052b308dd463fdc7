/*
 * Checks the status line and hint text that PlanObjectHintTexts builds for an object on a plan.
 * Each test makes its own THintWorld, points a TMyOXR_Image at it by Address or by GUID, and
 * compares the returned Status and Hint. Objects on hardware are resolved through the module list,
 * time programs through the program list, with set points taken from an online data block or from
 * the stored program.
 */
#include "plans/ObjectHint.h"

#include <gtest/gtest.h>

#include "model/Hardware.h"
#include "plans/PlanObjectType.h"

namespace {

// Answers each key with the key itself, so the expected hints contain names such as glbHeatNormal
// and do not depend on a language.
class TKeys : public TGlobalTextProvider {
 public:
  std::string GetGlobalText(std::string_view key, std::string_view) override { return std::string(key); }
};

struct THintWorld {
  THardwareList Hardware;
  TTimeProgList Programs;
  TKeys Keys;
  THintWorld() {
    // The module id 0x0203, group index 1 and point index 2 must agree with the TIOAddress::Make
    // calls in the tests, or no caption is found.
    auto module = std::make_unique<THardware_Module>(0, 1, 0x0203);
    module->Caption = "Relays";
    module->Groups[1] = std::make_unique<TZarizeni>(ikDO, 4);
    module->Groups[1]->Used = true;
    module->Groups[1]->Caption = "Outputs";
    module->Groups[1]->Points[2].Caption = "Hall lamp";
    Hardware.push_back(std::move(module));
    auto program = std::make_unique<TCasovyProgram>(0, true);
    program->Caption = "Living room";
    program->GUID = "{P1}";
    // Braces evaluate left to right, so Caption is read before the pointer is handed over.
    Programs.push_back({program->Caption, std::move(program)});
  }
};

// Only text ended by a newline becomes a line; a tail without one is dropped, so this suits hints
// whose last line is terminated.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

TEST(PlanObjectHintTexts, PointObjectNamesModuleGroupAndPoint) {
  THintWorld w;
  TMyOXR_Image lamp;
  lamp.ObjType = otBulb;
  lamp.Width = 32;
  lamp.Height = 47;
  lamp.Address = TIOAddress::Make(0x0203, 1, 2);
  const auto t = PlanObjectHintTexts(lamp, 10, 20, &w.Hardware, &w.Programs, false, std::nullopt, &w.Keys);
  EXPECT_EQ(t.Status, "[10,20] [32,47]  Relays ~ Outputs ~ Hall lamp");
  EXPECT_EQ(t.Hint, " Relays\n Outputs\n Hall lamp");
  // An object with no address has nothing to name, so its hint is empty.
  lamp.Address = TIOAddress();
  EXPECT_EQ(PlanObjectHintTexts(lamp, 0, 0, &w.Hardware, nullptr, false, std::nullopt, &w.Keys).Hint, "");
}

TEST(PlanObjectHintTexts, TimeProgramReadsItsSetPointsFromTheBlock) {
  THintWorld w;
  TMyOXR_Image tp;
  tp.ObjType = otTP4;
  tp.GUID = "{P1}";
  std::vector<uint8_t> block(kTimeProgramBlockSize, 0);
  // Pairs of byte offset and temperature in tenths of a degree, listed in the order the hint shows
  // them, which is not the offset order for the last four.
  const std::pair<size_t, unsigned> values[] = {{3, 81},  {5, 102}, {7, 205}, {9, 240},
                                                {17, 251}, {15, 280}, {13, 301}, {11, 325}};
  for (auto [at, tenths] : values) {
    // Low byte first: 325 is 0x0145, stored as 0x45 then 0x01, and shown as 32.5.
    block[at] = tenths & 0xFF;
    block[at + 1] = tenths >> 8;
  }
  const auto t = PlanObjectHintTexts(tp, 1, 2, &w.Hardware, &w.Programs, true, block, &w.Keys);
  EXPECT_EQ(Lines(t.Hint), (std::vector<std::string>{"Living room", "Online data : OK", "glbHeatMinimum 8.1 °C",
                                                      "glbHeatUtlum 10.2 °C", "glbHeatNormal 20.5 °C",
                                                      "glbHeatKomfort 24.0 °C", "glbKlimKomfort 25.1 °C",
                                                      "glbKlimNormal 28.0 °C", "glbKlimUtlum 30.1 °C",
                                                      "glbKlimMinimum 32.5 °C"}));
  EXPECT_EQ(t.Status, "[1,2] [5,5] Living room");
}

TEST(PlanObjectHintTexts, TimeProgramWithoutBlockShowsStoredSetPoints) {
  THintWorld w;
  TMyOXR_Image tp;
  tp.ObjType = otTP4;
  tp.GUID = "{P1}";
  w.Programs[0].Object->SetPoints[2] = 21.5f;
  const auto lines = Lines(PlanObjectHintTexts(tp, 0, 0, &w.Hardware, &w.Programs, true, std::nullopt, &w.Keys).Hint);
  // One name line and eight set points; without a block there is no online data line, so
  // SetPoints[2] appears at lines[3].
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "glbHeatMinimum 8.0 °C");
  EXPECT_EQ(lines[3], "glbHeatNormal 21.5 °C");
  EXPECT_EQ(lines[8], "glbKlimMinimum 32.0 °C");
}

TEST(PlanObjectHintTexts, TimeProgramWhileDisconnectedOrUnknownIsEmpty) {
  THintWorld w;
  TMyOXR_Image tp;
  tp.ObjType = otTP4;
  tp.GUID = "{P1}";
  auto t = PlanObjectHintTexts(tp, 0, 0, &w.Hardware, &w.Programs, false, std::nullopt, &w.Keys);
  EXPECT_EQ(t.Hint, "");
  EXPECT_EQ(t.Status, "");
  // Connected now, but no program has this GUID, so both texts are empty again.
  tp.GUID = "{other}";
  t = PlanObjectHintTexts(tp, 0, 0, &w.Hardware, &w.Programs, true, std::nullopt, &w.Keys);
  EXPECT_EQ(t.Hint, "");
  EXPECT_EQ(t.Status, "");
}

TEST(PlanObjectHintTexts, WallUnitNamesModuleAndGroup) {
  THintWorld w;
  TMyOXR_Image kvl;
  kvl.ObjType = otKVL40;
  // The point index is 0, yet only module and group are expected for this type.
  kvl.Address = TIOAddress::Make(0x0203, 1, 0);
  const auto t = PlanObjectHintTexts(kvl, 0, 0, &w.Hardware, nullptr, false, std::nullopt, &w.Keys);
  EXPECT_EQ(t.Hint, " Relays\n Outputs");
  EXPECT_EQ(t.Status, "[0,0] [5,5]  Relays ~ Outputs");
}

}  // namespace
