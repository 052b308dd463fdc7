/*
 * Checks the start-up decisions: the command-line switches, the trimming of the log and the debug
 * keys by direct calls, and the single-copy rule by running the built program as a child process.
 * The switches are global variables, so the switch test resets them around each scan. In the
 * single-copy test this process plays the first copy by holding the lock itself. Parent and child
 * must use the same runtime folder, otherwise the child would not meet that lock.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "common/Globals.h"
#include "platform/FileIO.h"
#include "platform/SingleInstance.h"

namespace {
// The switches outlive a single scan, so a case must begin from this state: flags at 0 and the
// refresh at 100, the value the table expects wherever /CTO brings no number.
void ResetSwitches() {
  for (uint8_t* f : {&NoBackup, &NewLangMode, &NoSplashScreen, &DebugMode, &UseHardMap, &TradeFairMode, &HDMode,
                     &NoSysButton, &EnableFlashCU, &PavrelMode, &ShowCommDebug})
    *f = 0;
  RefreshIntervalMs = 100;
}

// Starts the program with its own runtime folder (where the single-instance lock lives).
pid_t StartProgram(const std::string& runtimeDir, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    // Set after the fork, so only the child's environment changes; execv hands it on to the
    // program.
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> argv{const_cast<char*>(OXR_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null pointer after the last argument. The strings belong to the args vector,
    // which lives until the program replaces this process.
    argv.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execv(OXR_PROGRAM, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  return pid;
}

// Its exit status, or -1 when it is still running after the time given (it is then stopped).
int WaitForProgram(pid_t pid, int seconds) {
  // Twenty polls of 50 ms make one second, so 30 seconds are 600 polls. A time of 0 skips the loop
  // and goes straight to the kill.
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    // A program ended by a signal has no exit status and also gives -1.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  // Collects the killed child, which would otherwise stay behind as a zombie.
  waitpid(pid, nullptr, 0);
  return -1;
}
}  // namespace

struct TSwitchCase {
  const char* Name;
  std::vector<std::string> Args;
  int32_t Refresh;
  uint8_t TradeFair;
  uint8_t Debug;
};

// Switches match as whole words in either case, and the later of two opposite ones wins. A word
// after /CTO that is no number leaves the refresh alone and is still read as a switch itself.
TEST(ScanCommandLine, SwitchesAsTheyStandOnTheLine) {
  const TSwitchCase cases[] = {
      {"lower-case cto with a value", {"oxr", "/cto", "250"}, 250, 0, 0},
      {"cto as the last argument", {"oxr", "/CTO"}, 100, 0, 0},
      {"cto before a word", {"oxr", "/CTO", "fast"}, 100, 0, 0},
      {"cto value scanned again as a switch", {"oxr", "/CTO", "/DEBUG"}, 100, 0, 1},
      {"fair then no fair", {"oxr", "/VELETRH", "/NOVELETRH"}, 100, 0, 0},
      {"no fair then fair", {"oxr", "/noveletrh", "/Veletrh"}, 100, 1, 0},
      {"a switch inside another word", {"oxr", "x/DEBUG", "/DEBUGx", " /DEBUG"}, 100, 0, 0},
      {"the program path counts too", {"/DEBUG"}, 100, 0, 1},
  };
  for (const auto& c : cases) {
    ResetSwitches();
    ScanCommandLine(c.Args);
    EXPECT_EQ(RefreshIntervalMs, c.Refresh) << c.Name;
    EXPECT_EQ(TradeFairMode, c.TradeFair) << c.Name;
    EXPECT_EQ(DebugMode, c.Debug) << c.Name;
  }
  ResetSwitches();
  // The switches the table leaves out, all on one line. /SHOWCOMMDEBUG contains DEBUG but must not
  // turn on DebugMode, and the unknown word is passed over.
  ScanCommandLine({"oxr", "/nobackup", "/NEWLANG", "/NoSplashScreen", "/USEHARDMAP", "/h&d", "/NOSYSBUTTON",
                   "/ENABLEFLASHCU", "/PAVREL", "/SHOWCOMMDEBUG", "/unknown"});
  for (uint8_t f : {NoBackup, NewLangMode, NoSplashScreen, UseHardMap, HDMode, NoSysButton, EnableFlashCU, PavrelMode,
                    ShowCommDebug})
    EXPECT_EQ(f, 1);
  EXPECT_EQ(DebugMode, 0);
  ResetSwitches();
}

TEST(Startup, LogFileAboveOneMebibyteIsBegunAnew) {
  const std::string dir = MakeTestDir("logtrim");
  // The limit itself is still allowed: a file of exactly kLogFileLimit bytes stays, and one byte
  // more deletes it.
  for (auto [size, deleted] : {std::pair{kLogFileLimit + 1, true}, std::pair{kLogFileLimit, false}}) {
    const std::string path = dir + "/messages.log";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(size, 'x')));
    EXPECT_EQ(TrimLogFile(path), deleted) << size;
    EXPECT_EQ(FileExists(path), !deleted) << size;
  }
  EXPECT_FALSE(TrimLogFile(dir + "/missing.log"));
}

TEST(Startup, DebugChordIsControlLeftShiftAndAlt) {
  // Either Control and either Alt will do, but Shift must be the left one.
  EXPECT_TRUE(IsDebugChord({0xFFE3, 0xFFE1, 0xFFE9}));
  EXPECT_TRUE(IsDebugChord({0xFFE4, 0xFFE1, 0xFFEA}));
  EXPECT_FALSE(IsDebugChord({0xFFE3, 0xFFE2, 0xFFE9}));  // right Shift
  EXPECT_FALSE(IsDebugChord({0xFFE3, 0xFFE1}));
  EXPECT_FALSE(IsDebugChord({}));
}

TEST(Startup, SecondCopyLeavesWithMinusOneAndAsksTheFirstToComeForward) {
  const std::string runtime = MakeTestDir("runtime");
  chmod(runtime.c_str(), 0700);
  const std::string logPath = LogFilePath();
  // Removes the log of an earlier run, so that the checks below speak only of the programs started
  // here.
  unlink(logPath.c_str());
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    TSingleInstanceLock running;
    ASSERT_TRUE(running.Acquire("SW_OXR_Mutex"));
    // An exit code keeps only its low eight bits, so -1 arrives as 255. A result of -1 here would
    // mean that the program did not leave in time.
    EXPECT_EQ(WaitForProgram(StartProgram(runtime, {"/NOSPLASHSCREEN"}), 30), 255);
    EXPECT_FALSE(FileExists(logPath));
    // It asks the running copy to come forward.
    std::string raise;
    ASSERT_EQ(ReadWholeFile(TSingleInstanceLock::RaiseFileName("SW_OXR_Mutex"), raise), TReadResult::Ok);
    EXPECT_FALSE(raise.empty());
  }
  // Once the first copy has gone, a new one starts, logs its start and shows the connection dialog.
  const pid_t pid = StartProgram(runtime, {"/NOSPLASHSCREEN"});
  std::string log;
  // Up to 600 polls of 50 ms, about 30 seconds, ending as soon as the dialog's line appears. The
  // read result is ignored because the log may not exist yet.
  for (int i = 0; i < 600 && log.find("TfrmConnect::FormShow") == std::string::npos; ++i) {
    usleep(50000);
    ReadWholeFile(logPath, log);
  }
  EXPECT_NE(log.find("START"), std::string::npos) << log;
  EXPECT_NE(log.find("TfrmConnect::FormShow"), std::string::npos) << log;
  EXPECT_EQ(WaitForProgram(pid, 0), -1);  // still running: stopped here
  unsetenv("XDG_RUNTIME_DIR");
}
