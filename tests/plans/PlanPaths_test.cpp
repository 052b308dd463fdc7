/*
 * Checks how a plan's key and an extension become a path in a folder. FindPlanFile gives a file
 * that exists, else an empty string; PlanFilePath falls back to the path a new file would have.
 */
#include "plans/PlanPaths.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"

namespace {

TEST(FindPlanFile, ExactNameFirstThenWithoutCase) {
  const std::string dir = MakeTestDir("plan-paths") + "/";
  PutFile(dir + "PLAN1.JPG", "a");
  PutFile(dir + "plan1.oxrp", "b");
  // Plan2.jpg and PLAN2.jpg differ in case alone, so the exact spelling has to win; the folder
  // needs a case-sensitive file system.
  PutFile(dir + "Plan2.jpg", "c");
  PutFile(dir + "PLAN2.jpg", "d");
  EXPECT_EQ(FindPlanFile(dir, "PLAN1", kPlanPictureExtension), dir + "PLAN1.JPG");
  EXPECT_EQ(FindPlanFile(dir, "PLAN1", kPlanFileExtension), dir + "plan1.oxrp");
  EXPECT_EQ(FindPlanFile(dir, "PLAN2", kPlanPictureExtension), dir + "PLAN2.jpg");
  EXPECT_EQ(FindPlanFile(dir, "PLAN3", kPlanPictureExtension), "");
  EXPECT_EQ(PlanFilePath(dir, "PLAN3", kPlanFileExtension), dir + "PLAN3.oxrp");
  EXPECT_EQ(PlanFilePath(dir, "plan1", kPlanFileExtension), dir + "plan1.oxrp");
}

TEST(FindPlanFile, KeysThatAreNoPlainNamesFindNothing) {
  const std::string dir = MakeTestDir("plan-paths-bad") + "/";
  PutFile(dir + "x.jpg", "a");
  for (const char* key : {"", ".", "..", "../x", "sub/x", "sub\\x"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(FindPlanFile(dir, key, kPlanPictureExtension), "");
    EXPECT_EQ(PlanFilePath(dir, key, kPlanPictureExtension), "");
  }
}

}  // namespace
