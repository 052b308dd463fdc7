/*
 * Checks that TIDInfo keeps its fields at fixed places in one byte array, and that setters and
 * getters agree on them. Three digests of 20 bytes come first, then the project ID at 60, the name
 * at 80, two 32-bit numbers from 100 and three 16-bit ones from 108.
 */
#include "link/IDInfo.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

TEST(TIDInfo, FieldsLieWhereTheControllerKeepsThemLowByteFirst) {
  TIDInfo info;
  std::array<uint8_t, 20> admin{}, configurator{}, user{};
  // The digests start at 1, 0x41 and 0x81, so their bytes do not overlap and a mixed-up place is
  // noticed.
  std::iota(admin.begin(), admin.end(), uint8_t{1});
  std::iota(configurator.begin(), configurator.end(), uint8_t{0x41});
  std::iota(user.begin(), user.end(), uint8_t{0x81});
  info.SetDigest(TIDInfoDigest::Administrator, admin);
  info.SetDigest(TIDInfoDigest::Configurator, configurator);
  info.SetDigest(TIDInfoDigest::User, user);
  info.SetProjectID("ABCDEFGHIJKLMNOPQRST");
  info.SetName("Villa");
  info.SetTimeStamp(0x01020304, 0x0A0B0C0D);
  info.SetVersion(0x0102, 0x0304, 0x0506);

  const auto& b = info.Bytes;
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[19], 20);
  EXPECT_EQ(b[20], 0x41);
  EXPECT_EQ(b[40], 0x81);
  EXPECT_EQ(b[59], 0x94);
  // A project ID of 20 characters fills its field and has no terminator, unlike the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[60]), 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[80]), 6), std::string("Villa\0", 6));
  for (std::size_t i = 85; i < 100; ++i) EXPECT_EQ(b[i], 0) << i;
  const uint8_t tail[] = {0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05};
  for (std::size_t i = 0; i < sizeof tail; ++i) EXPECT_EQ(b[100 + i], tail[i]) << 100 + i;

  EXPECT_EQ(info.Digest(TIDInfoDigest::Configurator), configurator);
  EXPECT_EQ(info.ProjectID(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(info.Name(), "Villa");
  EXPECT_EQ(info.TimeMs(), 0x01020304u);
  EXPECT_EQ(info.Day(), 0x0A0B0C0Du);
  EXPECT_EQ(info.Major(), 0x0102);
  EXPECT_EQ(info.Minor(), 0x0304);
  EXPECT_EQ(info.Release(), 0x0506);
}

TEST(TIDInfo, TextsKeepToTheirFields) {
  TIDInfo info;
  // The fill shows which bytes a setter touches: the name's last byte, 99, becomes its terminator
  // and byte 100 keeps 0xEE.
  info.Bytes.fill(0xEE);
  info.SetName("A name longer than nineteen");
  EXPECT_EQ(info.Name(), "A name longer than ");
  EXPECT_EQ(info.Bytes[99], 0);
  EXPECT_EQ(info.Bytes[100], 0xEE);
  info.SetProjectID("SHORT");
  EXPECT_EQ(info.ProjectID(), "SHORT");
  for (std::size_t i = 65; i < 80; ++i) EXPECT_EQ(info.Bytes[i], 0) << i;
  info.SetProjectID("0123456789012345678901234");
  EXPECT_EQ(info.ProjectID(), "01234567890123456789");
  // The ID of 25 characters is cut to 20, so the name that follows still begins with its A.
  EXPECT_EQ(info.Bytes[80], 'A');

  // A name field from the controller without its terminator gives its 19 characters only.
  for (std::size_t i = 80; i < 100; ++i) info.Bytes[i] = 'x';
  EXPECT_EQ(info.Name(), std::string(19, 'x'));
}

}  // namespace
