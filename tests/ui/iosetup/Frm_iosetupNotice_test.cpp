// The IO editor's live rows against the virtual controller: the heating circuits' states from
// their week programs' blocks, the room modules' IR read and light detection buttons, and pictures
// of both in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>

#include "BuiltInLanguage.h"
#include "ConnectedIOSetupFixture.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "automation/RoomModuleEdit.h"

namespace {
// The state byte of a program is 195 past the start of its block, here at 2000 + 195 = 2195. The
// light level is one byte at 60 and the IR code three bytes from 64.
constexpr uint16_t kProgramBlock = 2000;
constexpr uint16_t kLightAddress = 60;
constexpr uint16_t kIRAddress = 64;

class IOSetupNoticeRows : public ConnectedIOSetupTest {
 protected:
  // Three circuits: a placed temperature program (its GUID in other case), one whose block lies
  // past the register area, and one without a program.
  void Heating() {
    // Needs NamedProject first, for Ini and its file name, and must run before Open, because the
    // form loads the circuits and programs in Setup.
    TTimeProgList programs;
    // 0xFFF0 is 65520, and 65520 + 195 = 65715 lies beyond 65535, the last 16-bit address. That
    // circuit can therefore never show a state.
    for (auto [guid, block] : {std::pair{"{TEMP-PLACED}", int32_t{kProgramBlock}}, {"{TEMP-END}", int32_t{0xFFF0}}}) {
      auto program = std::make_unique<TCasovyProgram>(tpTeplota, false);
      program->GUID = guid;
      program->Caption = std::string("Program ") + guid;
      program->Position[0] = block;
      programs.push_back({program->Caption, std::move(program)});
    }
    ASSERT_TRUE(TimeProg_SaveAllCaption(Ini->FileName(), &programs, true));
    const char* uses[] = {"{temp-placed}", "{TEMP-END}", ""};
    for (int i = 0; i < 3; ++i) {
      TOkruhVytapeni z(true);
      z.Caption = "Okruh " + std::to_string(i + 1);
      z.TimeProgram = uses[i];
      OkruhVytapeni_Save(Ini.get(), &z, false, i);
    }
  }
  // Group 3 gets the light address and group 4 the IR address, both in the paX area. The list owns
  // the module, and the returned pointer stays valid while it is in there.
  THardware_Module* Tamik(uint16_t id, uint16_t light, uint16_t ir) {
    auto m = std::make_unique<THardware_Module>(kTamikPlainType, id, id);
    m->Caption = "Pokoj " + std::to_string(id);
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    for (auto [group, address] : {std::pair{3, light}, {4, ir}}) {
      m->Groups[static_cast<std::size_t>(group)]->Area = paX;
      m->Groups[static_cast<std::size_t>(group)]->Address = address;
    }
    Hardware.push_back(std::move(m));
    return Hardware.back().get();
  }
  void Open(TLanguage* language = nullptr) {
    Form = std::make_unique<TfrmIOSetup>(nullptr, EditorContext(Questions, language));
    Form->Setup(SetupContext(Ini.get(), &Hardware, Thread.get(), alAdmin));
    Form->resize(Form->minimumSize());
    Form->show();
  }
  void ShowTamik(int sub) {
    Form->pgcMainSetup->setCurrentWidget(Form->tsTamik);
    Form->pgcTamikSetup->setCurrentIndex(sub);
    QApplication::processEvents();
  }
  // Column 1 holds the live value, column 0 the name.
  QString State(QTreeWidget* list, int row) { return list->topLevelItem(row)->text(1); }
};
}  // namespace

TEST_F(IOSetupNoticeRows, HeatingCircuitsShowTheirProgramsStatesOneRowANotice) {
  ConnectAndStart();
  NamedProject("iosetup_notice_heating");
  Heating();
  auto czech = BuiltInLanguage(1029);
  TFontScale scale(150);
  Open(czech.get());
  Put(paR, kProgramBlock + 195, {0x21});
  Form->pgcMainSetup->setCurrentWidget(Form->tsVytapeni);
  TListView* list = Form->lvOkruhyVytapeni;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // The two rows are given a text first, so finding them empty proves that they were written and
  // not just never filled.
  for (int r : {1, 2}) list->topLevelItem(r)->setText(1, "stale");
  // The rows without a readable block are written empty as the cursor passes them.
  ASSERT_TRUE(PumpUntil([&] { return State(list, 0) == "v:MIN" && State(list, 1).isEmpty() && State(list, 2).isEmpty(); }));
  EXPECT_FALSE(SaveScreenshot(Form.get(), "iosetup_heating_live").empty());
  struct Case {
    uint8_t Flags;
    // Each text differs from the one before it, starting from "v:MIN", so the wait can't succeed
    // on what the last round left. 0x61 and 0x21 differ only in bit 0x40, which turns "v:MIN" into
    // "PRE".
    const char* Text;
  } cases[] = {{0x61, "PRE"}, {0x10, ""}, {0x0C, "KOMF"}, {0x21, "v:MIN"}};
  for (const Case& c : cases) {
    Put(paR, kProgramBlock + 195, {c.Flags});
    EXPECT_TRUE(PumpUntil([&] { return State(list, 0) == QString::fromLatin1(c.Text); })) << int(c.Flags);
  }
}

TEST_F(IOSetupNoticeRows, TheIRReadButtonTakesTheFocusedModulesCodeAndStaysDown) {
  ConnectAndStart();
  NamedProject("iosetup_notice_ir");
  Tamik(4, kLightAddress, kIRAddress);
  Tamik(5, kLightAddress + 10, kIRAddress + 10);
  auto czech = BuiltInLanguage(1029);
  TFontScale scale(150);
  Open(czech.get());
  ShowTamik(tsTamikIR);
  Form->lvSeznamTamik->setCurrentItem(Form->lvSeznamTamik->topLevelItem(0));
  // The added code becomes the one being edited, and it is the one the read must overwrite later.
  Form->edtTamikIRKod->setText("1A2B");
  Form->btnAddNewIRCode->click();
  ASSERT_EQ(Form->State.IRCodes.size(), 1u);
  Put(paX, kIRAddress, {0x3F, 0x00, 0x00});  // only the six low bits, which are no code
  // The second module has a valid code from the start. It shows in its own row as 405566 but must
  // not reach the edit, since the first module is focused.
  Put(paX, kIRAddress + 10, {0x40, 0x55, 0x66});
  Form->btnTamikIRKod_Read->click();
  ASSERT_TRUE(Form->btnTamikIRKod_Read->isChecked());
  TListView* modules = Form->lvSeznamTamik;
  // Waits for both rows, so both modules' values have arrived before the edit is checked as
  // unchanged.
  ASSERT_TRUE(PumpUntil([&] { return State(modules, 0) == "000000" && State(modules, 1) == "405566"; }));
  EXPECT_EQ(Form->edtTamikIRKod->text(), QStringLiteral("1A2B")) << "another module's code is not taken";
  EXPECT_TRUE(Form->edtTamikIRKod->styleSheet().contains("lime"));
  // The six low bits of the first byte are dropped: 0xFF becomes 0xC0, and with 0x12 and 0x34 the
  // code reads C01234.
  Put(paX, kIRAddress, {0xFF, 0x12, 0x34});
  ASSERT_TRUE(PumpUntil([&] { return Form->edtTamikIRKod->text() == QStringLiteral("C01234"); }));
  // Two more polls with the same code in place, to show that the button does not come up by
  // itself.
  PumpPolls(2);
  EXPECT_TRUE(Form->btnTamikIRKod_Read->isChecked()) << "stays down until released";
  EXPECT_FALSE(Form->edtTamikIRKod->styleSheet().contains("lime"));
  EXPECT_EQ(Form->State.IRCodes[0]->Code, "C01234") << "into the code being edited, as typed";
  EXPECT_EQ(Form->lvTamikIRPrijem->topLevelItem(0)->text(0), QStringLiteral("C01234"));
  EXPECT_FALSE(SaveScreenshot(Form.get(), "iosetup_tamik_ir_read").empty());
  // The second click releases the button, and the edit goes back to its white background.
  Form->btnTamikIRKod_Read->click();
  ASSERT_TRUE(PumpUntil([&] { return Form->edtTamikIRKod->styleSheet().contains("white"); }));
}

TEST_F(IOSetupNoticeRows, TheDetectButtonsFillTheirLevelUntilAnotherMainPageReleasesThem) {
  ConnectAndStart();
  NamedProject("iosetup_notice_light");
  THardware_Module* room = Tamik(4, kLightAddress, kIRAddress);
  Open();
  ShowTamik(tsTamikOsvetleni);
  Form->lvSeznamTamik->setCurrentItem(Form->lvSeznamTamik->topLevelItem(0));
  TDataLight* light = TamikLight(*room);
  ASSERT_NE(light, nullptr);
  // Remembered before the detection starts, to compare with afterwards.
  const int high = Form->edtUrovenHI->value();
  Put(paX, kLightAddress, {200});
  Form->btnNizkaDetekovat->click();
  ASSERT_TRUE(PumpUntil([&] { return Form->edtUrovenLO->value() == 200; }));
  EXPECT_EQ(light->LowLevel, 200);
  EXPECT_TRUE(Form->edtUrovenLO->styleSheet().contains("lime"));
  EXPECT_EQ(Form->edtUrovenHI->value(), high) << "its button is up";
  EXPECT_EQ(State(Form->lvSeznamTamik, 0), QStringLiteral("200"));
  // While the button is down the level follows each new value, so 17 replaces the 200 already
  // taken.
  Put(paX, kLightAddress, {17});
  ASSERT_TRUE(PumpUntil([&] { return Form->edtUrovenLO->value() == 17; }));
  EXPECT_TRUE(Form->btnNizkaDetekovat->isChecked());
  // All three buttons are down before the page changes, so the check covers the release of each
  // one.
  Form->btnTamikIRKod_Read->setChecked(true);
  Form->btnVysokaDetekovat->setChecked(true);
  Form->pgcMainSetup->setCurrentWidget(Form->tsAlarm);
  QApplication::processEvents();
  for (QPushButton* b : {Form->btnTamikIRKod_Read, Form->btnNizkaDetekovat, Form->btnVysokaDetekovat})
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  Put(paX, kLightAddress, {99});
  // Several polls pass with 99 in memory. A button still down would have taken it as it took 17.
  PumpPolls(3);
  EXPECT_EQ(light->LowLevel, 17) << "released, nothing more is taken";
}
