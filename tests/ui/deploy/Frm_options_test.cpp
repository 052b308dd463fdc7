// The project options dialog offscreen: defaults of a new project, OK and Cancel, the plan size
// edits, the font size, the company picture, and a picture of each panel in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BuiltInLanguage.h"
#include "FileDialogChoice.h"
#include "FormScreenshot.h"
#include "ScriptedQuestions.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/deploy/Frm_options.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

// Each test starts from a project holding nothing but its name and a global file holding one
// unrelated key, so every other value the dialog shows must come from its own defaults.
class OptionsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = MakeTestDir("optionsform");
    // Each temporary stream closes at the end of its statement, so the text is on disk before the
    // ini objects below are built on the same paths.
    std::ofstream(Dir + "/project.oxrm") << "[SETUP]\r\nNAME=Dům\r\n";
    std::ofstream(Dir + "/OXR.ini") << "[MainSetup]\r\nLastProject=x\r\n";
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    Global = std::make_unique<TMemIniFile>(Dir + "/OXR.ini");
  }
  // ShowModal blocks, so the action is queued first on a zero timer and runs once the dialog's own
  // event loop is turning. The action has to close the dialog, otherwise ShowModal does not
  // return. Locals captured by reference stay valid, because the caller waits here until the
  // dialog is closed.
  TModalResult Run(TfrmOptions& form, std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
    return form.ShowModal();
  }
  // The dialog's context: the language given and the scripted questions, or the questions given.
  TWindowContext Context(TLanguage* language = nullptr, TQuestions* questions = nullptr) {
    TWindowContext c;
    c.Language = language;
    c.Questions = questions ? questions : &Questions;
    return c;
  }
  std::string Dir;
  std::unique_ptr<TMemIniFile> Project, Global;
  TScriptedQuestions Questions;
};

TEST_F(OptionsForm, ANewProjectShowsItsDefaultsAndOkWritesThem) {
  TfrmOptions form(nullptr, Context());
  ASSERT_TRUE(form.Setup(Global.get(), Project.get()));
  for (QCheckBox* on : {form.chkFullUseUsedObject, form.chkExportForVisualization, form.chkIMExtended, form.chExportSEL,
                        form.chkUseInMenu, form.chkUseInMenuIMG, form.chkCreate_Heating, form.chkCreate_Alarm,
                        form.chkCreateEvents})
    EXPECT_TRUE(on->isChecked()) << on->objectName().toStdString();
  for (QCheckBox* off : {form.chkAutoIncrementReleaseVersion, form.chkUseCRCForExportFiles, form.chkExportEventsMap,
                         form.chkUseMyLinks})
    EXPECT_FALSE(off->isChecked()) << off->objectName().toStdString();
  EXPECT_EQ(form.edtPlanWidth->text(), "800");
  EXPECT_EQ(form.edtPlanHeight->text(), "600");
  // setText does not emit editingFinished, so the signal is sent by hand. "12a" is not a number,
  // and the edit falls back to 800 instead of keeping it or reading it as 12.
  form.edtPlanWidth->setText("12a");
  emit form.edtPlanWidth->editingFinished();
  EXPECT_EQ(form.edtPlanWidth->text(), "800");
  // The list index counts from 0 and the stored size from 1, so index 6 is expected in the global
  // file as "7".
  form.cbbSize->setCurrentIndex(6);
  form.mmoInfo->setPlainText("Popis projektu\nřádek dva");
  EXPECT_EQ(Run(form, [&] { form.btnOK_GlobalLang->click(); }), mrOk);
  // A new ini object reads the file again, which shows that OK reached the disk and not only the
  // copy that Project holds in memory.
  TMemIniFile stored(Dir + "/project.oxrm");
  EXPECT_EQ(stored.ReadString("SETUP", "PlanWidth", ""), "800");
  EXPECT_EQ(stored.ReadString("SETUP", "IMExtended", ""), "1");
  EXPECT_EQ(TMemIniFile(Dir + "/OXR.ini").ReadString("HTML", "Size", ""), "7");
  // The editor separates lines with a bare line feed; the file is expected with CR LF between the
  // lines and also after the last one.
  EXPECT_EQ(Read(Dir + "/project.info"), "Popis projektu\r\nřádek dva\r\n");
}

// The SCADA path's button opens a save dialog, which takes a file that does not exist yet.
TEST_F(OptionsForm, TheExportPathTakesANewFile) {
  TQtQuestions dialogs(nullptr);  // the test answers the file dialog itself
  TfrmOptions form(nullptr, Context(nullptr, &dialogs));
  ASSERT_TRUE(form.Setup(Global.get(), Project.get()));
  // The path is taken only inside the home folder.
  const std::string home = Dir + "/home";
  const std::string chosen = home + "/scada/new.pub";
  std::filesystem::create_directories(home + "/scada");
  const char* had = std::getenv("HOME");
  // The text is copied because setenv may invalidate the pointer getenv returned. The pointer is
  // still tested later, but only against null, to tell a HOME that was unset from one that was
  // empty.
  const std::string saved = had ? had : "";
  setenv("HOME", home.c_str(), 1);
  bool saving = false;
  // Polls every 10 ms until the file dialog is the active modal window, and gives up after about 5
  // seconds: 500 retries follow the first look. A std::function is needed because the lambda calls
  // itself by name. triesLeft is captured by value, since the call that held it has returned when
  // the timer fires.
  std::function<void(int)> answer = [&](int triesLeft) {
    QTimer::singleShot(10, [&, triesLeft] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        if (triesLeft > 0) answer(triesLeft - 1);
        return;
      }
      // The mode is noted while the dialog is open; it may no longer exist once the click returns.
      saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      ChooseInFileDialog(*dialog, QString::fromStdString(chosen));
      // accept is protected in QFileDialog and public in QDialog. The cast only gets past the
      // access check; the call is virtual and still runs the file dialog's own checks.
      static_cast<QDialog*>(dialog)->accept();
      // an open dialog refuses a file that is not there and stays
      if (dialog->isVisible()) dialog->reject();
    });
  };
  // The polling starts before the click, because the click does not return until the file dialog
  // has closed.
  answer(500);
  form.btnPath_NoLang->click();
  had ? setenv("HOME", saved.c_str(), 1) : unsetenv("HOME");
  EXPECT_TRUE(saving);
  EXPECT_EQ(form.edtPath->text().toStdString(), chosen);
}

TEST_F(OptionsForm, CancelAndABlankNameWriteNothing) {
  // Both files are kept as raw text, so a rewrite that merely reorders or reformats them would
  // also fail the comparison.
  const std::string project = Read(Dir + "/project.oxrm"), global = Read(Dir + "/OXR.ini");
  {
    // The inner scope destroys the form before the files are compared, so a write made while it is
    // destroyed would be noticed too.
    TfrmOptions form(nullptr, Context());
    ASSERT_TRUE(form.Setup(Global.get(), Project.get()));
    form.edtProjectName->setText("Jiný");
    EXPECT_EQ(Run(form, [&] { form.btnCancel_GlobalLang->click(); }), mrCancel);
  }
  EXPECT_EQ(Read(Dir + "/project.oxrm"), project);
  EXPECT_EQ(Read(Dir + "/OXR.ini"), global);
  TfrmOptions blank(nullptr, Context());
  ASSERT_TRUE(blank.Setup(Global.get(), Project.get()));
  // Two spaces count as no name: OK must leave the dialog open, and Cancel then ends it.
  blank.edtProjectName->setText("  ");
  EXPECT_EQ(Run(blank, [&] {
              blank.btnOK_GlobalLang->click();
              EXPECT_TRUE(blank.isVisible());  // stays open without a name
              blank.btnCancel_GlobalLang->click();
            }),
            mrCancel);
  EXPECT_EQ(Read(Dir + "/project.oxrm"), project);
  TfrmOptions none(nullptr, Context());
  // Without the global ini Setup returns false, and the form is never shown.
  EXPECT_FALSE(none.Setup(nullptr, Project.get()));
}

TEST_F(OptionsForm, AnExportPathOutsideTheHomeFolderIsRefusedWhenPickedAndOnOk) {
  const std::string home = Dir + "/home";
  std::filesystem::create_directories(home);
  const char* had = std::getenv("HOME");
  const std::string saved = had ? had : "";
  setenv("HOME", home.c_str(), 1);
  const std::string project = Read(Dir + "/project.oxrm");
  {
    TfrmOptions form(nullptr, Context());
    ASSERT_TRUE(form.Setup(Global.get(), Project.get()));
    // The scripted choice has to be queued before the click, which takes it as the file dialog's
    // answer. This path lies beside the home folder, not in it, so the field stays empty.
    Questions.Choose(Dir + "/elsewhere/house.pub");
    form.btnPathClick();
    EXPECT_EQ(form.edtPath->text(), QString());
    // The scada folder is not created in this test, so a path whose folder does not exist yet is
    // accepted as long as it lies under home.
    Questions.Choose(home + "/scada/house.pub");
    form.btnPathClick();
    EXPECT_EQ(form.edtPath->text(), QString::fromStdString(home + "/scada/house.pub"));
    // The path begins with the home folder's text but leads out of it: home/../house.pub is
    // Dir/house.pub. A plain prefix comparison would let it through. Setting the text directly
    // also goes round the check made on picking, so OK has to check again.
    form.edtPath->setText(QString::fromStdString(home + "/../house.pub"));
    EXPECT_EQ(Run(form, [&] {
                form.btnOK_GlobalLang->click();
                EXPECT_TRUE(form.isVisible());
                // The refusal also turns to the page that holds the path, so the user sees which
                // field is meant.
                EXPECT_EQ(form.pnlPages_NoLang->currentWidget(), form.pnlRELI_NoLang);
                form.btnCancel_GlobalLang->click();
              }),
              mrCancel);
  }
  had ? setenv("HOME", saved.c_str(), 1) : unsetenv("HOME");
  // One message comes from the refused pick and one from the refused OK; the accepted pick between
  // them adds none.
  const std::vector<std::string> refused = Questions.Texts(TScriptedQuestions::TKind::Tell);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_TRUE(Questions.Asked[0].File.NoOverwriteQuestion) << "a file that does not exist yet is the usual choice";
  EXPECT_NE(refused[0].find("outside the home folder"), std::string::npos) << refused[0];
  EXPECT_NE(refused[1].find("house.exp: the export path lies outside"), std::string::npos) << refused[1];
  EXPECT_EQ(Read(Dir + "/project.oxrm"), project);
}

TEST_F(OptionsForm, TheCompanyPictureIsCopiedAndCleared) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // The source lies in a different folder from the project, so a logo.png found in the project
  // folder later can only be a copy.
  const std::string source = MakeTestDir("logo") + "/logo.png";
  ASSERT_TRUE(logo.save(QString::fromStdString(source)));
  {
    TfrmOptions form(nullptr, Context());
    ASSERT_TRUE(form.Setup(Global.get(), Project.get()));
    Questions.Choose(source);
    form.btnLoadCompanyImage->click();
    EXPECT_FALSE(form.imgCompanyImage->pixmap().isNull());
    EXPECT_EQ(Run(form, [&] { form.btnOK_GlobalLang->click(); }), mrOk);
  }
  EXPECT_TRUE(std::filesystem::exists(Dir + "/logo.png"));
  // Only the file name is stored, without the folder it was picked from. Project is the object the
  // dialog worked on, so its memory is read directly.
  EXPECT_EQ(Project->ReadString("WWW", "CompanyImageFile", ""), "logo.png");
  TfrmOptions again(nullptr, Context());
  ASSERT_TRUE(again.Setup(Global.get(), Project.get()));
  EXPECT_FALSE(again.imgCompanyImage->pixmap().isNull());  // shown from the project folder
  again.btnClearCompanyImage->click();
  EXPECT_EQ(Run(again, [&] { again.btnOK_GlobalLang->click(); }), mrOk);
  EXPECT_FALSE(std::filesystem::exists(Dir + "/logo.png"));
  // The default "x" would come back if the key were missing, so this tells a cleared key from a
  // deleted one.
  EXPECT_EQ(Project->ReadString("WWW", "CompanyImageFile", "x"), "");
}

TEST_F(OptionsForm, EveryPanelInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  // The scale is set before the form is built, so the form is laid out with the larger font from
  // the start.
  TFontScale scale(150);
  TfrmOptions form(nullptr, Context(lang.get()));
  ASSERT_TRUE(form.Setup(Global.get(), Project.get()));
  form.show();
  EXPECT_EQ(form.cbbtSelection_NoLang->topLevelItem(0)->text(0), "Nastavení projektu");
  EXPECT_EQ(form.lblProjectName->text(), "Název projektu");
  // The pairs are the two arguments of ShowPage: five pages under the first group and four under
  // the second.
  const int pages[9][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
  for (const auto& p : pages) {
    form.ShowPage(p[0], p[1]);
    // The page just shown gets its final size only when the pending layout events run; measured
    // earlier, the panel would still have an old size.
    QApplication::processEvents();
    QWidget* panel = form.pnlPages_NoLang->currentWidget();
    // A panel smaller than its own minimum hint would have controls cut off or overlapping.
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width()) << panel->objectName().toStdString();
    EXPECT_GE(panel->height(), panel->minimumSizeHint().height()) << panel->objectName().toStdString();
    EXPECT_FALSE(SaveScreenshot(&form, "frmOptions_" + panel->objectName().toStdString() + "_cs_150").empty());
  }
  EXPECT_LE(form.minimumSize().width(), 1024);
  EXPECT_LE(form.minimumSize().height(), 768);
}

}  // namespace
