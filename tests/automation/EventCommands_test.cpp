#include "automation/EventCommands.h"

#include <gtest/gtest.h>

#include <set>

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
    EXPECT_TRUE(codes.insert(c.Code).second) << c.Key;
    EXPECT_TRUE(keys.insert(c.Key).second) << c.Key;
    EXPECT_EQ(c.Code & ~EventCommandMask, 0) << c.Key;
  }
  EXPECT_EQ(codes.size(), 54u);
}

TEST(EventCommandTable, GroupFormOnlyForTheListedSwitchAndDimmerCommands) {
  std::set<int> grouped;
  for (const auto& c : EventCommandTable())
    if (c.HasGroupForm) grouped.insert(c.Code);
  std::set<int> expected{et_SA_ON,  et_SA_OFF,  et_SA_TRG,   et_SA_IMP,    et_SA_ON_D,  et_SA_OFF_D, et_SA_TRG_D,
                         et_SA_IMP_D, et_DMR_ON, et_DMR_OFF, et_DMR_RON, et_DMR_ROFF, et_DMR_AOFF, et_DMR_TOFF};
  EXPECT_EQ(grouped, expected);
}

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
