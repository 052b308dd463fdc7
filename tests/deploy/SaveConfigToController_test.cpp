// The whole "Save configuration to controller" run against the virtual controller on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DeployTestFiles.h"
#include "common/FileCrc.h"
#include "deploy/DeployFiles.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreUpload.h"
#include "deploy/SaveConfigToController.h"
#include "deploy/SoftwareControllerWeb.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/run/GeneratorRun.h"
#include "model/Hardware.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace fs = std::filesystem;

namespace {

// A project with two plans, events and alarm zones, made for the generator's tests.
const fs::path kGeneratorData = fs::path(OXR_TEST_DATA).parent_path().parent_path() / "generator" / "data";
const fs::path kProjectData = kGeneratorData / "count";
const fs::path kProgramsData = kGeneratorData / "automation" / "project.oxrtp";

// Gives each test its own copy of the project, a hardware list and hooks that record what a run
// reports, on top of the link and virtual controller from CommThreadTest. A test adjusts Project,
// In or Hooks first, then calls ConnectAndStart and Run.
class SaveConfig : public CommThreadTest {
 protected:
  explicit SaveConfig(bool software = true) : CommThreadTest(software), Folders(Name()) {}
  // Static because it is called while Folders is still being constructed. The test's name keeps
  // the scratch folders of different tests apart.
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  void SetUp() override {
    CommThreadTest::SetUp();
    Dir = Folders.Root + "/project";
    fs::create_directories(Dir);
    // A run stores checksums in the project file, so it works on a copy and the shared test data
    // stays as it is.
    for (const auto& e : fs::directory_iterator(kProjectData)) fs::copy_file(e.path(), Dir + "/" + e.path().filename().string());
    // A time program for the exports and pages.
    fs::copy_file(kProgramsData, Dir + "/project.oxrtp");
    // Tests set options in this object in memory. To see what a run stored, they open the file
    // again through a second TMemIniFile.
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
    Hardware.push_back(std::make_unique<THardware_Module>(3119, 5, 1));
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
    // In keeps pointers to members of the fixture, so changes to Project or PlansUploaded reach
    // the next run without setting it up again.
    In.ProjectIni = Project.get();
    In.Hardware = &Hardware;
    In.PlansUploaded = &PlansUploaded;
    Hooks.Progress = [this](const char* key) { Keys.emplace_back(key); };
    Hooks.Warning = [this](const std::string& text) { Warnings.push_back(text); };
    // Answer is read when the question comes, so a test can change it at any time before Run.
    Hooks.ConfirmRemote = [this] {
      ++Questions;
      return Answer;
    };
  }

  // Keys and Warnings describe the latest run only. Questions and PlansUploaded are not cleared
  // and carry over to a second run.
  TSaveConfigResult Run() {
    Keys.clear();
    Warnings.clear();
    // Set here and not in SetUp, so a test that bypasses Run has no thread in its input.
    In.Thread = Thread.get();
    return SaveConfigToController(In, Hooks);
  }
  std::string Web() const { return Folders.Root + "/appdata/OXR/WEB/"; }
  std::string Work() const { return GeneratorWorkDir() + "/"; }
  std::string Root() const { return SoftwareControllerFolder() + "Root/WWW/"; }
  // Reads the virtual controller's own memory, not what the communication thread believes: bit
  // 0x0080 of Status is set while the program runs.
  bool Running() {
    bool run = false;
    Controller.WithMemory([&](TVcMemory& m) { run = (m.Status & 0x0080) != 0; });
    return run;
  }
  // Counts frames and not datagrams, as one datagram can carry several. Service 34 is the write to
  // the file store. Tests clear the log first if only the run itself is to count.
  std::size_t FileStoreWrites() {
    std::size_t n = 0;
    for (const auto& d : Controller.DatagramLog())
      for (const auto& f : d.Frames)
        if (f.Service == 34) ++n;
    return n;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
  }

  // Declared before the other members because the paths in SetUp build on it; it is also destroyed
  // after them.
  TScopedFolders Folders;
  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  THardwareList Hardware;
  bool PlansUploaded = false;
  TSaveConfigInput In;
  TSaveConfigHooks Hooks;
  std::vector<std::string> Keys, Warnings;
  int Questions = 0;
  bool Answer = true;
};

// The same fixture with a controller that is not the software one. The question before the run is
// counted on this one.
class SaveConfigHardware : public SaveConfig {
 protected:
  SaveConfigHardware() : SaveConfig(false) {}
};

TEST_F(SaveConfigHardware, HaltsBuildsExportsAndUploadsThenRuns) {
  // With this option the run stores a checksum for each export file and warns when the stored one
  // does not match.
  Project->WriteInteger("SETUP", "UseCRCForExportFiles", 1);
  ConnectAndStart();
  // Drops the traffic of connecting, so the first and last command found below belong to the run.
  Controller.ClearDatagramLog();
  const TSaveConfigResult r = Run();
  ASSERT_TRUE(r.Ok) << Joined(r.Messages);
  EXPECT_EQ(Questions, 1);
  EXPECT_TRUE(r.Generated && r.Exported && r.WebMade && r.FileStoreWritten);

  // HALT before the first write, RUN after the last.
  const auto log = Controller.DatagramLog();
  std::ptrdiff_t halt = -1, run = -1, firstWrite = -1, lastWrite = -1;
  const auto words = Controller.CommandWords();
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words.front(), kHaltCommandWord);
  EXPECT_EQ(words.back(), kRunCommandWord);
  // Service 9 carries the command words, so counting its frames ties places in the log to the list
  // of words. With just HALT and RUN, the first frame sets halt and the second, where the count
  // reaches words.size(), sets run.
  std::size_t command = 0;
  for (std::size_t i = 0; i < log.size(); ++i)
    for (const auto& f : log[i].Frames) {
      if (f.Service == 9) {
        if (command == 0) halt = static_cast<std::ptrdiff_t>(i);
        if (++command == words.size()) run = static_cast<std::ptrdiff_t>(i);
      }
      // Both kinds of write count here, those of service 3 and those into the file store with
      // service 34.
      if (f.Service == 3 || f.Service == 34) {
        if (firstWrite < 0) firstWrite = static_cast<std::ptrdiff_t>(i);
        lastWrite = static_cast<std::ptrdiff_t>(i);
      }
    }
  // Still -1 if nothing was written, and then the order below would mean nothing.
  ASSERT_GE(firstWrite, 0);
  EXPECT_LT(halt, firstWrite);
  EXPECT_GT(run, lastWrite);
  EXPECT_GT(FileStoreWrites(), 0u);
  EXPECT_TRUE(Running());
  // The run holds the link for itself while it works. The hold and the notice target must both be
  // given back, or the thread could not go on as before.
  EXPECT_FALSE(Thread->LinkHeld());
  EXPECT_EQ(Thread->Link.NotifyWnd, nullptr);

  EXPECT_EQ(Keys.front(), kTextProgramming);
  EXPECT_NE(std::find(Keys.begin(), Keys.end(), std::string(kTextCreateWebPage)), Keys.end());
  EXPECT_NE(std::find(Keys.begin(), Keys.end(), std::string(kTextSaveProjectToPLC)), Keys.end());

  for (const char* f : {"oxr.exp", "oxr.pub"}) EXPECT_TRUE(FileExists(Work() + f)) << f;
  EXPECT_TRUE(FileExists(Web() + "PSW.TXT"));
  EXPECT_TRUE(FileExists(Folders.Backup() + "FS_other.kpx"));
  // Checksums stored as the INI's signed integers.
  TMemIniFile saved(Dir + "/project.oxrm");
  // The cast keeps the bits and changes only the reading: a checksum of 0xFFFFFFFF would stand in
  // the file as -1.
  EXPECT_EQ(saved.ReadInteger("SETUP", "CRC_EXP", 0), static_cast<int32_t>(FileCrc(Work() + "oxr.exp")));
  EXPECT_EQ(saved.ReadInteger("SETUP", "CRC_PUB", 0), static_cast<int32_t>(FileCrc(Work() + "oxr.pub")));
  // Never stored before: one warning; unchanged exports the next time: none.
  EXPECT_EQ(Warnings.size(), 1u);
  // The checksums stored by the first run now match the exports made again, provided the exports
  // are the same from run to run.
  ASSERT_TRUE(Run().Ok);
  EXPECT_TRUE(Warnings.empty());

  // The software controller's root: the web folder and the five pages, nothing older.
  auto root = TreeContents(Root());
  auto web = TreeContents(Web());
  for (const char* page : {"login.xml", "login.xsl", "logout.xml", "logout.xsl", "plcform.css"}) {
    // Entries have the form "path=content". The "=" in the search text keeps a page from matching
    // a longer name that begins the same way.
    auto it = std::find_if(root.begin(), root.end(), [&](const std::string& e) { return e.rfind(std::string(page) + "=", 0) == 0; });
    ASSERT_NE(it, root.end()) << page;
    // Taken out one by one, so that what remains must equal the web folder exactly.
    root.erase(it);
  }
  // The clear-text access file lies beside the root, never in the folder the server serves.
  auto access = std::find_if(web.begin(), web.end(), [](const std::string& e) { return e.rfind("PSW.TXT=", 0) == 0; });
  ASSERT_NE(access, web.end());
  web.erase(access);
  EXPECT_EQ(root, web);
  EXPECT_EQ(GetFile(SoftwareControllerFolder() + "PSW.TXT"), GetFile(Web() + "PSW.TXT"));
  // Readable and writable for the owner, with no rights for group or others. The mask leaves only
  // these permission bits for the comparison.
  EXPECT_EQ(fs::status(SoftwareControllerFolder() + "PSW.TXT").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The plans' image travels while the exports and pages are made: it goes before FS_other, and the
// link's notices from its thread reach the progress window posted, as a send would wait for the
// window thread that makes the pages.
TEST_F(SaveConfigHardware, ThePlansImageGoesFirstAndItsNoticesArePosted) {
  // A picture gives the plans' image something to carry.
  PutFile(Dir + "/HALL.jpg", "a picture");
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> sentFromElsewhere{0};
  // A sent message runs this callback on the sender's thread, hence the atomic counter. Posted
  // ones wait in the target until TakePosted collects them.
  TDirectMessageTarget progress([&](const TMessage&) {
    if (std::this_thread::get_id() != caller) ++sentFromElsewhere;
    return intptr_t{0};
  });
  In.LinkProgress = &progress;
  ConnectAndStart();
  Controller.ClearDatagramLog();
  const TSaveConfigResult r = Run();
  ASSERT_TRUE(r.Ok) << Joined(r.Messages);
  EXPECT_TRUE(r.FileStoreWritten);
  // Set by the run through the pointer in In. The second run below finds it still true and skips
  // the plans' image.
  EXPECT_TRUE(PlansUploaded);
  EXPECT_EQ(sentFromElsewhere.load(), 0);
  std::size_t posted = 0;
  for (const TMessage& m : progress.TakePosted())
    if (m.Msg == WM_TIMECHANGE) ++posted;
  EXPECT_GT(posted, 0u);
  EXPECT_EQ(Thread->Link.NotifyWnd, nullptr);

  std::ptrdiff_t firstPlans = -1, firstOther = -1;
  const auto log = Controller.DatagramLog();
  for (std::size_t i = 0; i < log.size(); ++i)
    for (const auto& f : log[i].Frames) {
      if (f.Service != 34) continue;
      // The plans' image starts at kFileStorePlansAddress and FS_other lies below it, so the
      // address alone tells which image a frame belongs to.
      std::ptrdiff_t& first = f.Address >= kFileStorePlansAddress ? firstPlans : firstOther;
      if (first < 0) first = static_cast<std::ptrdiff_t>(i);
    }
  ASSERT_GE(firstPlans, 0);
  ASSERT_GE(firstOther, 0);
  EXPECT_LT(firstPlans, firstOther);
  // Both images are in the controller as they were built.
  for (const auto& image : {std::pair{"FS_other.kpx", kFileStoreAddress}, std::pair{"FS_plans.kpx", kFileStorePlansAddress}}) {
    const std::string built = GetFile(Folders.Backup() + image.first);
    ASSERT_FALSE(built.empty()) << image.first;
    // Flash begins at kFileStoreAddress: FS_other has offset 0, and the plans' image has the
    // distance between the two addresses.
    const uint32_t offset = image.second - kFileStoreAddress;
    std::string stored;
    Controller.WithMemory([&](TVcMemory& m) {
      const auto from = m.Flash.begin() + offset;
      // Exactly as many bytes as the built image has are copied, so what follows it in the flash
      // does not matter.
      stored.assign(from, from + static_cast<std::ptrdiff_t>(built.size()));
    });
    EXPECT_EQ(stored, built) << image.first;
  }
  // Once in, the next run leaves the plans' image alone.
  Controller.ClearDatagramLog();
  ASSERT_TRUE(Run().Ok);
  for (const auto& d : Controller.DatagramLog())
    for (const auto& f : d.Frames) EXPECT_FALSE(f.Service == 34 && f.Address >= kFileStorePlansAddress);
}

// The question comes before the first command, so after a no there is neither a HALT nor an
// export, Started is not called and the controller keeps running.
TEST_F(SaveConfigHardware, ADeclinedQuestionSendsNothing) {
  Answer = false;
  int started = 0;
  Hooks.Started = [&] { ++started; };
  ConnectAndStart();
  Controller.ClearDatagramLog();
  const TSaveConfigResult r = Run();
  EXPECT_EQ(r.Outcome, TSaveConfigOutcome::Declined);
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(Controller.CommandWords().empty());
  EXPECT_EQ(FileStoreWrites(), 0u);
  EXPECT_FALSE(FileExists(Work() + "oxr.exp"));
  EXPECT_TRUE(Running());
}

TEST_F(SaveConfigHardware, AnExportPathOutsideTheHomeFolderStopsTheRunBeforeTheControllerIsTouched) {
  // Sets HOME for this test and puts it back in the destructor, even if an ASSERT leaves early.
  // Had tells an unset HOME from an empty one. The old value is copied before setenv, which may
  // invalidate the pointer from getenv.
  struct THome {
    std::string Saved;
    bool Had;
    explicit THome(const std::string& home) : Had(std::getenv("HOME") != nullptr) {
      if (Had) Saved = std::getenv("HOME");
      setenv("HOME", home.c_str(), 1);
    }
    ~THome() { Had ? setenv("HOME", Saved.c_str(), 1) : unsetenv("HOME"); }
  } home(Folders.Root + "/home");
  fs::create_directories(Folders.Root + "/home");
  const std::string outside = Folders.Root + "/elsewhere/house.pub";
  Project->WriteString("SETUP", "VisualExportPath", outside);
  int started = 0;
  Hooks.Started = [&] { ++started; };
  ConnectAndStart();
  Controller.ClearDatagramLog();
  const TSaveConfigResult r = Run();
  // The path is examined before the question, so the user is not asked about a run that cannot go
  // ahead.
  EXPECT_EQ(r.Outcome, TSaveConfigOutcome::Refused);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(Questions, 0);
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(Controller.CommandWords().empty());
  EXPECT_EQ(FileStoreWrites(), 0u);
  EXPECT_FALSE(FileExists(Work() + "oxr.exp"));
  EXPECT_TRUE(Running());
  // The setting names house.pub but the message names house.exp: both export files are placed
  // beside each other under one base name.
  EXPECT_NE(Joined(r.Messages).find(Folders.Root + "/elsewhere/house.exp: the export path lies outside the home folder"),
            std::string::npos)
      << Joined(r.Messages);
}

TEST_F(SaveConfig, WithoutAConnectionNothingHappens) {
  // Calls the function directly and not through Run, so the input has no thread.
  const TSaveConfigResult r = SaveConfigToController(In, Hooks);
  EXPECT_EQ(r.Outcome, TSaveConfigOutcome::NotConnected);
  EXPECT_EQ(Questions, 0);
  EXPECT_TRUE(Keys.empty());
}

TEST_F(SaveConfig, AnEndingThreadSendsNothingAndSaysWhy) {
  int finished = 0;
  Hooks.Finished = [&] { ++finished; };
  ConnectAndStart();
  // The thread object still exists, so this is not the NotConnected case: the run reports Busy and
  // gives the reason.
  Thread->Terminate();
  const TSaveConfigResult r = Run();
  EXPECT_EQ(r.Outcome, TSaveConfigOutcome::Busy);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Messages, std::vector<std::string>{"The controller is not connected: the communication thread is ending"});
  EXPECT_TRUE(Controller.CommandWords().empty());
  // Finished is called once even though nothing was sent.
  EXPECT_EQ(finished, 1);
}

TEST_F(SaveConfig, NoVisualizationExportLeavesChecksumsAndMakesThePages) {
  Project->WriteInteger("SETUP", "ExportForVisualization", 0);
  Project->WriteInteger("SETUP", "UseCRCForExportFiles", 1);
  ConnectAndStart();
  const TSaveConfigResult r = Run();
  ASSERT_TRUE(r.Ok) << Joined(r.Messages);
  // An export that is switched off does not make the run fail: Ok is true while Exported is false.
  EXPECT_FALSE(r.Exported);
  EXPECT_FALSE(FileExists(Work() + "oxr.exp"));
  EXPECT_FALSE(FileExists(Work() + "oxr.pub"));
  EXPECT_TRUE(Warnings.empty());
  TMemIniFile saved(Dir + "/project.oxrm");
  // Asks for the key itself, as reading it with a default of 0 could not tell a missing checksum
  // from a stored zero.
  EXPECT_FALSE(saved.ValueExists("SETUP", "CRC_EXP"));
  EXPECT_TRUE(r.WebMade);
  EXPECT_TRUE(FileExists(Folders.Backup() + "FS_other.kpx"));
}

TEST_F(SaveConfig, AFailedBuildWritesNothingElseAndRuns) {
  // A newer base program whose table file is missing: the build fails before its upload.
  ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '6'));
  // Only this file is removed, so the newer version is still found and the build fails on the
  // table.
  fs::remove(GeneratorFirmwareDir() + "/" + kTableFileName);
  ConnectAndStart();
  Controller.ClearDatagramLog();
  const std::string before = GetFile(Dir + "/project.oxrm");
  const TSaveConfigResult r = Run();
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Generated);
  EXPECT_FALSE(r.Messages.empty());
  EXPECT_FALSE(FileExists(Work() + "oxr.exp"));
  EXPECT_FALSE(fs::exists(Web()));
  EXPECT_FALSE(fs::exists(Root()));
  EXPECT_EQ(FileStoreWrites(), 0u);
  // The whole text is compared, so neither checksums nor any other setting may have been stored.
  EXPECT_EQ(GetFile(Dir + "/project.oxrm"), before);
  // Exactly one HALT and one RUN: the controller is set running again although it got no new
  // program.
  EXPECT_EQ(Controller.CommandWords(), (std::vector<uint16_t>{kHaltCommandWord, kRunCommandWord}));
  EXPECT_TRUE(Running());
  EXPECT_FALSE(Thread->LinkHeld());
}

TEST_F(SaveConfig, AnExceptionInTheWebStepStillRunsAndReleases) {
  int finished = 0;
  Hooks.Finished = [&] { ++finished; };
  // The return type is spelled out because a lambda that only throws would deduce void, which does
  // not convert to a hook returning bool.
  Hooks.BeforeWeb = [](std::string&) -> bool { throw std::runtime_error("the plan could not be stored"); };
  ConnectAndStart();
  const TSaveConfigResult r = Run();
  EXPECT_FALSE(r.Ok);
  // What was done before the exception stays recorded, so the summary can still name the program
  // as written.
  EXPECT_TRUE(r.Generated);
  EXPECT_NE(Joined(r.Messages).find("the plan could not be stored"), std::string::npos);
  EXPECT_EQ(Controller.CommandWords().back(), kRunCommandWord);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Thread->LinkHeld());
  EXPECT_FALSE(FileExists(Folders.Backup() + "FS_other.kpx"));
  // The thread must be able to poll again, which shows that the link was really released.
  EXPECT_TRUE(PumpPolls(1));
}

TEST_F(SaveConfig, ALostLinkEndsTheRunWithNothingWrittenBack) {
  // Stopping the server from this hook breaks the link at a fixed place, after the run has begun
  // and before the build, without relying on timing.
  Hooks.BeforeGeneration = [this](std::string&) {
    Server.Stop();
    return true;
  };
  ConnectAndStart();
  const std::string before = GetFile(Dir + "/project.oxrm");
  const TSaveConfigResult r = Run();
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Generated);
  // One summary: the failed build, then what the generator found.
  ASSERT_FALSE(r.Messages.empty());
  // The front message must be the general one; the generator's own findings follow it.
  EXPECT_EQ(r.Messages.front(), "The controller program was not built; nothing else was written:");
  EXPECT_EQ(GetFile(Dir + "/project.oxrm"), before);
  EXPECT_FALSE(FileExists(Work() + "oxr.exp"));
  EXPECT_FALSE(Thread->LinkHeld());
  EXPECT_EQ(Thread->Link.NotifyWnd, nullptr);
}

// The IO editor's choices: the store texts after the build, and the web pages and images left out
// under /NOBACKUP with /DEBUG.
TEST_F(SaveConfig, TheEditorsBuildCanLeaveOutPagesAndImages) {
  In.EditorProgressTexts = true;
  // Leaves out both the making of the pages and the upload of the images, while the build and the
  // exports still take place.
  In.WebAndFileStore = false;
  In.CopyForSoftwareController = false;
  std::vector<std::string> order;
  Hooks.BeforeGeneration = [&](std::string&) {
    order.push_back("save");
    return true;
  };
  Hooks.AfterGeneration = [&] { order.push_back("alarm pages"); };
  ConnectAndStart();
  Controller.ClearDatagramLog();
  const TSaveConfigResult r = Run();
  ASSERT_TRUE(r.Ok) << Joined(r.Messages);
  EXPECT_EQ(order, (std::vector<std::string>{"save", "alarm pages"}));
  // The text for the pages is missing because none are made. The text for saving the project still
  // appears, though no file store frame is sent.
  EXPECT_EQ(Keys, (std::vector<std::string>{kTextProgramming, kTextSaveProjectToPLC}));
  EXPECT_TRUE(r.Exported);
  EXPECT_FALSE(fs::exists(Web()));
  EXPECT_FALSE(fs::exists(Root()));
  EXPECT_EQ(FileStoreWrites(), 0u);
  EXPECT_EQ(Controller.CommandWords().front(), kHaltCommandWord);
  EXPECT_EQ(Controller.CommandWords().back(), kRunCommandWord);
}

TEST_F(SaveConfig, CancelStopsBetweenSteps) {
  int asked = 0;
  // Says no to the first question and yes from the second on. With Generated true and Exported
  // false at the end, the stop falls between the build and the exports.
  Hooks.Cancelled = [&] { return ++asked >= 2; };
  ConnectAndStart();
  const TSaveConfigResult r = Run();
  EXPECT_TRUE(r.Cancelled);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Generated);
  EXPECT_FALSE(r.Exported);
  // A cancelled run also ends with RUN, so the controller is not left halted.
  EXPECT_EQ(Controller.CommandWords().back(), kRunCommandWord);
  EXPECT_FALSE(Thread->LinkHeld());
}

}  // namespace

namespace {
TEST_F(SaveConfig, ExportSelectedZeroExportsEveryPoint) {
  ConnectAndStart();
  // Reads the file anew at each call, so it counts the export of the latest run.
  auto lines = [&] {
    const std::string text = GetFile(Work() + "oxr.pub");
    return std::count(text.begin(), text.end(), '\n');
  };
  ASSERT_TRUE(Run().Ok);
  // Made with the project's own setting. Only the comparison with the second count matters, so no
  // fixed number of points is tied to the test data.
  const auto selected = lines();
  Project->WriteInteger("SETUP", "ExportSelected", 0);
  ASSERT_TRUE(Run().Ok);
  EXPECT_GT(lines(), selected);
}
}  // namespace
