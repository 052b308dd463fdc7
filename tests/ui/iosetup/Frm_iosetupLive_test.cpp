// The IO editor's double click on a binary output against the virtual controller: the writes seen
// in its memory, nothing without a Yes or at the user level, and a failed write shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "ConnectedIOSetupFixture.h"
#include "IOSetupContext.h"
#include "model/FBType.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {
// The outputs are bits of the byte at 40 in the paY area, output 0 being bit 0. The actuator's
// block starts at 300 in the paR area.
constexpr uint16_t kGroupAddress = 40;
constexpr uint16_t kActuatorBlock = 300;

class IOSetupLive : public ConnectedIOSetupTest {
 protected:
  // The connection comes first because Setup is given its thread, and the module must be in
  // Hardware before Setup shows it. Point 0 stays a plain output and point 1 belongs to a switch
  // actuator, so rows 0 and 1 of the list take the two different ways of writing.
  void Open(TAccessLevel level) {
    ConnectAndStart();
    NamedProject("iosetup_live");
    auto m = std::make_unique<THardware_Module>(3107, 9, 9);
    m->Caption = "Kitchen";
    TZarizeni& outputs = *m->Groups[1];
    outputs.Used = true;
    outputs.Area = paY;
    outputs.Address = kGroupAddress;
    outputs.Points[1].FBType = fbSA;
    outputs.Points[1].FBAddress = kActuatorBlock;
    Hardware.push_back(std::move(m));
    Form = std::make_unique<TfrmIOSetup>(nullptr, EditorContext(Questions));
    Form->Setup(SetupContext(Ini.get(), &Hardware, Thread.get(), level));
    Form->show();
    Form->pgcMainSetup->setCurrentWidget(Form->tsOutputs);
    Form->pgcOutputs->setCurrentIndex(tsVystupy);
  }
  void Focus(int row) {
    // Makes the row current and selects it whole, as a click on it would.
    TTableView* v = Form->lvSeznamVystupu;
    v->selectionModel()->setCurrentIndex(v->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  uint8_t OutputByte() { return Get(paY, kGroupAddress, 1).at(0); }
};
}  // namespace

TEST_F(IOSetupLive, TheDoubleClickWritesTheOppositeOfTheStateColumn) {
  Open(alConfigurator);
  Put(paY, kGroupAddress, {0x00});
  Focus(0);
  // One Yes for each of the three double clicks. The last check of the test makes sure that all
  // were used.
  Questions.Yes().Yes().Yes();
  Form->lvSeznamVystupuDblClick();
  const auto asked = Questions.Texts(TScriptedQuestions::TKind::Confirm);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Kitchen ~ "), std::string::npos) << "the question names the point";
  EXPECT_EQ(OutputByte() & 0x01, 0x01);
  // The column is set by hand, so the second double click sees "ON" and has to write 0.
  Form->PointListModel(TPointList::Outputs)->Rows[0].SubItems[2] = "ON";
  Form->lvSeznamVystupuDblClick();
  EXPECT_EQ(OutputByte() & 0x01, 0x00);
  // A switch actuator gets the pulse on bit 2 of its block: set, then cleared.
  const std::size_t bitWrites = Datagrams(16).size();
  Focus(1);
  Form->lvSeznamVystupuDblClick();
  // Exactly two more bit writes, one to set and one to clear. The cleared bit alone would not
  // prove a pulse, since it reads 0 without any write as well.
  EXPECT_EQ(Datagrams(16).size(), bitWrites + 2);
  EXPECT_EQ(Get(paR, kActuatorBlock, 1).at(0) & 0x04, 0x00);
  EXPECT_EQ(OutputByte() & 0x02, 0x00) << "not the output image";
  EXPECT_TRUE(Questions.AllAnswered());
}

TEST_F(IOSetupLive, NoWritesNothingAndTheUserLevelIsNotAsked) {
  Open(alConfigurator);
  Put(paY, kGroupAddress, {0x00});
  Focus(0);
  Questions.No();
  // Counted just before the double click, so earlier traffic does not matter.
  const std::size_t bitWrites = Datagrams(16).size();
  Form->lvSeznamVystupuDblClick();
  EXPECT_EQ(Questions.Asked.size(), 1u);
  EXPECT_EQ(Datagrams(16).size(), bitWrites);
  EXPECT_EQ(OutputByte(), 0x00);
  EXPECT_TRUE(Form->lvSeznamVystupu->toolTip().isEmpty());
}

TEST_F(IOSetupLive, RefusedAtTheUserLevel) {
  // No answer is prepared here, because the refusal has to come before any question.
  Open(alUser);
  Focus(0);
  const std::size_t bitWrites = Datagrams(16).size();
  Form->lvSeznamVystupuDblClick();
  EXPECT_TRUE(Questions.Asked.empty());
  EXPECT_EQ(Datagrams(16).size(), bitWrites);
  EXPECT_FALSE(Form->lvSeznamVystupu->toolTip().isEmpty()) << "the tool tip says why";
}

TEST_F(IOSetupLive, TheSliderOnlyForAPlacedGroup) {
  Open(alConfigurator);
  Form->pgcMainSetup->setCurrentWidget(Form->tsInputs);
  Form->pgcInputs->setCurrentIndex(tsInputsAI);
  ASSERT_GT(Form->PointListModel(TPointList::AnalogInputs)->RowCount(), 0);
  TTableView* v = Form->lvInputsAI;
  v->selectionModel()->setCurrentIndex(v->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  bool opened = false;
  WhenModal([&](QWidget* w) {
    // The form itself may be the window handed over, and only another window counts as the slider.
    if (w != Form.get()) {
      opened = true;
      w->close();
    }
  }, 50);
  Form->lvInputsAIDblClick();  // the controller program has not placed the group
  // Nothing is expected to happen, so the test lets events run for a while before it checks. The
  // lambda refers to opened, which is still alive during this time.
  PumpFor(600);
  EXPECT_FALSE(opened);
}

TEST_F(IOSetupLive, AFailedWriteIsShown) {
  Open(alAdmin);
  Focus(0);
  // The replies are dropped only after Open, since connecting needs them. The faults are cleared
  // again before the checks, so that closing down works normally.
  Controller.InjectFault(TVcFault::DropReply, 1000);
  Questions.Yes();
  Form->lvSeznamVystupuDblClick();
  Controller.ClearFaults();
  ASSERT_EQ(Questions.Texts(TScriptedQuestions::TKind::Tell).size(), 1u);
  EXPECT_TRUE(Questions.Asked.back().Error);
  EXPECT_NE(Questions.Asked.back().Text.find("Kitchen ~ "), std::string::npos) << "the message names the point";
}
