/*
 * Shows a project of two plans in the main form and checks what the plan panel paints, how its
 * scroll bars follow it, what it tells about the object under the mouse and what moving a plan
 * button does. The tests build their own form, take it off line and then call Open, which loads
 * the project and grants the access level; the fixture holds the global settings and the scripted
 * answers, which must exist before the form. PLAN1 is empty, so a test that needs objects first
 * selects row 1 of the plan list. Sizes and pixels are read only after the form is shown and
 * events have run.
 */
#include "app/PlanPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "FileTestUtil.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/app/OffLineConnect.h"
#include "app/Frm_openproject.h"
#include "app/ProjectLifecycle.h"
#include "common/Globals.h"
#include "model/Hardware.h"

namespace {

// The tests hover at (45, 35) for OBJ0 and (45, 125) for OBJ2. The GUID of OBJ2 ties it to the
// time program that the hover test creates with the same one.
const char* kPlan2 =
    "[SETUP]\r\n[OBJECTS]\r\nOBJ0=OBJ0\r\nOBJ1=OBJ1\r\nOBJ2=OBJ2\r\n"
    "[OBJ0]\r\nType=1\r\nLeft=40\r\nTop=30\r\nAddress=1\r\n"
    "[OBJ1]\r\nType=10\r\nLeft=120\r\nTop=40\r\nCaption=Kuchyň\r\n"
    "[OBJ2]\r\nType=14\r\nLeft=40\r\nTop=120\r\nGUID={P1}\r\nCaption=Obývák\r\n";

// PLAN1 has neither picture nor objects. The picture of PLAN2 is lower than the panel, so that the
// background below it can be checked.
std::string TwoPlanProject() {
  const std::string dir = MakeTestDir("plan-panel") + "/";
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(QColor(230, 240, 250));
  picture.save(QString::fromStdString(dir + "PLAN2.jpg"), "JPG");
  PutFile(dir + "PLAN1.oxrp", "[SETUP]\r\n");
  PutFile(dir + "PLAN2.oxrp", kPlan2);
  PutFile(dir + "project.oxrm", "[SETUP]\r\nNAME=Dům\r\n[PLANS]\r\nPLAN1=Přízemí\r\nPLAN2=Patro\r\n");
  return dir + "project.oxrm";
}

class PlanPanelForm : public ::testing::Test {
 protected:
  void SetUp() override { OpenGlobalIni(); }
  void TearDown() override { GlobalIni.reset(); }
  TScriptedQuestions Questions;
  // Called after WorkOffLine and before show, so the project is in place when the window is first
  // activated. The access level is set after the open and then applied to the controls.
  void Open(TfrmMain& main) {
    Questions.PressAlways(mrYes);
    // The first activation, when events run, keeps the open project.
    main.RunPicker = [](TfrmOpenProject&) { return mrCancel; };
    main.Ws.ProjectFile = TwoPlanProject();
    main.actProjectOpenExecute(false);
    main.Ws.AccessLevel = alAdmin;
    main.ApplyAccessLevelToUi();
  }
  // A move with no button held, which is hovering. It is sent straight to the widget, so the real
  // mouse pointer plays no part.
  static void MoveTo(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
};

TEST_F(PlanPanelForm, SecondPlanInBothModesInCzechAt150) {
  // Made before the form, so that the form is built with the scaled font, and destroyed after it.
  TFontScale font(150);
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  main.actLangExecute(1029);
  Open(main);
  main.resize(1024, 768);
  main.show();
  main.btngrpPlans->setCurrentRow(1);
  EXPECT_EQ(main.Ws.CurrentPlanKey, "PLAN2");
  ASSERT_EQ(main.Ws.PlanObjects.size(), 3u);
  EXPECT_EQ(main.Ws.PlanPicture.size(), QSize(640, 480));
  EXPECT_TRUE(main.Command("actPlansDel")->isEnabled());
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(main.pnlImage, "plan_panel_manager_cs_150").empty());
  // The picture is painted under the objects, which lie where the plan file puts them.
  const QImage shown = main.imgFloor->grab().toImage();
  // JPEG is lossy, so the blue of 250 is compared with some room.
  EXPECT_NEAR(shown.pixelColor(5, 5).blue(), 250, 8);
  // This point lies within the bulb at (40, 30), so it must differ from the bare picture.
  EXPECT_NE(shown.pixelColor(40 + 16, 30 + 15 + 10), shown.pixelColor(5, 5));
  // Below the picture the panel shows the window's background.
  ASSERT_GT(shown.height(), 480 + 4);
  const QColor background = main.imgFloor->palette().window().color();
  EXPECT_EQ(shown.pixelColor(5, 480 + 2), background);
  EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1), background);

  main.btnSetModeDesign->setChecked(true);
  main.actSetDesignModeExecute();
  EXPECT_TRUE(main.Ws.PlanDesignMode);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(main.pnlImage, "plan_panel_design_cs_150").empty());
  const QImage design = main.imgFloor->grab().toImage();
  EXPECT_EQ(design.pixelColor(121, 41), QColor(255, 170, 255));  // the label's key colour
  main.close();
}

// The bars belong to an open project, not to a large picture: the plan shown here is PLAN1, which
// has none, and they are visible all the same.
TEST_F(PlanPanelForm, TheScrollBarsComeAndGoWithThePlan) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  // Hidden, not only unshown: the window's first paint leaves them out.
  EXPECT_TRUE(main.imgFloor->VBar->isHidden());
  EXPECT_TRUE(main.imgFloor->HBar->isHidden());
  Open(main);
  main.resize(1024, 768);
  main.show();
  QApplication::processEvents();
  ASSERT_TRUE(main.imgFloor->isVisible());
  EXPECT_TRUE(main.imgFloor->VBar->isVisible());
  EXPECT_TRUE(main.imgFloor->HBar->isVisible());
  // They stand beside and below the plan, as wide and as tall as it.
  EXPECT_EQ(main.imgFloor->VBar->geometry().left(), main.imgFloor->geometry().right() + 1);
  EXPECT_EQ(main.imgFloor->HBar->geometry().top(), main.imgFloor->geometry().bottom() + 1);
  EXPECT_EQ(main.imgFloor->HBar->width(), main.imgFloor->width());
  ASSERT_TRUE(main.actProjectCloseExecute());
  QApplication::processEvents();
  EXPECT_FALSE(main.imgFloor->isVisible());
  EXPECT_FALSE(main.imgFloor->VBar->isVisible());
  EXPECT_FALSE(main.imgFloor->HBar->isVisible());
  main.close();
}

TEST_F(PlanPanelForm, EnteringAnObjectDescribesIt) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Open(main);
  // The bulb's address in the plan file leads to group 0, point 0 of this module. The three
  // captions set here make up its description, joined by tildes in the status bar and on separate
  // lines in the hint.
  auto module = std::make_unique<THardware_Module>(0, 1, 1);
  module->Caption = "Relé";
  module->Groups[0] = std::make_unique<TZarizeni>(ikDO, 4);
  module->Groups[0]->Used = true;
  module->Groups[0]->Caption = "Výstupy";
  module->Groups[0]->Points[0].Caption = "Světlo";
  main.Ws.HardwareList.push_back(std::move(module));
  auto program = std::make_unique<TCasovyProgram>(0, false);
  program->GUID = "{P1}";
  program->Caption = "Obývák";
  // The address at which the program's block is read; readAt below must come out as this number.
  program->Position[0] = 100;
  main.Ws.TimePrograms.push_back({"Obývák", std::move(program)});
  main.resize(1024, 768);
  main.show();
  main.btngrpPlans->setCurrentRow(1);
  QApplication::processEvents();

  MoveTo(main.imgFloor, {45, 35});
  EXPECT_EQ(main.Ws.ObjectUnderMouse, main.Ws.PlanObjects.Items()[0].get());
  EXPECT_NE(main.StatusPanels[4]->text().toStdString().find(" Relé ~ Výstupy ~ Světlo"), std::string::npos);
  EXPECT_EQ(main.Ws.ObjectUnderMouse->Hint, " Relé\n Výstupy\n Světlo");
  EXPECT_EQ(main.imgFloor->cursor().shape(), Qt::PointingHandCursor);

  std::vector<uint8_t> block(196, 0);
  // Temperatures are held in tenths of a degree, so 215 must appear as 21.5 in the hint.
  block[7] = 215;  // heating normal 21.5
  int32_t readAt = -1;
  main.ReadTimeProgramBlock = [&](int32_t address) -> std::optional<std::vector<uint8_t>> {
    readAt = address;
    return block;
  };
  // The block is read only while connected, so this is switched on before the mouse enters the
  // object.
  main.Connected = [] { return true; };
  MoveTo(main.imgFloor, {45, 125});
  EXPECT_EQ(readAt, 100);
  const std::string hint = main.Ws.ObjectUnderMouse->Hint;
  // Finds the second line break by searching on from behind the first, and compares the two lines
  // before it.
  EXPECT_EQ(hint.substr(0, hint.find('\n', hint.find('\n') + 1)), "Obývák\nOnline data : OK");
  EXPECT_NE(hint.find(" 21.5 °C\n"), std::string::npos);

  main.Connected = [] { return false; };
  // The mouse has to leave the time program first, because the description is made on entering an
  // object. Off line, entering it again must clear the old hint and the status text.
  MoveTo(main.imgFloor, {45, 35});
  MoveTo(main.imgFloor, {45, 125});
  EXPECT_EQ(main.StatusPanels[4]->text(), "");
  EXPECT_EQ(main.Ws.ObjectUnderMouse->Hint, "");

  main.btnSetModeDesign->setChecked(true);
  main.actSetDesignModeExecute();
  MoveTo(main.imgFloor, {45, 35});
  // The hand marks an object that can be operated, which does not hold in design mode.
  EXPECT_EQ(main.imgFloor->cursor().shape(), Qt::ArrowCursor);
  main.close();
}

}  // namespace

namespace {

TEST_F(PlanPanelForm, DraggingTheShownButtonKeepsItsPlanAndRewritesThePlanList) {
  TfrmMain main({}, &Questions);
  WorkOffLine(main);
  Open(main);
  main.show();
  main.btngrpPlans->setCurrentRow(1);
  ASSERT_EQ(main.Ws.CurrentPlanKey, "PLAN2");
  // Moves row 1 in front of row 0, as dragging the button would. The shown plan must stay PLAN2
  // although its index turns from 1 to 0, and the project file takes over the new order.
  main.btngrpPlans->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
  EXPECT_EQ(main.Ws.CurrentPlanKey, "PLAN2");
  EXPECT_EQ(main.Ws.ShownPlanIndex, 0);
  EXPECT_EQ(main.Ws.ProjectIni->ReadSection("PLANS"), (std::vector<std::string>{"PLAN2", "PLAN1"}));
  // Row 1 now stands for PLAN1, so the list and the plans behind it were reordered alike.
  main.btngrpPlans->setCurrentRow(1);
  EXPECT_EQ(main.Ws.CurrentPlanKey, "PLAN1");
  main.close();
}

}  // namespace
