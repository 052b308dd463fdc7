#include "automation/TimeProgramManager.h"

#include <gtest/gtest.h>

#include "common/Functions.h"

namespace {

TEST(TimeProgramManager, SetPointEntryHasAFloorOfFive) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "5.0"}, {"abc", "5.0"}, {"", "5.0"}, {"21,5", "21.5"}, {"21.5", "21.5"}, {"5", "5.0"}, {"-40", "5.0"}, {"95", "95.0"}};
  for (auto [typed, shown] : cases) EXPECT_EQ(TimeProg_SetPointEntry(typed), shown) << typed;
}

TEST(TimeProgramManager, DefaultScadaNamesFollowTheNameAndKind) {
  TCasovyProgram heating(tpTeplota, true);
  TimeProg_DefaultScadaNames(heating, "Předsíň 1", tpTeplota);
  EXPECT_EQ(heating.ScadaSetupName, MakeIdentifier("Předsíň 1") + "_SETUP");
  EXPECT_EQ(heating.ScadaSetupName, "Predsin_1_SETUP");
  EXPECT_EQ(heating.ScadaControlNames[1], "Predsin_1_VM");
  EXPECT_EQ(heating.ScadaStatusNames[4], "Predsin_1_StateM");

  TCasovyProgram onOff(tpOnOff, true);
  TimeProg_DefaultScadaNames(onOff, "Pump", tpOnOff);
  EXPECT_EQ(onOff.ScadaControlNames[1], "Pump_VON");
  EXPECT_EQ(onOff.ScadaControlNames[2], "Pump_VOFF");
  EXPECT_EQ(onOff.ScadaStatusNames[4], "Pump_ON");
  EXPECT_EQ(onOff.ScadaStatusNames[3], "Pump_OFF");
  EXPECT_EQ(onOff.ScadaStatusNames[0], "Pump_StateVMode");

  // a ticked group keeps the names the user gave it
  TCasovyProgram kept(tpTeplota, true);
  kept.ScadaControl = true;
  kept.ScadaControlNames[0] = "mine";
  TimeProg_DefaultScadaNames(kept, "Hall", tpTeplota);
  EXPECT_EQ(kept.ScadaControlNames[0], "mine");
  EXPECT_EQ(kept.ScadaSetupName, "Hall_SETUP");
}

TEST(TimeProgramManager, HeatingStateTexts) {
  const std::pair<uint8_t, const char*> cases[] = {{0x24, "v:NORM"}, {0x64, "PRE"}, {0x10, ""},      {0x01, "MIN"},
                                                   {0x03, "UTL"},    {0x08, "KOMF"}, {0x80, "KOM 1h"}, {0x20, "v:"}};
  for (auto [state, text] : cases) EXPECT_EQ(TimeProg_HeatingStateText(state), text) << int(state);
}

}  // namespace
