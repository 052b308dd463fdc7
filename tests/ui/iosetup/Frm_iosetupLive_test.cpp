// The IO editor's double click on a binary output against the virtual controller: the writes seen
// in its memory, nothing without a Yes or at the user level, and a failed write shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "ConnectedIOSetupFixture.h"
#include "model/FBType.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {
constexpr uint16_t kGroupAddress = 40;
constexpr uint16_t kActuatorBlock = 300;

class IOSetupLive : public ConnectedIOSetupTest {
 protected:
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
    Form = std::make_unique<TfrmIOSetup>(nullptr, nullptr);
    Form->Setup(Ini.get(), &Hardware, Thread.get(), level);
    Form->show();
    Form->pgcMainSetup->setCurrentWidget(Form->tsOutputs);
    Form->pgcOutputs->setCurrentIndex(tsVystupy);
    Form->ConfirmSwitch = [this](const std::string& question) {
      Questions.push_back(question);
      return Answer;
    };
  }
  void Focus(int row) {
    TTableView* v = Form->lvSeznamVystupu;
    v->selectionModel()->setCurrentIndex(v->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  uint8_t OutputByte() { return Get(paY, kGroupAddress, 1).at(0); }
  std::vector<std::string> Questions;
  bool Answer = true;
};
}  // namespace

TEST_F(IOSetupLive, TheDoubleClickWritesTheOppositeOfTheStateColumn) {
  Open(alConfigurator);
  Put(paY, kGroupAddress, {0x00});
  Focus(0);
  Form->lvSeznamVystupuDblClick();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_NE(Questions[0].find("Kitchen ~ "), std::string::npos) << "the question names the point";
  EXPECT_EQ(OutputByte() & 0x01, 0x01);
  Form->PointListModel(TPointList::Outputs)->Rows[0].SubItems[2] = "ON";
  Form->lvSeznamVystupuDblClick();
  EXPECT_EQ(OutputByte() & 0x01, 0x00);
  // A switch actuator gets the pulse on bit 2 of its block: set, then cleared.
  const std::size_t bitWrites = Datagrams(16).size();
  Focus(1);
  Form->lvSeznamVystupuDblClick();
  EXPECT_EQ(Datagrams(16).size(), bitWrites + 2);
  EXPECT_EQ(Get(paR, kActuatorBlock, 1).at(0) & 0x04, 0x00);
  EXPECT_EQ(OutputByte() & 0x02, 0x00) << "not the output image";
}

TEST_F(IOSetupLive, NoWritesNothingAndTheUserLevelIsNotAsked) {
  Open(alConfigurator);
  Put(paY, kGroupAddress, {0x00});
  Focus(0);
  Answer = false;
  const std::size_t bitWrites = Datagrams(16).size();
  Form->lvSeznamVystupuDblClick();
  EXPECT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Datagrams(16).size(), bitWrites);
  EXPECT_EQ(OutputByte(), 0x00);
  EXPECT_TRUE(Form->lvSeznamVystupu->toolTip().isEmpty());
}

TEST_F(IOSetupLive, RefusedAtTheUserLevel) {
  Open(alUser);
  Focus(0);
  const std::size_t bitWrites = Datagrams(16).size();
  Form->lvSeznamVystupuDblClick();
  EXPECT_TRUE(Questions.empty());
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
    if (w != Form.get()) {
      opened = true;
      w->close();
    }
  }, 50);
  Form->lvInputsAIDblClick();  // the controller program has not placed the group
  PumpFor(600);
  EXPECT_FALSE(opened);
}

TEST_F(IOSetupLive, AFailedWriteIsShown) {
  Open(alAdmin);
  Focus(0);
  Controller.InjectFault(TVcFault::DropReply, 1000);
  bool shown = false;
  // The link gives up only after its repeats: wait for the message as long as that takes.
  WhenModal(
      [&](QWidget* w) {
        shown = true;
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
      },
      3000);
  Form->lvSeznamVystupuDblClick();
  Controller.ClearFaults();
  EXPECT_TRUE(shown);
}
