/*
 * Pins the static tables that describe event commands and condition functions, together with the
 * lookups over them. Two lookups treat a code differently: EventAction_CodeToKey compares the
 * whole value, while EventParamForm looks at the low twelve bits, so a group code finds its
 * parameter form but has no key until it is masked. Two tests hold full copies of the tables, so a
 * change to a row there has to be repeated here. The others check rules across rows, such as
 * unique codes.
 */
#include "automation/EventCommands.h"

#include <gtest/gtest.h>

#include <set>

// 0x1100 has a bit above the twelve-bit code and therefore no key; masked with EventCommandMask it
// becomes 0x100, et_SA_ON. 0x1103 has none either, although 259, which is 0x103, is et_SA_IMP. A
// caller holding a group code must mask it first. Values in no row, such as 1 and -1, give an
// empty key, while 0 has a row of its own.
TEST(EventAction_CodeToKey, WholeValueCompared) {
  struct Row {
    int code;
    const char* key;
  } rows[] = {
      {0, "et_Unknow"},
      {0x1100, ""},
      {1, ""},
      {0x1100 & EventCommandMask, "et_SA_ON"},
      {0x1103, ""},
      {259, "et_SA_IMP"},
      {527, "et_DMR_RSTEP"},
      {1410, "et_Alarm_GroupRefresh"},
      {1794, "et_VOICE_PLAY"},
      {3840, "et_UserEvent"},
      {3857, "et_GSM_DIAL"},
      {-1, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(EventAction_CodeToKey(r.code), r.key) << r.code;
}

TEST(EventCommandTable, CodesAndKeysAreUniqueAndFitTwelveBits) {
  std::set<int> codes;
  std::set<std::string> keys;
  for (const auto& c : EventCommandTable()) {
    // The second member is false when the value was already in the set, so a duplicate fails and
    // prints its key.
    EXPECT_TRUE(codes.insert(c.Code).second) << c.Key;
    EXPECT_TRUE(keys.insert(c.Key).second) << c.Key;
    // A code with bits outside the mask would be cut short wherever codes are masked, and could
    // turn into another command.
    EXPECT_EQ(c.Code & ~EventCommandMask, 0) << c.Key;
  }
  // The count includes et_Unknow and has to be raised when a command is added.
  EXPECT_EQ(codes.size(), 54u);
}

TEST(EventCommandTable, GroupFormOnlyForTheListedSwitchAndDimmerCommands) {
  std::set<int> grouped;
  for (const auto& c : EventCommandTable())
    if (c.HasGroupForm) grouped.insert(c.Code);
  // Comparing whole sets catches an extra command as well as a missing one. All eight relay
  // commands are in, but just six of the fifteen dimmer commands, and none of those that set a
  // level.
  std::set<int> expected{et_SA_ON,  et_SA_OFF,  et_SA_TRG,   et_SA_IMP,    et_SA_ON_D,  et_SA_OFF_D, et_SA_TRG_D,
                         et_SA_IMP_D, et_DMR_ON, et_DMR_OFF, et_DMR_RON, et_DMR_ROFF, et_DMR_AOFF, et_DMR_TOFF};
  EXPECT_EQ(grouped, expected);
}

// 0x1103 reduces to 0x103, et_SA_IMP, and so takes a value and a delay like the plain code. 0x999
// is in no row and falls back to Delay, the form et_Unknow has, so an unknown code still yields a
// form.
TEST(EventParamForm, ChosenByLowTwelveBits) {
  struct Row {
    int code;
    TEventParamForm form;
  } rows[] = {
      {0x1100, TEventParamForm::Delay},       {0x1103, TEventParamForm::ValueDelay},
      {et_SA_IMP_D, TEventParamForm::ValueDelay}, {et_TIM_SET, TEventParamForm::ValueDelay},
      {et_CNTR_SET, TEventParamForm::ValueDelay}, {et_DMR_LEVEL, TEventParamForm::LevelDelay},
      {et_DMR_RSTEP, TEventParamForm::LevelDelay}, {et_IR_SEND, TEventParamForm::IRCodeDelay},
      {et_VOICE_PLAY, TEventParamForm::Value},  {et_SMS_SEND, TEventParamForm::Gsm},
      {et_GSM_DIAL, TEventParamForm::Gsm},      {0x999, TEventParamForm::Delay},
  };
  for (const auto& r : rows) EXPECT_EQ(EventParamForm(r.code), r.form) << r.code;
}

TEST(EventCommandTable, EveryRowAsTheCommandTableGivesIt) {
  using T = TEventTarget;
  using P = TEventParamForm;
  // Columns are code, key, English text, kind of target, parameter form and whether a group form
  // exists. Rows are compared by position, so their order counts too. The target column also fixes
  // the length of the lists in the action setup: eight DigitalOutput rows give a relay 8 commands,
  // and fifteen AnalogOutput rows give a dimmer 15.
  const TEventCommandInfo rows[] = {
      {0x000, "et_Unknow", "", T::None, P::Delay, false},
      {0x100, "et_SA_ON", "Switch on", T::DigitalOutput, P::Delay, true},
      {0x101, "et_SA_OFF", "Switch off", T::DigitalOutput, P::Delay, true},
      {0x102, "et_SA_TRG", "Switch over", T::DigitalOutput, P::Delay, true},
      {0x103, "et_SA_IMP", "Pulse", T::DigitalOutput, P::ValueDelay, true},
      {0x104, "et_SA_ON_D", "Delayed on", T::DigitalOutput, P::Delay, true},
      {0x105, "et_SA_OFF_D", "Delayed off", T::DigitalOutput, P::Delay, true},
      {0x106, "et_SA_TRG_D", "Delayed switch over", T::DigitalOutput, P::Delay, true},
      {0x107, "et_SA_IMP_D", "Delayed pulse", T::DigitalOutput, P::ValueDelay, true},
      {0x201, "et_DMR_ONE", "Direct control input (one button control)", T::AnalogOutput, P::Delay, false},
      {0x202, "et_DMR_ON", "Up one step", T::AnalogOutput, P::Delay, true},
      {0x203, "et_DMR_OFF", "Down one step", T::AnalogOutput, P::Delay, true},
      {0x204, "et_DMR_RON", "Up smoothly (with run up ramp)", T::AnalogOutput, P::Delay, true},
      {0x205, "et_DMR_ROFF", "Down (with slowing down ramp)", T::AnalogOutput, P::Delay, true},
      {0x206, "et_DMR_UP", "Up level value", T::AnalogOutput, P::Delay, false},
      {0x207, "et_DMR_DOWN", "Down the level", T::AnalogOutput, P::Delay, false},
      {0x208, "et_DMR_STOP", "Stop level value change", T::AnalogOutput, P::Delay, false},
      {0x209, "et_DMR_LEVEL", "Set level value with one step", T::AnalogOutput, P::LevelDelay, false},
      {0x20A, "et_DMR_RLEVEL", "Set level value slowing", T::AnalogOutput, P::LevelDelay, false},
      {0x20B, "et_DMR_AOFF", "Switch-On, then automatic Off", T::AnalogOutput, P::Delay, true},
      {0x20C, "et_DMR_TOFF", "Delayed Off (Delay to leave)", T::AnalogOutput, P::Delay, true},
      {0x20D, "et_DMR_TRG", "Switch over", T::AnalogOutput, P::Delay, false},
      {0x20E, "et_DMR_STEP", "Set level value in steps", T::AnalogOutput, P::LevelDelay, false},
      {0x20F, "et_DMR_RSTEP", "Set continuously level value", T::AnalogOutput, P::LevelDelay, false},
      {0x301, "et_TIM_STA", "Run the timer", T::SystemTimer, P::Delay, false},
      {0x302, "et_TIM_STO", "Stop timer", T::SystemTimer, P::Delay, false},
      {0x303, "et_TIM_RES", "Reset timer", T::SystemTimer, P::Delay, false},
      {0x304, "et_TIM_SET", "Timer value setup", T::SystemTimer, P::ValueDelay, false},
      {0x311, "et_CNTR_UP", "Increment counter", T::SystemCounter, P::Delay, false},
      {0x312, "et_CNTR_DOWN", "Decrement counter", T::SystemCounter, P::Delay, false},
      {0x313, "et_CNTR_RES", "Reset counter", T::SystemCounter, P::Delay, false},
      {0x314, "et_CNTR_SET", "Counter value setup", T::SystemCounter, P::ValueDelay, false},
      {0x321, "et_THS_ON", "Enable thermostat", T::WeekProgram, P::Delay, false},
      {0x322, "et_THS_OFF", "Disable thermostat", T::WeekProgram, P::Delay, false},
      {0x500, "et_SysBitSet", "System bit setup", T::SystemUserBit, P::Delay, false},
      {0x501, "et_SysBitRes", "Reset system bit", T::SystemUserBit, P::Delay, false},
      {0x580, "et_Alarm_GroupLock", "Guard alarm group", T::SystemAlarmGroup, P::Delay, false},
      {0x581, "et_Alarm_GroupUnLock", "Unguard alarm group", T::SystemAlarmGroup, P::Delay, false},
      {0x582, "et_Alarm_GroupRefresh", "Alarm group restore", T::SystemAlarmGroup, P::Delay, false},
      {0x600, "et_Heat_PRE", "Prezentation mode", T::WeekProgram, P::Delay, false},
      {0x601, "et_Heat_KOM", "Temporarity comfort mode (1h)", T::WeekProgram, P::Delay, false},
      {0x602, "et_Heat_VM", "Force minimum mode", T::WeekProgram, P::Delay, false},
      {0x603, "et_Heat_VU", "Force inhibition mode", T::WeekProgram, P::Delay, false},
      {0x604, "et_Heat_VN", "Force normal mode", T::WeekProgram, P::Delay, false},
      {0x605, "et_Heat_VK", "Force comfort mode", T::WeekProgram, P::Delay, false},
      {0x606, "et_Heat_RES", "Use automatic control", T::WeekProgram, P::Delay, false},
      {0x607, "et_Heat_NOVU", "Switch over", T::WeekProgram, P::Delay, false},
      {0x608, "et_Heat_ON", "Enable time programm", T::WeekProgram, P::Delay, false},
      {0x609, "et_Heat_OFF", "Disable time programm", T::WeekProgram, P::Delay, false},
      {0x701, "et_IR_SEND", "Send IR code", T::IROutput, P::IRCodeDelay, false},
      {0x702, "et_VOICE_PLAY", "Replay the message", T::VoicePoint, P::Value, false},
      {0xF00, "et_UserEvent", "User actions", T::Event, P::Delay, false},
      {0xF10, "et_SMS_SEND", "Send SMS", T::PhoneAndSMS, P::Gsm, false},
      {0xF11, "et_GSM_DIAL", "Dial number, ringing (20s) and hang", T::Phone, P::Gsm, false},
  };
  const auto table = EventCommandTable();
  // A wrong size has to stop the test here: the loop runs to the table's length and would read
  // past the end of rows if the table were longer.
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TEventCommandInfo& got = table[i];
    const TEventCommandInfo& want = rows[i];
    EXPECT_EQ(got.Code, want.Code) << want.Key;
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(got.Key, want.Key);
    EXPECT_STREQ(got.EnglishText, want.EnglishText) << want.Key;
    EXPECT_EQ(got.Target, want.Target) << want.Key;
    EXPECT_EQ(got.ParamForm, want.ParamForm) << want.Key;
    EXPECT_EQ(got.HasGroupForm, want.HasGroupForm) << want.Key;
    EXPECT_EQ(EventAction_CodeToKey(want.Code), want.Key);
    // Setting the group bit must leave the form alone, even for commands that have no group form:
    // et_SA_IMP stays ValueDelay and et_SMS_SEND stays Gsm.
    EXPECT_EQ(EventParamForm(want.Code | EventGroupFormBit), want.ParamForm) << want.Key;
  }
}

// Values run from 0 to 7 and then jump to 255, so row number and value agree for the first eight
// rows but row 8 holds 255. A stored condition function must be looked up by value, not used as an
// index.
TEST(ConditionFunctionTable, KeysAndEnglishTexts) {
  struct Row {
    int value;
    const char* key;
    const char* text;
  } rows[] = {
      {0, "ifEqual", "Equal '='"},
      {1, "ifNotEqual", "Not equal '<>'"},
      {2, "ifGreaterThan", "Greater than '>'"},
      {3, "ifGreaterThanOrEqual", "Greater than or equal '>='"},
      {4, "ifLessThen", "Less than '<'"},
      {5, "ifLessThanOrEqual", "Less then or equal '<'"},
      {6, "ifAND", "AND"},
      {7, "ifOR", "OR"},
      {255, "ifNone", "Not used"},
  };
  const auto table = ConditionFunctionTable();
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Value, rows[i].value);
    EXPECT_STREQ(table[i].Key, rows[i].key);
    EXPECT_STREQ(table[i].EnglishText, rows[i].text);
    EXPECT_EQ(ConditionFunctionKey(rows[i].value), rows[i].key);
  }
  // 8 is a valid row index but not a value, so a lookup by position would answer ifNone here
  // instead of an empty key.
  EXPECT_EQ(ConditionFunctionKey(8), "");
  EXPECT_EQ(ConditionFunctionKey(-1), "");
}
