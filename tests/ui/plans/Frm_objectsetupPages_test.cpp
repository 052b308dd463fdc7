// The object setup dialog's hidden pages: their controls load the object's values within their
// ranges, keep picture names that name no library file, give OK what they hold, and preview the
// text options until the dialog closes without OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "plans/HeatStates.h"
#include "plans/PlanFile.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "platform/IniFile.h"
#include "ui/plans/Frm_objectsetup.h"

namespace {

// Each test starts from a fresh fixture: a project file with a picture library folder next to it,
// one bulb object and a counter raised by the preview callback. The tests change the bulb first,
// then build a form, call Prepare and load the bulb, because the controls take their values at
// LoadFromObject.
class ObjectSetupPages : public ::testing::Test {
 protected:
  void SetUp() override {
    Language = BuiltInLanguage(1029);
    const std::string dir = MakeTestDir("objectsetup-pages") + "/";
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // The folder sits beside project.oxrm, and the tests expect both pictures in the dialog's
    // lists. The lower-case file names matter, since a later test stores one of them in capitals.
    std::filesystem::create_directories(dir + "IMGLIB");
    picture.save(QString::fromStdString(dir + "IMGLIB/lamp.png"), "PNG");
    picture.save(QString::fromStdString(dir + "IMGLIB/sun.bmp"), "BMP");
    Project = std::make_unique<TMemIniFile>(dir + "project.oxrm");
    Bulb = CreatePlanObject(Objects, Graphics, "", otBulb);
  }
  void Prepare(TfrmObjectSetup& form) {
    form.Graphics = &Graphics;
    form.PlanObjects = &Objects;
    form.Preview = [this](TMyOXR_Image*) { ++Previews; };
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
  TPlanGraphics Graphics;
  TPlanObjects Objects;
  TMyOXR_Image* Bulb = nullptr;
  std::unique_ptr<TMemIniFile> Project;
  int Previews = 0;
};

TEST_F(ObjectSetupPages, ThePagesStayHiddenAndListTheLibrary) {
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  form.LoadFromObject(Bulb, Project.get());
  // A hidden page still belongs to the page control, so its tab is looked up by the page widget
  // and not by a fixed index.
  for (QWidget* page : {form.tsUserImageON, form.tsUserImageOFF, form.tsTextOptions, form.ts_NoLang, form.tsHeatState})
    EXPECT_FALSE(form.pgcSetup->isTabVisible(form.pgcSetup->indexOf(page))) << page->objectName().toStdString();
  // ASSERT stops the test here, as the next lines read entries 0 and 1. The expected order is not
  // alphabetical: the BMP comes before the PNG.
  ASSERT_EQ(form.cbbImageON->count(), 2);
  EXPECT_EQ(form.cbbImageON->itemText(0), "sun.bmp");
  EXPECT_EQ(form.cbbImageON->itemText(1), "lamp.png");
  // A heating state may have no picture.
  EXPECT_EQ(form.cbbtp4s[0]->count(), 3);
  // A bulb without a picture of its own leaves the box unticked, and the list it governs stays
  // disabled.
  EXPECT_FALSE(form.chkUseImageON->isChecked());
  EXPECT_FALSE(form.cbbImageON->isEnabled());
}

TEST_F(ObjectSetupPages, PictureNamesThatNameNoLibraryFileAreListedAsMissingAndKept) {
  // Covers the ways a stored name can meet the library: no such file (gone.png, old.gif), a file
  // whose name differs only in case (LAMP.PNG) and an exact match (sun.bmp).
  Bulb->ImgOn = "gone.png";
  Bulb->ImgOff = "LAMP.PNG";
  Bulb->HeatStates.Images[3] = "old.gif";
  Bulb->HeatStates.Images[4] = "sun.bmp";
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  form.LoadFromObject(Bulb, Project.get());
  EXPECT_TRUE(form.chkUseImageON->isChecked());
  // Only the start is compared because the list entry shows more text after the missing name.
  // Collected must give the bare name back without that text.
  EXPECT_TRUE(form.cbbImageON->currentText().startsWith("gone.png "));
  EXPECT_EQ(form.cbbImageON->currentData(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(form.cbbImageOFF->currentText(), "lamp.png");
  const TObjectSetupValues v = form.Collected();
  EXPECT_EQ(v.ImgOn, "gone.png");
  // The name comes back in the spelling of the library file, not in the capitals that were stored.
  EXPECT_EQ(v.ImgOff, "lamp.png");
  EXPECT_EQ(v.HeatStates.Images[3], "old.gif");
  EXPECT_EQ(v.HeatStates.Images[4], "sun.bmp");
  EXPECT_EQ(v.HeatStates.Images[5], "");
  // Unticked, the object shows no own picture.
  form.chkUseImageON->setChecked(false);
  EXPECT_EQ(form.Collected().ImgOn, "");
}

TEST_F(ObjectSetupPages, TheControlsLoadTheValuesWithinTheirRangesAndOkGetsWhatTheyHold) {
  // The first five fields are put into the bulb, the Want fields are what the controls must show
  // and Collected must return.
  struct TCase {
    int32_t FontHeight, FrameWidth, TextAlign;
    bool ShowValue, UserPos;
    int32_t WantHeight, WantFrame;
    bool WantShow, WantUserPos;
    int WantAlignEntry;
  };
  // Values outside a range move to its nearest end: height 3 becomes 5 and 250 becomes 200, frame
  // width 12 becomes 10. Where ShowValue and UserPosValue are both stored as true, the first case,
  // only UserPosValue survives. Alignments 1 and 2 stand in the list at entries 2 and 1.
  for (const TCase& c : {TCase{3, 12, 1, true, true, 5, 10, false, true, 2}, TCase{250, 4, 2, true, false, 200, 4, true, false, 1},
                         TCase{15, 0, 0, false, false, 15, 0, false, false, 0}}) {
    Bulb->FontHeight = c.FontHeight;
    Bulb->FrameWidth = c.FrameWidth;
    Bulb->TextAlign = c.TextAlign;
    Bulb->ShowValue = c.ShowValue;
    Bulb->UserPosValue = c.UserPos;
    Bulb->FontColor = 0x00336699;
    Bulb->FrameColor = 0x000000FF;
    Bulb->HeatStates.Texts[10] = "Komfort na hodinu";
    TfrmObjectSetup form(nullptr, Context());
    Prepare(form);
    form.LoadFromObject(Bulb, Project.get());
    EXPECT_EQ(form.edtHeight->value(), c.WantHeight);
    EXPECT_EQ(form.edtFrameWidth->value(), c.WantFrame);
    EXPECT_EQ(form.cbbTextAlign->currentIndex(), c.WantAlignEntry);
    EXPECT_EQ(form.chkUserPosValue->isChecked(), c.WantUserPos);
    // The position box can be edited only while the own position is ticked.
    EXPECT_EQ(form.edtValueTop->isEnabled(), c.WantUserPos);
    const TObjectSetupValues v = form.Collected();
    EXPECT_EQ(v.FontHeight, c.WantHeight);
    EXPECT_EQ(v.FrameWidth, c.WantFrame);
    // Collected must translate the list entry back to the stored alignment, so entry 2 gives 1
    // again.
    EXPECT_EQ(v.TextAlign, c.TextAlign);
    EXPECT_EQ(v.ShowValue, c.WantShow);
    EXPECT_EQ(v.UserPosValue, c.WantUserPos);
    EXPECT_EQ(v.FontColor, 0x00336699);
    EXPECT_EQ(v.FrameColor, 0x000000FF);
    EXPECT_EQ(v.HeatStates.Texts[10], "Komfort na hodinu");
    // A text nobody changed must still equal the default of a new TTP4StateSetup.
    EXPECT_EQ(v.HeatStates.Texts[0], TTP4StateSetup().Texts[0]);
  }
}

TEST_F(ObjectSetupPages, TextOptionsPreviewUntilTheDialogClosesWithoutOk) {
  Bulb->FontHeight = 15;
  Bulb->FontBold = false;
  TfrmObjectSetup form(nullptr, Context());
  Prepare(form);
  // Takes the place of the colour picker; returning true means that a colour was chosen.
  form.PickColour = [](QColor& c) {
    c = QColor(0x11, 0x22, 0x33);
    return true;
  };
  form.LoadFromObject(Bulb, Project.get());
  form.edtHeight->setValue(40);
  form.chkFontBold->setChecked(true);
  form.btnColor_NoLangClick(form.shpColor);
  // The edits are already in the object itself, before OK.
  EXPECT_EQ(Bulb->FontHeight, 40);
  EXPECT_TRUE(Bulb->FontBold);
  // The stored colour has red in the lowest byte, so 0x11, 0x22, 0x33 becomes 0x00332211.
  EXPECT_EQ(Bulb->FontColor, 0x00332211);
  EXPECT_GT(Previews, 0);
  // The colour counts as a change: Cancel asks, No puts the object back.
  QTimer::singleShot(0, [&] {
    // This timer has to be started before the click, because the click does not return while the
    // question is open. The answer is queued so that it runs after the timer's callback has ended.
    QTimer::singleShot(20, [] {
      if (QWidget* q = QApplication::activeModalWidget())
        QMetaObject::invokeMethod(q, "done", Qt::QueuedConnection, Q_ARG(int, int(mrNo)));
    });
    form.btnCancel_GlobalLang->click();
  });
  EXPECT_NE(form.ShowModal(), mrOk);
  EXPECT_EQ(Bulb->FontHeight, 15);
  EXPECT_FALSE(Bulb->FontBold);
}

}  // namespace
