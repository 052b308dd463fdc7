/*
 * Checks the text dumped from a bus configuration. A test fills a module list, has
 * BuildBusMasterTable write the slots into a TBusConfiguration and then looks at the dump, either
 * whole against a stored file or by counting exact fragments. The table has to be built first,
 * because the dump is made from the modules and the configuration together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "generator/busconfig/BusConfigurationDump.h"
#include "model/ModuleCatalogue.h"

namespace {

// The last constructor argument is the list size before the push plus one, so modules count from
// 1. The returned reference stays good when the list grows, because the list holds pointers. Empty
// group places are skipped.
THardware_Module& AddModule(THardwareList& list, int32_t type, int master, int line, const std::string& caption,
                            int32_t busAddress) {
  list.push_back(std::make_unique<THardware_Module>(type, busAddress, static_cast<uint16_t>(list.size() + 1)));
  THardware_Module& m = *list.back();
  m.MasterIndex = static_cast<uint8_t>(master);
  m.Line = static_cast<uint8_t>(line);
  m.Caption = caption;
  for (auto& g : m.Groups)
    if (g) g->Used = true;
  return m;
}

// Two modules on two lines, over line headers as a controller delivers them.
struct TTwoModules {
  THardwareList Modules;
  std::unique_ptr<TBusConfiguration> Config = std::make_unique<TBusConfiguration>();
  TTwoModules() {
    AddModule(Modules, 3119, 0, 0, "Kitchen lights", 0x21);
    AddModule(Modules, 3119, 1, 1, "Hall", 0x22);
    // Both lines of each master get a header, also those without a module.
    for (int m = 0; m < kBusMasters; ++m) {
      for (int l = 0; l < 2; ++l) {
        uint8_t* h = Config->Bytes.data() + TBusConfiguration::BranchHeaderOffset(m, l);
        // Two-byte values lie low byte first: 0x34, 0x12 is 0x1234.
        h[0] = 0x34, h[1] = 0x12, h[2] = 0x02, h[3] = 0x00;
        h[4] = 1, h[5] = 2, h[6] = 0x1F, h[7] = 4, h[8] = 5, h[11] = 9;
        h[32] = 0x00, h[33] = 0x10;                // status area 0x1000
        h[36] = 0x40, h[37] = 0x10;                // error area 0x1040
        // The entries differ by master, 10 and 11 for master 0, 12 and 13 for master 1, so
        // mixed-up masters would show in the text.
        h[40] = static_cast<uint8_t>(10 + 2 * m);  // conversion table entries
        h[42] = static_cast<uint8_t>(11 + 2 * m);
      }
    }
    // EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(BuildBusMasterTable(Modules, *Config));
  }
};

// Compared byte for byte, so a change of spacing or order in the dump fails here until the stored
// file changes with it.
TEST(BusConfigurationDump, GoldenFileForTwoModules) {
  TTwoModules t;
  const std::string path = MakeTestDir("dump-golden") + "/konfig_debug.zvn";
  ASSERT_TRUE(WriteBusConfigurationDump(path, t.Modules, *t.Config));
  const std::string golden = GetFile(std::string(OXR_TEST_DATA) + "/konfig_debug_two_modules.zvn");
  EXPECT_EQ(GetFile(path), golden);
}

// The search goes on one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BusConfigurationDump, NoModulesGivesFiveLineBlocksOfOneSlot) {
  THardwareList none;
  auto config = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(none, *config));
  const std::string text = BusConfigurationDumpText(none, *config);
  EXPECT_EQ(text.substr(0, 26), "#ifdef debug_verze_konfig\n");
  EXPECT_EQ(text.substr(text.size() - 7), "#endif\n");
  for (const char* n : {"MI_RWB1", "MI0_RWB1", "MI0_RWB2", "MI2_RWB1", "MI2_RWB2"}) {
    SCOPED_TRACE(n);
    // The second number is 0 with slot 0 alone and 1 once a module follows it. The two line ends
    // close the fragment, so a further entry would break the match.
    EXPECT_EQ(Count(text, std::string("#table byte desttable_") + n +
                              " = 2,0,32,__indx(_tab_unit_desc),__indx(_tab_unit_desc)/256\n\n"),
              1u);
    EXPECT_EQ(Count(text, std::string("iniJed_") + n + "_J0 = "), 1u);
    EXPECT_EQ(Count(text, std::string("iniJed_") + n + "_J1"), 0u);
  }
  EXPECT_EQ(Count(text, "MI_RWB2"), 0u);  // master 0 line 1 has no block
  EXPECT_EQ(Count(text, "\n; *-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-* \n"), 5u);
}

TEST(BusConfigurationDump, DesttableLeavesOutOtherCodesAndHiddenLines) {
  THardwareList modules;
  AddModule(modules, mtSystemModule, 0, 0, "System", 0);
  AddModule(modules, 3119, 0, 1, "On master 0 line 1", 3);  // in the table, in no block
  AddModule(modules, 3119, 0, 0, "It's cut after thirty-one characters", 4);
  auto config = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(modules, *config));
  // Slot 0 and one module: the table holds this line although the dump has no block for it.
  EXPECT_EQ(config->SlotCount(0, 1), 2);
  const std::string text = BusConfigurationDumpText(modules, *config);
  EXPECT_EQ(Count(text, "System"), 0u);
  EXPECT_EQ(Count(text, "'O','n',' ','m'"), 0u);
  EXPECT_EQ(Count(text, "#table byte desttable_MI_RWB1 = 2,1,32,"), 1u);
  // The apostrophe as $27, the caption cut to 31 characters and closed with the 0.
  EXPECT_EQ(Count(text, ",\n                                    $2F, $0C, 'I','t',$27,'s',' ','c','u','t',"), 1u);
  EXPECT_EQ(Count(text, "'o','n','e',' ','c','h','a','r','a',0\n"), 1u);
}

TEST(BusConfigurationDump, CharListsArePaddedWithBlanks) {
  THardwareList modules;
  AddModule(modules, 3119, 2, 1, "Ab", 4);
  auto config = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(modules, *config));
  const std::string text = BusConfigurationDumpText(modules, *config);
  std::string padded = "'A','b',";
  for (int i = 0; i < 29; ++i) padded += "' ',";
  // $2F, $0C is type 3119, low byte first (0x0C2F). Two letters and 29 blanks make 31 characters,
  // and the closing 0 makes 32.
  EXPECT_EQ(Count(text, "$2F, $0C, " + padded + "0\n"), 1u);
}

TEST(BusConfigurationDump, ConversionListEnds) {
  THardwareList none;
  auto config = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(none, *config));
  // A list that starts with its zero, and one without any zero.
  const std::size_t out = TBusConfiguration::OutputListOffset(0, 0);
  const std::size_t in = TBusConfiguration::InputListOffset(0, 0);
  // Filled to the last byte after the table build, so the dump has to stop at the list's size. The
  // output list stops at its first zero, which is still printed.
  for (std::size_t i = 0; i < kConversionListSize; ++i) config->Bytes[in + i] = 0x81;
  const std::string text = BusConfigurationDumpText(none, *config);
  EXPECT_EQ(config->Bytes[out], 0);
  EXPECT_EQ(Count(text, "konvert_OUT_MI_RWB1 = $00\n"), 1u);
  std::string all;
  for (std::size_t i = 0; i < kConversionListSize; ++i) all += i ? ",$81" : "$81";
  EXPECT_EQ(Count(text, "konvert_IN_MI_RWB1 = " + all + "\n"), 1u);
}

TEST(BusConfigurationDump, FourteenByteRecordEndsAfterItsLadrLine) {
  THardwareList none;
  auto config = std::make_unique<TBusConfiguration>();
  ASSERT_TRUE(BuildBusMasterTable(none, *config));
  const std::string text = BusConfigurationDumpText(none, *config);
  // 37 blanks put the continuation lines under the first byte of the opening line.
  const std::string pad(37, ' ');
  // The bus master's own record: type 3128, 14 data bytes.
  const std::string want = "#table byte[14]  iniJed_MI_RWB1_J0 = $38,$0C, ;code = 3128 '" + HW_GetTypeName(3128, false) +
                           "'\n" + pad + "$00,$00, ;mode = $00\n" + pad + "$00,$00, ;fadr = $0000\n" + pad +
                           "$00,$01, ;ladr = $00, ndev \n" + pad + "$80,$00,$10,$00,$00,$00\n\n";
  // Two code bytes, two each in the mode, fadr and ladr lines and six more make 14. The blank line
  // then ends the record.
  EXPECT_EQ(Count(text, want), 1u) << text.substr(text.find("iniJed_MI_RWB1_J0"), 400);
}

}  // namespace
