// The main window on the screens installers have: 1024 x 768, and 1024 x 768 at 150 % scale,
// in English and Czech. Each case runs this test program again on an offscreen screen of that
// size (the screen and the scale are fixed when the application starts).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QScreen>
#include <QToolButton>
#include <cstdlib>

#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/app/OffLineConnect.h"
#include "app/Frm_openproject.h"
#include "common/FileOperations.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "ui/plans/Frm_planssetup.h"

namespace {
// One run of the child process. Picture serves both as the key that the child uses to find its
// case and as the screenshot's name, so it must be unique.
struct TScreenCase {
  const char* Picture;
  const char* Scale;
  int Lcid;
};

// At scale 1.5 the 1024 x 768 screen leaves about 683 x 512 logical pixels, which is the tightest
// of the cases.
const TScreenCase kCases[] = {
    {"main_1024x768_en", "1", 1033},
    {"main_1024x768_cs", "1", 1029},
    {"main_1024x768_cs_scale150", "1.5", 1029},
};
}  // namespace

TEST(MainWindowOnScreens, FitsEachScreenInEachLanguage) {
  const std::string dir = MakeTestDir("screens");
  const std::string config = dir + "/screen-1024x768.json";
  ASSERT_TRUE(WriteFileAtomic(config, R"({"screens": [{"name": "installer", "x": 0, "y": 0, "width": 1024,
    "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
  for (const TScreenCase& c : kCases) {
    QProcess child;
    // The child starts from a copy of the current environment, so it keeps the paths it needs, and
    // only the platform, the scale and the case name are set on top.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + config));
    env.insert("QT_SCALE_FACTOR", c.Scale);
    env.insert("OXR_SCREEN_CASE", c.Picture);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names only the inner test. Without it the child would run this test too and start
    // further children.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MainWindowOnScreens.OneScreen"});
    ASSERT_TRUE(child.waitForFinished(60000)) << c.Picture;
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << c.Picture << "\n" << out.toStdString();
    // A skipped test also exits with 0, so the exit code alone does not prove that the case ran;
    // the summary must count one passed test.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
  }
}

// Run by the test above, with the screen of one case.
TEST(MainWindowOnScreens, OneScreen) {
  const char* name = std::getenv("OXR_SCREEN_CASE");
  // In an ordinary run of the whole program the variable is not set, and there is no prepared
  // screen to measure.
  if (!name) GTEST_SKIP() << "runs inside FitsEachScreenInEachLanguage";
  const TScreenCase* c = nullptr;
  for (const TScreenCase& k : kCases)
    if (std::string(k.Picture) == name) c = &k;
  ASSERT_NE(c, nullptr);
  OpenGlobalIni();
  TScriptedQuestions questions;
  TfrmMain main({}, &questions);
  WorkOffLine(main);
  // The picker's mrAbort leads to a new project, which takes the queued name "Hala". All these
  // answers must be in place before show(), because the first activation uses them.
  main.RunPicker = [](TfrmOpenProject&) { return mrAbort; };
  questions.Type("Hala");
  main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  main.show();
  QCoreApplication::processEvents();  // the first activation: the picker's new project
  ASSERT_TRUE(main.Ws.ProjectOpen());
  // The language changes while the window is shown with a project open, so the new texts have to
  // fit a live layout. The events are processed before measuring so that the layout has settled.
  main.actLangExecute(c->Lcid);
  QCoreApplication::processEvents();
  const QRect screen = main.screen()->availableGeometry();
  EXPECT_LE(main.minimumSize().width(), screen.width());
  EXPECT_LE(main.minimumSize().height(), screen.height());
  EXPECT_TRUE(screen.contains(main.frameGeometry())) << main.frameGeometry().width() << "x"
                                                     << main.frameGeometry().height();
  // The plan list and the status bar are on the screen.
  EXPECT_TRUE(screen.contains(QRect(main.btngrpPlans->mapToGlobal(QPoint(0, 0)), main.btngrpPlans->size())));
  EXPECT_TRUE(screen.contains(QRect(main.statStatus_NoLang->mapToGlobal(QPoint(0, 0)), main.statStatus_NoLang->size())));
  EXPECT_FALSE(SaveScreenshot(&main, c->Picture).empty());
  // The project picker is measured in one case only, English at scale 1.
  if (c->Lcid == 1033 && std::string(c->Scale) == "1") {
    TfrmOpenProject picker(&main, main.WindowContext(TContextLink::LeftOut));
    picker.Setup(main.Ws.ProjectFile);
    picker.show();
    EXPECT_TRUE(screen.contains(picker.frameGeometry()));
    EXPECT_FALSE(SaveScreenshot(&picker, "openproject_1024x768_en").empty());
  }
  EXPECT_TRUE(questions.Texts(TScriptedQuestions::TKind::Tell).empty());
  // Set only after the check that nothing was told, and needed so that questions asked on closing
  // get an answer.
  questions.PressAlways(mrYes);
  main.close();
  mini_DeleteFile(ProjectsFolder() + "*.*", false);
}
