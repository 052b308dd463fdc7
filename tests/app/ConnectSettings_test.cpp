/*
 * Pins down how connection settings come out of INI text, go back into it and fall back to
 * defaults. Read cases feed literal text through Ini() to ReadConnectSettings and compare the
 * returned struct, while the port functions are called directly with strings. Write cases pass a
 * changed struct to WriteConnectSettings and then read the INI object, or the file after
 * UpdateFile, back again. The language takes two steps: RegistryLanguage yields a number, which is
 * handed to ReadConnectSettings as the fallback for a file that names none.
 */
#include "app/ConnectSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Crypt_function.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "FileTestUtil.h"
#include "TestEnvironment.h"

namespace {
TMemIniFile Ini(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}
}  // namespace

// A missing config key reads as alAdmin, while an unknown number such as 7 reads as alUser, the
// same as 0. VirtuPLC=1 alone leaves the type at OffLine; only together with LastConnection=1 does
// it give SoftwareController instead of Controller.
TEST(ConnectSettings, LevelAndConnectionTypeFromTheFile) {
  const struct {
    const char* Text;
    TAccessLevel Level;
    TConnectionType Type;
  } cases[] = {
      {"", alAdmin, TConnectionType::OffLine},
      {"[connect]\nconfig=0\n", alUser, TConnectionType::OffLine},
      {"[connect]\nconfig=1\n[MainSetup]\nLastConnection=1\n", alConfigurator, TConnectionType::Controller},
      {"[connect]\nconfig=7\n", alUser, TConnectionType::OffLine},
      {"[connect]\nVirtuPLC=1\n", alAdmin, TConnectionType::OffLine},
      {"[connect]\nVirtuPLC=1\n[MainSetup]\nLastConnection=0\n", alAdmin, TConnectionType::OffLine},
      {"[connect]\nVirtuPLC=1\n[MainSetup]\nLastConnection=1\n", alAdmin, TConnectionType::SoftwareController},
  };
  for (const auto& c : cases) {
    const TConnectSettings s = ReadConnectSettings(Ini(c.Text), 1033);
    EXPECT_EQ(s.Level, c.Level) << c.Text;
    EXPECT_EQ(s.Type, c.Type) << c.Text;
  }
}

TEST(ConnectSettings, DefaultsOfAnEmptyFile) {
  const TConnectSettings s = ReadConnectSettings(Ini(""), 1029);
  EXPECT_EQ(s.Address, "192.168.33.100");
  EXPECT_EQ(s.PortText, "61682");
  EXPECT_FALSE(s.UsePort);
  EXPECT_FALSE(s.SavePassword);
  EXPECT_EQ(s.Password, "");
  EXPECT_EQ(s.Lcid, 1029);
  EXPECT_TRUE(s.History.empty());
}

// The text counts only while the flag is set and the whole of it is a number that fits a port:
// "12a" is not cut to 12 and "70000" is not wrapped to 4464, both fall back to 61682.
TEST(ConnectSettings, PortOnlyWhileUsedAndNumeric) {
  EXPECT_EQ(ControllerPort(true, "abc"), 61682);
  EXPECT_EQ(ControllerPort(true, "70000"), 61682);
  EXPECT_EQ(ControllerPort(true, "12a"), 61682);
  EXPECT_EQ(ControllerPort(false, "5000"), 61682);
  EXPECT_EQ(ControllerPort(true, "5000"), 5000);
}

// A null pointer is valid input here. The fallback is 61666, not the 61682 of ControllerPort, so
// 61682 in the last case is an ordinary parsed value.
TEST(ConnectSettings, SoftwareControllerPortFromTheStartScript) {
  EXPECT_EQ(SoftwareControllerPort(nullptr), 61666);
  EXPECT_EQ(SoftwareControllerPort(""), 61666);
  EXPECT_EQ(SoftwareControllerPort("0"), 61666);
  EXPECT_EQ(SoftwareControllerPort("70000"), 61666);
  EXPECT_EQ(SoftwareControllerPort("4500x"), 61666);
  EXPECT_EQ(SoftwareControllerPort("45001"), 45001);
  EXPECT_EQ(SoftwareControllerPort("61682"), 61682);
}

TEST(ConnectSettings, AKnownAddressIsNotAddedAgainANewOneComesFirstNextTime) {
  TConnectSettings s = ReadConnectSettings(Ini("[IPHistory]\nIP0=10.0.0.1\nIP1=10.0.0.2\n"), 1033);
  ASSERT_EQ(s.History, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  TMemIniFile ini;
  // The address is already in History, so it gets no key of its own; ini started empty, and IP0
  // and IP1 are written from History.
  s.Address = "10.0.0.2";
  WriteConnectSettings(ini, s);
  EXPECT_EQ(ini.ReadSection("IPHistory"), (std::vector<std::string>{"IP0", "IP1"}));
  // A new address goes under the key IPA and leaves the numbered ones alone; the next read puts it
  // in front of them.
  s.Address = "10.0.0.9";
  WriteConnectSettings(ini, s);
  EXPECT_EQ(ini.ReadString("IPHistory", "IPA", ""), "10.0.0.9");
  EXPECT_EQ(ReadConnectSettings(ini, 1033).History, (std::vector<std::string>{"10.0.0.9", "10.0.0.1", "10.0.0.2"}));
}

TEST(ConnectSettings, ThePasswordIsStoredScrambledOnlyWhileSavedAndTheFileIsOwnerOnly) {
  const std::string path = MakeTestDir("connect_settings") + "/OXR.ini";
  TMemIniFile ini(path);
  TConnectSettings s;
  s.Password = "tajne heslo";
  s.SavePassword = true;
  WriteConnectSettings(ini, s);
  ASSERT_TRUE(ini.UpdateFile());
  const std::string text = GetFile(path);
  EXPECT_EQ(text.find("tajne"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode; 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadConnectSettings(TMemIniFile(path), 1033).Password, "tajne heslo");

  s.SavePassword = false;  // unticked: the stored one goes
  WriteConnectSettings(ini, s);
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_FALSE(TMemIniFile(path).ValueExists("connect", "password"));
  // The default 9 tells a stored 0 from a missing key.
  EXPECT_EQ(TMemIniFile(path).ReadInteger("connect", "savepassword", 9), 0);
}

TEST(ConnectSettings, AnUndecodablePasswordReadsAsEmpty) {
  for (const char* stored : {"xyz", "ABC", "zz11"})
    EXPECT_EQ(ReadConnectSettings(Ini(std::string("[connect]\npassword=") + stored + "\n"), 1033).Password, "") << stored;
}

TEST(ConnectSettings, TheRegistrysLanguageStandsWhereTheFileNamesNone) {
  const struct {
    const char* Registry;  // nullptr: no registry file
    int Lcid;
  } cases[] = {
      {nullptr, 1033},
      {"[Software\\OXR\\frmMain]\nLeft=5\n", 1033},
      {"[Software\\OXR]\nother=1\n", 1033},
      {"[Software\\OXR]\nlang=abc\n", 1033},
      {"[Software\\OXR]\nlang=1029\n", 1029},
  };
  for (const auto& c : cases) {
    const std::string file = MakeTestDir("registry") + "/registry.ini";
    if (c.Registry) PutFile(file, c.Registry);
    EXPECT_EQ(RegistryLanguage(TRegistry(file)), c.Lcid) << (c.Registry ? c.Registry : "no file");
  }
  // Without the registry's value the main window's language stands, on a first start too.
  EXPECT_EQ(RegistryLanguage(TRegistry(MakeTestDir("registry") + "/none.ini"), 1029), 1029);
  EXPECT_EQ(RegistryLanguage(TRegistry(MakeTestDir("registry") + "/none.ini"), 1033), 1033);
  const std::string file = MakeTestDir("registry") + "/registry.ini";
  PutFile(file, "[Software\\OXR]\nlang=1029\n");
  const int lcid = RegistryLanguage(TRegistry(file));
  EXPECT_EQ(ReadConnectSettings(Ini(""), lcid).Lcid, 1029);
  EXPECT_EQ(ReadConnectSettings(Ini("[connect]\nlang=1033\n"), lcid).Lcid, 1033) << "the file's own choice wins";
}
