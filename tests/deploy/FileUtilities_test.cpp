/*
 * Checks how file names are cleaned, how file sizes and times are read, and how a file time
 * becomes a date-time number. The time tests chain the two representations: FileTimeFromUnix turns
 * Unix seconds into 100 ns steps, and FileTimeToDateTime turns those into days, read as local
 * time.
 */
#include "deploy/FileUtilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

TEST(SanitizeFileName, ForbiddenCharactersBecomeUnderscores) {
  // Outer spaces are trimmed first, then each forbidden character becomes one underscore. Dots
  // survive inside a longer name, yet a name of nothing but dots ends up empty: " .. " trims to
  // ".." and gives "".
  const std::pair<const char*, const char*> cases[] = {
      {" a*b?c\\d!e ", "a_b_c_d_e"},
      {"My*Home!", "My_Home_"},
      {"../x", ".._x"},
      {"a/b<c>d:e\"f|g", "a_b_c_d_e_f_g"},
      {"tab\there", "tab_here"},
      {"Hala č. 2", "Hala č. 2"},  // letters and dots stay
      {"  ", ""},
      {".", ""},
      {" .. ", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(SanitizeFileName(in), out) << in;
}

TEST(FileUtilities, MissingFileGivesTheDocumentedValuesAndLeavesTimesUntouched) {
  const std::string dir = MakeTestDir("fileutil");
  // Six different values, so a write to the wrong half or the wrong argument would show.
  TFileTime c{1, 2}, a{3, 4}, w{5, 6};
  EXPECT_EQ(GetFileSizeAndTimes(dir + "/none", &c, &a, &w), 0xFFFFFFFFu);
  EXPECT_EQ(c.Low, 1u);
  EXPECT_EQ(a.High, 4u);
  EXPECT_EQ(w.Low, 5u);
  EXPECT_EQ(GetFileLength(dir + "/none"), 0u);
  EXPECT_EQ(GetFileLength(dir), 0u);  // a folder has no length
  // Zero counts as no time; converted as a date in 1601 it would be a negative day number.
  EXPECT_EQ(FileTimeToDateTime({0, 0}), 0.0);
}

TEST(FileUtilities, SizeAndTimesOfAFile) {
  const std::string path = MakeTestDir("fileutil2") + "/f.bin";
  ASSERT_TRUE(WriteFileAtomic(path, std::string(1234, 'a')));
  const std::time_t before = std::time(nullptr);
  TFileTime w;
  EXPECT_EQ(GetFileSizeAndTimes(path, nullptr, nullptr, &w), 1234u);
  EXPECT_EQ(GetFileLength(path), 1234u);
  // 100 ns steps since 1601: the write time lies within a few seconds of now.
  const double seconds = double(w.Value()) / 1e7 - 11644473600.0;
  EXPECT_NEAR(seconds, double(before), 5.0);
}

TEST(FileUtilities, FileTimeToLocalDateTime) {
  // 2024-03-01 09:05:07 local time, as the date-time value of that wall-clock time.
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 7;
  // -1 lets mktime work out daylight saving itself; a fixed value could move the result by an
  // hour.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  const double dt = FileTimeToDateTime(FileTimeFromUnix(t, 0));
  // 45352 days from 1899-12-30 to 2024-03-01, then 9:05:07 of the day.
  EXPECT_NEAR(dt, 45352.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0, 1e-6);
  EXPECT_EQ(FileTimeFromUnix(0, 0).Value(), 116444736000000000ULL);
}
