// The manager-mode menus of plan objects send their block commands to the virtual controller:
// switching, the pulse with its time, a dimmer's lowest output as typed, a heating command left
// set, and nothing in design mode or after a cancelled prompt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "ConnectedWindowFixture.h"
#include "OffLineConnect.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "common/Globals.h"
#include "model/FBType.h"
#include "plans/PlanObjectType.h"
#include "tests/online/OnlineFixture.h"

namespace {

// Fixture joining a main window to the running connection of ConnectedWindowTest, with one plan
// object under the mouse for the menus to act on.
class LiveMenus : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    ConnectedWindowTest::SetUp();
    OpenGlobalIni();
    main = std::make_unique<TfrmMain>(std::vector<std::string>{}, &Questions);
    WorkOffLine(*main);
    // Module 5 gets two groups: a switch actuator at block address 1000 on the first point of
    // group 2, and a dimmer at 1100 on the first point of group 3. The tests reach them with
    // TIOAddress::Make(5, 2, 0) and TIOAddress::Make(5, 3, 0).
    auto m = ModuleWithGroup(3128, 5, 2, ikDO, 2, paR, 300);
    m->Groups[3] = std::make_unique<TZarizeni>(ikDO, 2);
    m->Groups[3]->Used = true;
    m->Groups[3]->Area = paR;
    m->Groups[3]->Address = 400;
    Point(*m, 2, 0).FBType = fbSA, Point(*m, 2, 0).FBAddress = 1000;
    Point(*m, 3, 0).FBType = fbDMR, Point(*m, 3, 0).FBAddress = 1100;
    main->Ws.HardwareList.push_back(std::move(m));
    // The heating test finds this program by giving its object the same GUID, and then reads the
    // command byte at position 1500.
    auto program = std::make_unique<TCasovyProgram>(0, false);
    program->GUID = "{P1}";
    program->Position[0] = 1500;
    main->Ws.TimePrograms.push_back({"Obývák", std::move(program)});
    ConnectAndStart();
    // The thread must reach csRun before it is handed over, because the wait reads Thread, which
    // the move gives away to the workspace.
    ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csRun; }));
    main->Ws.CommThread = std::move(Thread);
    Object.ObjType = otBulb;
    main->Ws.ObjectUnderMouse = &Object;
  }
  // Takes things down in reverse: the raw pointer to Object first, then the communication thread,
  // then the window that held it, and the global ini last.
  void TearDown() override {
    main->Ws.ObjectUnderMouse = nullptr;
    main->Ws.CommThread.reset();
    main.reset();
    GlobalIni.reset();
  }
  // Looks the item up by object name. The assertion ends only this helper, so a test goes on after
  // a missing item but is marked as failed.
  void Trigger(QMenu* menu, const char* item) {
    QAction* a = menu->findChild<QAction*>(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
  }
  // The register writes of the log: service 12 (bytes) and 16 (a bit) with their address.
  std::vector<std::string> Writes() {
    // Entries keep the order of the log, so a test compares the sequence as well as the targets. A
    // bit write to address 1000 becomes "16@1000".
    std::vector<std::string> out;
    for (const auto& d : Controller.DatagramLog())
      for (const auto& f : d.Frames)
        if (f.Service == 12 || f.Service == 16) out.push_back(std::to_string(f.Service) + "@" + std::to_string(f.Address));
    return out;
  }
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmMain> main;
  TMyOXR_Image Object;
};

TEST_F(LiveMenus, TheSwitchActuatorsItemsSetAndResetTheirCommandBit) {
  Object.Address = TIOAddress::Make(5, 2, 0);
  // Cleared here so that Writes() reports only what the menu item sends, without the traffic of
  // connecting.
  Controller.ClearDatagramLog();
  Trigger(main->pmSA, "mniPrepnout");
  EXPECT_EQ(Writes(), (std::vector<std::string>{"16@1000", "16@1000"}));
  EXPECT_EQ(Get(paR, 1000, 1)[0], 0);
}

TEST_F(LiveMenus, ThePulseSendsItsTimeOnlyAfterThePrompt) {
  Object.Address = TIOAddress::Make(5, 2, 0);
  std::vector<int32_t> codes;
  // The first call makes codes.size() 1 and returns false, a cancelled prompt; the second makes it
  // 2 and accepts. The value is filled in both times, so a cancelled prompt must be recognised by
  // its result and not by its value.
  main->AskBlockParameter = [&](int32_t code, TIOAddress, int32_t& value, float&) {
    codes.push_back(code);
    value = 2500;
    return codes.size() > 1;
  };
  Controller.ClearDatagramLog();
  Trigger(main->pmSA, "mniImpuls");
  EXPECT_TRUE(Writes().empty());
  Trigger(main->pmSA, "mniImpuls");
  EXPECT_EQ(codes, (std::vector<int32_t>{259, 259}));
  // The time goes first, as four bytes at 1001, one past the block address. Only then is the
  // command bit at 1000 set and reset, so the pulse starts with the new time.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"12@1001", "16@1000", "16@1000"}));
  EXPECT_EQ(LittleDWord(Get(paR, 1001, 4).data()), 2500u);
}

TEST_F(LiveMenus, ADimmersLowestOutputIsWrittenAsTyped) {
  Object.Address = TIOAddress::Make(5, 3, 0);
  // The controller holds 7.0 at 1102, two past the dimmer's address, and the prompt must propose
  // that value. The answer uses a decimal comma: "12,5" has to arrive as 12.5.
  Put(paR, 1102, RealBytes(7.0f));
  Questions.Type("12,5");
  Trigger(main->pmDMR, "mniMinOut");
  ASSERT_EQ(Questions.Asked.size(), 1u);
  EXPECT_EQ(Questions.Asked[0].Proposal, "7.0");
  EXPECT_EQ(RealAt(Get(paR, 1102, 4)), 12.5f);
  // A switch actuator's point has no limits.
  Object.Address = TIOAddress::Make(5, 2, 0);
  Trigger(main->pmDMR, "mniMaxOut");
  EXPECT_EQ(Questions.Asked.size(), 1u);
}

TEST_F(LiveMenus, AWriteTheControllerRefusesIsToldInTheStatusBar) {
  Object.Name = "Svetlo1";
  Object.Address = TIOAddress::Make(5, 2, 0);
  const std::string told = GlobalTextOr(main->Ws.Language.get(), "textMSG_AlarmCommandFailed",
                                        "The command could not be sent to the controller:") +
                           " Svetlo1";
  Controller.SetHandler(16, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  Trigger(main->pmSA, "mniPrepnout");
  EXPECT_EQ(main->StatusPanels[4]->text().toStdString(), told);

  // Emptied so that the second check cannot pass on the text left by the first refusal.
  main->StatusPanels[4]->setText("");
  Object.Address = TIOAddress::Make(5, 3, 0);
  // Stored before service 12 starts refusing. The value is still 7.0 after the typed 12,5, and the
  // status bar gives the same message as for a refused bit.
  Put(paR, 1102, RealBytes(7.0f));
  Questions.Type("12,5");
  Controller.SetHandler(12, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  Trigger(main->pmDMR, "mniMinOut");
  EXPECT_EQ(RealAt(Get(paR, 1102, 4)), 7.0f);
  EXPECT_EQ(main->StatusPanels[4]->text().toStdString(), told);
}

TEST_F(LiveMenus, TheHeatingMenuLeavesItsCommandSetAndDesignModeSendsNothing) {
  Object.ObjType = otTP4;
  Object.GUID = "{P1}";
  Trigger(main->pmTP4, "mniHeatRES");
  // The byte is still non-zero after the command has gone out, unlike the switch actuator's bit,
  // which is back to 0 afterwards.
  EXPECT_EQ(Get(paR, 1500, 1)[0], 0x40);
  main->btnSetModeDesign->setChecked(true);
  Controller.ClearDatagramLog();
  Trigger(main->pmTP4, "mniHeatVK");
  Object.ObjType = otBulb;
  Object.Address = TIOAddress::Make(5, 2, 0);
  Trigger(main->pmSA, "mniRozsvitit");
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
