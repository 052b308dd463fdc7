// The plan panel's editing, driven with mouse events offscreen over a fixture project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "FileTestUtil.h"
#include "FormScreenshot.h"
#include "OffLineConnect.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "app/Frm_openproject.h"
#include "app/PaletteImage.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "plans/PlanObjectType.h"
#include "ui/plans/Frm_objectsetup.h"
#include "ui/plans/Frm_planssetup.h"
#include "ui/common/Frm_selectio.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

// OBJ0 to OBJ3 are the targets the tests aim at, usually five pixels in from Left and Top: (45,
// 35) hits OBJ0, (45, 205) hits OBJ2 and (305, 205) hits OBJ3. Moving an object here means moving
// those points too. OBJ3 links to plan2.XML while the file on disk is PLAN2.oxrp; the link test
// expects it to end on the key PLAN2 all the same.
const char* kPlan1 =
    "[SETUP]\r\n[OBJECTS]\r\nOBJ0=OBJ0\r\nOBJ1=OBJ1\r\nOBJ2=OBJ2\r\nOBJ3=OBJ3\r\n"
    "[OBJ0]\r\nType=1\r\nLeft=40\r\nTop=30\r\nAddress=65536\r\n"
    "[OBJ1]\r\nType=10\r\nLeft=200\r\nTop=40\r\nCaption=Kuchyň\r\nWidth=100\r\nHeight=40\r\n"
    "[OBJ2]\r\nType=14\r\nLeft=40\r\nTop=200\r\nGUID={P1}\r\nCaption=Obývák\r\n"
    "[OBJ3]\r\nType=256\r\nLeft=300\r\nTop=200\r\nHTTP=plan2.XML\r\nCaption=Patro\r\n";

// The picture is larger than the 1024 by 768 window in both directions, which gives the scroll
// bars a range to move in. PLAN2 gets no picture, and its one object has no Left or Top, so it
// lies at the default position. Returns the path of the project file.
std::string Project() {
  const std::string dir = MakeTestDir("plan-editing") + "/";
  QImage picture(2000, 1500, QImage::Format_RGB32);
  picture.fill(QColor(230, 240, 250));
  picture.save(QString::fromStdString(dir + "PLAN1.jpg"), "JPG");
  PutFile(dir + "PLAN1.oxrp", kPlan1);
  PutFile(dir + "PLAN2.oxrp", "[SETUP]\r\n[OBJECTS]\r\nOBJ0=OBJ0\r\n[OBJ0]\r\nType=256\r\nHTTP={$COMMAND:Close Application$}\r\n");
  PutFile(dir + "project.oxrm", "[SETUP]\r\nNAME=Dům\r\n[PLANS]\r\nPLAN1=Přízemí\r\nPLAN2=Patro\r\n");
  return dir + "project.oxrm";
}

class PlanEditing : public ::testing::Test {
 protected:
  // The global settings are opened before the form is built, and the hooks that would open a
  // dialog or a menu are replaced before the project is opened and events run. A test that needs
  // another answer sets it after this.
  void SetUp() override {
    OpenGlobalIni();
    main = std::make_unique<TfrmMain>(std::vector<std::string>{}, &Questions);
    WorkOffLine(*main);
    Questions.PressAlways(mrYes);
    // The form may ask for a project when it is first activated; cancelling keeps the one opened
    // below.
    main->RunPicker = [](TfrmOpenProject&) { return mrCancel; };
    // The menu is recorded with its position and not opened, so the test goes on at once and can
    // compare both.
    main->ShowPopup = [this](QMenu* menu, QPoint at) { Popups.push_back({menu, at}); };
    // Saved before the next statement replaces it, so that a test can put the real picker back.
    RealPickIO = main->PickIO;
    // Answers with one fixed address and logs the filter. An empty Filters therefore proves that
    // no point was asked for.
    main->PickIO = [this](TIOAddress& address, int32_t filter) {
      Filters.push_back(filter);
      address = TIOAddress::Make(0x1234, 1, 2);
      return true;
    };
    main->Ws.ProjectFile = Project();
    // The open works on Ws.ProjectFile, so the path has to be set first.
    main->actProjectOpenExecute(false);
    main->Ws.AccessLevel = alAdmin;
    main->ApplyAccessLevelToUi();
    main->resize(1024, 768);
    main->show();
    // Lets the layout settle: the tests map points between widgets, which needs their final
    // geometry.
    QApplication::processEvents();
  }
  // The form goes first, while the global settings it was built with still exist.
  void TearDown() override {
    main.reset();
    GlobalIni.reset();
  }
  void Design(bool on) {
    (on ? main->btnSetModeDesign : main->btnSetModeManager)->setChecked(true);
    QApplication::processEvents();
  }
  // As in Qt's own events, button is the one that changed and held is the state after the change:
  // a press names the button in both, a move has no button but a held one, a release holds none.
  // sendEvent delivers at once and only to w, so a drag that leaves w must still be sent to w,
  // with points in its coordinates.
  void Mouse(QEvent::Type type, QWidget* w, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(w, &e);
  }
  // A left drag on the plan panel in four events, with a stop halfway. The keys go with the moves
  // and the release, not with the press, so the press is always a plain one.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWidget* panel = main->imgFloor;
    Mouse(QEvent::MouseButtonPress, panel, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, panel, (from + to) / 2, Qt::NoButton, Qt::LeftButton, keys);
    Mouse(QEvent::MouseMove, panel, to, Qt::NoButton, Qt::LeftButton, keys);
    Mouse(QEvent::MouseButtonRelease, panel, to, Qt::LeftButton, Qt::NoButton, keys);
  }
  // Looks the object up anew, since showing a plan again replaces the objects. Null when the name
  // is not there, which the delete test relies on.
  TMyOXR_Image* Obj(const char* name) { return main->Ws.PlanObjects.Find(name); }
  // Reads the plan's settings and not the object, to show that a change was stored. A missing key
  // gives -1, which matches none of the expected values.
  int Stored(const char* name, const char* key) { return main->Ws.PlanIni->ReadInteger(name, key, -1); }
  TPaletteImage* Palette(const char* name) {
    for (TPaletteImage* p : main->PaletteImages)
      if (p->objectName() == name) return p;
    return nullptr;
  }

  // Declared before main, which is given its address, so it also outlives the form when the
  // members are destroyed in reverse order.
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmMain> main;
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
  std::vector<std::pair<QMenu*, QPoint>> Popups;
  std::vector<int32_t> Filters;
  std::function<bool(TIOAddress&, int32_t)> RealPickIO;
};

TEST_F(PlanEditing, ADragSnapsToTheGridCtrlMovesFreelyAndTheReleaseStoresPlanCoordinates) {
  Design(true);
  ASSERT_NE(Obj("OBJ0"), nullptr);
  // The mouse moves by (13, 22), which would put the object at (53, 52); the grid of ten makes it
  // (50, 50).
  Drag({45, 35}, {58, 57});
  EXPECT_EQ(main->Ws.SelectedObject, Obj("OBJ0"));
  EXPECT_EQ(Obj("OBJ0")->PlanLeft, 50);
  EXPECT_EQ(Obj("OBJ0")->PlanTop, 50);
  EXPECT_EQ(Stored("OBJ0", "Left"), 50);
  EXPECT_EQ(Stored("OBJ0", "Top"), 50);

  // Starting from (50, 50), a move by (3, 4) with Ctrl held gives (53, 54), off the grid.
  Drag({55, 55}, {58, 59}, Qt::ControlModifier);
  EXPECT_EQ(Stored("OBJ0", "Left"), 53);
  EXPECT_EQ(Stored("OBJ0", "Top"), 54);

  // Scrolled by 35 the grid holds on the panel: the plan coordinate ends in 5.
  main->imgFloor->HBar->setValue(35);
  main->imgFloor->VBar->setValue(35);
  // setValue clamps to the bar's range, so this makes sure the plan really scrolled before the
  // remainders below are judged.
  ASSERT_EQ(main->imgFloor->HBar->value(), 35);
  const QPoint at = main->imgFloor->PanelPoint({Obj("OBJ1")->PlanLeft + 5, Obj("OBJ1")->PlanTop + 5});
  // OBJ1 at (200, 40) shows at (165, 5) on the panel. Moved by (21, 12) it would be at (186, 17)
  // and snaps to multiples of ten there; adding the scroll of 35 gives plan coordinates that end
  // in 5. Only remainders are checked, so the direction of rounding is left open.
  Drag(at, at + QPoint(21, 12));
  EXPECT_EQ(Stored("OBJ1", "Left") % 10, 5);
  EXPECT_EQ(Stored("OBJ1", "Top") % 10, 5);
  EXPECT_EQ(main->imgFloor->PanelPoint({Obj("OBJ1")->PlanLeft, 0}).x() % 10, 0);
}

// The label covers (200, 40) to (300, 80), and a press three pixels inside its lower right corner
// takes hold of the size instead of the position. Width and height grow by the distance dragged,
// 30 and 10.
TEST_F(PlanEditing, TheCornerResizesNeverBelowTwentyAndNothingMovesInManagerMode) {
  Design(true);
  TMyOXR_Image* label = Obj("OBJ1");
  ASSERT_EQ(label->Width, 100);
  Drag({200 + 97, 40 + 37}, {200 + 127, 40 + 47});
  EXPECT_EQ(label->Width, 130);
  EXPECT_EQ(label->Height, 50);
  // The picture has to be drawn again at the new size, not only the numbers changed.
  EXPECT_EQ(label->Picture.size(), QSize(130, 50));
  EXPECT_EQ(Stored("OBJ1", "Width"), 130);
  // Dragging the corner 177 to the left would make the width 130 - 177, below zero. Both sides
  // stop at 20 and the upper left corner stays where it was.
  Drag({200 + 127, 40 + 47}, {150, 10});
  EXPECT_EQ(label->Width, 20);
  EXPECT_EQ(label->Height, 20);
  EXPECT_EQ(label->PlanLeft, 200);

  Design(false);
  // In design mode this drag would move OBJ0 by 50 both ways; here neither the object nor its
  // stored position may change.
  Drag({45, 35}, {95, 85});
  EXPECT_EQ(Obj("OBJ0")->PlanLeft, 40);
  EXPECT_EQ(Stored("OBJ0", "Left"), 40);
}

TEST_F(PlanEditing, ARightClickOpensTheMenuOfModeObjectAndBlock) {
  // In manager mode the bulb's menu depends on the function block of the point it is bound to, so
  // a module with a used group 1 is needed, whose point 0 the cases below then vary.
  auto module = std::make_unique<THardware_Module>(0, 1, 1);
  module->Groups[1] = std::make_unique<TZarizeni>(ikDO, 4);
  module->Groups[1]->Used = true;
  module->Groups[1]->Points[0].FBType = fbSA;
  main->Ws.HardwareList.push_back(std::move(module));
  // Read back through the list, because module was moved from and is null by now. The address
  // leads to group 1, point 0 of that module.
  Obj("OBJ0")->Address = TIOAddress::Make(main->Ws.HardwareList.front()->ModuleID, 1, 0);

  Design(true);
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {45, 35}, Qt::RightButton, Qt::RightButton);
  // The press alone opens the menu; no release has been sent yet.
  ASSERT_EQ(Popups.size(), 1u);
  EXPECT_EQ(Popups[0].first, main->pmDesignObjectSetup);
  // The menu is placed in screen coordinates, not in those of the panel.
  EXPECT_EQ(Popups[0].second, main->imgFloor->mapToGlobal(QPoint(45, 35)));
  Design(false);
  // The bulb has a menu only while the controller runs and only for blocks that have one: fbSA and
  // fbDMR do, fbTHM does not. The time program at (45, 205) has its menu in both states, and the
  // empty spot at (600, 600) has none.
  struct TCase {
    bool Running;
    int32_t Block;
    QPoint At;
    QMenu* Want;
  } cases[] = {
      {true, fbSA, {45, 35}, main->pmSA},   {true, fbDMR, {45, 35}, main->pmDMR}, {true, fbTHM, {45, 35}, nullptr},
      {true, fbSA, {45, 205}, main->pmTP4}, {false, fbSA, {45, 35}, nullptr},    {false, fbSA, {45, 205}, main->pmTP4},
      {true, fbSA, {600, 600}, nullptr},
  };
  for (const TCase& c : cases) {
    Popups.clear();
    main->ControllerRunning = [&c] { return c.Running; };
    main->Ws.HardwareList.front()->Groups[1]->Points[0].FBType = c.Block;
    Mouse(QEvent::MouseButtonPress, main->imgFloor, c.At, Qt::RightButton, Qt::RightButton);
    // The release is sent as well, so the count of one below also shows that it opens no second
    // menu.
    Mouse(QEvent::MouseButtonRelease, main->imgFloor, c.At, Qt::RightButton, Qt::NoButton);
    if (!c.Want) {
      EXPECT_TRUE(Popups.empty()) << c.Block << " " << c.Running;
    } else {
      ASSERT_EQ(Popups.size(), 1u) << c.Block << " " << c.Running;
      EXPECT_EQ(Popups[0].first, c.Want) << c.Block << " " << c.Running;
    }
  }
}

TEST_F(PlanEditing, AWebLinkShowsItsPlanAndTheCloseCommandClosesInManagerModeOnly) {
  Design(true);
  // In design mode a click on the link must leave the plan as it is, or a link could not be
  // edited.
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {305, 205}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, main->imgFloor, {305, 205}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(main->Ws.CurrentPlanKey, "PLAN1");
  Design(false);
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {305, 205}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, main->imgFloor, {305, 205}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(main->Ws.CurrentPlanKey, "PLAN2");
  // The plan list has to follow when a link, and not the list, changes the plan.
  EXPECT_EQ(main->btngrpPlans->currentRow(), 1);
  EXPECT_TRUE(main->isVisible());
  // PLAN2 is shown now, and this point lies on its command object. The press alone closes the
  // window, so no release follows.
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {55, 55}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(PlanEditing, ADroppedBulbIsBoundByThePickerAndLiesWhereItWasReleased) {
  Design(true);
  // Scrolled sideways, so that a plan coordinate differs from a panel coordinate and mixing them
  // up would show.
  main->imgFloor->HBar->setValue(30);
  TPaletteImage* bulb = Palette("imgZarovka_NoLang");
  ASSERT_NE(bulb, nullptr);
  ASSERT_TRUE(bulb->isVisible());
  const size_t before = main->Ws.PlanObjects.size();
  // The palette image that took the press also gets the rest of the drag, so the target on the
  // plan is expressed in the image's coordinates.
  const QPoint over = bulb->mapFromGlobal(main->imgFloor->mapToGlobal(QPoint(400, 300)));
  Mouse(QEvent::MouseButtonPress, bulb, {30, 30}, Qt::LeftButton, Qt::LeftButton);
  // The dragged icon exists from the press on, before the mouse has moved.
  ASSERT_NE(bulb->Dragged(), nullptr);
  Mouse(QEvent::MouseMove, bulb, over, Qt::NoButton, Qt::LeftButton);
  const QSize icon = bulb->Dragged()->size();
  const QPoint iconAt = main->imgFloor->mapFromGlobal(bulb->Dragged()->mapToGlobal(QPoint(0, 0)));
  // The icon is centred on the mouse: its corner lies half its size above and to the left of (400,
  // 300).
  EXPECT_EQ(iconAt, QPoint(400, 300) - QPoint(icon.width() / 2, icon.height() / 2));
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(main.get(), "main_design_palette_drag").empty());
  Mouse(QEvent::MouseButtonRelease, bulb, over, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(bulb->Dragged(), nullptr);
  ASSERT_EQ(main->Ws.PlanObjects.size(), before + 1);
  // The picker was asked once, with the filter this kind of object needs.
  EXPECT_EQ(Filters, std::vector<int32_t>{256});
  const TMyOXR_Image* made = main->Ws.SelectedObject;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ObjType, otBulb);
  EXPECT_EQ(made->Address, TIOAddress::Make(0x1234, 1, 2));
  // The icon where the image was, the value strip above it, in plan coordinates.
  EXPECT_EQ(made->PlanLeft, iconAt.x() + 30);
  // Only the horizontal bar was moved, so no scroll is added to the vertical coordinate.
  EXPECT_EQ(made->PlanTop, iconAt.y() - kValueStripHeight);
  EXPECT_EQ(main->Ws.PlanIni->ReadString("OBJECTS", made->Name, ""), made->Name);
  EXPECT_EQ(Stored(made->Name.c_str(), "Left"), made->PlanLeft);

  // Let go outside the plan: nothing is made.
  Mouse(QEvent::MouseButtonPress, bulb, {30, 30}, Qt::LeftButton, Qt::LeftButton);
  // This drag ends within the palette image itself. The picker must not be asked either, so
  // Filters keeps its single entry.
  Mouse(QEvent::MouseMove, bulb, {40, 40}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, bulb, {40, 40}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(main->Ws.PlanObjects.size(), before + 1);
  EXPECT_EQ(Filters.size(), 1u);
  EXPECT_EQ(bulb->Dragged(), nullptr);
}

// The real picker: Cancel places nothing, its clear button an object bound to no point.
TEST_F(PlanEditing, CancellingThePickerOfADroppedBulbPlacesNothing) {
  Design(true);
  // Undoes the replacement made in SetUp, so that the dialog itself runs.
  main->PickIO = RealPickIO;
  TPaletteImage* bulb = Palette("imgZarovka_NoLang");
  ASSERT_NE(bulb, nullptr);
  const size_t before = main->Ws.PlanObjects.size();
  const QPoint over = bulb->mapFromGlobal(main->imgFloor->mapToGlobal(QPoint(400, 300)));
  // The counts build on one another: Cancel runs first and leaves the number as it was, then the
  // clear button adds one object.
  const struct {
    const char* button;
    size_t objects;
  } cases[] = {{"btnCancel_GlobalLang", before}, {"btnClear", before + 1}};
  for (const auto& c : cases) {
    bool picked = false;
    // Has to be arranged before the release, because the release runs the modal dialog and returns
    // only when it is closed.
    WhenModal([&](QWidget* w) {
      auto* picker = qobject_cast<TfrmSelectIO*>(w);
      ASSERT_NE(picker, nullptr);
      picked = true;
      picker->findChild<QPushButton*>(c.button)->click();
    });
    Mouse(QEvent::MouseButtonPress, bulb, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, bulb, over, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, bulb, over, Qt::LeftButton, Qt::NoButton);
    // Without this check the Cancel case would also pass if no picker had opened at all.
    EXPECT_TRUE(picked) << c.button;
    EXPECT_EQ(main->Ws.PlanObjects.size(), c.objects) << c.button;
  }
  // An object bound to no point is still listed in the plan's settings like any other.
  EXPECT_EQ(main->Ws.PlanIni->ReadString("OBJECTS", main->Ws.SelectedObject->Name, ""), main->Ws.SelectedObject->Name);
  EXPECT_TRUE(main->Ws.SelectedObject->Address.IsNone());
}

TEST_F(PlanEditing, ADroppedLabelAsksItsCaption) {
  Design(true);
  // The answer is set up before the drop, as the question comes while the release is being
  // handled.
  Questions.Type("Chodba");
  main->cbbSelectObjectType->setCurrentIndex(0);
  TPaletteImage* label = Palette("imgLabel_NoLang");
  const QPoint over = label->mapFromGlobal(main->imgFloor->mapToGlobal(QPoint(300, 100)));
  Mouse(QEvent::MouseButtonPress, label, {30, 30}, Qt::LeftButton, Qt::LeftButton);
  // No move is sent in between: the position of the release alone decides where the object goes.
  Mouse(QEvent::MouseButtonRelease, label, over, Qt::LeftButton, Qt::NoButton);
  const auto prompts = Questions.Texts(TScriptedQuestions::TKind::AskText);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "Text popisku");
  ASSERT_NE(main->Ws.SelectedObject, nullptr);
  EXPECT_EQ(main->Ws.SelectedObject->ObjCaption, "Chodba");
  // A label is bound to no point, so the picker is left out.
  EXPECT_TRUE(Filters.empty());
}

// The expected icon is looked up with a probe that carries nothing but the type. A type without an
// icon yields null, and its palette image must then hold an empty QImage.
TEST_F(PlanEditing, EachPaletteImageShowsItsOwnTypesIconOnceDrawn) {
  Design(true);
  ASSERT_FALSE(main->PaletteImages.empty());
  int withIcon = 0;
  for (TPaletteImage* p : main->PaletteImages) {
    TMyOXR_Image probe;
    probe.ObjType = p->Entry.Type;
    const QImage* expected = main->Ws.PlanGraphics.IconFor(probe);
    EXPECT_EQ(p->Icon(), expected ? *expected : QImage()) << p->objectName().toStdString();
    withIcon += expected ? 1 : 0;
  }
  // Keeps the comparison from passing with nothing but empty icons.
  EXPECT_GT(withIcon, 1);
}

TEST_F(PlanEditing, TheSelectorShowsOnePalettePanel) {
  Design(true);
  // Index 0 comes last, so going back to the first panel is tested too.
  for (int index : {1, 2, 0}) {
    main->cbbSelectObjectType->setCurrentIndex(index);
    EXPECT_EQ(main->pnlObjects_STD_NoLang->isVisible(), index == 0);
    EXPECT_EQ(main->pnlObjects_EXT_NoLang->isVisible(), index == 1);
    EXPECT_EQ(main->pnlObjects_SIM_NoLang->isVisible(), index == 2);
  }
}

TEST_F(PlanEditing, DuplicatingAnObjectKeepsItAlsoAfterReopeningThePlan) {
  Design(true);
  // These two are changed in memory only. The copy read back from the file is expected to have
  // neither.
  Obj("OBJ2")->HeatStates.Images[1] = "sun.png";
  Obj("OBJ2")->ObjEnabled = false;
  // The right press selects OBJ2, which the command then duplicates. The copy lands ten pixels
  // further right and down, at (50, 210).
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {45, 205}, Qt::RightButton, Qt::RightButton);
  main->Command("actObjectDuplicate")->trigger();
  // Kept as a string, because the object itself goes when another plan is shown.
  const std::string name = main->Ws.SelectedObject->Name;
  EXPECT_NE(name, "OBJ2");
  // Going to the other plan and back makes the copy come from the file rather than from memory.
  main->btngrpPlansButtonClicked(1);
  main->btngrpPlansButtonClicked(0);
  const TMyOXR_Image* copy = Obj(name.c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ObjType, otTP4);
  EXPECT_EQ(copy->GUID, "{P1}");
  EXPECT_EQ(copy->PlanLeft, 50);
  EXPECT_EQ(copy->PlanTop, 210);
  EXPECT_TRUE(copy->ObjEnabled);
  EXPECT_TRUE(copy->HeatStates.Images[1].empty());
}

TEST_F(PlanEditing, TheDeleteKeyDeletesTheSelectedObjectInDesignModeOnly) {
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {45, 35}, Qt::LeftButton, Qt::LeftButton);
  // Selected by hand, so that the mode alone can be what stops the command.
  main->Ws.SelectedObject = Obj("OBJ0");
  main->Command("actObjectDel")->trigger();
  EXPECT_NE(Obj("OBJ0"), nullptr);
  main->Ws.SelectedObject = nullptr;

  Design(true);
  Mouse(QEvent::MouseButtonPress, main->imgFloor, {45, 35}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, main->imgFloor, {45, 35}, Qt::LeftButton, Qt::NoButton);
  // The command asks first: No keeps the object, Yes below deletes it.
  Questions.PressAlways(mrNo);
  main->Command("actObjectDel")->trigger();
  EXPECT_NE(Obj("OBJ0"), nullptr);
  Questions.PressAlways(mrYes);
  // The command is triggered directly, so its key is checked on its own.
  EXPECT_EQ(main->Command("actObjectDel")->shortcut(), QKeySequence(Qt::Key_Delete));
  main->Command("actObjectDel")->trigger();
  EXPECT_EQ(Obj("OBJ0"), nullptr);
  // The selection pointed at the deleted object and must not outlive it.
  EXPECT_EQ(main->Ws.SelectedObject, nullptr);
  // Both traces have to go: the object's own section and its entry in the list of objects.
  EXPECT_FALSE(main->Ws.PlanIni->SectionExists("OBJ0"));
  EXPECT_FALSE(main->Ws.PlanIni->ValueExists("OBJECTS", "OBJ0"));
}

TEST_F(PlanEditing, ADroppedTimeProgramOpensTheSetupDialogAndTheAddCommandMakesTheChosenType) {
  Design(true);
  int runs = 0;
  // Takes the place of running the dialog: the test edits the fields and returns the button. The
  // new object is already selected and being edited by then, and OK writes the position 220 over
  // the one from the drop.
  main->RunObjectSetupDialog = [&](TfrmObjectSetup& dialog) {
    ++runs;
    EXPECT_EQ(dialog.EditedObject, main->Ws.SelectedObject);
    dialog.edtLeft_NoLang->setValue(220);
    return mrOk;
  };
  TPaletteImage* clock = Palette("imgTP4_NoLang");
  const QPoint over = clock->mapFromGlobal(main->imgFloor->mapToGlobal(QPoint(100, 300)));
  Mouse(QEvent::MouseButtonPress, clock, {30, 30}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, clock, over, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Filters.empty());
  ASSERT_NE(main->Ws.SelectedObject, nullptr);
  EXPECT_EQ(main->Ws.SelectedObject->PlanLeft, 220);
  // The preview state used while editing has ended once the dialog is accepted.
  EXPECT_FALSE(main->Ws.SelectedObject->EditPreview);
  EXPECT_EQ(Stored(main->Ws.SelectedObject->Name.c_str(), "Left"), 220);

  const size_t before = main->Ws.PlanObjects.size();
  // The add command starts with no object to edit; one is made from the chosen type after OK.
  main->RunObjectSetupDialog = [&](TfrmObjectSetup& dialog) {
    EXPECT_EQ(dialog.EditedObject, nullptr);
    dialog.cbbObjekt->setCurrentIndex(dialog.cbbObjekt->findData(otFan));
    dialog.cbbObjektChange(true);
    return mrOk;
  };
  EXPECT_EQ(main->Command("actObjectAdd")->shortcut(), QKeySequence(Qt::Key_Insert));
  main->Command("actObjectAdd")->trigger();
  ASSERT_EQ(main->Ws.PlanObjects.size(), before + 1);
  // New objects are added at the end of the list.
  const TMyOXR_Image* fan = main->Ws.PlanObjects.Items().back().get();
  EXPECT_EQ(fan->ObjType, otFan);
  EXPECT_EQ(main->Ws.PlanIni->ReadString("OBJECTS", fan->Name, ""), fan->Name);

  Design(false);
  // The dialog hook would still answer OK, so an unchanged count shows that manager mode stops the
  // command.
  main->Command("actObjectAdd")->trigger();
  EXPECT_EQ(main->Ws.PlanObjects.size(), before + 1);
}

// Looks for the marker FF C2, which starts the frame header of a progressive JPEG; a baseline one
// has FF C0. The search starts after the two bytes of the start marker, and an empty file gives
// false. The casts are needed because char may be signed, and 0xFF would then never match.
bool ProgressiveJpeg(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  for (size_t i = 2; i + 1 < bytes.size(); ++i)
    if (uint8_t(bytes[i]) == 0xFF && uint8_t(bytes[i + 1]) == 0xC2) return true;
  return false;
}

TEST_F(PlanEditing, AddingAPlanWritesItsProgressivePictureAndABorrowingSetupLeavesNone) {
  // Fills in the dialog for a new plan with a picture of its own. Its size of 120 by 80 differs
  // from PLAN1's, so later checks can tell the two apart.
  main->RunPlansSetupDialog = [](TfrmPlansSetup& dialog) {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    dialog.Picture = picture;
    dialog.lbledtPlanCaption->setText("Sklep");
    dialog.chkOpenInNewWindow->setChecked(true);
    return mrOk;
  };
  main->Command("actPlansAdd")->trigger();
  ASSERT_EQ(main->Ws.Plans.size(), 3u);
  EXPECT_EQ(main->Ws.Plans[2].Key, "PLAN3");
  EXPECT_EQ(main->Ws.ProjectIni->ReadString("PLANS", "PLAN3", ""), "Sklep");
  EXPECT_EQ(main->Ws.CurrentPlanKey, "PLAN3");
  EXPECT_TRUE(ProgressiveJpeg(main->Ws.ProjectDir + "PLAN3.jpg"));
  EXPECT_EQ(main->Ws.PlanIni->ReadInteger("SETUP", "OpenInNewWindow", 0), 1);
  EXPECT_EQ(main->Ws.PlanPicture.size(), QSize(120, 80));

  // The second run must show what the first one stored, then switches the plan to borrowing the
  // picture of the plan at index 0.
  main->RunPlansSetupDialog = [](TfrmPlansSetup& dialog) {
    EXPECT_EQ(dialog.lbledtPlanCaption->text(), "Sklep");
    EXPECT_EQ(dialog.Picture.size(), QSize(120, 80));
    dialog.chkImageFromPlan->setChecked(true);
    dialog.cbbImageFromPlan->setCurrentIndex(dialog.cbbImageFromPlan->findData(0));
    return mrOk;
  };
  main->Command("actPlansSetup")->trigger();
  // A plan that borrows its picture keeps no file of its own.
  EXPECT_FALSE(FileExists(main->Ws.ProjectDir + "PLAN3.jpg"));
  EXPECT_EQ(main->Ws.PlanIni->ReadString("SETUP", "ImageFromPlanName", ""), "PLAN1");
  // CurrentPlanKey now names the plan the picture comes from, while PlanIni still holds the
  // settings of PLAN3, as the check before shows.
  EXPECT_EQ(main->Ws.CurrentPlanKey, "PLAN1");
  EXPECT_EQ(main->Ws.PlanPicture.size(), QSize(2000, 1500));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
