// The users table and the users' blocks: the table's bytes per user, which users get an entry, the
// login copies, codes the controller cannot hold, and refused blocks.
#include "generator/passes/alarm/UsersTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "PointStepsBench.h"
#include "TestEnvironment.h"
#include "generator/program/BuildRefusal.h"
#include "platform/IniFile.h"

namespace {

// Runs BuildUsers over hand-made alarm users and compares the users table, the user blocks and the
// login links with expected bytes. Table and blocks go in step: entry k ends with a pointer to the
// k-th user block. An entry is 36 bytes: name 0-13, PIN 14-21, card 22-26, alarm groups 27-30,
// level 31 and block pointer 32-35. The pass needs project settings to make anything, so the bench
// gives the run an empty in-memory file. A code that does not fit clears RunResult, while a
// refused block ends the run.
struct TUsersBench : TStepBench {
  TMemIniFile Settings;

  explicit TUsersBench(bool online = false, int32_t maxFB = 3000) : TStepBench(online, false, maxFB) {
    Run->Project = &Settings;
  }
  // The user is held by pointer, so the reference stays good as more are added.
  TUser& User(const std::string& name, const std::string& pin = "1234", const std::string& card = "") {
    Run->AlarmUsers.push_back(std::make_unique<TUser>(name, 0));
    TUser& u = *Run->AlarmUsers.back();
    u.PIN = pin;
    u.CardNumber = card;
    return u;
  }
  // Copies entry k out of the table; k is not checked against the table's size.
  std::vector<uint8_t> Entry(std::size_t k) const {
    const auto* at = Run->UsersTable.data() + kUserEntryBytes * k;
    return {at, at + kUserEntryBytes};
  }
  std::string Name(std::size_t k) const {
    const auto e = Entry(k);
    std::string name(e.begin(), e.begin() + 14);
    // A 14-byte name has no closing zero; find then gives npos and substr keeps the whole field.
    return name.substr(0, name.find('\0'));
  }
  bool TableIsZero() const {
    for (uint8_t b : Run->UsersTable)
      if (b != 0) return false;
    return true;
  }
  TPhaseResult Build() { return BuildUsers(*Run); }
};

// Low byte first, as the table stores its numbers: 5 becomes 05 00 00 00.
std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TEST(UsersTable, EntryOfTheExampleUser) {
  TUsersBench bench;
  TUser& u = bench.User("Žluťoučký kůň", "42");
  u.Level = 3;
  u.AlarmGroups = 0x5;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  const auto users = bench.Blocks(fbUSER);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]->Name, "{BLOCK for users control}");
  std::vector<uint8_t> want = {'Z', 'l', 'u', 't', 'o', 'u', 'c', 'k', 'y', ' ', 'k', 'u', 'n', 0, '4', '2'};
  // The zeros up to byte 27 fill the rest of the PIN field and the whole card field, as this user
  // has no card.
  want.resize(27, 0);
  for (uint8_t b : Le32(5)) want.push_back(b);
  want.push_back(3);
  for (uint8_t b : Le32(bench.BlockPtr(*users[0], 0))) want.push_back(b);
  EXPECT_EQ(bench.Entry(0), want);
  // Nothing past the one entry.
  for (std::size_t i = kUserEntryBytes; i < kUsersTableSize; ++i) ASSERT_EQ(bench.Run->UsersTable[i], 0) << i;
}

TEST(UsersTable, NoSettingsFileOrNoUsersLeaveTheTableZero) {
  for (bool settings : {false, true}) {
    SCOPED_TRACE(settings);
    TUsersBench bench;
    // One round has a user but no settings, the other settings but no users; either lack alone
    // must leave the table empty.
    if (!settings) {
      bench.User("Jana");
      bench.Run->Project = nullptr;
    }
    // The fill proves that the pass clears the table itself, even when it has nothing to write.
    bench.Run->UsersTable.fill(0xAA);  // a previous run's table
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_TRUE(bench.TableIsZero());
    EXPECT_TRUE(bench.Blocks(fbUSER).empty());
    EXPECT_EQ(bench.Program().FBList.size(), 1u);  // the opening label
  }
}

TEST(UsersTable, SixtyFourNonEmptyUsersInListOrderAndAWarningForTheRest) {
  TUsersBench bench(true);
  const std::string dir = MakeTestDir("users-64");
  bench.Run->ConfigLog.open(dir + "/config.log", std::ios::binary);
  // Of 70 places two are null, which leaves 68 users: 64 get entries and 4 are counted in the
  // warning. A null place uses up no entry.
  for (int i = 0; i < 70; ++i) {
    if (i == 3 || i == 8) {
      bench.Run->AlarmUsers.push_back(nullptr);
      continue;
    }
    bench.User("U" + std::to_string(i));
  }
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  // Closing the log writes out what is still buffered before the file is read back.
  bench.Run->ConfigLog.close();
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_EQ(bench.Blocks(fbUSER).size(), 64u);
  int user = 0;
  for (std::size_t k = 0; k < 64; ++k, ++user) {
    // Steps over the two null places, so entry 3 expects U4, entry 7 expects U9 and entry 63
    // expects U65.
    if (user == 3 || user == 8) ++user;
    EXPECT_EQ(bench.Name(k), "U" + std::to_string(user)) << k;
  }
  EXPECT_EQ(bench.Name(63), "U65");
  EXPECT_EQ(GetFile(dir + "/config.log"),
            "[W] Only 64 alarm users fit the controller; users left out, who cannot log in : 4\r\n");
}

TEST(UsersTable, NamesAreMadePlainAndCutToFourteenBytes) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;  // 0-13
  } cases[] = {
      {"ABCDEFGHIJKLMN", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'}},
      {"Čápšťěřžýáíéúůabcdef", {'C', 'a', 'p', 's', 't', 'e', 'r', 'z', 'y', 'a', 'i', 'e', 'u', 'u'}},
      {"Bär", {'B', 0xE4, 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The first name fills the field with no closing zero. The second is cut after its accents are
  // dropped, so the limit counts 14 plain letters and not their longer UTF-8 form. The ä of the
  // third is not made plain but kept as one byte, 0xE4.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TUsersBench bench;
    bench.User(c.Name, "98765432");
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    const auto e = bench.Entry(0);
    EXPECT_EQ(std::vector<uint8_t>(e.begin(), e.begin() + 14), c.Bytes);
    // The PIN starts right after the name field, so a full-length name must not run into it.
    EXPECT_EQ(std::string(e.begin() + 14, e.begin() + 22), "98765432");
  }
}

TEST(UsersTable, AccessCodesGoInTheControllersCodePageCountedInItsBytes) {
  // Eight characters, nine UTF-8 bytes: the controller holds them as eight.
  TUsersBench bench;
  bench.User("Anna", "1234567č");
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_TRUE(bench.Run->RunResult);
  const auto e = bench.Entry(0);
  EXPECT_EQ(std::vector<uint8_t>(e.begin() + 14, e.begin() + 22),
            (std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', 0xE8}));
}

TEST(UsersTable, LoginCopiesGoToEveryFoundEvent) {
  TUsersBench bench;
  // Event 11, the one used for login, is made with 0 and runs nothing; it must be linked all the
  // same.
  for (int i = 0; i < 12; ++i) bench.Event(i == 11 ? 0 : 1);
  // An empty or unknown login event costs the user only the link; the block and the table entry
  // are still made.
  bench.User("NoLogin").LoginEvent = "";
  bench.User("Unknown").LoginEvent = "{nowhere}";
  bench.User("First").LoginEvent = "{E11}";
  bench.User("Second").LoginEvent = "{E11}";
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const auto users = bench.Blocks(fbUSER);
  ASSERT_EQ(users.size(), 4u);
  // Each link comes straight after its own user's block, before the next user is handled.
  const std::vector<std::string> names = {
      "{CAI uvodni label FB1}", "{BLOCK for users control}", "{BLOCK for users control}", "{BLOCK for users control}",
      "USER.LOGIN to {E11}",    "{BLOCK for users control}", "USER.LOGIN to {E11}"};
  EXPECT_EQ(bench.Names(), names);
  const auto links = bench.Blocks(fbBoBo);
  ASSERT_EQ(links.size(), 2u);
  // Event 11: bit 3 of the event area's byte 1.
  const uint32_t bit = bench.Ptr(paR, static_cast<uint32_t>(bench.Program().IndxDataSpaceNoREM + 5), 3);
  for (std::size_t i = 0; i < 2; ++i) {
    // Blocks 2 and 3 belong to First and Second; the link's source is bit 0 of byte 5 in the
    // user's block.
    EXPECT_EQ(bench.U32(*links[i], 0), bench.BlockPtr(*users[2 + i], 5, 0));
    EXPECT_EQ(bench.U32(*links[i], 4), bit);
  }
  // The pass leaves the marks to the run's start.
  EXPECT_FALSE(bench.Marked(11));
  for (std::size_t k = 0; k < 4; ++k) {
    const auto e = bench.Entry(k);
    EXPECT_EQ(std::vector<uint8_t>(e.begin() + 32, e.end()), Le32(bench.BlockPtr(*users[k], 0))) << k;
  }
}

TEST(UsersTable, CodesTheControllerCannotHoldFailTheRunWithoutNamingThem) {
  // A PIN may take 8 bytes and a card 5 bytes written as pairs of hex digits in either case, so
  // "ff" gives FF and four zeros. The refused cards have an odd digit count, six bytes, a letter
  // that is not hex and a space. A refused code leaves its field zero instead of being cut, and a
  // good PIN beside a bad card is still written.
  struct TCase {
    const char* Pin;
    const char* Card;
    bool Ok;
    std::vector<uint8_t> Bytes;  // 14-26
  } cases[] = {
      {"12345678", "0A1B2C3D4E", true, {'1', '2', '3', '4', '5', '6', '7', '8', 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}},
      {"", "", true, std::vector<uint8_t>(13, 0)},
      {"7", "ff", true, {'7', 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0}},
      {"123456789", "", false, std::vector<uint8_t>(13, 0)},
      {"5937", "ABC", false, {'5', '9', '3', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"5937", "0A1B2C3D4E5F", false, {'5', '9', '3', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"5937", "0G", false, {'5', '9', '3', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"5937", "0A 1", false, {'5', '9', '3', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Pin) + "/" + c.Card);
    TUsersBench bench;
    bench.User("Petr Novák", c.Pin, c.Card);
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_EQ(bench.Run->RunResult, c.Ok);
    EXPECT_EQ(bench.Messages.size(), c.Ok ? 0u : 1u);
    for (const auto& m : bench.Messages) {
      EXPECT_NE(m.find("Petr Novák"), std::string::npos) << m;
      // Searching for an empty string succeeds at position 0, so an empty code has to be left out
      // of this check.
      if (*c.Pin) {
        // The message may name the user but must not repeat the code, since it can be read by
        // people who should not know it.
        EXPECT_EQ(m.find(c.Pin), std::string::npos) << m;
      }
      if (*c.Card) {
        EXPECT_EQ(m.find(c.Card), std::string::npos) << m;
      }
    }
    const auto e = bench.Entry(0);
    EXPECT_EQ(std::vector<uint8_t>(e.begin() + 14, e.begin() + 27), c.Bytes);
    // The entry and the block are made all the same; the run uploads nothing.
    EXPECT_EQ(bench.Blocks(fbUSER).size(), 1u);
  }
}

TEST(UsersTable, RefusedBlocksEndTheRun) {
  // The opening label takes the first table entry; then the user block, then its login copy.
  for (int32_t maxFB : {1, 2}) {
    SCOPED_TRACE(maxFB);
    TUsersBench bench(false, maxFB);
    bench.Event();
    bench.User("Jana").LoginEvent = "{E0}";
    bench.User("Eva");
    EXPECT_EQ(bench.Build(), TPhaseResult::EndRun);
    EXPECT_TRUE(RunRefused(bench.Program()));
    // With a limit of 1 no user block fits; with 2 Jana's block fits, her login link is refused,
    // and the pass ends before it reaches Eva.
    EXPECT_EQ(bench.Blocks(fbUSER).size(), static_cast<std::size_t>(maxFB - 1));
  }
}

TEST(UsersTable, AFaultInThePassIsReportedAndFailsTheRun) {
  TUsersBench bench;
  bench.User("Jana");
  const TPhaseResult result =
      GuardUsersPass(*bench.Run, [](GeneratorRun&) -> TPhaseResult { throw std::runtime_error("the list went away"); });
  EXPECT_EQ(result, TPhaseResult::Continue);
  EXPECT_FALSE(bench.Run->RunResult);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("the list went away"), std::string::npos);
}

}  // namespace
