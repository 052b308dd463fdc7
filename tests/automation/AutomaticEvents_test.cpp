// The new-event buttons' table and the caption of the events they make.
#include "automation/AutomaticEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(AutomaticEvents, EachButtonServesOneComboWithItsGroup) {
  std::set<std::string> buttons, combos;
  for (const TAutomaticEventButton& b : AutomaticEventButtons) {
    buttons.insert(b.Button);
    combos.insert(b.Combo);
  }
  EXPECT_EQ(buttons.size(), AutomaticEventButtonCount);
  EXPECT_EQ(combos.size(), AutomaticEventButtonCount);
  struct {
    const char* Button;
    const char* Combo;
    uint32_t Group;
  } cases[] = {{"btnBinarAct_NoLang", "cbbBinarAct", 16},        {"btnBOutAct_NoLang", "cbbBOutAct", 32},
               {"btnHiTermDeact_NoLang", "cbbHiTermDeact", 64},  {"btnAlarmUsersLoginSET_NoLang", "cbbAlarmUsersLogin", 4},
               {"btnPSM2_Deact", "cbbPSM2_Deact", 8},           {"btnTamikVoiceCommand", "cbbTamikSpeechEvent", 2}};
  for (const auto& c : cases) {
    const TAutomaticEventButton* b = FindAutomaticEventButton(c.Button);
    ASSERT_NE(b, nullptr) << c.Button;
    EXPECT_STREQ(b->Combo, c.Combo);
    EXPECT_EQ(b->Group, c.Group) << c.Button;
  }
  EXPECT_EQ(FindAutomaticEventButton("btnShowEventManager"), nullptr);
  EXPECT_STREQ(FindAutomaticEventButton("btnBOutAct_NoLang")->Label, FindAutomaticEventButton("btnBinarAct_NoLang")->Label);
}

TEST(AutomaticEvents, TheCaptionNamesTheTriggerAndThePoint) {
  EXPECT_EQ(AutomaticEventCaption("Action during input switch-on (push)", "Hall ~ Button 1"),
            "Action during input switch-on (push) :: Hall ~ Button 1");
  EXPECT_EQ(AutomaticEventCaption("Action on true condition", "Boiler ~ AI1", "VAL3"),
            "Action on true condition :: Boiler ~ AI1 :: VAL3");
  EXPECT_EQ(AutomaticEventCaption("Action on recive IR code", ""), "Action on recive IR code :: ");
  EXPECT_TRUE(IsAnalogConditionButton("btnAICond_False_NoLang"));
  EXPECT_FALSE(IsAnalogConditionButton("btnBinarAct_NoLang"));
}
