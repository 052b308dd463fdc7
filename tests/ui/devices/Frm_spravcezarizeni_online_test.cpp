// The device manager connected to the virtual controller: the units' live status, the buttons the
// access level allows, and the read of the units the controller found.
#include <gtest/gtest.h>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "TestEnvironment.h"
#include "model/HardwareFile.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "tools/virtual-controller/VcBusLines.h"
#include "ui/devices/Frm_spravcezarizeni.h"

namespace {

class DeviceManagerOnline : public ConnectedWindowTest {
 protected:
  // Lang stands before Questions because members are built in order of declaration and Questions
  // takes its pointer.
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1029);
  std::unique_ptr<TMemIniFile> Ini;
  TQtQuestions Questions{Lang.get()};
  std::unique_ptr<TfrmSpravceZarizeni> Form;

  void Open(int level) {
    Controller.WithMemory([](TVcMemory& m) {
      // The third number of each unit is its simulated status: 0x87 is expected to show as OK and
      // 0x00 as ECOM.
      ASSERT_TRUE(VcSetBusLine(m, 0, 0, {{3110, 0x10, 0x87}, {3109, 0x11, 0x00}}));
    });
    Ini = std::make_unique<TMemIniFile>(MakeTestDir("dm_online_" + std::to_string(level)) + "/project.oxrm");
    TDeviceList list;
    list.Load(Ini.get(), nullptr);
    // The project gets the same types at the same addresses as the controller's line, so each row
    // of the window has a unit that answers for it.
    for (auto [type, address] : {std::pair{3110, 0x10}, std::pair{3109, 0x11}})
      list.AddUnit(type, 0, 0, nullptr)->BusAddress = address;
    ASSERT_TRUE(list.Save(Ini.get(), {}));
    ConnectAndStart();
    TWindowContext context;
    context.Language = Lang.get();
    context.CommThread = Thread.get();
    context.AccessLevel = static_cast<TAccessLevel>(level);
    context.Questions = &Questions;
    Form = std::make_unique<TfrmSpravceZarizeni>(nullptr, context);
    Form->Setup(Ini.get());
    Form->show();
  }
  std::string Status(int row) { return Form->Model()->CellText(row, 4).toStdString(); }
  // The window goes before the connection whose thread it points to.
  void TearDown() override {
    if (Form) Form->hide();
    Form.reset();
    ConnectedWindowTest::TearDown();
  }
};

TEST_F(DeviceManagerOnline, StatusesAppearAndTheReadIsOfferedAtConfiguratorLevel) {
  Open(1);
  // No events have been pumped since the window was shown, so no status can have arrived and the
  // dash is the starting value.
  EXPECT_EQ(Status(0), "-");
  ASSERT_TRUE(PumpUntil([&] { return Status(0) == "OK"; })) << Status(0);
  EXPECT_EQ(Status(1), "ECOM");
  EXPECT_TRUE(Form->btnReload->isEnabled());
}

TEST_F(DeviceManagerOnline, AtUserLevelStatusesShowButTheReadIsOff) {
  Open(0);
  ASSERT_TRUE(PumpUntil([&] { return Status(0) == "OK"; }));
  EXPECT_FALSE(Form->btnReload->isEnabled());
  EXPECT_FALSE(Form->btnReload->toolTip().isEmpty());
}

TEST_F(DeviceManagerOnline, TheReadReplacesAndAddsAndReportsIt) {
  Open(2);
  // Against the project, 0x10 keeps its type, 0x11 changes from 3109 to 3150 and 0x12 is new. The
  // list therefore grows from two rows to three, with one unit replaced.
  Controller.WithMemory([](TVcMemory& m) { VcSetBusLineRecord(m, 0, 0, {{3110, 0x10}, {3150, 0x11}, {3149, 0x12}}); });
  std::string report;
  // Two boxes come one after the other: a question, answered No, and then the report. The second
  // handler is set only after the first click, so it cannot catch the question by mistake.
  WhenModal([&report](QWidget* question) {
    Child<QPushButton>(question, "No")->click();
    WhenModal([&report](QWidget* box) {
      if (auto* text = Child<QLabel>(box, "Message")) report = text->text().toStdString();
      Child<QPushButton>(box, "OK")->click();
    });
  });
  Form->btnReloadClick();
  // The report is filled in by the second box's handler, so waiting for the end of the read alone
  // could be too early.
  ASSERT_TRUE(PumpUntil([&] { return !Form->Reading() && !report.empty(); }, 10000));
  EXPECT_EQ(report, "Načteno 2, nahrazeno 1 jednotek ");
  EXPECT_TRUE(Form->Changed()) << "Cancel now asks before dropping what the read brought";
  ASSERT_EQ(Form->Model()->RowCount(), 3);
  EXPECT_EQ(Form->Model()->CellText(2, 1).toStdString(), "0012");
}

}  // namespace
