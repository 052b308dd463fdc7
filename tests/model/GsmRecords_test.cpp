/*
 * Checks what a newly built setup, SMS, phone number and active SMS start with, and how a setup
 * finds records by GUID. The record constructors take a flag: true gives a new GUID in registry
 * form, false leaves it empty, so the default tests run both ways. The lookup test fills the lists
 * by hand and expects an index, or -1 when nothing matches.
 */
#include "model/GsmRecords.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
bool IsRegistryGuid(const std::string& s) {
  static const std::regex re("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
  return std::regex_match(s, re);
}
}  // namespace

// The lists are optionals that start without a value, so both finders have to answer -1 for a list
// that does not exist, not just for an empty one.
TEST(GsmRecords, FreshSetupHasEmptyTextsAndNoLists) {
  TGSMSetup s;
  EXPECT_EQ(s.Gate, "");
  EXPECT_EQ(s.PIN, "");
  EXPECT_FALSE(s.SMSIn.has_value());
  EXPECT_FALSE(s.SMSOut.has_value());
  EXPECT_FALSE(s.TelNumbers.has_value());
  EXPECT_FALSE(s.ActiveSMS.has_value());
  EXPECT_EQ(s.FindTelNumber("x"), -1);
  EXPECT_EQ(s.FindOutgoingSMS("x"), -1);
}

TEST(GsmRecords, SmsDefaults) {
  for (bool newId : {false, true}) {
    TSMS m(newId);
    EXPECT_EQ(m.Text, "SMS text");
    EXPECT_TRUE(m.TestTelNumber);
    EXPECT_FALSE(m.Confirm);
    EXPECT_FALSE(m.EnabledUserPIN);
    EXPECT_EQ(m.Event, "");
    if (newId) {
      EXPECT_TRUE(IsRegistryGuid(m.GUID)) << m.GUID;
    } else {
      EXPECT_EQ(m.GUID, "");
    }
  }
  // Two objects built in one expression must still get different GUIDs.
  EXPECT_NE(TSMS(true).GUID, TSMS(true).GUID);
}

TEST(GsmRecords, TelNumberDefaults) {
  for (bool newId : {false, true}) {
    TTelNumber t(newId);
    EXPECT_EQ(t.Caption, "+ XXXXXXXXXXXX");
    EXPECT_EQ(t.Number, "+ XXXXXXXXXXXX");
    EXPECT_EQ(t.RingEvent, "");
    EXPECT_EQ(IsRegistryGuid(t.GUID), newId) << t.GUID;
    if (!newId) {
      EXPECT_EQ(t.GUID, "");
    }
  }
}

TEST(GsmRecords, ActiveSmsDefaults) {
  for (bool newId : {false, true}) {
    TActiveSMS a(newId);
    EXPECT_EQ(a.Name, "ActiveSMS");
    EXPECT_FALSE(a.Confirm);
    EXPECT_EQ(a.Level, 0);
    EXPECT_EQ(a.Condition, 3);
    EXPECT_EQ(a.IOAddress.FileValue(), -1);
    EXPECT_EQ(IsRegistryGuid(a.GUID), newId) << a.GUID;
    if (!newId) {
      EXPECT_EQ(a.GUID, "");
    }
  }
}

TEST(GsmRecords, FindByGuidIsExactAndFirst) {
  TGSMSetup s;
  s.TelNumbers.emplace();
  s.SMSOut.emplace();
  // {Bb} goes in twice, at 1 and 2, so an answer of 1 proves that the first match wins.
  for (const char* g : {"{AA}", "{Bb}", "{Bb}"}) {
    auto t = std::make_unique<TTelNumber>(false);
    t->GUID = g;
    s.TelNumbers->push_back(std::move(t));
    auto m = std::make_unique<TSMS>(false);
    m->GUID = g;
    s.SMSOut->push_back(std::move(m));
  }
  EXPECT_EQ(s.FindTelNumber("{Bb}"), 1);
  EXPECT_EQ(s.FindTelNumber("{BB}"), -1);
  EXPECT_EQ(s.FindOutgoingSMS("{AA}"), 0);
  EXPECT_EQ(s.FindOutgoingSMS("{aa}"), -1);

  // A list given as second argument is searched in place of the setup's own, where {Bb} would be
  // found at 1.
  TTelNumberList other;
  other.push_back(std::make_unique<TTelNumber>(false));
  other[0]->GUID = "{Bb}";
  EXPECT_EQ(s.FindTelNumber("{Bb}", &other), 0);
}
