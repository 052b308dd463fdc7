/*
 * Checks two lookups of the main window's commands: which controls are enabled for a given state,
 * and which document a help item opens. The rules depend only on the values passed in, while the
 * document path also depends on which files exist in the folder.
 */
#include "app/MainCommands.h"

#include <gtest/gtest.h>

#include <map>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {
// Turns the rule list into a map by control name. A name that has no rule reads as false.
std::map<std::string, bool> Rules(TAccessLevel level, bool connected, bool fair) {
  std::map<std::string, bool> m;
  for (const auto& r : AccessRules({level, connected, fair})) m[r.Control] = r.Value;
  return m;
}
}  // namespace

TEST(MainCommands, EnablingByLevelConnectionAndTradeFair) {
  auto user = Rules(alUser, true, false);
  EXPECT_FALSE(user["tlbToolBar"]);
  EXPECT_FALSE(user["btnSetModeDesign"]);
  EXPECT_FALSE(user["actProjectOpen"]);
  EXPECT_TRUE(user["actShowMonitor"]);
  EXPECT_FALSE(user["actSaveConfigToSYS"]);

  auto conf = Rules(alConfigurator, true, false);
  EXPECT_TRUE(conf["actSaveConfigToSYS"]);
  EXPECT_TRUE(conf["actIOSetup"]);
  EXPECT_FALSE(conf["actProjectNew"]);
  EXPECT_FALSE(conf["actConnect"]);

  auto offline = Rules(alAdmin, false, false);  // what the program has until it can connect
  EXPECT_TRUE(offline["actProjectNew"]);
  EXPECT_TRUE(offline["actProjectOpen"]);
  EXPECT_FALSE(offline["actSystemSetup"]);
  EXPECT_FALSE(offline["actLogView"]);

  // A trade fair takes creating a project and saving the configuration away even from a connected
  // administrator, but leaves opening a project.
  auto fair = Rules(alAdmin, true, true);
  EXPECT_FALSE(fair["actProjectNew"]);
  EXPECT_FALSE(fair["actSaveConfigToSYS"]);
  EXPECT_TRUE(fair["actProjectOpen"]);
  EXPECT_EQ(AccessRules({}).size(), 17u);
}

// Files are added step by step, so each check sees one more candidate. The German manual is
// missing and the English one is taken; once DEU_errors.pdf exists, it wins. An unknown item gets
// the catalogue.
TEST(MainCommands, DocumentsFallBackToEnglishThenCzech) {
  const std::string doc = MakeTestDir("doc") + "/";
  EXPECT_EQ(DocumentPath("mniKatalog", "ENU", doc), doc + "CSY_katalog.pdf");  // even when missing
  WriteFileAtomic(doc + "CSY_katalog.pdf", "%PDF");
  EXPECT_EQ(DocumentPath("mniKatalog", "ENU", doc), doc + "CSY_katalog.pdf");
  WriteFileAtomic(doc + "ENU_manual.pdf", "%PDF");
  EXPECT_EQ(DocumentPath("mniManual", "DEU", doc), doc + "ENU_manual.pdf");
  WriteFileAtomic(doc + "DEU_errors.pdf", "%PDF");
  EXPECT_EQ(DocumentPath("mniErrors", "DEU", doc), doc + "DEU_errors.pdf");
  EXPECT_EQ(DocumentPath("mniReliance", "CSY", doc), doc + "CSY_BuildingAutomation.pdf");
  EXPECT_EQ(DocumentPath("anything", "CSY", doc), doc + "CSY_katalog.pdf");
}
