// The object setup dialog offscreen: a new object, a type change, the close question, the plan
// links, the arrows, the SCADA write-back and a point that no longer resolves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "../forms/Frm_TestModal.h"
#include "model/Hardware.h"
#include "plans/PlanFile.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/IniFile.h"
#include "ui/plans/Frm_objectsetup.h"

namespace {

// Acts on the first modal window above the form.
void WhenQuestion(QWidget* form, std::function<void(QWidget*)> action, int triesLeft = 200) {
  // Looks again every 10 ms, up to 200 more times, so it waits about two seconds and then gives up
  // without a failure. While the form itself is the active modal widget it keeps waiting.
  // Capturing by copy lets the action outlive the call that started the timer.
  QTimer::singleShot(10, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w != form)
      action(w);
    else if (triesLeft > 0)
      WhenQuestion(form, action, triesLeft - 1);
  });
}

// The fixture links its parts by value: the bulb's address names point 1 in group 0 of the only
// module, and the clock's GUID names the only time program. The order in which bulb, label and
// clock are created is the order the arrows step through, so the arrow test depends on it.
class ObjectSetupForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Language = BuiltInLanguage(1029);
    // The 7 given here is the same 7 that the tests pass first to TIOAddress::Make; an address
    // with another first number finds no module.
    auto module = std::make_unique<THardware_Module>(0, 1, 7);
    module->Caption = "Relé";
    module->Groups[0] = std::make_unique<TZarizeni>(ikDO, 4);
    module->Groups[0]->Used = true;
    module->Groups[0]->Caption = "Výstupy";
    module->Groups[0]->Points[1].Caption = "Světlo";
    module->Groups[0]->Points[1].ScadaName = "svetlo";
    Hardware.push_back(std::move(module));
    auto program = std::make_unique<TCasovyProgram>(0, false);
    program->GUID = "{P1}";
    program->Caption = "Obývák";
    Programs.push_back({"Obývák", std::move(program)});
    Bulb = CreatePlanObject(Objects, Graphics, "", otBulb);
    Bulb->Address = TIOAddress::Make(7, 0, 1);
    Label = CreatePlanObject(Objects, Graphics, "", otLabel);
    Label->ObjCaption = "Kuchyň";
    Clock = CreatePlanObject(Objects, Graphics, "", otTP4);
    Clock->GUID = "{P1}";
    Project = std::make_unique<TMemIniFile>(MakeTestDir("objectsetup") + "/project.oxrm");
  }
  // The callbacks only count or record, so a test can tell when the dialog asked for a preview and
  // which objects it applied.
  void Prepare(TfrmObjectSetup& form) {
    form.HardwareList = &Hardware;
    form.TimePrograms = &Programs;
    form.Graphics = &Graphics;
    form.PlanObjects = &Objects;
    form.Plans = {{"PLAN1", "Přízemí"}, {"PLAN2", "Patro"}, {"PLAN3", "Sklep"}};
    form.Preview = [this](TMyOXR_Image*) { ++Previews; };
    form.Apply = [this](TMyOXR_Image* o) { Applied.push_back(o); };
  }
  // The dialog's boxes are answered as they are shown.
  TWindowContext Context() {
    TWindowContext c;
    c.Language = Language.get();
    c.Questions = &Boxes;
    return c;
  }
  std::unique_ptr<TLanguage> Language;
  TQtQuestions Boxes{nullptr};
  THardwareList Hardware;
  TTimeProgList Programs;
  TPlanGraphics Graphics;
  TPlanObjects Objects;
  TMyOXR_Image *Bulb = nullptr, *Label = nullptr, *Clock = nullptr;
  std::unique_ptr<TMemIniFile> Project;
  int Previews = 0;
  std::vector<TMyOXR_Image*> Applied;
};

TEST_F(ObjectSetupForm, ANewObjectOpensOnTheFirstHeaderAndATypeSetsItsSizeAndDropsThePoint) {
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  // Null stands for a new object that is not on the plan yet.
  form.LoadFromObject(nullptr, Project.get());
  // Entry 0 is a bold header between the real types, so it yields type 0, meaning none chosen.
  EXPECT_EQ(form.cbbObjekt->currentIndex(), 0);
  EXPECT_EQ(form.ChosenType(), 0);
  EXPECT_TRUE(form.cbbObjekt->currentText().contains("Základní"));  // the palette kind from the language file
  EXPECT_TRUE(form.cbbObjekt->itemData(0, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(form.cbbObjekt->count(), 20);
  // Takes the place of the point picker and hands back the bulb's point; true means that a point
  // was picked.
  form.PickIO = [](TIOAddress& a, int32_t) {
    a = TIOAddress::Make(7, 0, 1);
    return true;
  };
  form.cbbObjekt->setCurrentIndex(2);  // bulb
  // The test calls the change handler itself after moving the list, with true as its argument.
  form.cbbObjektChange(true);
  const QImage* lamp = Graphics.Icon("BITMAP_LAMP_OFF");
  ASSERT_NE(lamp, nullptr);
  // A picture type takes its width from its icon but never less than 15, so the expected value is
  // computed from the icon in the same way.
  EXPECT_EQ(form.edtWidth_NoLang->value(), std::max(15, lamp->width()));
  form.btnJednotkaVytapeniClick();
  EXPECT_EQ(form.Collected().Address, TIOAddress::Make(7, 0, 1));
  EXPECT_EQ(form.edtJednotkaVytapeni->text().toStdString(), "Relé ~ Výstupy ~ Světlo");
  // The door is the step that drops the point picked for the bulb; the label then starts without
  // one and must stay so. Both types take the fixed size 169 x 25.
  for (int32_t type : {otDoor, otLabel}) {
    form.cbbObjekt->setCurrentIndex(form.cbbObjekt->findData(type));
    form.cbbObjektChange(true);
    EXPECT_TRUE(form.Collected().Address.IsNone());
    EXPECT_EQ(form.edtJednotkaVytapeni->text(), "");
    EXPECT_EQ(form.edtWidth_NoLang->value(), 169) << type;
    EXPECT_EQ(form.edtHeight_NoLang->value(), 25) << type;
  }
  form.cbbObjekt->setCurrentIndex(10);  // the EXT header
  EXPECT_EQ(form.ChosenType(), 0);
}

TEST_F(ObjectSetupForm, EditingOnlyCaptionAndPositionAsksNothingAndPutsTheSnapshotBack) {
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  // Set before loading, because the values the object has at LoadFromObject are the ones Cancel
  // must bring back.
  Label->PlanLeft = 120;
  form.LoadFromObject(Label, Project.get());
  EXPECT_TRUE(Label->EditPreview);
  form.edtCaption->setText("Chodba");
  form.edtLeft_NoLang->setValue(300);
  // The label itself follows the controls at once, which is why Cancel has something to undo.
  EXPECT_EQ(Label->PlanLeft, 300);
  EXPECT_EQ(Label->ObjCaption, "Chodba");
  EXPECT_GT(Previews, 0);
  // Nothing here answers a question, so a dialog that asked one would keep ShowModal from
  // returning.
  QTimer::singleShot(0, [&] { form.btnCancel_GlobalLang->click(); });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(Label->PlanLeft, 120);
  EXPECT_EQ(Label->ObjCaption, "Kuchyň");
}

TEST_F(ObjectSetupForm, TheCloseQuestionKeepsAppliesOrDiscards) {
  struct TCase {
    // Answer is given to the second question, Want is the result ShowModal must then return: Yes
    // closes as OK, No as Cancel.
    TModalResult Answer;
    TModalResult Want;
  } cases[] = {{mrYes, mrOk}, {mrNo, mrCancel}};
  for (const TCase& c : cases) {
    TfrmObjectSetup form(nullptr, Context());
    Prepare(form);
    form.LoadFromObject(Bulb, Project.get());
    // A new type is a change that makes Cancel ask, unlike the caption and position edits of the
    // test above.
    form.cbbObjekt->setCurrentIndex(form.cbbObjekt->findData(otFan));
    form.cbbObjektChange(true);
    int asked = 0;
    // The first question is answered Cancel: the dialog stays; the second one gets the answer.
    QTimer::singleShot(0, [&] {
      // The watcher is armed before the click, because the click does not return until the
      // question is answered. The same order is kept for the second round.
      WhenQuestion(&form, [&](QWidget* question) {
        ++asked;
        QMetaObject::invokeMethod(question, "done", Qt::QueuedConnection, Q_ARG(int, int(mrCancel)));
        // The wait lets the queued answer close the first question. Without it the second watcher
        // could catch the same box again and count it twice.
        QTimer::singleShot(50, [&] {
          EXPECT_TRUE(form.isVisible());
          WhenQuestion(&form, [&](QWidget* again) {
            ++asked;
            QMetaObject::invokeMethod(again, "done", Qt::QueuedConnection, Q_ARG(int, int(c.Answer)));
          });
          form.btnCancel_GlobalLang->click();
        });
      });
      form.btnCancel_GlobalLang->click();
    });
    EXPECT_EQ(form.ShowModal(), c.Want);
    // Exactly two questions show that the first Cancel left the dialog open and able to ask again.
    EXPECT_EQ(asked, 2);
  }
}

TEST_F(ObjectSetupForm, TheLinkMenuListsThePlansAndTheArrowsWrap) {
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  form.LoadFromObject(Clock, Project.get());
  // ASSERT guards the indexing of the actions below.
  ASSERT_EQ(form.pmSelectPlan_NoLang->actions().size(), 3);
  EXPECT_EQ(form.pmSelectPlan_NoLang->actions()[1]->text(), "Patro");
  // Choosing a plan fills two fields: the caption takes the plan's name and the link its key with
  // .xml added, so PLAN3 gives PLAN3.xml.
  form.pmSelectPlan_NoLang->actions()[2]->trigger();
  EXPECT_EQ(form.edtCaption->text(), "Sklep");
  EXPECT_EQ(form.edtWEB_HREF->text(), "PLAN3.xml");

  form.btnPrevClick(1);  // the last object: on to the first
  // Stepping to another object first applies the one being left, here the clock.
  EXPECT_EQ(Applied, std::vector<TMyOXR_Image*>{Clock});
  EXPECT_EQ(form.EditedObject, Bulb);
  form.btnPrevClick(-1);  // the first: back to the last
  EXPECT_EQ(form.EditedObject, Clock);
}

TEST_F(ObjectSetupForm, OkWritesTheScadaSettingsOfThePoint) {
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  form.LoadFromObject(Bulb, Project.get());
  // The name is not stored in the bulb; it comes from the point that the bulb's address names.
  EXPECT_EQ(form.edtNameForSCADA->text(), "svetlo");
  form.chkUseForSCADA->setChecked(true);
  form.edtNameForSCADA->setText("svetlo_kuchyne");
  QTimer::singleShot(0, [&] { form.btnOK_GlobalLang->click(); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  // OK writes through the list given in Prepare, so the fixture's own hardware point has changed.
  EXPECT_TRUE(Hardware.front()->Groups[0]->Points[1].Scada);
  EXPECT_EQ(Hardware.front()->Groups[0]->Points[1].ScadaName, "svetlo_kuchyne");
  // Checks only that something was written to the project, not which section or key.
  EXPECT_FALSE(Project->ReadSections().empty());
}

TEST_F(ObjectSetupForm, APointOrProgramThatNoLongerResolvesShowsQuestionMarksAndStaysAsStored) {
  // No module carries 99 and no program has the GUID {GONE}, so both lookups fail.
  Bulb->Address = TIOAddress::Make(99, 0, 1);
  Clock->GUID = "{GONE}";
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  form.LoadFromObject(Bulb, Project.get());
  EXPECT_EQ(form.edtJednotkaVytapeni->text(), "?????");
  // The question marks are only display text; the stored address must survive an OK.
  EXPECT_EQ(form.Collected().Address, TIOAddress::Make(99, 0, 1));
  // The same form takes a second object, so loading must replace everything shown for the bulb.
  form.LoadFromObject(Clock, Project.get());
  EXPECT_EQ(form.cbbTP4->currentText(), "?????");
  EXPECT_EQ(form.ChosenProgram(), nullptr);
  // The values go into a copy, which leaves the fixture's clock as it was. The chosen program is
  // null here, and null must leave the GUID alone.
  TMyOXR_Image copy = *Clock;
  ApplyObjectSetupValues(copy, form.Collected(), form.ChosenProgram());
  EXPECT_EQ(copy.GUID, "{GONE}");
}

TEST_F(ObjectSetupForm, PicturesOfABulbAndATimeProgramInCzechAt150) {
  // Made before the forms so that they are built at 150 %, and kept alive until the loop has
  // ended.
  TFontScale font(150);
  for (TMyOXR_Image* o : {Bulb, Clock}) {
    TfrmObjectSetup form(nullptr, Context());
    Prepare(form);
    form.LoadFromObject(o, Project.get());
    form.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(&form, o == Bulb ? "object_setup_bulb_cs_150" : "object_setup_tp4_cs_150").empty());
    // A form narrower than its minimum hint would squeeze or cut its contents at the larger font.
    EXPECT_GE(form.width(), form.minimumSizeHint().width());
    form.hide();
  }
}

}  // namespace
