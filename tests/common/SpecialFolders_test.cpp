/*
 * Checks which folder GetSpecialDir picks for a folder number and what it logs when the number is
 * unknown. OXR_ variables win, then absolute XDG settings and the user-dirs.dirs file, then
 * defaults below HOME. GetSpecialDir just answers, whereas GetSpecialFolderPath also creates the
 * folder. Environment, debug sink, log file and GlobalIni are shared by the whole process, so a
 * test that changes one of them has to put it back.
 */
#include "common/SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "platform/Log.h"

namespace {
// Sets or clears environment variables for one test and restores them afterwards.
class TEnvGuard {
 public:
  // A null value removes the variable. The old state is saved first, because afterwards it could
  // no longer be read.
  void Set(const char* name, const char* value) {
    Save(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TEnvGuard() {
    // Restoring runs from newest to oldest, so a variable set several times ends with its first
    // saved state. XDG_DATA_HOME, cleared and then set twice in one test, goes back to the home
    // data path, then to unset, then to what it was before the test.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  void Save(const char* name) {
    // The text is copied because a later setenv may invalidate the pointer from getenv. A nullopt
    // keeps "not set" apart from "set to an empty string".
    const char* v = std::getenv(name);
    FSaved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};
}  // namespace

TEST(GetSpecialDir, OxrVariablesComeFirst) {
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_APPDATA), TestRoot() + "/appdata");
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_DOCUMENTS), TestRoot() + "/documents");
  EXPECT_EQ(GetSpecialDir(CSIDL_PERSONAL), TestRoot() + "/mydocuments");
  TEnvGuard env;
  env.Set("OXR_COMMON_APPDATA", (TestRoot() + "/appdata//").c_str());
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_APPDATA), TestRoot() + "/appdata");  // no trailing separator
  EXPECT_EQ(GetSpecialDir(0x1A), "");  // a folder number we do not know
}

TEST(GetSpecialDir, XdgFoldersOtherwise) {
  std::string home = MakeTestDir("home");
  TEnvGuard env;
  // Everything that ranks above the HOME defaults must be cleared, or the settings of the machine
  // running the test would decide the result.
  for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS", "XDG_DATA_HOME",
                        "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
    env.Set(v, nullptr);
  env.Set("HOME", home.c_str());
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_APPDATA), home + "/.local/share");
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_DOCUMENTS), home + "/Documents");
  EXPECT_EQ(GetSpecialDir(CSIDL_PERSONAL), home + "/Documents");

  env.Set("XDG_DATA_HOME", (home + "/data").c_str());
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_APPDATA), home + "/data");
  env.Set("XDG_DATA_HOME", "relative/data");  // XDG ignores relative paths
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_APPDATA), home + "/.local/share");

  // Both document folders follow this file, with $HOME expanded to the value set above.
  PutFile(home + "/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_DOCUMENTS), home + "/Dokumenty");
  EXPECT_EQ(GetSpecialDir(CSIDL_PERSONAL), home + "/Dokumenty");
}

TEST(GetSpecialFolderPath, CreatesTheFolder) {
  std::string base = MakeTestDir("sfp") + "/common/appdata";
  TEnvGuard env;
  env.Set("OXR_COMMON_APPDATA", base.c_str());
  EXPECT_FALSE(std::filesystem::exists(base));
  EXPECT_EQ(GetSpecialDir(CSIDL_COMMON_APPDATA), base);
  EXPECT_FALSE(std::filesystem::exists(base));  // only asked for, not created
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), base);
  EXPECT_TRUE(std::filesystem::is_directory(base));
  EXPECT_EQ(GetSpecialFolderPath(0x1A), "");
}

TEST(GetSpecialDir, UnknownFolderIsLoggedOnlyWhileTheLogIsOpen) {
  std::string log = MakeTestDir("sdlog") + "/messages.log";
  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so it must be removed before this test returns.
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(GetSpecialDir(0x1A), "");
  // With the log closed, the unknown number leaves just the start line and no error.
  EXPECT_EQ(lines, std::vector<std::string>{"{OXR} GetSpecialDir::start"});
  lines.clear();
  ASSERT_TRUE(LogFile().Open(log));
  EXPECT_EQ(GetSpecialDir(0x1A), "");
  LogFile().Close();
  SetDebugSink({});
  // The number is logged in decimal: 0x1A appears as 26.
  EXPECT_EQ(lines, (std::vector<std::string>{"{OXR} GetSpecialDir::start",
                                             "{OXR} [ERR] GetSpecialDir GetSpecialDir::SHGetSpecialFolderLocation 26",
                                             "{OXR} GetSpecialFolderPath SHGetSpecialFolderPath"}));
  std::string text = GetFile(log);
  EXPECT_NE(text.find("GetSpecialDir::SHGetSpecialFolderLocation 26\n"), std::string::npos) << text;
  EXPECT_NE(text.find("GetSpecialFolderPath"), std::string::npos) << text;
  // The search starts after the first line break, so the error must stand in the first line of the
  // file and must not come again.
  EXPECT_EQ(text.find("GetSpecialDir::SHGetSpecialFolderLocation", text.find('\n') + 1), std::string::npos) << text;
}

TEST(Globals, SettingsAndLogFilesLiveInTheCommonApplicationData) {
  EXPECT_EQ(GlobalIniPath(), TestRoot() + "/appdata/OXR/OXR.ini");
  EXPECT_EQ(LogFilePath(), TestRoot() + "/appdata/OXR/messages.log");
  PutFile(GlobalIniPath(), "[MainSetup]\r\nLastConnection=1\r\n");
  TMemIniFile& ini = OpenGlobalIni();
  // The returned reference is to the object GlobalIni owns, so it is dead after the reset below,
  // which keeps these settings out of later tests.
  EXPECT_EQ(GlobalIni.get(), &ini);
  EXPECT_EQ(ini.ReadInteger("MainSetup", "LastConnection", 0), 1);
  GlobalIni.reset();
}
