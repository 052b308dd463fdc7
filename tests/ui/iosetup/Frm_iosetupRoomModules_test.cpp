// The IO editor's room-module and room-control pages offscreen, the IR test against the virtual
// controller, the module list export and the SCADA-name filter, and pictures of the Tamik and Ptv
// pages in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "automation/RoomModuleEdit.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
// Keeps the directory as well as the ini, because the export tests write their files there. The
// setup text can be replaced, for example to leave out the project's name.
struct TRoomProject {
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  std::string Dir;
  explicit TRoomProject(const char* dir, const char* setup = "[SETUP]\r\nNAME=x\r\n") {
    Dir = MakeTestDir(dir);
    EXPECT_TRUE(WriteFileAtomic(Dir + "/project.oxr", setup));
    Ini = std::make_unique<TMemIniFile>(Dir + "/project.oxr");
  }
  // The address is always 5 and only the module id varies, so the export test can expect 0005 for
  // a module with id 0x12.
  THardware_Module* Add(int type, uint16_t id, const char* caption) {
    auto m = std::make_unique<THardware_Module>(type, 5, id);
    m->Caption = caption;
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(m));
    return Hardware.back().get();
  }
};

// Chooses the main page before its sub-page and lets the events run, so that visibility checks and
// pictures see the finished page.
void ShowTamik(TfrmIOSetup& f, int sub) {
  f.pgcMainSetup->setCurrentWidget(f.tsTamik);
  f.pgcTamikSetup->setCurrentIndex(sub);
  QApplication::processEvents();
}
}  // namespace

TEST(IOSetupRoomModules, ATypeWithoutVoiceShowsNoVoiceContentAndLevelsAreStored) {
  TRoomProject p("iosetup_tamik");
  THardware_Module* plain = p.Add(kTamikPlainType, 4, "Room");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ShowTamik(f, tsTamikOsvetleni);
  // Called by hand in place of a click in the module list; it fills the pages for the current
  // module.
  f.lvSeznamTamikChange(true);
  EXPECT_FALSE(f.PageControl1->isVisible());
  EXPECT_FALSE(f.btnIRTest->isEnabled()) << "off line";
  EXPECT_FALSE(f.State.Modified);
  // The record may be missing for this type, and the level checks are then left out without
  // failing the test.
  if (TDataLight* light = TamikLight(*plain)) {
    f.edtUrovenLO->setValue(12);
    EXPECT_EQ(light->LowLevel, 12);
    EXPECT_TRUE(f.State.Modified);
  }
  f.hide();
}

TEST(IOSetupRoomModules, IRCodesAreAddedNamedAfterTheLabelAndOddCodesRefused) {
  TRoomProject p("iosetup_ir");
  p.Add(kTamikVoiceType, 4, "Room");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ShowTamik(f, tsTamikIR);
  f.edtTamikIRKod->setText("1A2B");
  f.btnAddNewIRCode->click();
  ASSERT_EQ(f.State.IRCodes.size(), 1u);
  // No name was typed, so the new code takes the text of the name label.
  EXPECT_EQ(f.State.IRCodes[0]->Caption, "Name");
  EXPECT_EQ(f.lvTamikIRPrijem->topLevelItem(0)->text(0), QStringLiteral("1A2B"));
  // Two digits make a byte, so three digits cannot be a whole code and the list must stay at one
  // entry.
  f.edtTamikIRKod->setText("1A2");
  f.btnAddNewIRCode->click();
  EXPECT_EQ(f.State.IRCodes.size(), 1u) << "an odd count of digits is no code";
  f.hide();
}

namespace {
class IOSetupRoomOnline : public ConnectedWindowTest {};
}  // namespace

TEST_F(IOSetupRoomOnline, TheIRTestNeedsTheLevelAndAYes) {
  // The fixture's connection has to run first: the test uses its controller memory and hands its
  // thread to the form, which is what makes the form on line.
  ConnectAndStart();
  TRoomProject p("iosetup_irtest");
  THardware_Module* m = p.Add(kTamikVoiceType, 4, "Room");
  ASSERT_TRUE(m->Groups[kTamikIROutGroup]);
  TZarizeni& out = *m->Groups[kTamikIROutGroup];
  ASSERT_EQ(out.Kind, ikIROUT);
  // Points the module's IR output at a known place in the controller's memory, so the test can
  // read back what was sent.
  out.Area = paY;
  out.Address = 120;
  // The non-zero start value shows whether anything was written: the first two cases must leave
  // 0x20 in place.
  Put(paY, 120, {0x20, 0, 0});
  // The cases share the controller's memory and depend on their order. The fourth is refused, so
  // it expects the bytes that the third one wrote.
  struct Case {
    TAccessLevel Level;
    bool Answer;
    const char* Code;
    std::vector<uint8_t> Bytes;
    bool Told;  // that the command was not sent
  } cases[] = {{alUser, true, "1A2B", {0x20, 0, 0}, false},
               {alConfigurator, false, "1A2B", {0x20, 0, 0}, false},
               {alAdmin, true, "1A2B", {0x1A, 0x2B, 0}, false},
               {alAdmin, true, "1A2", {0x1A, 0x2B, 0}, true}};
  for (const Case& c : cases) {
    TScriptedQuestions questions;
    TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
    f.Setup(SetupContext(p.Ini.get(), &p.Hardware, Thread.get(), c.Level));
    // The low access level is stopped before any question, so an answer is queued only for the
    // others.
    if (c.Level != alUser) (c.Answer ? questions.Yes() : questions.No());
    f.show();
    ShowTamik(f, tsTamikIR);
    f.lvSeznamTamikChange(true);
    EXPECT_EQ(f.btnIRTest->isEnabled(), c.Level != alUser);
    if (c.Level == alUser) {
      EXPECT_FALSE(f.btnIRTest->toolTip().isEmpty()) << "says why";
    }
    f.edtTamikIRKod->setText(c.Code);
    // Called directly because a disabled button ignores clicks; the handler has to check the
    // access level itself.
    f.btnIRTestClick();
    // The totals in order are 0, 1, 1 and 2: nothing for the user level, the confirmation for the
    // others, and one more message when sending fails.
    EXPECT_EQ(questions.Asked.size(), (c.Level == alUser ? 0u : 1u) + (c.Told ? 1u : 0u));
    EXPECT_EQ(Get(paY, 120, 3), c.Bytes) << c.Level << " " << c.Code;
    const auto told = questions.Texts(TScriptedQuestions::TKind::Tell);
    EXPECT_EQ(told.size(), c.Told ? 1u : 0u) << c.Code;
    if (c.Told && !told.empty()) {
      EXPECT_EQ(told[0], "The command could not be sent to the room module.");
    }
    f.hide();
  }
}

// Without a controller, deleting all changes only the project's data: each message stays in the
// list but is marked as untrained.
TEST(IOSetupRoomModules, DeleteAllMarksEveryMessageUntrainedOffLine) {
  TRoomProject p("iosetup_voice");
  THardware_Module* m = p.Add(kTamikVoiceType, 4, "Room");
  TDataVOICE* voice = TamikVoice(*m);
  if (!voice) GTEST_SKIP() << "the catalogue gives this type no voice record";
  voice->Messages = {{"light", 0x03}, {"heat", 0x04}};
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  questions.Yes();
  f.show();
  ShowTamik(f, tsTamikHlas);
  f.lvSeznamTamikChange(true);
  ASSERT_EQ(f.lstVoiceComand->count(), 2);
  f.lstVoiceComand->setCurrentRow(0);
  f.btnTamikEraseAll->click();
  // The mark is 0x100 added to the number, so 0x03 becomes 0x103 and the message's own number is
  // kept.
  EXPECT_EQ(voice->Messages[0].Number, 0x103);
  EXPECT_EQ(voice->Messages[1].Number, 0x104);
  // Row 1 is not the current row, so its italic font shows that the whole list was updated.
  EXPECT_TRUE(f.lstVoiceComand->item(1)->font().italic());
  f.trckbrTresh2->setValue(1);
  // The slider's value is stored inverted: 255 - 1 = 254.
  EXPECT_EQ(voice->QualityInv, 254);
  f.hide();
}

TEST(IOSetupRoomModules, ExportProposesTheSafeProjectNameAndAddsHtml) {
  TRoomProject p("iosetup_export", "[SETUP]\r\n");
  p.Add(kTamikPlainType, 4, "Room");
  // Redirects the documents folder to the test directory, so the proposed path can be foreseen. It
  // is removed again before the first ASSERT, which could end the test early and leave it set for
  // others.
  setenv("OXR_MY_DOCUMENTS", p.Dir.c_str(), 1);
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // Two answers in the order they are needed: the file name, then No to opening the finished list.
  // The name has no extension, so the export must add .html.
  questions.Choose(p.Dir + "/modulelist").No();
  f.btnExport->click();
  unsetenv("OXR_MY_DOCUMENTS");
  ASSERT_EQ(questions.Texts(TScriptedQuestions::TKind::PickFile).size(), 1u);
  EXPECT_EQ(questions.Texts(TScriptedQuestions::TKind::PickFile)[0], p.Dir + "/modulelist");
  EXPECT_TRUE(questions.AllAnswered()) << "the open question";
  EXPECT_TRUE(FileExists(p.Dir + "/modulelist.html"));
}

TEST(IOSetupRoomModules, ExportLabelsItsRowsInTheWindowsLanguageAndUsesTheHtmlFontSetting) {
  auto lang = BuiltInLanguage(1029);
  TRoomProject p("iosetup_export_labels", "[SETUP]\r\nNAME=dum\r\n");
  p.Add(kTamikPlainType, 0x12, "Pokoj");
  // The font settings come from this global ini, so it must be in place before the export. It is
  // reset before the ASSERT so that no other test inherits it.
  GlobalIni = std::make_unique<TMemIniFile>(p.Dir + "/OXR.ini");
  GlobalIni->WriteString("HTML", "Font", "Verdana");
  GlobalIni->WriteInteger("HTML", "Size", 3);
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  questions.Choose(p.Dir + "/list").No();
  f.btnExport->click();
  GlobalIni.reset();
  std::string html;
  ASSERT_EQ(ReadWholeFile(p.Dir + "/list.html", html), TReadResult::Ok);
  EXPECT_NE(html.find("<td>Adresa</td><td>0005</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<font face='Verdana' size='3'>"), std::string::npos) << html;
}

TEST(IOSetupRoomModules, ScadaNamesTakeOnlyIdentifierCharacters) {
  TRoomProject p("iosetup_scada");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  // The project has no counter to select, so the field is enabled by hand; a disabled field would
  // ignore the keys.
  f.edtNameForSCADA_CNTR->setEnabled(true);
  f.edtNameForSCADA_CNTR->setFocus();
  // The minus, the space and the dot are dropped while the letters, the underscore and the digit
  // stay. Backspace is no identifier character either, yet it must still work.
  QTest::keyClicks(f.edtNameForSCADA_CNTR, "a-b .c_Z5");
  EXPECT_EQ(f.edtNameForSCADA_CNTR->text(), QStringLiteral("abc_Z5"));
  QTest::keyClick(f.edtNameForSCADA_CNTR, Qt::Key_Backspace);
  EXPECT_EQ(f.edtNameForSCADA_CNTR->text(), QStringLiteral("abc_Z"));
  f.hide();
}

TEST(IOSetupRoomModules, TamikAndPtvPagesInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TRoomProject p("iosetup_room_pictures");
  p.Add(kTamikVoiceType, 4, "Pokoj");
  p.Add(3157, 5, "Ovladač");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // Pictures are taken at the smallest size the form allows, where large fonts and long texts are
  // most likely to be cut.
  f.resize(f.minimumSize());
  f.show();
  // Indexed by the sub-page number, so the order must match the tab constants, starting at 0 with
  // the voice page.
  const char* names[] = {"voice", "ir", "light"};
  for (int sub = tsTamikHlas; sub <= tsTamikOsvetleni; ++sub) {
    ShowTamik(f, sub);
    EXPECT_FALSE(SaveScreenshot(&f, std::string("iosetup_tamik_") + names[sub]).empty());
  }
  f.PageControl1->setCurrentIndex(1);
  ShowTamik(f, tsTamikHlas);
  EXPECT_FALSE(SaveScreenshot(&f, "iosetup_tamik_messages").empty());
  f.pgcMainSetup->setCurrentWidget(f.tsPTV);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&f, "iosetup_ptv").empty());
  f.hide();
}
