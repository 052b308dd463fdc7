#include "deploy/SoftwareControllerWeb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace fs = std::filesystem;

// A run keeps the root it replaced beside the new one, so that its removal (the previous page set's
// files) can go while the next run builds its program; nothing else is left, and the leftovers'
// removal takes only those.
TEST(SoftwareControllerWeb, TheReplacedRootStaysOnlyWhenAskedAndGoesAsALeftover) {
  const std::string dir = MakeTestDir("softweb");
  const std::string web = dir + "/WEB/", controller = dir + "/ORVAN_CPU/";
  const std::string root = controller + "Root/";
  ASSERT_TRUE(ForceDirectories(web + "plans"));
  ASSERT_TRUE(WriteFileAtomic(web + "PSW.TXT", "u;p"));
  ASSERT_TRUE(WriteFileAtomic(web + "plans/a.xml", "first"));
  std::vector<std::string> failures;
  ASSERT_TRUE(CopyWebForSoftwareController(web, controller, failures)) << failures.front();
  EXPECT_EQ(GetFile(root + "WWW/plans/a.xml"), "first");
  EXPECT_FALSE(fs::exists(root + "WWW.old"));

  // The set is made anew each time: a new file, not the old one changed.
  ASSERT_TRUE(WriteFileAtomic(web + "plans/a.xml", "second"));
  ASSERT_TRUE(CopyWebForSoftwareController(web, controller, failures, true)) << failures.front();
  EXPECT_EQ(GetFile(root + "WWW/plans/a.xml"), "second");
  EXPECT_EQ(GetFile(root + "WWW.old/plans/a.xml"), "first");

  ASSERT_TRUE(ForceDirectories(root + "WWW.new/plans"));  // as an interrupted copy leaves it
  RemoveSoftwareControllerLeftovers(controller);
  EXPECT_FALSE(fs::exists(root + "WWW.old"));
  EXPECT_FALSE(fs::exists(root + "WWW.new"));
  EXPECT_EQ(GetFile(root + "WWW/plans/a.xml"), "second");
  EXPECT_EQ(GetFile(controller + "PSW.TXT"), "u;p");
}
