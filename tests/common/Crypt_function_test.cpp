/*
 * Pins the exact bytes that the digest, hex and scrambling helpers give. Scrambled text can hold
 * any byte value, zero included, so it is turned to hex for storing; reading back decodes the hex
 * first and then unscrambles with the same key. The secret functions do both steps and take their
 * key by kind from shared settings, which a test that changes them has to put back.
 */
#include "common/Crypt_function.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/IniFile.h"

using namespace std::string_literals;

TEST(Crypt, Sha1DigestEndsBeforeTheFirstZeroByte) {
  struct Row {
    std::string text;
    std::string digestHex;  // the returned bytes
  } rows[] = {
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"pw1028", "77B42FCDC9"},  // digest byte 5 is the first zero byte
      {"pw142", ""},             // the digest starts with a zero byte
  };
  for (const auto& r : rows) EXPECT_EQ(HexEncode(Sha1Digest(r.text)), r.digestHex) << r.text;

  // The field has a fixed 20 bytes: the five digest bytes before the first zero, then 15 zeros of
  // padding.
  auto field = Sha1DigestField("pw1028");
  std::string stored(field.begin(), field.end());
  EXPECT_EQ(stored, "\x77\xB4\x2F\xCD\xC9"s + std::string(15, '\0'));
}

TEST(Crypt, HexEncode) {
  struct Row {
    std::string bytes;
    uint8_t group;
    std::string hex;
  } rows[] = {
      {"abc", 0, "616263"},
      {"abc", 1, "61-62-63"},
      {"", 0, ""},
      {"", 3, ""},
      {"\x00\xFF"s, 0, "00FF"},
      {"abcdefg", 3, "616263-646566-67"},
      {"abcdef", 3, "616263-646566"},  // no "-" after the last byte
  };
  for (const auto& r : rows) EXPECT_EQ(HexEncode(r.bytes, r.group), r.hex) << r.hex;
}

TEST(Crypt, HexDecode) {
  struct Row {
    std::string hex;
    std::string bytes;
  } rows[] = {
      {"616263", "abc"}, {"6A6", ""},         {"6G", "\x00"s},           {"00FF", "\x00\xFF"s},
      {"", ""},          {"6a6B", "\x6A\x6B"}, {"61-62", ""},  // odd length
  };
  for (const auto& r : rows) EXPECT_EQ(HexDecode(r.hex), r.bytes) << r.hex;
  // The pairs are "61", "-6" and "2-"; a pair with a character that is not a hex digit gives a
  // zero byte, as "6G" does above.
  EXPECT_EQ(HexDecode("61-62-"), "a\x00\x00"s);  // separators are not skipped
}

TEST(Crypt, ScrambleRoundTripsEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  for (uint16_t key : {uint16_t{0}, uint16_t{1}, uint16_t{0x8000}, uint16_t{0xFFFF}, uint16_t{0x3A71}}) {
    std::string s = ScrambleText(all, key);
    EXPECT_EQ(s.size(), all.size());
    // Even key 0 must change the text, because the key moves on after each byte.
    EXPECT_NE(s, all);
    EXPECT_EQ(UnscrambleText(s, key), all) << key;
    EXPECT_EQ(UnscrambleText(HexDecode(HexEncode(s)), key), all) << key;
  }
  EXPECT_EQ(ScrambleText("", 0x1234), "");
  EXPECT_EQ(UnscrambleText("", 0x1234), "");
}

TEST(Crypt, ScrambleFollowsTheRollingKey) {
  TScrambleSettings s;
  s.Multiplier = 3;
  s.Addend = 5;
  // k = 0x4142: 'A' ^ 0x41 = 0x00; k = ((0x00 + 0x4142) * 3 + 5) mod 65536 = 0xC3CB; 'B' ^ 0xC3 = 0x81.
  EXPECT_EQ(ScrambleText("AB", 0x4142, s), "\x00\x81"s);
  // Unscrambling has to advance the key with the scrambled byte, not the plain one: 0x00 ^ 0x41
  // gives 'A', and the same 0x00 takes k to 0xC3CB.
  EXPECT_EQ(UnscrambleText("\x00\x81"s, 0x4142, s), "AB");
}

TEST(Crypt, ByteEqualToKeyHighByteScramblesToZeroAndSurvivesHex) {
  const uint16_t key = 0x5A00;
  std::string text = "Zpw";  // 'Z' is 0x5A
  std::string s = ScrambleText(text, key);
  ASSERT_EQ(s[0], '\0');
  std::string stored = HexEncode(s);
  // The zero byte becomes two characters, so the stored text has no terminator inside it.
  EXPECT_EQ(stored.substr(0, 2), "00");
  EXPECT_EQ(UnscrambleText(HexDecode(stored), key), text);
}

// The rolling key depends only on the bytes before the current one, so eight equal characters give
// eight equal bytes, and the ninth pair is xored with the same key byte and stays different.
TEST(Crypt, TextsDifferingInTheLastByteScrambleDifferingInTheLastByte) {
  std::string a = ScrambleText("password1", 0x1357), b = ScrambleText("password2", 0x1357);
  EXPECT_EQ(a.substr(0, 8), b.substr(0, 8));
  EXPECT_NE(a[8], b[8]);
}

TEST(Crypt, WrongKeyGivesOtherBytesWithoutError) {
  std::string s = ScrambleText("secret", 0x1111);
  std::string wrong = UnscrambleText(s, 0x2222);
  EXPECT_EQ(wrong.size(), 6u);
  EXPECT_NE(wrong, "secret");
}

TEST(Crypt, SettingsHaveDefaultsAndReadFromASection) {
  TScrambleSettings defaults;
  TMemIniFile ini;
  // "$10" is read as hexadecimal, giving 16. A key that does not fit in 16 bits, or is absent from
  // the section, keeps its default.
  ini.SetText("[Scrambler]\nMultiplier=7\nAddend=$10\nKeyAlarmPin=4660\nKeyAdminPassword=70000\n");
  TScrambleSettings s = ReadScrambleSettings(ini);
  EXPECT_EQ(s.Multiplier, 7);
  EXPECT_EQ(s.Addend, 16);
  EXPECT_EQ(s.Key(TScrambleKind::AlarmPin), 4660);
  EXPECT_EQ(s.Key(TScrambleKind::AdminPassword), defaults.Key(TScrambleKind::AdminPassword));  // out of range
  EXPECT_EQ(s.Key(TScrambleKind::ConnectionPassword), defaults.Key(TScrambleKind::ConnectionPassword));

  // Every kind has its own key.
  for (std::size_t i = 0; i < defaults.Keys.size(); ++i)
    for (std::size_t j = i + 1; j < defaults.Keys.size(); ++j) EXPECT_NE(defaults.Keys[i], defaults.Keys[j]);
}

TEST(Crypt, SecretsRoundTripPerKind) {
  std::string stored = EncodeSecret("1234", TScrambleKind::AdminPassword);
  EXPECT_EQ(stored.size(), 8u);
  EXPECT_EQ(DecodeSecret(stored, TScrambleKind::AdminPassword), "1234");
  EXPECT_NE(DecodeSecret(stored, TScrambleKind::UserPassword), "1234");
  EXPECT_EQ(EncodeSecret("", TScrambleKind::UserPassword), "");

  TScrambleSettings changed;
  // This flips a bit in the key's high byte, which is xored with the very first character, so the
  // stored text must change.
  changed.Keys[static_cast<std::size_t>(TScrambleKind::AdminPassword)] ^= 0x0100;
  SetScrambleSettings(changed);
  EXPECT_NE(EncodeSecret("1234", TScrambleKind::AdminPassword), stored);
  // The settings outlive this test, so the defaults go back for the tests that run after it.
  SetScrambleSettings(TScrambleSettings{});
  EXPECT_EQ(EncodeSecret("1234", TScrambleKind::AdminPassword), stored);
}
