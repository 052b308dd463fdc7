/*
 * Checks how heating zones are written to and read from the [Heating] section of an INI store held
 * in memory. A zone occupies one HTn key with its GUID, plus sibling keys for seven point
 * addresses, for temperature, time program and hysteresis, for the caption and for two events.
 * Saving writes that group under a given index; loading takes one key name, or walks the section
 * and fills a list of captions with owned zones. The GUID key decides whether a zone exists at
 * all, while damaged or missing numbers elsewhere fall back to their defaults.
 */
#include "automation/Vytapeni.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/IniFile.h"

TEST(Vytapeni, NewZoneDefaults) {
  TOkruhVytapeni z(true);
  // 38 characters is a GUID in braces: 32 hex digits, 4 hyphens and the 2 braces.
  EXPECT_EQ(z.GUID.size(), 38u);
  EXPECT_FALSE(z.Caption.empty());
  EXPECT_TRUE(z.Thermometer.IsNone());
  EXPECT_TRUE(z.SetpointUnit.IsNone());
  EXPECT_EQ(z.CriticalTemperature, 0.0f);
  EXPECT_EQ(z.Hysteresis, 0.1f);
  EXPECT_TRUE(TOkruhVytapeni(false).GUID.empty());
}

TEST(Vytapeni, EmptyGuidKeyGivesNoZone) {
  TMemIniFile ini;
  ini.SetText(
      "[Heating]\nHT0={Z0}\nHT0_PAR1=1;2;3;4;5;6;7;\nHT0_PAR2=28.5;{TP};0.5;\nHT0_Caption=Kuchyň\n"
      "HT0_Events={A};{D}\nHT1=\nHT1_Caption=nic\n");
  TOkruhVytapeniList list;
  // HT1 has a caption but an empty GUID, so the section yields a single zone.
  ASSERT_TRUE(OkruhVytapeni_LoadAllCaption(&ini, &list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Caption, "Kuchyň");
  const TOkruhVytapeni& z = *list[0].Object;
  EXPECT_EQ(z.GUID, "{Z0}");
  EXPECT_EQ(z.Thermometer.FullAddress, 1u);
  EXPECT_EQ(z.SetpointUnit.FullAddress, 7u);
  EXPECT_EQ(z.CriticalTemperature, 28.5f);
  EXPECT_EQ(z.TimeProgram, "{TP}");
  EXPECT_EQ(z.Hysteresis, 0.5f);
  EXPECT_EQ(z.CriticalEvents.Activate, "{A}");
  EXPECT_EQ(z.CriticalEvents.Deactivate, "{D}");
  // A direct load follows the same rule; a blank key name or a null store likewise gives null
  // instead of failing.
  EXPECT_EQ(OkruhVytapeni_Load(&ini, "HT1"), nullptr);
  EXPECT_EQ(OkruhVytapeni_Load(&ini, "  "), nullptr);
  EXPECT_EQ(OkruhVytapeni_Load(nullptr, "HT0"), nullptr);
}

TEST(Vytapeni, ZoneWithoutPointsProgramOrEvents) {
  TOkruhVytapeni z(false);
  z.GUID = "{Z}";
  z.Caption = "Žluťoučký kůň";
  z.CriticalTemperature = 30;
  TMemIniFile ini;
  EXPECT_EQ(OkruhVytapeni_Save(&ini, &z, false, 4), 1);
  EXPECT_EQ(ini.ReadString("Heating", "HT4", ""), "{Z}");
  // An unset point is stored as -1, so all seven positions stay filled and later ones keep their
  // place.
  EXPECT_EQ(ini.ReadString("Heating", "HT4_PAR1", ""), "-1;-1;-1;-1;-1;-1;-1;");
  EXPECT_EQ(ini.ReadString("Heating", "HT4_PAR2", ""), "30.000000;;0.100000;");
  EXPECT_EQ(ini.ReadString("Heating", "HT4_Events", ""), ";");
  EXPECT_EQ(ini.ReadSection("Heating"),
            (std::vector<std::string>{"HT4", "HT4_PAR1", "HT4_PAR2", "HT4_Caption", "HT4_Events"}));

  auto back = OkruhVytapeni_Load(&ini, "HT4");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Caption, "Žluťoučký kůň");
  EXPECT_TRUE(back->CriticalEvents.Activate.empty());
  EXPECT_TRUE(back->CriticalEvents.Deactivate.empty());
  EXPECT_TRUE(back->TimeProgram.empty());
  EXPECT_TRUE(back->CoolingSource.IsNone());
  EXPECT_EQ(back->CriticalTemperature, 30.0f);
  // 0.1 has no exact binary form and went through six decimals, so this compares with a tolerance.
  EXPECT_FLOAT_EQ(back->Hysteresis, 0.1f);
}

TEST(Vytapeni, FullZoneRoundTripAndEraseFirst) {
  TOkruhVytapeni z(true);
  z.Thermometer = TIOAddress::Make(1200, 3, 63);  // top bit set: written as a negative number
  // All seven addresses differ, so two fields swapped in saving or in loading alone would show up.
  z.CriticalThermometer = TIOAddress::Make(5, 0, 1);
  z.HeatingValve = TIOAddress::Make(6, 1, 2);
  z.HeatingSource = TIOAddress::Make(7, 2, 3);
  z.CoolingValve = TIOAddress::Make(8, 3, 4);
  z.CoolingSource = TIOAddress::Make(9, 4, 5);
  z.SetpointUnit = TIOAddress::Make(10, 5, 6);
  z.TimeProgram = "{P}";
  // 27.25 and 0.75 are exact both in binary and in six decimals, so the round trip can be compared
  // exactly.
  z.CriticalTemperature = 27.25f;
  z.Hysteresis = 0.75f;
  z.CriticalEvents = {"{A}", "{D}"};
  TMemIniFile ini;
  ini.SetText("[Heating]\nHT0={OLD}\nHT0_Caption=old\n");
  // The third argument clears the old zones first: HT0 must vanish and the new HT1 be the one zone
  // left.
  EXPECT_EQ(OkruhVytapeni_Save(&ini, &z, true, 1), 1);
  EXPECT_FALSE(ini.ValueExists("Heating", "HT0"));
  TOkruhVytapeniList list;
  ASSERT_TRUE(OkruhVytapeni_LoadAllCaption(&ini, &list));
  ASSERT_EQ(list.size(), 1u);
  const TOkruhVytapeni& b = *list[0].Object;
  EXPECT_EQ(b.GUID, z.GUID);
  EXPECT_EQ(b.Caption, z.Caption);
  EXPECT_EQ(b.Thermometer, z.Thermometer);
  EXPECT_EQ(b.CriticalThermometer, z.CriticalThermometer);
  EXPECT_EQ(b.HeatingValve, z.HeatingValve);
  EXPECT_EQ(b.HeatingSource, z.HeatingSource);
  EXPECT_EQ(b.CoolingValve, z.CoolingValve);
  EXPECT_EQ(b.CoolingSource, z.CoolingSource);
  EXPECT_EQ(b.SetpointUnit, z.SetpointUnit);
  EXPECT_EQ(b.TimeProgram, z.TimeProgram);
  EXPECT_EQ(b.CriticalTemperature, z.CriticalTemperature);
  EXPECT_EQ(b.Hysteresis, z.Hysteresis);
  EXPECT_EQ(b.CriticalEvents.Activate, "{A}");
  EXPECT_EQ(b.CriticalEvents.Deactivate, "{D}");
  EXPECT_EQ(OkruhVytapeni_Save(nullptr, &z, false, 0), 0);
  EXPECT_EQ(OkruhVytapeni_Save(&ini, nullptr, true, 0), 0);
  EXPECT_TRUE(ini.ValueExists("Heating", "HT1"));  // nothing erased without a zone
}

TEST(Vytapeni, ShortAndMalformedValuesKeepDefaults) {
  TMemIniFile ini;
  // HT7 has a bad second address and stops after three; position matters, so 13 still lands in the
  // heating valve, the third place. HT8 uses a comma as decimal separator and ends with a
  // hysteresis that is no number.
  ini.SetText("[Heating]\nHT7={Z}\nHT7_PAR1=11;x;13\nHT7_PAR2=abc\nHT8={Y}\nHT8_PAR2=21,5;{T};zz;\n");
  auto z = OkruhVytapeni_Load(&ini, "HT7");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->Thermometer.FullAddress, 11u);
  EXPECT_TRUE(z->CriticalThermometer.IsNone());
  EXPECT_EQ(z->HeatingValve.FullAddress, 13u);
  EXPECT_TRUE(z->HeatingSource.IsNone());
  EXPECT_TRUE(z->SetpointUnit.IsNone());
  EXPECT_EQ(z->CriticalTemperature, 0.0f);
  EXPECT_EQ(z->Hysteresis, 0.1f);
  EXPECT_EQ(z->Caption, "");  // a missing caption key
  auto y = OkruhVytapeni_Load(&ini, "HT8");
  ASSERT_TRUE(y);
  EXPECT_EQ(y->CriticalTemperature, 21.5f);
  EXPECT_EQ(y->TimeProgram, "{T}");
  EXPECT_EQ(y->Hysteresis, 0.1f);
}

TEST(Vytapeni, TemperatureAndHysteresisAreReadByTextToFloatDef) {
  // The number a piece starts with counts; a piece without a number keeps the default.
  struct Row {
    const char* par2;
    float critical;
    float hysteresis;
  } rows[] = {
      {"28.5 C;;0,5 K;", 28.5f, 0.5f},
      {"26,25x;;.75;", 26.25f, 0.75f},
      {"-2;;+1;", -2.0f, 1.0f},
      {"C28;;K0.5;", 0.0f, 0.1f},
      {";;;", 0.0f, 0.1f},
      {"0;;0;", 0.0f, 0.0f},
  };
  // The last row holds explicit zeros, which must replace the 0.1 default rather than count as
  // missing.
  for (const Row& r : rows) {
    TMemIniFile ini;
    ini.SetText(std::string("[Heating]\nHT0={Z}\nHT0_PAR2=") + r.par2 + "\n");
    auto z = OkruhVytapeni_Load(&ini, "HT0");
    ASSERT_TRUE(z) << r.par2;
    EXPECT_EQ(z->CriticalTemperature, r.critical) << r.par2;
    EXPECT_EQ(z->Hysteresis, r.hysteresis) << r.par2;
  }
}

TEST(Vytapeni, LoadAllReplacesTheListInFileOrder) {
  TMemIniFile ini;
  // HT5 stands before HT2, and the list must keep that order rather than sort by number.
  ini.SetText("[Heating]\nHT5={B}\nHT5_Caption=druhý\nHT2={A}\nHT2_Caption=první\n");
  TOkruhVytapeniList list;
  list.push_back({"old", std::make_unique<TOkruhVytapeni>(true)});
  // An old entry without a zone must be dropped like the other one.
  list.push_back({"none", nullptr});
  ASSERT_TRUE(OkruhVytapeni_LoadAllCaption(&ini, &list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Object->GUID, "{B}");
  EXPECT_EQ(list[1].Caption, "první");

  // An empty store is a success that empties the list; a null store or a null list returns false.
  TMemIniFile empty;
  ASSERT_TRUE(OkruhVytapeni_LoadAllCaption(&empty, &list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(OkruhVytapeni_LoadAllCaption(nullptr, &list));
  EXPECT_FALSE(OkruhVytapeni_LoadAllCaption(&empty, nullptr));
}
