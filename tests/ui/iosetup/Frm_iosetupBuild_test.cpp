// The IO editor's build button against the virtual controller: the project's export switch, the
// checksum warning once per change, /NOBACKUP with /DEBUG, a declined remote question, and the
// controller halted during the run and running after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "ConnectedIOSetupFixture.h"
#include "IOSetupContext.h"
#include "common/Globals.h"
#include "deploy/SaveConfigToController.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/run/GeneratorRun.h"
#include "model/Hardware.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/deploy/DeployTestFiles.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace fs = std::filesystem;

namespace {
// A project with two plans, events and alarm zones, made for the generator's tests.
const fs::path kProjectData = fs::path(OXR_TEST_DATA).parent_path().parent_path().parent_path() / "generator" / "data" / "count";

// The build's messages as they come, each with whether the editor was enabled while it was shown.
class TBuildMessages : public TScriptedQuestions {
 public:
  // The error flag decides before the text does, so an error is filed under Errors whatever it
  // says. The checksum warning is recognised by comparing the whole text with the default wording,
  // which fits an editor opened without a language, as Open does. The base class is called first,
  // so its own handling of messages stays in force.
  void Tell(QWidget* owner, const std::string& text, bool error) override {
    TScriptedQuestions::Tell(owner, text, error);
    if (error)
      Errors.push_back(text);
    else if (text == kExportFilesWarningDefault)
      Warnings.push_back(text);
    else
      Notes.push_back(text);
    // One entry for each message of whatever kind, in order of arrival. A message without an owner
    // is recorded as false, the same as one shown over a disabled editor.
    EnabledDuringMessage.push_back(owner && owner->isEnabled());
  }
  std::vector<std::string> Warnings, Errors, Notes;
  std::vector<bool> EnabledDuringMessage;
};

// Gives each test its own copy of the project and its own folders. SetUp fills them, Open writes
// the wanted switches into the project file and shows the editor against the running controller,
// and Build clicks the button and leaves the results in the message lists and the datagram log. A
// test that opens twice has to drop the form, the thread and the hardware in between.
class IOSetupBuild : public ConnectedIOSetupTest {
 protected:
  // The running test's name goes into the folders, so two tests of this fixture don't get the same
  // name.
  IOSetupBuild() : Folders(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
  void SetUp() override {
    ConnectedIOSetupTest::SetUp();
    Dir = Folders.Root + "/project";
    fs::create_directories(Dir);
    // Without an overwrite option copy_file throws when the target exists, and it can't copy a
    // directory either: the project folder has to start empty and the data folder has to be flat.
    for (const auto& e : fs::directory_iterator(kProjectData)) fs::copy_file(e.path(), Dir + "/" + e.path().filename().string());
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
    // Answer is read when the question comes, so a test may change it after SetUp, up to the
    // click.
    Openers.ConfirmRemotePLC = [this](const std::string&) {
      ++RemoteQuestions;
      return Answer;
    };
  }
  void TearDown() override {
    ConnectedIOSetupTest::TearDown();
  }
  void Open(const std::vector<std::pair<const char*, int>>& setup = {}) {
    {
      // This first file object lives only in the inner block: the switches are on disk before the
      // lasting Ini reads them. Keys written by an earlier Open of the same test stay in the file.
      TMemIniFile ini(Dir + "/project.oxrm");
      for (const auto& [key, value] : setup) ini.WriteInteger("SETUP", key, value);
      ASSERT_TRUE(ini.UpdateFile());
    }
    Ini = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    // The modules are appended, so a second Open without Hardware.clear() would have each of them
    // twice.
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
    Hardware.push_back(std::make_unique<THardware_Module>(3119, 5, 1));
    // Has to come before the form is set up, which is handed Thread.get().
    ConnectAndStart();
    Form = std::make_unique<TfrmIOSetup>(nullptr, EditorContext(Messages, nullptr, &Openers));
    Form->Setup(SetupContext(Ini.get(), &Hardware, Thread.get(), alConfigurator, Switches));
    Form->show();
  }
  // Empties the lists and the log first, so what a test reads afterwards belongs to this click
  // alone. The tests check right after it without pumping events, so the build has to be complete
  // when click() returns.
  void Build() {
    Messages.Warnings.clear();
    Messages.Errors.clear();
    Messages.Notes.clear();
    Messages.EnabledDuringMessage.clear();
    Controller.ClearDatagramLog();
    Form->btnGeneruj->click();
  }
  std::size_t FileStoreWrites() { return Datagrams(34).size(); }
  std::string Work() const { return GeneratorWorkDir() + "/"; }
  std::string Web() const { return Folders.Root + "/appdata/OXR/WEB/"; }

  TScopedFolders Folders;
  std::string Dir;
  TWindowOpeners Openers;
  TProgramSwitches Switches;
  TBuildMessages Messages;
  // These four are references into Messages, not copies: what Build clears and Tell adds shows
  // through them.
  std::vector<std::string>& Warnings = Messages.Warnings;
  std::vector<std::string>& Errors = Messages.Errors;
  std::vector<std::string>& Notes = Messages.Notes;
  std::vector<bool>& EnabledDuringMessage = Messages.EnabledDuringMessage;
  int RemoteQuestions = 0;
  bool Answer = true;
};
}  // namespace

TEST_F(IOSetupBuild, HaltsDuringTheBuildAndRunsAfterIt) {
  Open();
  // Set by hand, as nothing was edited; otherwise the false flag expected below would prove
  // nothing.
  Form->State.Modified = true;
  Build();
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors.front());
  EXPECT_EQ(RemoteQuestions, 1);
  const auto words = Controller.CommandWords();
  // At least two, so that the first and the last word are different entries. Words between them
  // aren't checked.
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words.front(), kHaltCommandWord);
  EXPECT_EQ(words.back(), kRunCommandWord);
  EXPECT_FALSE(Form->State.Modified) << "saved before the build";
  EXPECT_TRUE(Form->isEnabled());
  EXPECT_TRUE(Form->btnGeneruj->isEnabled());
  EXPECT_FALSE(Thread->LinkHeld());
  // The editor leaves the software controller's copy to the main window's command.
  EXPECT_FALSE(fs::exists(Folders.Root + "/appdata/OXR/VirtuPLC"));
}

// The first case leaves ExportForVisualization out and expects the exports, so a missing key has
// to count as on; the second sets it to 0. Expected warnings for the two builds are 1 then 0 in
// the first case, 0 and 0 in the second.
TEST_F(IOSetupBuild, TheExportSwitchDecidesTheExportsAndTheWarning) {
  struct TCase {
    std::vector<std::pair<const char*, int>> Setup;
    bool Exports;
  };
  for (const TCase& c : {TCase{{{"UseCRCForExportFiles", 1}}, true},
                         TCase{{{"ExportForVisualization", 0}, {"UseCRCForExportFiles", 1}}, false}}) {
    SCOPED_TRACE(c.Exports);
    // Both cases share the work folder: exports left by the first would make the second find files
    // it did not build.
    fs::remove_all(Work());
    Open(c.Setup);
    Build();
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors.front());
    EXPECT_EQ(FileExists(Work() + "oxr.exp"), c.Exports);
    EXPECT_EQ(FileExists(Work() + "oxr.pub"), c.Exports);
    // Stored checksums were 0: the first build warns, with the editor disabled meanwhile.
    EXPECT_EQ(Warnings.size(), c.Exports ? 1u : 0u);
    if (c.Exports) {
      // The first entry is that of the first message of any kind, so the editor has to be disabled
      // from the first message on.
      ASSERT_FALSE(EnabledDuringMessage.empty());
      EXPECT_FALSE(EnabledDuringMessage.front());
    }
    Build();
    EXPECT_TRUE(Warnings.empty()) << "unchanged exports warn no more";
    // The form goes first because it was given plain pointers to the thread and the hardware.
    Form->hide();
    Form.reset();
    Thread.reset();
    Hardware.clear();
  }
}

// Only the two switches together leave the pages out: 1/1 makes none, while 1/0 and 0/1 both make
// them. The export file and the final run word are expected in all three cases.
TEST_F(IOSetupBuild, NoBackupWithDebugLeavesOutPagesAndImages) {
  struct TCase {
    uint8_t NoBackup, Debug;
    bool Made;
  };
  for (const TCase& c : {TCase{1, 1, false}, TCase{1, 0, true}, TCase{0, 1, true}}) {
    // The casts matter: a uint8_t would be streamed as a character, not as the digit 0 or 1.
    SCOPED_TRACE(testing::Message() << int(c.NoBackup) << int(c.Debug));
    // A PSW.TXT from the second case would otherwise let the third pass without making one.
    fs::remove_all(Web());
    Switches.NoBackup = c.NoBackup;
    Switches.Debug = c.Debug;
    Open();
    Build();
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors.front());
    EXPECT_TRUE(FileExists(Work() + "oxr.exp"));
    EXPECT_EQ(fs::exists(Web() + "PSW.TXT"), c.Made);
    EXPECT_EQ(FileStoreWrites() > 0, c.Made);
    EXPECT_EQ(Controller.CommandWords().back(), kRunCommandWord);
    Form->hide();
    Form.reset();
    Thread.reset();
    Hardware.clear();
  }
}

// Not even the halt word may go out, so the question has to come before the controller is touched.
// The button and the form must be usable again afterwards.
TEST_F(IOSetupBuild, ADeclinedQuestionSendsNothing) {
  Answer = false;
  Open();
  Build();
  EXPECT_EQ(RemoteQuestions, 1);
  EXPECT_TRUE(Controller.CommandWords().empty());
  EXPECT_EQ(FileStoreWrites(), 0u);
  EXPECT_FALSE(FileExists(Work() + "oxr.exp"));
  EXPECT_TRUE(Form->btnGeneruj->isEnabled());
  EXPECT_TRUE(Form->isEnabled());
}
