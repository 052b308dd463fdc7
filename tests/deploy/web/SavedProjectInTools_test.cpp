// What "Save configuration to controller" leaves, opened with the tools made for it: the pages live
// in a headless browser against the virtual controller's own web server (values follow its memory,
// a click writes an output, nothing is written without a login), every page and stylesheet through
// xmllint, the backup archive through unzip. Each skips when its tool is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "HeadlessBrowser.h"
#include "WebTestFiles.h"
#include "tests/deploy/DeployTestFiles.h"
#include "deploy/SaveConfigToController.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/run/GeneratorRun.h"
#include "model/Hardware.h"
#include "platform/IniFile.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"
#include "tools/virtual-controller/VcWebPages.h"
#include "tools/virtual-controller/VcWebServer.h"

namespace fs = std::filesystem;

namespace {

bool HaveTool(const std::string& name) { return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0; }

const fs::path kGeneratorData = fs::path(OXR_TEST_DATA).parent_path().parent_path() / "generator" / "data";

class SavedProject : public CommThreadTest {
 protected:
  SavedProject() : CommThreadTest(false), Folders("SavedProject") {}

  void SetUp() override {
    CommThreadTest::SetUp();
    Dir = Folders.Root + "/project";
    fs::create_directories(Dir);
    for (const auto& e : fs::directory_iterator(kGeneratorData / "count"))
      fs::copy_file(e.path(), Dir + "/" + e.path().filename().string());
    {
      // The lamp on the start page shows and switches the module's first output.
      TMemIniFile plan(Dir + "/PLAN1.oxrp");
      for (int g = 0; g < 1; ++g) {
        const std::string lamp = "Lamp" + std::to_string(g + 1);
        plan.WriteString("OBJECTS", lamp, lamp);
        plan.WriteInteger(lamp, "Address", TIOAddress::Make(1, static_cast<uint8_t>(g), 0).FileValue());
        plan.WriteInteger(lamp, "Top", 50 + 40 * g);
      }
      ASSERT_TRUE(plan.UpdateFile());
    }
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
    Hardware.push_back(std::make_unique<THardware_Module>(3119, 5, 1));
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
    In.ProjectIni = Project.get();
    In.Hardware = &Hardware;
    In.PlansUploaded = &PlansUploaded;
    Hooks.ConfirmRemote = [] { return true; };
  }

  void Save() {
    ConnectAndStart();
    In.Thread = Thread.get();
    const TSaveConfigResult saved = SaveConfigToController(In, Hooks);
    ASSERT_TRUE(saved.Ok && saved.FileStoreWritten);
  }

  uint8_t Byte(const TVcWebVariable& v) {
    uint8_t b = 0;
    Controller.WithMemory([&](TVcMemory& m) { b = m.Area(v.Area)->at(v.Address); });
    return b;
  }

  TScopedFolders Folders;
  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  THardwareList Hardware;
  bool PlansUploaded = false;
  TSaveConfigInput In;
  TSaveConfigHooks Hooks;
};

TEST_F(SavedProject, StartPageShowsLiveValuesInChromiumAndALoggedInClickSetsTheOutput) {
  if (THeadlessBrowser::Executable().empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
  ASSERT_NO_FATAL_FAILURE(Save());

  TVcWebServer web(Controller);
  std::string error;
  ASSERT_TRUE(web.Start(0, error)) << error;
  const std::string base = "http://127.0.0.1:" + std::to_string(web.Port()) + "/";
  THeadlessBrowser browser;
  ASSERT_TRUE(browser.Start(error)) << error;
  ASSERT_TRUE(browser.Open(base + "index.xml", error)) << error;
  const std::string lamp = "document.getElementById('ID_Lamp1_IMG')";
  ASSERT_TRUE(browser.WaitFor(lamp + " !== null && " + lamp + ".src.includes('LAMP_OFF')"))
      << browser.Evaluate("document.documentElement.outerHTML").value_or("?");

  // The lamp's own variable, as the start page's data document names it.
  std::string document;
  Controller.WithMemory([&](TVcMemory& m) {
    const auto file = VcFileStoreWebFile(m.Flash, {"PLAN1.xml"});
    if (file) document.assign(file->begin(), file->end());
  });
  const std::size_t at = document.find("NAME=\"");
  ASSERT_NE(at, std::string::npos) << document;
  const std::string name = document.substr(at + 6, document.find('"', at + 6) - at - 6);
  const auto variable = ParseVcWebVariable(name);
  ASSERT_TRUE(variable && variable->Bit >= 0) << name;
  const uint8_t mask = static_cast<uint8_t>(1u << variable->Bit);

  // Live: the page follows the controller's memory.
  Controller.WithMemory([&](TVcMemory& m) { m.Area(variable->Area)->at(variable->Address) |= mask; });
  EXPECT_TRUE(browser.WaitFor(lamp + ".src.includes('LAMP_ON')"));
  Controller.WithMemory([&](TVcMemory& m) { m.Area(variable->Area)->at(variable->Address) &= ~mask; });
  ASSERT_TRUE(browser.WaitFor(lamp + ".src.includes('LAMP_OFF')"));

  // Not logged in: the click has nothing to post, and a post of the page's own form writes nothing.
  EXPECT_EQ(browser.Evaluate("document.getElementById('ID_Lamp1_ADR') === null"), "true");
  browser.Evaluate(lamp + ".click()");
  const std::string post = "fetch('PLAN1.xml', {method: 'POST', headers: {'Content-Type': "
                           "'application/x-www-form-urlencoded'}, body: '" + name + "=1'}).then(r => r.status)";
  EXPECT_EQ(browser.Evaluate(post), "200");
  EXPECT_EQ(web.Writes(), 0);
  EXPECT_EQ(web.RefusedWrites(), 1);
  EXPECT_EQ(Byte(*variable) & mask, 0);
  // A wrong password logs nobody in.
  const std::string login = "fetch('login.xml', {method: 'POST', headers: {'Content-Type': "
                            "'application/x-www-form-urlencoded'}, body: 'USER=orvan&PASSWORD=";
  EXPECT_EQ(browser.Evaluate(login + "wrong'}).then(r => r.status)"), "200");
  browser.Evaluate("location.reload()");
  ASSERT_TRUE(browser.WaitFor(lamp + " !== null"));
  EXPECT_EQ(browser.Evaluate("document.getElementById('ID_Lamp1_ADR') === null"), "true");

  // Logged in with the project's administrator password (none set): the click switches the lamp.
  EXPECT_EQ(browser.Evaluate(login + "'}).then(r => r.status)"), "200");
  browser.Evaluate("location.reload()");
  ASSERT_TRUE(browser.WaitFor("document.getElementById('ID_Lamp1_ADR') !== null"));
  browser.Evaluate(lamp + ".click()");
  bool set = false;
  for (int i = 0; i < 300 && !set; ++i) {
    set = (Byte(*variable) & mask) != 0;
    if (!set) browser.Evaluate("new Promise(r => setTimeout(r, 100))");
  }
  EXPECT_TRUE(set) << name;
  EXPECT_EQ(web.Writes(), 1);
  EXPECT_TRUE(browser.WaitFor(lamp + ".src.includes('LAMP_ON')"));
}

TEST_F(SavedProject, XmllintReadsEveryPageAndStylesheetAsWellFormed) {
  if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed (scripts/install-deps installs libxml2-utils)";
  ASSERT_NO_FATAL_FAILURE(Save());
  std::string files;
  int count = 0;
  for (const auto& e : fs::recursive_directory_iterator(Folders.Root + "/appdata/OXR/WEB")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".xml" && ext != ".xsl") continue;
    files += " '" + e.path().string() + "'";
    ++count;
  }
  ASSERT_GE(count, 8) << files;  // PLAN1, PLAN2, index and the fixed pages, each with its stylesheet
  EXPECT_EQ(RunCommand("xmllint --noout" + files), "");
}

TEST_F(SavedProject, UnzipTestsTheBackupArchive) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed (scripts/install-deps installs it)";
  ASSERT_NO_FATAL_FAILURE(Save());
  const std::string out = RunCommand("unzip -t '" + Folders.Backup() + "backup.zip'");
  EXPECT_EQ(out.find("<failed>"), std::string::npos) << out;
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  EXPECT_NE(out.find("project.oxrm"), std::string::npos) << out;
}

}  // namespace
