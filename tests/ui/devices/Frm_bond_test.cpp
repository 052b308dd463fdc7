// The RF tools window against a simulated RF master behind the virtual controller's tunnel.
#include "ui/devices/Frm_bond.h"

#include <gtest/gtest.h>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "ScriptedQuestions.h"
#include "ui/forms/WindowOpeners.h"
#include "lang/Fce_language.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcBusUnits.h"
#include "tools/virtual-controller/VcRfMaster.h"

namespace {

TVcRfModule Module(uint16_t type, uint16_t address, std::string description, uint8_t flags = 0) {
  return {type, address, std::move(description), flags, true};
}

class BondWindow : public ConnectedWindowTest {
 protected:
  TVcBusUnits Bus;
  Recorded<uint16_t> Commands;
  std::unique_ptr<TfrmBond> Form;
  TScriptedQuestions Questions;
  TWindowOpeners Openers;
  using K = TScriptedQuestions::TKind;

  void SetUp() override {
    ConnectedWindowTest::SetUp();
    Bus.Install(Controller);
    RecordCommands(Controller, Commands);
    Bus.Emplace<TVcRfMaster>(0, 4);
    Bus.With<TVcRfMaster>(0, 4, [](TVcRfMaster& m) {
      // Slots 0, 2 and 5 are filled with gaps between them, and the window is expected to show
      // them as rows 0, 1 and 2. Slot 2 has neither type nor address but still a description, so
      // it counts as a row and shows dashes in place of an address.
      m.Slots[0] = Module(3201, 0x1A2B, "Chodba", 0x81);
      // The master holds its descriptions in the ANSI code page.
      m.Slots[2] = Module(0, 0, "Ztracen\xFD");
      m.Slots[5] = Module(3208, 0x0505, "Kuchy\xF2");
    });
  }
  // The window holds a raw pointer to the communication thread, so it is destroyed before the base
  // class takes the connection down.
  void TearDown() override {
    if (Form) Form->hide();
    Form.reset();
    ConnectedWindowTest::TearDown();
  }
  // The connection is started first because the window is given the running thread. The master's
  // line and address are set before show, since the window reads the table as soon as it opens.
  void Open(int level, TLanguage* language = nullptr) {
    ConnectAndStart();
    Openers.ConfirmRemotePLC = [](const std::string&) { return true; };
    TWindowContext context;
    context.Language = language;
    context.CommThread = Thread.get();
    context.AccessLevel = static_cast<TAccessLevel>(level);
    context.Openers = &Openers;
    context.Questions = &Questions;
    Form = std::make_unique<TfrmBond>(nullptr, context);
    Form->MasterLine = 0;
    Form->MasterAddress = 4;
    Form->show();
  }
  bool Idle() { return PumpUntil([&] { return !Form->Running(); }, 10000); }
};

TEST_F(BondWindow, TheTableIsReadWhenTheWindowOpensAndShownInCzechAtOneAndAHalfTheFont) {
  auto czech = BuiltInLanguage(1029);
  TFontScale scale(150);
  Open(2, czech.get());
  // Both conditions are needed: the rows can be complete while the job is still running, and a job
  // still running would keep the buttons off.
  ASSERT_TRUE(PumpUntil([&] { return Form->Rows().size() == 3 && !Form->Running(); }, 10000));
  // Slot 0 has the flags 0x81 and gets the suffix [RS]; slot 5 has no flags and shows its bare
  // description.
  EXPECT_EQ(Form->lvSeznamZarizeni->model()->index(0, 3).data().toString().toStdString(), "Chodba [RS]");
  EXPECT_EQ(Form->lvSeznamZarizeni->model()->index(1, 1).data().toString().toStdString(), "-----");
  EXPECT_EQ(Form->lvSeznamZarizeni->model()->index(2, 3).data().toString().toStdString(), "Kuchyň");
  EXPECT_EQ(Form->edtChanellNumber->value(), 50);
  QApplication::processEvents();
  EXPECT_LE(Form->minimumSizeHint().width(), 1024);
  EXPECT_LE(Form->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmBond").empty());
}

TEST_F(BondWindow, BondingAddsTheRowAndClosingAsksWhetherToRunAgain) {
  Open(2);
  ASSERT_TRUE(PumpUntil([&] { return Form->Rows().size() == 3 && !Form->Running(); }, 10000));
  Form->rbOverRouter->setChecked(true);
  Form->btnBOND_Single->click();
  // Checked before any events are pumped, so the buttons must have been switched in the click
  // itself and not by a later reply.
  EXPECT_FALSE(Form->btnBOND_Single->isEnabled()) << "a second click cannot start another";
  EXPECT_TRUE(Form->btnBOND_STOP->isEnabled());
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Form->Rows().size(), 4u);
  TVcRfMaster seen;
  // The master is copied out within the callback, and the checks below work on that copy.
  Bus.With<TVcRfMaster>(0, 4, [&](TVcRfMaster& m) { seen = m; });
  ASSERT_EQ(seen.Commands.size(), 1u);
  EXPECT_EQ(seen.Commands[0], (std::vector<uint8_t>{1, 0x80}));
  EXPECT_TRUE(Questions.Texts(K::Tell).empty());

  // The answer is queued before done, which asks the question and, after Yes, sends the command
  // within the same call.
  Questions.Yes();
  Form->done(static_cast<int>(mrOk));
  ASSERT_FALSE(Questions.Texts(K::Confirm).empty());
  EXPECT_EQ(Questions.Texts(K::Confirm).back(), "Přepnout řídicí systém zpět do režimu RUN?");
  EXPECT_TRUE(Questions.AllAnswered());
  const auto words = Commands.Values();
  ASSERT_FALSE(words.empty());
  // 0x00B9 is the word that sends the controller back to RUN, and it has to be the last command
  // recorded.
  EXPECT_EQ(words.back(), 0x00B9);
}

TEST_F(BondWindow, ARunRefusedAtClosingIsTold) {
  Open(2);
  ASSERT_TRUE(PumpUntil([&] { return Form->Rows().size() == 3 && !Form->Running(); }, 10000));
  Form->rbOverRouter->setChecked(true);
  Form->btnBOND_Single->click();
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(Questions.Texts(K::Tell).empty());
  // The handler for function 9 is wrapped after bonding has finished, so only the closing is
  // affected. A request whose two data bytes are 00 B9, the RUN word, is refused; all others go to
  // the earlier handler, which the lambda keeps as its own copy.
  Controller.SetHandler(9, [inner = Controller.Handler(9)](TVcMemory& m, const TVcRequest& r) {
    if (r.Data.size() == 2 && r.Data[0] == 0x00 && r.Data[1] == 0xB9) return TVcReply::Refused();
    return inner(m, r);
  });
  Questions.Yes();
  Form->done(static_cast<int>(mrOk));
  const auto told = Questions.Texts(K::Tell);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The controller did not take the command. RUN");
}

TEST_F(BondWindow, ReleasingAndClearingAskFirst) {
  Open(2);
  ASSERT_TRUE(PumpUntil([&] { return Form->Rows().size() == 3 && !Form->Running(); }, 10000));
  // One No for each of the two buttons, used in the order of the clicks.
  Questions.No().No();
  Form->btnBOND_ClearNET->click();
  Form->btnBOND_ClearAll->click();
  EXPECT_EQ(Questions.Texts(K::Confirm).size(), 2u);
  EXPECT_FALSE(Form->Running());
  TVcRfMaster seen;
  Bus.With<TVcRfMaster>(0, 4, [&](TVcRfMaster& m) { seen = m; });
  EXPECT_TRUE(seen.Commands.empty());
}

TEST_F(BondWindow, TheChannelIsSetWithoutAQuestionOnAnEmptyListAndClosingNamesBothChannels) {
  Bus.With<TVcRfMaster>(0, 4, [](TVcRfMaster& m) { m.Slots = {}; });
  Open(2);
  // An empty row list is also what the window has before the read, so the wait is for the channel,
  // which becomes 50 only once the master has answered.
  ASSERT_TRUE(PumpUntil([&] { return Form->View().CurrentChannel == 50 && !Form->Running(); }, 10000));
  ASSERT_TRUE(Form->Rows().empty());
  Form->edtChanellNumber->setValue(53);
  Form->btnSetChanel->click();
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Questions.Asked.empty());
  EXPECT_EQ(Form->View().CurrentChannel, 53);
  Questions.No();
  Form->done(static_cast<int>(mrCancel));
  const auto asked = Questions.Texts(K::Confirm);
  ASSERT_EQ(asked.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this checks how the question
  // starts and leaves the rest of its text open.
  EXPECT_EQ(asked[0].rfind("Došlo ke změně komunikačního RF kanálu z 50 na 53.", 0), 0u) << asked[0];
  EXPECT_TRUE(Form->isVisible()) << "No keeps the window open";
}

TEST_F(BondWindow, AtUserLevelNothingRunsAndTheWindowSaysWhy) {
  Open(0);
  // There is no event to wait for when nothing should happen, so the loop runs for a while to give
  // an unwanted read or command time to show up.
  PumpFor(300);
  EXPECT_TRUE(Form->Rows().empty());
  EXPECT_FALSE(Form->btnBOND_Single->isEnabled());
  EXPECT_FALSE(Form->btnReload->isEnabled());
  EXPECT_FALSE(Form->btnReload->toolTip().isEmpty());
  EXPECT_TRUE(Form->lblNeedsLevel->isVisible());
  EXPECT_TRUE(Commands.Values().empty()) << "not even HALT";
}

}  // namespace
