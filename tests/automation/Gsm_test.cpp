/*
 * Checks loading and saving a project's GSM set-up, kept in an INI file whose path comes from the
 * project's file name. It holds the gate and PIN and four lists of numbered records. Loading
 * creates all four lists, even from a missing file. Saving treats an absent list as "leave that
 * section alone", so absent and empty must not be mixed up.
 */
#include "automation/Gsm.h"

#include <gtest/gtest.h>

#include "AutomationTestFiles.h"
#include "platform/IniFile.h"

namespace {
// The project INI object: only its file name matters here.
TMemIniFile ProjectIni(const std::string& dir) { return TMemIniFile(TestProject(dir)); }
std::string GsmPath(const TMemIniFile& project) { return GSM_FileName(project.FileName()); }
}  // namespace

TEST(GSM, GapEndsTheListAndTheNextSaveRenumbers) {
  TMemIniFile project = ProjectIni("gsm_gap");
  // Records 000 and 002 with nothing between them: loading stops at the gap and logs the key it
  // passed over.
  PutFile(GsmPath(project),
          "[INCOMING]\r\nSMS000__Caption=ON\r\nSMS000__PAR1={A};1;0;0;\r\nSMS002__Caption=OFF\r\n"
          "SMS002__PAR1={C};1;0;0;\r\n");
  CapturedDebugLines log;
  TGSMSetup gsm;
  LoadGSM(&project, &gsm);
  ASSERT_TRUE(gsm.SMSIn);
  ASSERT_EQ(gsm.SMSIn->size(), 1u);
  EXPECT_TRUE(log.Contains("SMS002__Caption"));
  ASSERT_TRUE(SaveGSM(&project, &gsm));
  TMemIniFile file(GsmPath(project));
  // The section is written anew, so the keys of 002 are gone, and the remaining record gains an
  // events key that the input did not have.
  EXPECT_EQ(file.ReadSection("INCOMING"), (std::vector<std::string>{"SMS000__Caption", "SMS000__PAR1", "SMS000__Events"}));
}

TEST(GSM, RoundTripOfEveryList) {
  TMemIniFile project = ProjectIni("gsm_round_trip");
  TGSMSetup gsm;
  gsm.Gate = "+420602909909";
  gsm.PIN = "1234";
  gsm.SMSIn.emplace();
  gsm.SMSOut.emplace();
  gsm.TelNumbers.emplace();
  gsm.ActiveSMS.emplace();
  auto in = std::make_unique<TSMS>(true);
  in->Text = "Topení zap; ihned";
  in->TestTelNumber = false;
  in->Confirm = true;
  in->EnabledUserPIN = true;
  in->Event = "{E1}";
  gsm.SMSIn->push_back(std::move(in));
  auto out = std::make_unique<TSMS>(true);
  out->Text = "Alarm!";
  out->Confirm = true;
  // Set to show that an outgoing message's event is not written: the key is missing from the file
  // and the reloaded Event is empty.
  out->Event = "{not stored}";
  gsm.SMSOut->push_back(std::move(out));
  auto tel = std::make_unique<TTelNumber>(true);
  tel->Number = "+420777000111";
  tel->Caption = "Správce";
  tel->RingEvent = "{E2}";
  gsm.TelNumbers->push_back(std::move(tel));
  auto act = std::make_unique<TActiveSMS>(true);
  // The semicolon survives because a name has a key of its own and is not one field among several.
  act->Name = "Brána; otevřít";
  act->Confirm = true;
  act->Level = 200;
  act->Condition = ifEqual;
  act->IOAddress = TIOAddress::Make(7, 2, 5);
  gsm.ActiveSMS->push_back(std::move(act));
  ASSERT_TRUE(SaveGSM(&project, &gsm));

  TMemIniFile file(GsmPath(project));
  EXPECT_EQ(file.ReadSections(),
            (std::vector<std::string>{"SETUP", "INCOMING", "OUTCOMING", "TELNUMBERS", "ActiveSMS"}));
  EXPECT_FALSE(file.ValueExists("OUTCOMING", "SMS000__Events"));
  // Stored with a closing semicolon, which loading takes off again.
  EXPECT_EQ(file.ReadString("TELNUMBERS", "NUM000_Events", ""), "{E2};");

  TGSMSetup back;
  LoadGSM(&project, &back);
  EXPECT_EQ(back.Gate, gsm.Gate);
  EXPECT_EQ(back.PIN, "1234");
  const TSMS& i0 = *(*back.SMSIn)[0];
  EXPECT_EQ(i0.Text, "Topení zap; ihned");  // a whole key value keeps its ";"
  EXPECT_EQ(i0.GUID, (*gsm.SMSIn)[0]->GUID);
  EXPECT_FALSE(i0.TestTelNumber);
  EXPECT_TRUE(i0.Confirm && i0.EnabledUserPIN);
  EXPECT_EQ(i0.Event, "{E1}");
  const TSMS& o0 = *(*back.SMSOut)[0];
  EXPECT_EQ(o0.Text, "Alarm!");
  EXPECT_EQ(o0.GUID, (*gsm.SMSOut)[0]->GUID);
  EXPECT_TRUE(o0.Confirm);
  EXPECT_EQ(o0.Event, "");
  const TTelNumber& t0 = *(*back.TelNumbers)[0];
  EXPECT_EQ(t0.Number, "+420777000111");
  EXPECT_EQ(t0.Caption, "Správce");
  EXPECT_EQ(t0.RingEvent, "{E2}");
  EXPECT_EQ(t0.GUID, (*gsm.TelNumbers)[0]->GUID);
  const TActiveSMS& a0 = *(*back.ActiveSMS)[0];
  EXPECT_EQ(a0.Name, "Brána; otevřít");
  EXPECT_TRUE(a0.Confirm);
  EXPECT_EQ(a0.Level, 200);
  EXPECT_EQ(a0.Condition, ifEqual);
  EXPECT_EQ(a0.IOAddress, TIOAddress::Make(7, 2, 5));
  EXPECT_EQ(a0.GUID, (*gsm.ActiveSMS)[0]->GUID);
}

TEST(GSM, ValueEdgeCases) {
  TMemIniFile project = ProjectIni("gsm_values");
  // Each record bends one rule. The incoming one has no identity and its fourth field is missing,
  // so that flag keeps the constructor's value. A phone description is one field of several and
  // ends at its semicolon, so "Jan; Novák" loads as "Jan".
  PutFile(GsmPath(project),
          "[INCOMING]\r\nSMS000__Caption=X\r\nSMS000__PAR1=;x;5;\r\n"
          "[OUTCOMING]\r\nSMS000__Caption=Y\r\nSMS000__Events={E};\r\n"
          "[TELNUMBERS]\r\nNUM000=+1;Jan; Novák;\r\n"
          "[ActiveSMS]\r\nSMS000__Caption=Z\r\nSMS000__PAR1=-1;1;300;abc;\r\n");
  TGSMSetup gsm;
  LoadGSM(&project, &gsm);
  const TSMS& in = *(*gsm.SMSIn)[0];
  EXPECT_EQ(in.GUID.size(), 38u);  // empty identity replaced
  EXPECT_TRUE(in.TestTelNumber);
  EXPECT_TRUE(in.Confirm);
  EXPECT_EQ(in.EnabledUserPIN, TSMS(false).EnabledUserPIN);
  // An events key of an outgoing message is still read when a file has one, although saving does
  // not write it.
  EXPECT_EQ((*gsm.SMSOut)[0]->Event, "{E}");
  EXPECT_EQ((*gsm.TelNumbers)[0]->Caption, "Jan");
  EXPECT_EQ((*gsm.TelNumbers)[0]->RingEvent, "");
  const TActiveSMS& a = *(*gsm.ActiveSMS)[0];
  // Loading keeps the low eight bits of the level: 300 - 256 = 44.
  EXPECT_EQ(a.Level, 44);
  EXPECT_EQ(a.Condition, ifGreaterThanOrEqual);  // not a number: start value
  EXPECT_TRUE(a.IOAddress.IsNone());
  EXPECT_EQ(a.GUID.size(), 38u);
}

TEST(GSM, SaveWithAbsentListsLeavesTheirSections) {
  TMemIniFile project = ProjectIni("gsm_absent");
  // Deliberately incomplete records. If their sections were loaded and written again they would
  // gain keys, so the unchanged text shows they were not touched.
  const std::string lists =
      "[INCOMING]\r\nSMS000__Caption=keep\r\n\r\n[OUTCOMING]\r\nSMS000__Caption=keep\r\n\r\n"
      "[TELNUMBERS]\r\nNUM000=1;2;\r\n\r\n[ActiveSMS]\r\nSMS000__Caption=keep\r\n\r\n";
  PutFile(GsmPath(project), "[SETUP]\r\nGATE=old\r\nPIN=0000\r\n\r\n" + lists);
  TGSMSetup gsm;
  gsm.Gate = "new";
  gsm.PIN = "9999";
  ASSERT_TRUE(SaveGSM(&project, &gsm));
  EXPECT_EQ(FileText(GsmPath(project)), "[SETUP]\r\nGATE=new\r\nPIN=9999\r\n\r\n" + lists);
}

TEST(GSM, ReloadReplacesTheListsAndMissingFileGivesEmptyLists) {
  TMemIniFile project = ProjectIni("gsm_reload");
  PutFile(GsmPath(project), "[TELNUMBERS]\r\nNUM000=1;2;\r\nNUM001=3;4;\r\n");
  TGSMSetup gsm;
  LoadGSM(&project, &gsm);
  // Loading twice into one object must replace the lists. Appending would give four numbers
  // instead of two.
  LoadGSM(&project, &gsm);
  EXPECT_EQ(gsm.TelNumbers->size(), 2u);

  TMemIniFile none = ProjectIni("gsm_none");
  TGSMSetup empty;
  LoadGSM(&none, &empty);
  ASSERT_TRUE(empty.SMSIn && empty.SMSOut && empty.TelNumbers && empty.ActiveSMS);
  EXPECT_TRUE(empty.SMSIn->empty() && empty.SMSOut->empty() && empty.TelNumbers->empty() && empty.ActiveSMS->empty());
  EXPECT_EQ(empty.Gate, "");
  EXPECT_FALSE(FileExists(GsmPath(none)));
  // A null set-up is reported as a failure, and a null project gives an empty list of numbers.
  EXPECT_FALSE(SaveGSM(&none, nullptr));
  EXPECT_TRUE(GSM_LoadTelNumbers(nullptr).empty());
}

TEST(GSM, Cp1250BytesKeptByteForByte) {
  TMemIniFile project = ProjectIni("gsm_cp1250");
  // "Světla zhasnout" with ě 0xEC in CP1250; "Řízení" with Ř 0xD8, í 0xED
  const std::string file =
      "[SETUP]\r\nGATE=+420\r\nPIN=1111\r\n\r\n[INCOMING]\r\nSMS000__Caption=Sv\xEC"
      "tla zhasnout\r\nSMS000__PAR1={A};1;0;0;\r\nSMS000__Events=;\r\n\r\n"
      "[TELNUMBERS]\r\nNUM000=+420111;\xD8\xED"
      "zen\xED;\r\nNUM000_Events=;\r\nNUM000_PAR1={T};\r\n\r\n";
  PutFile(GsmPath(project), file);
  TGSMSetup gsm;
  LoadGSM(&project, &gsm);
  EXPECT_EQ((*gsm.SMSIn)[0]->Text, "Světla zhasnout");
  EXPECT_EQ((*gsm.TelNumbers)[0]->Caption, "Řízení");
  // All identities are filled in, so no new GUID disturbs the comparison. The two lists without
  // records are empty but present, and saving adds no section for them.
  ASSERT_TRUE(SaveGSM(&project, &gsm));
  EXPECT_EQ(FileText(GsmPath(project)), file);
}

TEST(GSM, FailedWriteIsReported) {
  TMemIniFile project = ProjectIni("gsm_write_error");
  // A folder in the file's place makes the write fail, and it must still be there afterwards.
  ASSERT_TRUE(ForceDirectories(GsmPath(project)));
  TGSMSetup gsm;
  EXPECT_FALSE(SaveGSM(&project, &gsm));
  EXPECT_TRUE(DirectoryExists(GsmPath(project)));
}
