/*
 * Checks which names count as a single path part, and the lookup of a path whose case differs on
 * disk.
 */
#include "common/FileNames.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"

namespace {

TEST(IsPlainFileName, Cases) {
  for (const char* good : {"PLAN1", "a.b", "plán", "...x"}) EXPECT_TRUE(IsPlainFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/x", "../x"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

// Needs a file system that tells case apart. The exact folder "web" comes first, then "WEB" before
// "Web" by byte order.
TEST(FindPathsWithoutCase, ExactSpellingFirstThenNameOrder) {
  const std::string dir = MakeTestDir("paths-without-case");
  PutFile(dir + "/Web/a.TXT", "1");
  PutFile(dir + "/web/A.txt", "2");
  PutFile(dir + "/WEB/a.txt", "3");
  const auto found = FindPathsWithoutCase(dir, "web/a.txt");
  EXPECT_EQ(found, (std::vector<std::string>{dir + "/web/A.txt", dir + "/WEB/a.txt", dir + "/Web/a.TXT"}));
  EXPECT_TRUE(FindPathsWithoutCase(dir, "web/b.txt").empty());
}

}  // namespace
