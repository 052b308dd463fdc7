/*
 * Checks platform services that touch the world outside the program: a registry kept in an ini
 * file, a single-instance lock, the opening of links through a handler, and a checksum. The
 * registry and lock tests work on real files in test folders and read the results back through
 * FileIO or TMemIniFile. Several tests change environment variables, which belong to the whole
 * process, so the order of setting a variable and asking for a path matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "TestEnvironment.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/Synacode.h"

// With no bytes the start value 0xFFFF comes back unchanged, and 0x6F91 is the usual check value
// of this CRC over "123456789".
TEST(Synacode, Crc16IsMcrf4xx) {
  struct Row {
    const char* text;
    uint16_t crc;
  } rows[] = {
      {"", 0xFFFF},  // an empty GUID text
      {"123456789", 0x6F91},
      {"A", 0x5C0A},
      {"{A1B2C3D4-1111-2222-3333-444455556666}", 0x7F6D},
  };
  for (const auto& r : rows) EXPECT_EQ(Synacode::Crc16(r.text), r.crc) << r.text;
}

TEST(Registry, SectionPerKeyPathWrittenBack) {
  std::string dir = MakeTestDir("registry");
  std::string file = dir + "/OXR/registry.ini";
  {
    // The inner scope ends this object before the next one is made, so the values read below can
    // come only from the file.
    TRegistry reg(file);
    EXPECT_FALSE(reg.KeyExists("Software\\OXR\\frmMain"));
    reg.WriteInteger("Software\\OXR\\frmMain", "left", -12);
    reg.WriteInteger("Software\\OXR\\frmMain\\lvSeznam", "C0", 120);
    ASSERT_TRUE(reg.UpdateFile());
  }
  TRegistry reg(file);
  EXPECT_EQ(reg.ReadInteger("SOFTWARE\\oxr\\FRMMAIN", "LEFT"), -12);
  EXPECT_EQ(reg.ReadInteger("Software\\OXR\\frmMain\\lvSeznam", "c0"), 120);
  // The result is an optional, so an absent value is not confused with a stored 0.
  EXPECT_FALSE(reg.ReadInteger("Software\\OXR\\frmMain", "top").has_value());
  TMemIniFile raw(file);
  // The whole key path, backslashes included, is one section name; a subkey is not nested under
  // its parent.
  EXPECT_EQ(raw.ReadSections(), (std::vector<std::string>{"Software\\OXR\\frmMain", "Software\\OXR\\frmMain\\lvSeznam"}));
}

TEST(Registry, FileUnderConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the text getenv returned.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
  EXPECT_EQ(RegistryFileName(), "/x/config/OXR/registry.ini");
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SingleInstance, SecondHolderIsRefusedUntilReleased) {
  ::setenv("XDG_RUNTIME_DIR", MakeTestDir("runtime").c_str(), 1);
  // Both locks live in one process, so the lock must belong to the object that took it; one owned
  // by the process would let the second succeed.
  TSingleInstanceLock first, second;
  ASSERT_TRUE(first.Acquire("SW_OXR_Mutex"));
  EXPECT_FALSE(second.Acquire("SW_OXR_Mutex"));
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.HeldElsewhere());
  first.Release();
  EXPECT_TRUE(second.Acquire("SW_OXR_Mutex"));
}

TEST(SingleInstance, WithoutARuntimeFolderTheLockIsInAFolderOfTheUsersOwn) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string dir = "/tmp/oxr-" + std::to_string(::getuid());
  EXPECT_EQ(TSingleInstanceLock::LockFileName("SW_OXR_Mutex"), dir + "/SW_OXR_Mutex.lock");
  EXPECT_EQ(TSingleInstanceLock::RaiseFileName("SW_OXR_Mutex"), dir + "/SW_OXR_Mutex.raise");
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a folder fails the check below. No lock is
  // taken in this test, yet the folder must exist once the names were asked for.
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(SingleInstance, ARefusedCopyWritesTheRaiseFileBesideTheLock) {
  ::setenv("XDG_RUNTIME_DIR", MakeTestDir("runtime-raise").c_str(), 1);
  TSingleInstanceLock first;
  ASSERT_TRUE(first.Acquire("SW_OXR_Mutex"));
  ASSERT_TRUE(TSingleInstanceLock::AskHolderToComeForward("SW_OXR_Mutex"));
  std::string text;
  ASSERT_EQ(ReadWholeFile(TSingleInstanceLock::RaiseFileName("SW_OXR_Mutex"), text), TReadResult::Ok);
  // The file holds the process id of the one asking, which here is also the holder.
  EXPECT_EQ(text, std::to_string(::getpid()) + "\n");
}

TEST(Shell, OpenGoesToTheHandler) {
  std::vector<std::string> opened;
  SetShellOpenHandler([&](const std::string& t) {
    opened.push_back(t);
    return true;
  });
  EXPECT_TRUE(ShellOpen("https://example.invalid/a b"));
  EXPECT_FALSE(ShellOpen(""));
  // The handler refers to the local vector, so it is removed before that goes away. The empty
  // target must not have reached it.
  SetShellOpenHandler({});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/a b"}));
}
