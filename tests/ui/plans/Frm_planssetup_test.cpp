// The plan setup dialog offscreen: when it asks, the borrowed-picture list, a cancelled or failed
// picture, the demo folder, and its picture in Czech at 150 %.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "FormScreenshot.h"
#include "ScriptedQuestions.h"
#include "TestEnvironment.h"
#include "ui/plans/Frm_planssetup.h"

namespace {

// Polls by starting itself again: each round waits 10 ms and uses up one try. The form under test
// is modal too, so it is passed in to be told apart from a question above it.
void WhenQuestion(QWidget* form, std::function<void(QWidget*)> action, int triesLeft = 200) {
  QTimer::singleShot(10, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w != form)
      action(w);
    else if (triesLeft > 0)
      WhenQuestion(form, action, triesLeft - 1);
  });
}

// Closes with Cancel and answers a question with No; true when one was asked.
bool AskedOnCancel(TfrmPlansSetup& form) {
  // Stays false when the dialog closes without asking, which is a valid result and not a failure.
  bool asked = false;
  QTimer::singleShot(0, [&] {
    // Has to be armed before the click, since an open question holds the click until it is
    // answered.
    WhenQuestion(&form, [&](QWidget* q) {
      asked = true;
      QMetaObject::invokeMethod(q, "done", Qt::QueuedConnection, Q_ARG(int, int(mrNo)));
    });
    form.btnCancel_GlobalLang->click();
  });
  (void)form.ShowModal();
  return asked;
}

class PlansSetupForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Language = BuiltInLanguage(1029);
    Dir = MakeTestDir("planssetup") + "/";
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.save(QString::fromStdString(Dir + "PLAN2.jpg"), "JPG");
    picture.save(QString::fromStdString(Dir + "PLAN3.jpg"), "JPG");
    PutFile(Dir + "broken.jpg", "\xFF\xD8 not really");
  }
  // Scripted, or the program's where a test answers the dialog shown.
  TWindowContext Context(TQuestions& questions) {
    // The context keeps only the address of the questions object, so that object must outlive the
    // form; the fixture's members do.
    TWindowContext c;
    c.Language = Language.get();
    c.Questions = &questions;
    return c;
  }
  std::unique_ptr<TLanguage> Language;
  std::string Dir;
  TScriptedQuestions Questions;
  TQtQuestions Boxes{nullptr};
};
using K = TScriptedQuestions::TKind;

TEST_F(PlansSetupForm, ANewPlanAsksOnlyAfterAPictureOrATypedCaption) {
  {
    // Choosing a plain colour on a new plan does not count as a change worth asking about.
    TfrmPlansSetup form(nullptr, Context(Boxes));
    form.chkOnlyColor->setChecked(true);
    form.SetColour(Qt::red);
    EXPECT_FALSE(AskedOnCancel(form));
  }
  {
    TfrmPlansSetup form(nullptr, Context(Questions));
    // The script is used up in order: the file for the picture button, then No for the question on
    // closing. As the script answers, no box appears and no watcher is needed.
    Questions.Choose(Dir + "PLAN2.jpg").Press(mrNo);
    form.btnLoadImageClick();
    EXPECT_EQ(form.Picture.size(), QSize(64, 48));
    QTimer::singleShot(0, [&] { form.btnCancel_GlobalLang->click(); });
    (void)form.ShowModal();
    EXPECT_EQ(Questions.Texts(K::Ask).size(), 1u) << "the close question";
    EXPECT_TRUE(Questions.AllAnswered());
  }
  {
    TfrmPlansSetup form(nullptr, Context(Boxes));
    form.lbledtPlanCaption->setText("Sklep");
    EXPECT_TRUE(AskedOnCancel(form));
  }
}

TEST_F(PlansSetupForm, ACancelledOrFailedPictureChangesNothing) {
  TfrmPlansSetup form(nullptr, Context(Questions));
  // First the file choice is cancelled, then a file is chosen that cannot be loaded. Neither may
  // leave a picture, a path or the changed mark behind.
  Questions.CancelFile();
  form.btnLoadImageClick();
  EXPECT_FALSE(form.Changed);
  EXPECT_TRUE(form.Picture.isNull());
  Questions.Choose(Dir + "broken.jpg");
  form.btnLoadImageClick();
  EXPECT_FALSE(form.Changed);
  EXPECT_TRUE(form.PicturePath.empty());
  const auto errors = Questions.Texts(K::Tell);
  // One message in total: cancelling is silent and only the broken file is reported, by name.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken.jpg"), std::string::npos);
}

TEST_F(PlansSetupForm, OnlyPlansWithAPictureAreOfferedAndTheNamedOneIsChosen) {
  TfrmPlansSetup form(nullptr, Context(Questions));
  const std::vector<std::pair<std::string, std::string>> plans = {
      {"PLAN1", "Přízemí"}, {"PLAN2", "Patro"}, {"PLAN3", "Sklep"}};
  // The name is given in small letters and must still match PLAN3.
  form.FillPlanPictureList(PlanPictureChoices(Dir, plans, "plan3"));
  ASSERT_EQ(form.cbbImageFromPlan->count(), 2);
  EXPECT_EQ(form.cbbImageFromPlan->itemText(0), "Patro");
  // The result counts in the full plan list, not in the rows shown: Sklep is row 1 of the box but
  // plan 2.
  EXPECT_EQ(form.ChosenPlanIndex(), 2);
  form.FillPlanPictureList(PlanPictureChoices(Dir, plans, ""));
  // With no plan named nothing is chosen, even though the box has entries.
  EXPECT_EQ(form.ChosenPlanIndex(), -1);
}

TEST_F(PlansSetupForm, TheDemoButtonOpensTheProgramsPlansFolder) {
  TfrmPlansSetup form(nullptr, Context(Questions));
  form.SetDemoFolder(Dir + "Plans");
  Questions.CancelFile();
  form.btnDemoPlansClick();
  // The recorded text is the folder the file dialog was asked to start in.
  EXPECT_EQ(Questions.Texts(K::PickFile), std::vector<std::string>{Dir + "Plans"});
}

TEST_F(PlansSetupForm, PictureInCzechAt150) {
  TFontScale font(150);
  TfrmPlansSetup form(nullptr, Context(Questions));
  form.LoadPicture(Dir + "PLAN2.jpg");
  form.show();
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&form, "plans_setup_cs_150").empty());
  // The second picture shows the background page, which needs its own round of events before it is
  // taken.
  form.pgcPlanSetup_NoLang->setCurrentWidget(form.tsBackgroundSetup);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&form, "plans_setup_background_cs_150").empty());
  form.hide();
}

}  // namespace
