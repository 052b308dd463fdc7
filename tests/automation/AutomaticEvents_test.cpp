// The new-event buttons' table and the caption of the events they make.
#include "automation/AutomaticEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(AutomaticEvents, EachButtonServesOneComboWithItsGroup) {
  // Sets drop duplicates, so reaching the full count proves that no button and no combo appears
  // twice in the table.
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
    // The pointer is dereferenced next, so a missing button has to end the test here.
    ASSERT_NE(b, nullptr) << c.Button;
    EXPECT_STREQ(b->Combo, c.Combo);
    EXPECT_EQ(b->Group, c.Group) << c.Button;
  }
  EXPECT_EQ(FindAutomaticEventButton("btnShowEventManager"), nullptr);
  // Two different buttons share one label, so a label cannot identify its button. Both names were
  // found in the loop above, which makes the unchecked pointers valid here.
  EXPECT_STREQ(FindAutomaticEventButton("btnBOutAct_NoLang")->Label, FindAutomaticEventButton("btnBinarAct_NoLang")->Label);
}

// The caption joins the trigger and the point name with " :: ". An empty point name keeps the
// separator, so the caption then ends in it.
TEST(AutomaticEvents, TheCaptionNamesTheTriggerAndThePoint) {
  EXPECT_EQ(AutomaticEventCaption("Action during input switch-on (push)", "Hall ~ Button 1"),
            "Action during input switch-on (push) :: Hall ~ Button 1");
  EXPECT_EQ(AutomaticEventCaption("Action on recive IR code", ""), "Action on recive IR code :: ");
  EXPECT_TRUE(IsAnalogConditionButton("btnAICond_False_NoLang"));
  EXPECT_FALSE(IsAnalogConditionButton("btnBinarAct_NoLang"));
}

// Which text names the point depends on the button: the focused row, the row plus the test value
// tab, or one of the page's own controls. The pages differ from each other by one missing text, so
// a wrong source shows up.
TEST(AutomaticEvents, ThePointIsNamedFromWhatThePageShows) {
  TAutomaticEventPageTexts page;
  page.FocusedRow = "Hall ~ Button 1";
  page.TestValueTab = "VAL3";
  page.CriticalThermometer = "Floor ~ T2";
  page.SMSInText = "HEAT ON";
  page.TelNumberCaption = "Janitor";
  page.VoiceCommand = "lights";
  TAutomaticEventPageTexts noRow = page;
  // Reset means that no row is focused at all, which is not the same as a focused row with an
  // empty text.
  noRow.FocusedRow.reset();
  TAutomaticEventPageTexts noCommand = page;
  noCommand.VoiceCommand.reset();
  TAutomaticEventPageTexts blank;
  // Has a focused row but no telephone caption. The ring button has to give an empty name here and
  // must not fall back to "x".
  blank.FocusedRow = "x";
  const struct {
    const char* Button;
    // A reference, so the page objects above have to outlive this table.
    const TAutomaticEventPageTexts& Page;
    // An empty string means that the event is made with an unnamed point, while nullopt means that
    // no event is made. The comparison below keeps the two apart.
    std::optional<std::string> Name;
  } cases[] = {
      {"btnBinarAct_NoLang", page, "Hall ~ Button 1"},
      {"btnBinarAct_NoLang", noRow, ""},  // an input page without a row still makes the event
      {"btnAICond_True_NoLang", page, "Hall ~ Button 1 :: VAL3"},
      {"btnAICond_False_NoLang", noRow, " :: VAL3"},
      {"btnKT_Activate_NoLang", page, "Floor ~ T2"},
      {"btnKT_DEActivate_NoLang", noRow, "Floor ~ T2"},
      {"btnSMSInEvent", page, "HEAT ON"},
      {"btnRING_NoLang", page, "Janitor"},
      {"btnRING_NoLang", blank, ""},
      {"btnTamikVoiceCommand", page, "lights"},
      {"btnTamikVoiceCommand", noCommand, ""},
      {"btnTamikIRAct_NoLang", page, ""},  // the room module's other buttons name no point
      {"btnTamikUrovenMI", page, ""},
      {"btnSystemStart_NoLang", page, ""},
      {"btnAlarmGroupLockEventSET_NoLang", page, "Hall ~ Button 1"},
      {"btnAlarmGroupLockEventSET_NoLang", noRow, std::nullopt},  // nothing at all
      {"btnAlarmUsersLoginSET_NoLang", noRow, std::nullopt},
      {"btnCounterEvent_NoLang", noRow, std::nullopt},
      {"btnTimerTestValue_NoLang", page, "Hall ~ Button 1"},
      {"btnShowEventManager", page, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AutomaticEventPointName(c.Button, c.Page), c.Name) << c.Button;
}

// None stands for buttons that do not take their name from a point list. The thermometer and SMS
// buttons, for example, are named from the page's own texts in the test above.
TEST(AutomaticEvents, EachPointButtonNamesFromItsOwnList) {
  const struct {
    const char* Button;
    TAutomaticEventList List;
  } cases[] = {{"btnBinarDeact_Long_NoLang", TAutomaticEventList::Inputs},
               {"btnAICond_True_NoLang", TAutomaticEventList::AnalogInputs},
               {"btnCardLevelEvent_NoLang", TAutomaticEventList::CardReaders},
               {"btnLoTermDeact_NoLang", TAutomaticEventList::Thermometers},
               {"btnAOutDeact_NoLang", TAutomaticEventList::Lighting},
               {"btnBOutAct_NoLang", TAutomaticEventList::Outputs},
               {"btnAlarmGroupRefreshEventSET_NoLang", TAutomaticEventList::AlarmGroups},
               {"btnAlarmUsersLoginSET_NoLang", TAutomaticEventList::AlarmUsers},
               {"btnCounterEvent_NoLang", TAutomaticEventList::Counters},
               {"btnTimerTestValue_NoLang", TAutomaticEventList::Timers},
               {"btnKT_Activate_NoLang", TAutomaticEventList::None},
               {"btnSMSInEvent", TAutomaticEventList::None},
               {"btnPSM1_Act", TAutomaticEventList::None}};
  for (const auto& c : cases) EXPECT_EQ(AutomaticEventPointList(c.Button), c.List) << c.Button;
}
