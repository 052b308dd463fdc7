/*
 * Checks two steps that prepare project data. The first turns sections of an INI file into lists
 * of groups with a name and a number. The second changes GSM actions in place, from an old form
 * that packs list positions into Param1 to one that names records by GUID.
 */
#include "automation/GenerationInputs.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"

TEST(LoadGroups, KeysInFileOrderWithIdAndName) {
  TMemIniFile ini;
  ini.SetText(
      "[LightingGroup]\r\n5=3;Kuchyň\r\n1=7;Obývák;x\r\nx=abc\r\n2=12\r\n3=q;Name\r\n"
      "[BinarGroup]\r\n0=1;Zásuvky\r\n");
  // The value is split at its first semicolon, so "7;Obývák;x" keeps the second one in the name.
  // Without a semicolon the whole value serves as both name and number: "12" gives 12 and "abc"
  // gives 0. Keys don't affect the order.
  struct Row {
    const char* name;
    int id;
  } rows[] = {{"Kuchyň", 3}, {"Obývák;x", 7}, {"abc", 0}, {"12", 12}, {"Name", 0}};
  TGroupList lighting = LoadLightingGroups(&ini);
  ASSERT_EQ(lighting.size(), std::size(rows));
  for (std::size_t i = 0; i < lighting.size(); ++i) {
    EXPECT_EQ(lighting[i].Name, rows[i].name) << i;
    EXPECT_EQ(lighting[i].ID, rows[i].id) << i;
  }
  TGroupList binary = LoadBinaryGroups(&ini);
  ASSERT_EQ(binary.size(), 1u);
  EXPECT_EQ(binary[0].Name, "Zásuvky");
  EXPECT_EQ(binary[0].ID, 1);
  TMemIniFile none;
  EXPECT_TRUE(LoadLightingGroups(&none).empty());
  EXPECT_TRUE(LoadBinaryGroups(nullptr).empty());
}

TEST(LoadGroups, GroupNumbersReadByTheSideFileIntegerRules) {
  TMemIniFile ini;
  ini.SetText("[BinarGroup]\r\n0=$1F;Hex\r\n1=0x10;Hex\r\n2= 5 ;Blank\r\n3=4294967301;Long\r\n");
  // A dollar sign or 0x marks hexadecimal, and blanks are ignored. The last value, 4294967301, is
  // 2^32 + 5, and its low 32 bits leave 5.
  const int ids[] = {31, 16, 5, 5};
  TGroupList groups = LoadBinaryGroups(&ini);
  ASSERT_EQ(groups.size(), std::size(ids));
  for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].ID, ids[i]) << i;
}

namespace {
TGSMSetup SetupWith(int phones, int sms) {
  TGSMSetup gsm;
  // Creates both lists even for a count of zero, because an absent list is a different case from
  // an empty one.
  gsm.TelNumbers.emplace();
  gsm.SMSOut.emplace();
  for (int i = 0; i < phones; ++i) {
    gsm.TelNumbers->push_back(std::make_unique<TTelNumber>(false));
    gsm.TelNumbers->back()->GUID = "{T" + std::to_string(i) + "}";
  }
  for (int i = 0; i < sms; ++i) {
    gsm.SMSOut->push_back(std::make_unique<TSMS>(false));
    gsm.SMSOut->back()->GUID = "{S" + std::to_string(i) + "}";
  }
  return gsm;
}
}  // namespace

TEST(ResolveGsmReferences, OldIndexFormBecomesGuids) {
  // The low 16 bits hold the phone's position and the high 16 bits the message's. So (2 << 16) | 1
  // gives "{T1}" and "{S2}". Sending needs both records, and if either is missing both references
  // are emptied. Dialling leaves SMSID alone.
  struct Row {
    int code;
    int32_t param1;
    const char* tel;
    const char* sms;
    int32_t param1After;
  } rows[] = {
      {et_SMS_SEND, (2 << 16) | 1, "{T1}", "{S2}", -1},
      {et_GSM_DIAL, (2 << 16) | 1, "{T1}", "old-s", -1},   // upper half ignored
      {et_SMS_SEND, (5 << 16) | 1, "", "", -1},            // no such SMS: both empty
      {et_SMS_SEND, (0 << 16) | 9, "", "", -1},            // no such phone
      {et_GSM_DIAL, 9, "", "old-s", -1},
      {et_SMS_SEND, -1, "old-t", "old-s", -1},             // no reference: untouched
      {et_SMS_SEND | EventGroupFormBit, 1, "old-t", "old-s", 1},  // other codes untouched
      {et_SA_ON, 1, "old-t", "old-s", 1},
  };
  TGSMSetup gsm = SetupWith(2, 3);
  TEventList events;
  // A null event here and a null action further down have to be skipped.
  events.push_back(nullptr);
  events.push_back(std::make_unique<TMasterEventList>());
  for (const auto& r : rows) {
    auto a = std::make_unique<TEventAction>();
    a->Code = r.code;
    a->Param1 = r.param1;
    a->TelNumberID = "old-t";
    a->SMSID = "old-s";
    events[1]->Actions.push_back(std::move(a));
  }
  events[1]->Actions.push_back(nullptr);
  ResolveGsmReferences(&events, &gsm);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const TEventAction& a = *events[1]->Actions[i];
    EXPECT_EQ(a.TelNumberID, rows[i].tel) << i;
    EXPECT_EQ(a.SMSID, rows[i].sms) << i;
    EXPECT_EQ(a.Param1, rows[i].param1After) << i;
  }
}

TEST(ResolveGsmReferences, WithoutListsNothingHappens) {
  TEventList events;
  events.push_back(std::make_unique<TMasterEventList>());
  auto a = std::make_unique<TEventAction>();
  a->Code = et_GSM_DIAL;
  a->Param1 = 0;
  events[0]->Actions.push_back(std::move(a));
  // Without a set-up the reference stays as it is, so Param1 keeps 0.
  ResolveGsmReferences(&events, nullptr);
  ResolveGsmReferences(nullptr, nullptr);
  EXPECT_EQ(events[0]->Actions[0]->Param1, 0);
  TGSMSetup absent;  // lists never loaded: the reference points nowhere
  ResolveGsmReferences(&events, &absent);
  // Here a set-up exists but has no phone list. The reference counts as dealt with: -1 and an
  // empty phone ID.
  EXPECT_EQ(events[0]->Actions[0]->Param1, -1);
  EXPECT_EQ(events[0]->Actions[0]->TelNumberID, "");
}
