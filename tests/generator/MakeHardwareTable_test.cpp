/*
 * Runs MakeHardwareTable against a test link that serves table entries from memory, and checks the
 * headers copied into the bus configuration, the debug dump, the messages and the release of the
 * link. The first test follows a full read, the second breaks the read at three places, and the
 * third leaves out a required argument. On success and on failure alike the link must be released
 * exactly once, provided it was started.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FileTestUtil.h"
#include "GeneratorTestLink.h"
#include "TestEnvironment.h"
#include "generator/busconfig/MakeHardwareTable.h"

namespace {

TEST(MakeHardwareTable, HeadersComeFromTheEntriesTheMapNames) {
  TTestGeneratorLink link;
  // Entry i + 1 holds the header of the i-th line; longer than a header, so only 310 bytes count.
  for (int i = 0; i < 6; ++i) {
    auto& e = link.Entries[static_cast<std::size_t>(i + 1)];
    // The filler and the two marked bytes, 0 and 11, differ per entry, so a header taken from the
    // wrong entry shows up.
    e.assign(700, 0xEE);
    e[0] = static_cast<uint8_t>(0x10 + i);
    e[11] = static_cast<uint8_t>(0x20 + i);
  }
  THardwareList modules;
  auto config = std::make_unique<TBusConfiguration>();
  // Nonzero filler proves that the record is cleared: bytes no header covers must read 0
  // afterwards.
  config->Bytes.fill(0x77);
  const std::string dump = MakeTestDir("hwtable-ok") + "/konfig_debug.zvn";
  std::vector<std::string> messages;
  ASSERT_TRUE(MakeHardwareTable(&link, link.Map, &modules, config.get(), dump, &messages));
  for (int m = 0; m < 3; ++m) {
    for (int l = 0; l < 2; ++l) {
      const uint8_t* h = config->Bytes.data() + TBusConfiguration::BranchHeaderOffset(m, l);
      EXPECT_EQ(h[0], 0x10 + 2 * m + l);
      EXPECT_EQ(h[11], 0x20 + 2 * m + l);
      EXPECT_EQ(config->SlotCount(m, l), 1);  // completed by the builder
    }
    // The RF branch is not read from the controller and starts from zero.
    EXPECT_EQ(config->Bytes[TBusConfiguration::BranchHeaderOffset(m, 2)], 0);
  }
  EXPECT_EQ(config->Bytes[TBusConfiguration::MasterKindOffset(0)], 0);  // the whole record was zeroed first
  EXPECT_EQ(link.FinishesThatReleased, 1);
  EXPECT_NE(GetFile(dump).find("#ifdef debug_verze_konfig\r\n"), std::string::npos);
}

TEST(MakeHardwareTable, UnreadableHeadersFailNamingTheLine) {
  struct TCase {
    const char* Name;
    bool DirectoryFails;
    int FailingEntry;
    std::size_t Entries;
    const char* Want;
  };
  for (const TCase c : {TCase{"directory", true, -1, 8, "table directory"},
                        TCase{"entry", false, 3, 8, "bus master 1 line 0"},
                        TCase{"index past the directory", false, -1, 6, "bus master 2 line 1"}}) {
    SCOPED_TRACE(c.Name);
    TTestGeneratorLink link;
    link.DirectoryFails = c.DirectoryFails;
    link.FailingEntry = c.FailingEntry;
    link.Entries.resize(c.Entries, std::vector<uint8_t>(310, 0));
    THardwareList modules;
    auto config = std::make_unique<TBusConfiguration>();
    const std::string dump = MakeTestDir(std::string("hwtable-") + c.Name) + "/konfig_debug.zvn";
    std::vector<std::string> messages;
    EXPECT_FALSE(MakeHardwareTable(&link, link.Map, &modules, config.get(), dump, &messages));
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(c.Want), std::string::npos) << messages.back();
    // A failed read must leave no dump behind, and the link still has to be released.
    EXPECT_FALSE(std::filesystem::exists(dump));
    EXPECT_EQ(link.FinishesThatReleased, 1);
  }
}

// The arguments are checked before the link is touched, so Starts stays 0. A null message list is
// accepted as well.
TEST(MakeHardwareTable, NoLinkOrRecordDoesNothing) {
  THardwareList modules;
  auto config = std::make_unique<TBusConfiguration>();
  TTestGeneratorLink link;
  EXPECT_FALSE(MakeHardwareTable(nullptr, link.Map, &modules, config.get(), "", nullptr));
  EXPECT_FALSE(MakeHardwareTable(&link, link.Map, &modules, nullptr, "", nullptr));
  EXPECT_EQ(link.Starts, 0);
}

}  // namespace
