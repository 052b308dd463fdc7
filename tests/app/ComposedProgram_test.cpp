// The program as composed, against the virtual controller: what a user reaches from the main
// window works on line, its questions answered as a user answers them.
#include "ComposedProgram.h"

#include "FileTestUtil.h"
#include "FirmwareFiles.h"
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "deploy/SaveConfigToController.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/run/GeneratorRun.h"
#include "link/ControllerMapAccess.h"
#include "ui/automation/Frm_eventsmanager.h"
#include "ui/automation/Frm_timeprograms.h"
#include "ui/online/Frm_monitor.h"
#include "model/FBType.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"
#include "plans/PlanObjectType.h"
#include "tests/online/OnlineFixture.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "tools/virtual-controller/VcBusLines.h"
#include "tools/virtual-controller/VcBusUnits.h"
#include "tools/virtual-controller/VcFlashChannel.h"
#include "tools/virtual-controller/VcRfMaster.h"
#include "online/FirmwarePackage.h"
#include "platform/FileIO.h"
#include "ui/devices/Frm_bond.h"
#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/online/Frm_simulateobject.h"

namespace {

std::string Address(uint16_t module, int group, int point) {
  return std::to_string(TIOAddress::Make(module, group, point).FileValue());
}

// The device manager opened from the menu works on the connection: the units' statuses fill, and
// the read from the controller, asked and reported, brings the units it found.
TEST_F(ComposedProgram, TheDeviceManagerReadsTheUnitsTheControllerFound) {
  WriteProject("[OBJECTS]\r\n", {{3110, 0x10}});
  Controller.WithMemory([](TVcMemory& m) {
    ASSERT_TRUE(VcSetBusLine(m, 0, 0, {{3110, 0x10, 0x87}, {3109, 0x11, 0x00}}));
    VcSetBusLineRecord(m, 0, 0, {{3110, 0x10}, {3150, 0x11}});
  });
  Start();
  std::string status, report, tip;
  bool reloadOn = false;
  WhenModalOf("TfrmSpravceZarizeni", [&](QWidget* w) {
    auto* manager = static_cast<TfrmSpravceZarizeni*>(w);
    PumpUntil([&] { return manager->Model()->CellText(0, 4) == "OK"; });
    status = manager->Model()->CellText(0, 4).toStdString();
    reloadOn = manager->btnReload->isEnabled();
    tip = manager->btnReload->toolTip().toStdString();
    WhenModalOf("TfrmMessageDialog", [&, manager](QWidget* question) {
      Child<QPushButton>(question, "No")->click();
      WhenModalOf("TfrmMessageDialog", [&, manager](QWidget* box) {
        if (auto* text = Child<QLabel>(box, "Message")) report = text->text().toStdString();
        Child<QPushButton>(box, "OK")->click();
        QTimer::singleShot(0, manager, [manager] { manager->btnOK_GlobalLang->click(); });
      });
    });
    manager->btnReload->click();
  });
  Main->Command("actSpravceZarizeni")->trigger();
  EXPECT_EQ(status, "OK");
  EXPECT_TRUE(reloadOn);
  EXPECT_TRUE(tip.empty()) << tip;
  EXPECT_FALSE(report.empty());
  int units = 0;
  for (const auto& m : Main->Ws.HardwareList) units += m && m->TypeCode != mtSystemModule;
  EXPECT_EQ(units, 2) << "the read unit is in the project";
}

// The bus of simulated units behind the virtual controller, alive until the program has let go of
// the connection.
class ComposedBus : public ComposedProgram {
 protected:
  void SetUp() override {
    ComposedProgram::SetUp();
    Bus.Install(Controller);
  }
  TVcBusUnits Bus;
};

// Started with the firmware switch, the device manager opened from the menu loads a unit's
// firmware from the program's firmware folder into the unit on the bus, asked and reported.
TEST_F(ComposedBus, TheDeviceManagerLoadsAUnitsFirmware) {
  const uint8_t flash = EnableFlashCU;
  EnableFlashCU = 1;
  const std::string image(40, '\x5A');
  PutFile(JoinPath(GeneratorFirmwareDir(), UnitFirmwareFileName(3111)), KpxFile("RWB-X", "1.1", IntelHexOf(image)));
  Bus.Emplace<TVcFlashChannel>(0, 2);
  Bus.With<TVcFlashChannel>(0, 2, [](TVcFlashChannel& c) {
    c.Units[0x10] = {3111, "RWB-X", '1', '0'};
    c.Script.BusyPolls = 0;
  });
  WriteProject("[OBJECTS]\r\n", {{3111, 0x10}});
  Start();
  std::string question, report;
  bool shown = false, enabled = false;
  WhenModalOf("TfrmSpravceZarizeni", [&](QWidget* w) {
    auto* manager = static_cast<TfrmSpravceZarizeni*>(w);
    manager->FocusRow(0);
    shown = manager->btnFlashFirmware->isVisible();
    enabled = manager->btnFlashFirmware->isEnabled();
    WhenModalOf("TfrmMessageDialog", [&, manager](QWidget* box) {
      if (auto* text = Child<QLabel>(box, "Message")) question = text->text().toStdString();
      Child<QPushButton>(box, "Yes")->click();
      WhenModalOf("TfrmMessageDialog", [&, manager](QWidget* done) {
        if (auto* text = Child<QLabel>(done, "Message")) report = text->text().toStdString();
        Child<QPushButton>(done, "OK")->click();
        QTimer::singleShot(0, manager, [manager] { manager->btnCancel_GlobalLang->click(); });
      }, 3000);  // the unit's loader takes its time
    });
    manager->btnFlashFirmware->click();
  });
  Main->Command("actSpravceZarizeni")->trigger();
  EnableFlashCU = flash;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(enabled);
  EXPECT_NE(question.find("RWB-X v1.0"), std::string::npos) << question;
  EXPECT_EQ(report, "Nahrávání proběhlo úspěšně.");
  Bus.With<TVcFlashChannel>(0, 2, [&](TVcFlashChannel& c) {
    ASSERT_GE(c.Units[0x10].Image.size(), image.size());
    EXPECT_EQ(std::string(c.Units[0x10].Image.begin(), c.Units[0x10].Image.begin() + 40), image);
  });
}

// The RF line's bonding from the device manager opened from the menu: the RF master's table gets
// the bonded module, and the modules it lists come into the project with the manager's OK.
TEST_F(ComposedBus, TheDeviceManagerBondsAnRfModuleAndAdoptsTheTable) {
  Bus.Emplace<TVcRfMaster>(0, 4);
  Bus.With<TVcRfMaster>(0, 4, [](TVcRfMaster& m) { m.Slots[0] = {3201, 0x1A2B, "Chodba", 0, true}; });
  WriteProject("[OBJECTS]\r\n");
  Start();
  bool enabled = false, bonded = false;
  int stage = 0;
  std::function<void()> watch;
  WhenModalOf("TfrmSpravceZarizeni", [&](QWidget* w) {
    auto* manager = static_cast<TfrmSpravceZarizeni*>(w);
    manager->tbcRWB_NoLangE2->setCurrentIndex(2);
    enabled = manager->btnBond007->isEnabled();
    WhenModalOf("TfrmMessageDialog", [&](QWidget* halt) {
      Child<QPushButton>(halt, "Yes")->click();
      WhenModalOf("TfrmBond", [&](QWidget* b) {
        auto* bond = static_cast<TfrmBond*>(b);
        // From timers: the window's own waits run meanwhile.
        watch = [&, bond] {
          if (stage == 0 && bond->Rows().size() == 1 && !bond->Running()) {
            stage = 1;
            bond->btnBOND_Single->click();
          } else if (stage == 1 && !bond->Running()) {
            stage = 2;
            bonded = bond->Rows().size() == 2;
            WhenModalOf("TfrmMessageDialog", [](QWidget* run) { Child<QPushButton>(run, "Yes")->click(); });
            bond->btnOK_GlobalLang->click();
            return;
          }
          QTimer::singleShot(20, watch);
        };
        watch();
      });
    });
    manager->btnBond007->click();
    QTimer::singleShot(0, manager, [manager] { manager->btnOK_GlobalLang->click(); });
  });
  Main->Command("actSpravceZarizeni")->trigger();
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(bonded);
  TVcRfMaster seen;
  Bus.With<TVcRfMaster>(0, 4, [&](TVcRfMaster& m) { seen = m; });
  EXPECT_EQ(seen.Commands.size(), 1u) << "one bonding";
  int used = 0;
  for (const TVcRfModule& slot : seen.Slots) used += slot.InUse;
  EXPECT_EQ(used, 2) << "the bonded module is in the RF table";
  std::vector<int> addresses;
  for (const auto& m : Main->Ws.HardwareList)
    if (m && m->Line == kRFLine) addresses.push_back(m->BusAddress);
  EXPECT_EQ(addresses.size(), 2u) << "the project holds the RF master's modules";
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), 0x1A2B), addresses.end());
}

// "Save configuration to controller" from the tool bar: the build's header names the program's
// version, the run ends with its result, and Cancel in its popup stops it with the controller
// back in RUN and the link given back.
TEST_F(ComposedProgram, SavingTheConfigurationSaysHowItEndedAndCanBeCancelled) {
  WriteProject("[OBJECTS]\r\n");
  ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
  Start();
  QAction* command = Main->Command("actSaveConfigToSYS");
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().rfind("Konfigurace byla uložena do centrály.", 0), 0u) << Messages.back();
  ASSERT_FALSE(Main->ProgramVersion.empty());
  const std::string fb = GetFile(GeneratorWorkDir() + "/orvan.fb");
  EXPECT_EQ(fb.rfind("OXR : " + Main->ProgramVersion, 0), 0u) << fb.substr(0, 60);

  // The user presses Cancel as soon as the popup shows it.
  Messages.clear();
  QTimer press;
  press.setInterval(1);
  bool pressed = false;
  QObject::connect(&press, &QTimer::timeout, [&press, &pressed] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* cancel = w->findChild<QPushButton*>("btnSaveConfigCancel"); cancel && cancel->isVisible()) {
        cancel->click();
        pressed = true;
        press.stop();
      }
  });
  press.start();
  command->trigger();
  EXPECT_TRUE(pressed);
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().rfind("Ukládání konfigurace bylo přerušeno.", 0), 0u) << Messages.back();
  EXPECT_EQ(Controller.CommandWords().back(), kRunCommandWord);
  EXPECT_FALSE(Main->Ws.CommThread->LinkHeld());
  EXPECT_TRUE(command->isEnabled());
  Main->actDisConnectExecute();
  EXPECT_FALSE(command->isEnabled());
}

// The events manager opened from the main window counts against the connected controller's own
// data-space totals, not the off-line defaults.
TEST_F(ComposedProgram, TheEventsManagerCountsWithTheControllersTotals) {
  WriteProject("[OBJECTS]\r\n");
  TOrvanMap offLine, connected;
  GetTOrvanMap(nullptr, &offLine, false);
  // The controller's map, where its first word points, with a data space of its own.
  const std::vector<uint8_t> pointer = Get(paR, 0, 2);
  const uint16_t at = static_cast<uint16_t>(pointer[0] | pointer[1] << 8);
  const uint16_t length = static_cast<uint16_t>(offLine.Word(TOrvanMap::LenDataSpaceNoREM) - 100);
  Put(paR, static_cast<uint16_t>(at + TOrvanMap::LenDataSpaceNoREM),
      {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)});
  Start();
  ASSERT_TRUE(PumpUntil([&] {
    GetTOrvanMap(Main->Ws.CommThread.get(), &connected, false);
    return connected.Word(TOrvanMap::LenDataSpaceNoREM) != offLine.Word(TOrvanMap::LenDataSpaceNoREM);
  })) << "the virtual controller's map differs from the defaults";
  uint32_t total = 0;
  WhenModalOf("TfrmEventsManager", [&](QWidget* w) {
    total = static_cast<TfrmEventsManager*>(w)->Manager.Usage.RamTotal;
    static_cast<TfrmEventsManager*>(w)->SetModalResult(mrCancel);
  });
  Main->Command("actShowEventManager")->trigger();
  EXPECT_EQ(total, connected.Word(TOrvanMap::LenDataSpaceNoREM));
}

// The week programs opened from the main window show their live heating state.
TEST_F(ComposedProgram, TheWeekProgramsShowTheControllersState) {
  TTimeProgList programs;
  auto program = std::make_unique<TCasovyProgram>(0, false);
  program->GUID = "{P1}";
  program->Caption = "Living";
  program->Position[0] = 1000;
  programs.push_back({"Living", std::move(program)});
  WriteProject("[OBJECTS]\r\n", {}, &programs);
  Put(paR, 1000 + TimeProgStateByte, {0x24});
  Start();
  std::string state;
  WhenModalOf("TfrmTimePrograms", [&](QWidget* w) {
    auto* form = static_cast<TfrmTimePrograms*>(w);
    PumpUntil([&] { return form->lvSeznamProgramu->topLevelItem(0)->text(1) == QStringLiteral("v:NORM"); });
    state = form->lvSeznamProgramu->topLevelItem(0)->text(1).toStdString();
    form->SetModalResult(mrCancel);
  });
  Main->Command("actTimeProgramsSetup")->trigger();
  EXPECT_EQ(state, "v:NORM");
}

// The monitor closed with its close box and opened again from the menu follows the thread again.
TEST_F(ComposedProgram, TheMonitorOpenedAgainAfterItsCloseBoxFollowsTheController) {
  WriteProject("[OBJECTS]\r\n");
  Start();
  const std::size_t before = Main->Ws.CommThread->Subscriptions();
  Main->Command("actShowMonitor")->trigger();
  ASSERT_NE(Main->Monitor, nullptr);
  EXPECT_EQ(Main->Ws.CommThread->Subscriptions(), before + 1);
  EXPECT_TRUE(Main->Monitor->close());
  EXPECT_EQ(Main->Ws.CommThread->Subscriptions(), before);
  Main->Command("actShowMonitor")->trigger();
  ASSERT_NE(Main->Monitor, nullptr);
  EXPECT_TRUE(Main->Monitor->isVisible());
  EXPECT_NE(Main->Monitor->Subscription(), nullptr);
  EXPECT_EQ(Main->Ws.CommThread->Subscriptions(), before + 1);
}

// A plan with an output, a switch actuator, a keypad and a time program, their modules in the open
// project.
class ComposedPlan : public ComposedProgram {
 protected:
  void SetUp() override {
    ComposedProgram::SetUp();
    TTimeProgList programs;
    auto program = std::make_unique<TCasovyProgram>(0, false);
    program->GUID = "{P1}";
    program->Caption = "Living";
    program->Position[0] = 1500;
    programs.push_back({"Living", std::move(program)});
    WriteProject("[OBJECTS]\r\nOBJ0=OBJ0\r\nOBJ1=OBJ1\r\nOBJ2=OBJ2\r\nOBJ3=OBJ3\r\n"
                 "[OBJ0]\r\nType=1\r\nLeft=40\r\nTop=30\r\nAddress=" + Address(5, 2, 1) + "\r\n"
                 "[OBJ1]\r\nType=1\r\nLeft=300\r\nTop=30\r\nAddress=" + Address(5, 3, 0) + "\r\n"
                 "[OBJ2]\r\nType=14\r\nLeft=40\r\nTop=300\r\nGUID={P1}\r\nCaption=Living\r\n"
                 "[OBJ3]\r\nType=12\r\nLeft=300\r\nTop=300\r\nAddress=" + Address(9, 0, 0) + "\r\n",
                 {}, &programs);
    Start();
    auto m = ModuleWithGroup(3128, 5, 2, ikDO, 2, paR, 300);
    m->Groups[3] = std::make_unique<TZarizeni>(ikDO, 2);
    m->Groups[3]->Used = true;
    m->Groups[3]->Area = paR;
    m->Groups[3]->Address = 400;
    Point(*m, 3, 0).FBType = fbSA, Point(*m, 3, 0).FBAddress = 1000;
    Main->Ws.HardwareList.push_back(std::move(m));
    auto keypad = ModuleWithGroup(3126, 9, 0, ikDI, 8, paX, 16);
    keypad->Groups[1] = std::make_unique<TZarizeni>(ikDO, 0);
    keypad->Groups[1]->Used = true;
    keypad->Groups[1]->Area = paY;
    keypad->Groups[1]->Address = 20;
    Main->Ws.HardwareList.push_back(std::move(keypad));
    ASSERT_TRUE(Main->btnSetModeManager->isChecked());
  }
  // Clicks the menu's item where it is shown.
  void ClickItem(QMenu* menu, const char* item) {
    QAction* a = menu->findChild<QAction*>(item);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_TRUE(menu->isVisible());
    const QPoint at = menu->actionGeometry(a).center();
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(menu, &release);
  }
};

TEST_F(ComposedPlan, ALeftClickSwitchesTheOutputAndOpensTheKeypadsSimulator) {
  Click("OBJ0");
  EXPECT_TRUE(PumpUntil([&] { return (Get(paR, 300, 1)[0] & 0x02) != 0; }));
  bool simulated = false;
  WhenModalOf("TfrmSimulateObject", [&](QWidget* w) {
    simulated = static_cast<TfrmSimulateObject*>(w)->Panel() != nullptr;
    static_cast<TfrmSimulateObject*>(w)->SetModalResult(mrCancel);
  });
  Click("OBJ3");
  EXPECT_TRUE(simulated);
}

TEST_F(ComposedPlan, TheMenusOpenWhileTheControllerRunsAndActOnTheirObjectAfterThePointerLeft) {
  Click("OBJ1", Qt::RightButton);
  ASSERT_EQ(QApplication::activePopupWidget(), Main->pmSA);
  LeavePanel();
  Controller.ClearDatagramLog();
  ClickItem(Main->pmSA, "mniPrepnout");
  EXPECT_EQ(Writes(), (std::vector<std::string>{"16@1000", "16@1000"}));
  Click("OBJ2", Qt::RightButton);
  ASSERT_EQ(QApplication::activePopupWidget(), Main->pmTP4);
  LeavePanel();
  ClickItem(Main->pmTP4, "mniHeatRES");
  EXPECT_EQ(Get(paR, 1500, 1)[0], 0x40);
}

// Connected, a time program's hint shows the set points the controller holds.
TEST_F(ComposedPlan, ATimeProgramsHintShowsTheControllersSetPoints) {
  Put(paR, 1500 + 7, {237});  // heating normal 23.7
  TMyOXR_Image* program = Main->Ws.PlanObjects.Find("OBJ2");
  ASSERT_NE(program, nullptr);
  auto shows = [&] {
    return program->Hint.find("23.7") != std::string::npos || program->Hint.find("23,7") != std::string::npos;
  };
  // The first look queues the block's read; the pointer comes back until the hint has it.
  EXPECT_TRUE(PumpUntil([&] {
    LeavePanel();
    const QPoint at = Main->imgFloor->PanelPoint({program->PlanLeft + 4, program->PlanTop + 4});
    QMouseEvent move(QEvent::MouseMove, at, Main->imgFloor->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Main->imgFloor, &move);
    return shows();
  })) << program->Hint;
}

TEST_F(ComposedPlan, InHaltAClickSaysWhyNothingHappened) {
  Questions.MainAnswer = mrYes;
  Main->OnChangePLCModeClick(false);
  ASSERT_TRUE(PumpUntil([&] { return Main->Ws.CommThread->CommState() == csHalt; }));
  Click("OBJ0");
  EXPECT_EQ(Get(paR, 300, 1)[0] & 0x02, 0);
  EXPECT_NE(Main->StatusPanels[4]->text().toStdString().find("RUN"), std::string::npos)
      << Main->StatusPanels[4]->text().toStdString();
}

}  // namespace
