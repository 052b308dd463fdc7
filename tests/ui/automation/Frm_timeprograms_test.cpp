#include "BuiltInLanguage.h"
#include "ui/automation/Frm_timeprograms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>

#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

// A small project: a temperature and an on/off program.
std::string SmallProject(const std::string& dir) {
  const std::string project = MakeTestDir(dir) + "/project.oxr";
  TTimeProgList list;
  for (auto [caption, kind] : {std::pair{"Hall", tpTeplota}, std::pair{"Pump", tpOnOff}}) {
    auto p = std::make_unique<TCasovyProgram>(kind, true);
    p->Caption = caption;
    list.push_back({caption, std::move(p)});
  }
  EXPECT_TRUE(TimeProg_SaveAllCaption(project, &list, true));
  return project;
}

void Answer(const char* button) {
  WhenModal([button](QWidget* w) {
    if (auto* b = Child<QPushButton>(w, button)) b->click();
  });
}

void Click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

struct TimeProgramsForm : ::testing::Test {
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  std::unique_ptr<TfrmTimePrograms> Form;

  void Open(const std::string& dir, TLanguage* language = nullptr, uint32_t filter = TimeProgAllKinds) {
    Project = SmallProject(dir);
    Ini = std::make_unique<TMemIniFile>(Project);
    Form = std::make_unique<TfrmTimePrograms>(nullptr, language ? language : Lang.get());
    Form->Setup(Ini.get(), "", filter, 1);
  }
  std::vector<std::string> Saved() const {
    TTimeProgList list;
    TimeProg_LoadAllCaption(Project, &list, "", false);
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.Caption);
    return out;
  }
  TModalResult Run(std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
    return Form->ShowModal();
  }
};

TEST_F(TimeProgramsForm, ClickingASegmentStepsItsLevelAndMarksTheProgram) {
  Open("ftp_click");
  TCasovyProgram* hall = Form->Presenter.FocusedProgram();
  ASSERT_NE(hall, nullptr);
  hall->Days[0][0].TempLevel = tlKomfort;
  const int x = WeekGrid_MinuteX((hall->Days[0][0].TempTime + hall->Days[0][1].TempTime) / 2);
  Click(Form->imgTimeOsa, QPoint(x, 60));
  EXPECT_EQ(hall->Days[0][0].TempLevel, tlMinimum);
  EXPECT_TRUE(Form->Presenter.Modified);
  EXPECT_TRUE(Form->lvSeznamProgramu->topLevelItem(0)->font(0).bold());
}

TEST_F(TimeProgramsForm, AKindFilterDisablesTheKindChoice) {
  Open("ftp_filter", nullptr, tpTeplota);
  EXPECT_EQ(Form->lvSeznamProgramu->topLevelItemCount(), 1);
  EXPECT_FALSE(Form->cbbTyp->isEnabled());
}

TEST_F(TimeProgramsForm, CloseAnswersAndOkWrites) {
  const struct {
    const char* answer;
    TModalResult result;
    std::size_t saved;
  } cases[] = {{"Yes", mrOk, 3}, {"No", mrCancel, 2}};
  int n = 0;
  for (const auto& c : cases) {
    Open("ftp_close_" + std::to_string(n++));
    Form->btnAdd->click();
    const TModalResult result = Run([this, &c] {
      Answer("Cancel");
      Form->reject();
      EXPECT_TRUE(Form->isVisible());
      Answer(c.answer);
      Form->reject();
    });
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_EQ(Saved().size(), c.saved) << c.answer;
  }
}

TEST_F(TimeProgramsForm, PicturesInCzechAtOneAndAHalfFont) {
  TFontScale scale(150);
  auto czech = BuiltInLanguage(1029);
  Open("ftp_pictures", czech.get());
  Form->show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_LE(Form->width(), 1024);
  EXPECT_LE(Form->height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimePrograms_cs_150").empty());
  EXPECT_FALSE(Form->imgTimeOsa->Picture.save(QString::fromUtf8(OXR_SCREENSHOT_DIR "/imgTimeOsa_temperature.png")) == false);
  Form->lvSeznamProgramu->setCurrentItem(Form->lvSeznamProgramu->topLevelItem(1));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(Form->Grid.Kind, tpOnOff);
  EXPECT_TRUE(Form->imgTimeOsa->Picture.save(QString::fromUtf8(OXR_SCREENSHOT_DIR "/imgTimeOsa_onoff.png")));
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimePrograms_onoff_cs_150").empty());
  Form->hide();
}

}  // namespace
