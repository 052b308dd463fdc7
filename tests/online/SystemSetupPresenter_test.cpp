/*
 * Checks the parts of the system setup that need no window or controller: formatting of raw
 * blocks, checking of network settings, handling of passwords and the lines of the unit listing.
 * The blocks are built byte by byte at fixed offsets, so each test also pins down the layout that
 * is read. Passwords travel from the project file into the edits, and from there both as digests
 * into the ID entry and as encoded text back into the project. An edit that is disabled or could
 * not be decoded must leave the stored values alone.
 */
#include "online/SystemSetupPresenter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/Crypt_function.h"
#include "platform/IniFile.h"

namespace {

// Stands in for the translated day names; index 0 is Sunday, the order the formatter asks for.
std::string English(int day) {
  static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return names[day];
}

// A block of 200 zero bytes with the given values from byte 6 on: second, minute, hour, weekday,
// day, month and two-digit year.
std::vector<uint8_t> SystemBlock(std::initializer_list<uint8_t> clock6to12) {
  std::vector<uint8_t> s(200, 0);
  std::copy(clock6to12.begin(), clock6to12.end(), s.begin() + 6);
  return s;
}

TEST(SystemSetupLabels, ClockDateStartAndCycles) {
  std::vector<uint8_t> sys = SystemBlock({46, 44, 19, 1, 16, 5, 11});
  // Low byte first this is 0x3039 = 12345, the last cycle in tenths of a millisecond, shown as
  // 1234.5 ms.
  sys[22] = 0x39;
  sys[23] = 0x30;
  std::vector<uint8_t> info(118, 0);
  // The start time is stored the other way round from the clock, from year down to second, so one
  // shared reader for both would mix the fields up.
  const int8_t run[6] = {11, 5, 16, 19, 44, 46};
  std::memcpy(&info[48], run, 6);
  const uint16_t unit = 2;
  // Both counts are multiplied by the unit before they are shown: 7 * 2 = 14 appears as 1 ms. The
  // shortest one is picked so that the product overflows.
  const uint32_t shortest = 0x80000001, longest = 7;
  std::memcpy(&info[76], &unit, 2);
  std::memcpy(&info[64], &shortest, 4);
  std::memcpy(&info[68], &longest, 4);
  const TSystemLabels l = FormatSystemLabels(sys, info, English);
  EXPECT_EQ(l.Time, "19:44:46");
  EXPECT_EQ(l.Date, "16.5.2011  Monday");
  EXPECT_EQ(l.Run, "16.5.2011 19:44:46");
  EXPECT_EQ(l.CommMin, "0 ms");  // 2 x 0x80000001 wraps to 2 in 32 bits
  EXPECT_EQ(l.CommMax, "1 ms");
  EXPECT_EQ(l.CommLast, "1234.5 ms");
}

// The weekday is taken from the block and not worked out from the date, so 16.5.2011 can be shown
// as a Sunday. Both 0 and 7 mean Sunday, and the year is added to 2000. Blocks that are empty give
// a dash in each label instead of being read past their end.
TEST(SystemSetupLabels, WeekdaysYearsAndUnreadBlocks) {
  struct Case {
    uint8_t Weekday, Year;
    const char* Date;
  } cases[] = {{7, 11, "16.5.2011  Sunday"}, {0, 5, "16.5.2005  Sunday"}, {6, 99, "16.5.2099  Saturday"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatSystemLabels(SystemBlock({0, 0, 0, c.Weekday, 16, 5, c.Year}), {}, English).Date, c.Date);
  const TSystemLabels none = FormatSystemLabels({}, {}, English);
  for (const std::string* s : {&none.Time, &none.Date, &none.Run, &none.CommMin, &none.CommMax, &none.CommLast})
    EXPECT_EQ(*s, "-");
}

// With true the text must be usable as a controller address: the first number may not be 0, nor
// the last 0 or 255, while 0 and 255 in the middle pass. With false four numbers up to 255 are
// enough. Leading zeros are accepted; letters, a missing number, a trailing dot and a trailing
// space are not.
TEST(SystemSetupAddresses, TheControllerAddressNeedsRealEndpoints) {
  struct Case {
    const char* Text;
    bool AsAddress, AsMask;
  } cases[] = {{"192.168.001.010", true, true}, {"0.1.2.3", false, true},   {"10.0.0.255", false, true},
               {"0.0.0.0", false, true},        {"10.0.0", false, false},   {"1a.0.0.1", false, false},
               {"10.0.0.1.", false, false},     {"10..0.1", false, false},  {"256.0.0.1", false, false},
               {"10.0.0.1 ", false, false},     {"", false, false},         {"254.255.0.254", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidIPText(c.Text, true), c.AsAddress) << c.Text;
    EXPECT_EQ(IsValidIPText(c.Text, false), c.AsMask) << c.Text;
  }
}

TEST(SystemSetupAddresses, TheNetworkSettingsNameTheFieldThatWouldCutTheControllerOff) {
  struct Case {
    const char *IP, *Mask, *Gateway;
    TNetworkField Field;
  } cases[] = {
      {"192.168.001.010", "255.255.255.000", "192.168.001.001", TNetworkField::None},
      {"10.0.0.20", "255.0.0.0", "0.0.0.0", TNetworkField::None},
      {"172.16.5.9", "255.255.255.252", "0.0.0.0", TNetworkField::None},
      {"10.0.0.20", "0.0.0.0", "0.0.0.0", TNetworkField::Mask},
      {"10.0.0.20", "255.0.255.0", "0.0.0.0", TNetworkField::Mask},
      {"10.0.0.20", "1.2.3.4", "0.0.0.0", TNetworkField::Mask},
      {"10.0.0.20", "255.255.255.255", "0.0.0.0", TNetworkField::Mask},
      {"10.0.0.20", "255.255.255.254", "0.0.0.0", TNetworkField::Mask},
      {"10.0.0.20", "255.255.0", "0.0.0.0", TNetworkField::Mask},
      {"127.0.0.1", "255.0.0.0", "0.0.0.0", TNetworkField::Address},
      {"224.0.0.5", "255.255.255.0", "0.0.0.0", TNetworkField::Address},
      {"239.1.1.1", "255.255.255.0", "0.0.0.0", TNetworkField::Address},
      {"240.1.1.1", "255.255.255.0", "0.0.0.0", TNetworkField::Address},
      {"192.168.1.0", "255.255.255.0", "0.0.0.0", TNetworkField::Address},
      {"192.168.1.255", "255.255.255.0", "0.0.0.0", TNetworkField::Address},
      {"192.168.0.1", "255.255.254.0", "0.0.0.0", TNetworkField::None},
      {"192.168.1.128", "255.255.255.128", "0.0.0.0", TNetworkField::Address},
      {"0.1.2.3", "255.0.0.0", "0.0.0.0", TNetworkField::Address},
      {"10.0.0.20", "255.0.0.0", "127.0.0.1", TNetworkField::Gateway},
      {"10.0.0.20", "255.0.0.0", "230.0.0.1", TNetworkField::Gateway},
      {"10.0.0.20", "255.0.0.0", "10.0.0.", TNetworkField::Gateway},
  };
  for (const Case& c : cases) {
    const TNetworkCheck check = CheckNetworkSettings(c.IP, c.Mask, c.Gateway);
    EXPECT_EQ(check.Field, c.Field) << c.IP << " " << c.Mask << " " << c.Gateway;
    // The message key and the result must agree: a key is present exactly when a field was
    // refused.
    EXPECT_EQ(std::string(check.Key).empty(), check.Ok()) << c.IP << " " << c.Mask;
  }
  EXPECT_NE(std::string(CheckNetworkSettings("10.0.0.20", "1.2.3.4", "0.0.0.0").Default).find("Subnet mask"),
            std::string::npos);
}

class SystemSetupPasswords : public ::testing::Test {
 protected:
  TMemIniFile Project;
  // Turns 40 hex digits into the 20 bytes of a digest, two digits at a time.
  static std::array<uint8_t, 20> Hex(const char* hex) {
    std::array<uint8_t, 20> b{};
    for (size_t i = 0; i < 20; ++i) b[i] = static_cast<uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return b;
  }
};

// The edits are ordered administrator, configurator, user. Each password is hashed with SHA-1 for
// the controller but stored encoded in the project, because the setup has to show it again and a
// digest cannot be turned back.
TEST_F(SystemSetupPasswords, DigestsAndProjectKeysOfEachLevel) {
  TPasswordEdits edits = LoadPasswordEdits(&Project, alAdmin);
  edits[0].Text = "abc";
  edits[1].Text = "pw29";
  edits[2].Text = "";
  TIDInfo entry;
  // A filler other than zero lets the test see that writing stopped after the three digests of 20
  // bytes, at byte 60.
  entry.Bytes.fill(0x11);
  ApplyPasswordDigests(entry, edits);
  EXPECT_EQ(entry.Digest(TIDInfoDigest::Administrator), Hex("a9993e364706816aba3e25717850c26c9cd0d89d"));
  // A digest with a zero byte (byte 12 here) keeps all 20 bytes.
  EXPECT_EQ(entry.Digest(TIDInfoDigest::Configurator), Hex("fa5645228aa1bb50a84c4dda00147c4e1a456f3a"));
  EXPECT_EQ(entry.Digest(TIDInfoDigest::User), (std::array<uint8_t, 20>{}));
  EXPECT_EQ(entry.Bytes[60], 0x11);  // the project ID is not touched
  StorePasswordsInProject(Project, edits);
  EXPECT_EQ(DecodeSecret(Project.ReadString("MainSetup", "admin", ""), TScrambleKind::AdminPassword), "abc");
  EXPECT_EQ(DecodeSecret(Project.ReadString("MainSetup", "power", ""), TScrambleKind::PowerPassword), "pw29");
  EXPECT_TRUE(Project.ValueExists("MainSetup", "user"));
  EXPECT_EQ(Project.ReadString("MainSetup", "user", "x"), "");
  const TPasswordEdits back = LoadPasswordEdits(&Project, alAdmin);
  EXPECT_EQ(back[0].Text, "abc");
  EXPECT_EQ(back[1].Text, "pw29");
}

// Loading at configurator level disables the administrator's edit. Both later steps must respect
// that flag and not the text, or a lower level could replace the higher password in the entry or
// in the project.
TEST_F(SystemSetupPasswords, AConfiguratorKeepsTheAdministratorsPassword) {
  Project.WriteString("MainSetup", "admin", EncodeSecret("root", TScrambleKind::AdminPassword));
  TPasswordEdits edits = LoadPasswordEdits(&Project, alConfigurator);
  EXPECT_FALSE(edits[0].Enabled);
  edits[0].Text = "changed";  // cannot happen through the window; still nothing is stored
  edits[1].Text = "p";
  TIDInfo entry;
  entry.SetDigest(TIDInfoDigest::Administrator, Sha1DigestBytes("root"));
  ApplyPasswordDigests(entry, edits);
  StorePasswordsInProject(Project, edits);
  EXPECT_EQ(entry.Digest(TIDInfoDigest::Administrator), Sha1DigestBytes("root"));
  EXPECT_EQ(entry.Digest(TIDInfoDigest::Configurator), Sha1DigestBytes("p"));
  EXPECT_EQ(DecodeSecret(Project.ReadString("MainSetup", "admin", ""), TScrambleKind::AdminPassword), "root");
}

// A value that cannot be decoded gives an empty edit, which must not be taken for a wish to clear
// the password. Until Typed is set, the old digest and the odd text in the project both stay.
TEST_F(SystemSetupPasswords, AnUndecodableValueIsShownEmptyAndKeptUntilTyped) {
  Project.WriteString("MainSetup", "user", "ZZ-not-hex");
  Project.WriteString("MainSetup", "power", HexEncode(std::string("\x01\x02", 2)));
  TPasswordEdits edits = LoadPasswordEdits(&Project, alAdmin);
  EXPECT_TRUE(edits[2].Undecodable);
  EXPECT_EQ(edits[2].Text, "");
  TIDInfo entry;
  entry.SetDigest(TIDInfoDigest::User, Sha1DigestBytes("old"));
  ApplyPasswordDigests(entry, edits);
  StorePasswordsInProject(Project, edits);
  EXPECT_EQ(entry.Digest(TIDInfoDigest::User), Sha1DigestBytes("old"));
  EXPECT_EQ(Project.ReadString("MainSetup", "user", ""), "ZZ-not-hex");
  edits[2].Typed = true;
  edits[2].Text = "new";
  ApplyPasswordDigests(entry, edits);
  EXPECT_EQ(entry.Digest(TIDInfoDigest::User), Sha1DigestBytes("new"));
}

TEST(SystemSetupListing, MasterHeadersUnitsAndProgramLines) {
  EXPECT_EQ(MasterRecordHeaderLines(0)[0], "MI RWB1");
  EXPECT_EQ(MasterRecordHeaderLines(2)[0], "MI0 RWB1  (ADR0)");
  EXPECT_EQ(MasterRecordHeaderLines(5)[0], "MI1 RWB2  (ADR1)");
  EXPECT_EQ(MasterRecordHeaderLines(5)[1], " I   address Type          Version Serial number");

  // Layout for unit n: type at 44 + 2n, data address at 140 + 4n and presence flag at 204 + n. A
  // unit is listed only with both a flag and an address, so unit 1 drops out for its zero address,
  // unit 3 for its missing flag, and 2 remains.
  std::vector<uint8_t> record(1182, 0);
  const uint16_t kind = 3, type = 3201;
  const uint32_t data = 0x00601000;
  std::memcpy(&record[18], &kind, 2);
  for (int unit : {1, 2, 3}) {
    std::memcpy(&record[44 + 2 * unit], &type, 2);
    std::memcpy(&record[140 + 4 * unit], &data, 4);
  }
  // Units 1 and 2 are present, 3 is not; unit 1 has no address.
  record[204 + 1] = 1;
  record[204 + 2] = 1;
  std::memset(&record[140 + 4], 0, 4);
  const std::vector<TListedUnit> units = ListedUnits(record, 16);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].Index, 2);
  // The text starts at byte 4, so a block of 46 bytes has room for 42 characters; more would mean
  // reading past the block.
  std::vector<uint8_t> block(46, 0);
  block[0] = 1;
  std::memcpy(&block[4], "ABC", 3);
  EXPECT_EQ(UnitLine(false, 0, units[0], block), "RM0, ADR2: ABC");
  // A text without a terminator ends at its block's end.
  std::memset(&block[4], 'X', 42);
  EXPECT_EQ(UnitLine(false, 0, units[0], block), "RM0, ADR2: " + std::string(42, 'X'));
  block[0] = 16;
  // In this form the line gives the index in decimal and the type in hex, and takes 40 characters
  // of the text.
  EXPECT_EQ(UnitLine(true, 1, {7, 0x1A2B, data}, block), " 07  1A2B    " + std::string(40, 'X'));

  // An empty string ends the list, so the z behind the double zero is not read. The second array
  // has no final zero, and its last text must stop at the end of the buffer.
  const uint8_t texts[] = {'a', 0, 'b', 'c', 0, 0, 'z', 0};
  EXPECT_EQ(UnitTextLines(texts), (std::vector<std::string>{"a", "bc"}));
  const uint8_t unterminated[] = {'a', 0, 'b', 'c'};
  EXPECT_EQ(UnitTextLines(unterminated), (std::vector<std::string>{"a", "bc"}));

  // The name starts at byte 0 and the version at byte 17. The copies leave out their terminators,
  // as the zeros already in the block end both texts.
  std::vector<uint8_t> prog(55, 0);
  std::memcpy(&prog[0], "ORVAN_CPU_E2_0", 14);
  std::memcpy(&prog[17], "2.5", 3);
  EXPECT_EQ(ProgramInfoLines(prog)[0], "PROG     : ORVAN_CPU_E2_0");
  EXPECT_EQ(ProgramInfoLines(prog)[1], "VERSION  : 2.5");
  EXPECT_EQ(ProgramInfoLines(prog).size(), 6u);
}

}  // namespace
