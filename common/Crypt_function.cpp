/*
 * Hashes passwords one way and scrambles other secrets reversibly. A secret on its way to storage
 * is scrambled with the key of its kind and then written as hex; reading runs the same steps
 * backwards. The scrambler's constants live in one process-wide record behind a mutex, and callers
 * work on copies of it. Settings read from an INI file take effect only once they are passed to
 * SetScrambleSettings, which has to happen before secrets written under them are decoded.
 */
#include "common/Crypt_function.h"

#include <algorithm>
#include <mutex>
#include <openssl/evp.h>

#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace {
std::mutex& SettingsLock() {
  static std::mutex m;
  return m;
}
TScrambleSettings& Settings() {
  static TScrambleSettings s;
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The target changes only for a whole number from 0 to 65535; with 70000 or text in the file it
// keeps the value it came with.
void ReadKey(const TMemIniFile& ini, std::string_view section, std::string_view key, uint16_t& target) {
  if (!ini.ValueExists(section, key)) return;
  auto v = ParseInt(ini.ReadString(section, key, ""));
  if (v && *v >= 0 && *v <= 0xFFFF) target = static_cast<uint16_t>(*v);
}

// The next key depends on the scrambled byte, so both directions must pass that one and not the
// clear byte. The 32-bit product may wrap, which leaves the low 16 bits correct.
uint16_t Roll(uint16_t k, unsigned char scrambled, const TScrambleSettings& s) {
  return static_cast<uint16_t>((static_cast<uint32_t>(scrambled + k) * s.Multiplier + s.Addend) & 0xFFFF);
}
}  // namespace

std::array<uint8_t, 20> Sha1DigestBytes(std::string_view text) {
  std::array<uint8_t, 20> field{};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // When hashing fails the result is 20 zero bytes, which Sha1Digest turns into an empty text.
  if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr) != 1) return field;
  for (unsigned int i = 0; i < len && i < field.size(); ++i) field[i] = md[i];
  return field;
}

std::string Sha1Digest(std::string_view text) {
  const std::array<uint8_t, 20> digest = Sha1DigestBytes(text);
  const auto end = std::find(digest.begin(), digest.end(), uint8_t{0});
  return std::string(digest.begin(), end);
}

std::array<uint8_t, 20> Sha1DigestField(std::string_view text) {
  std::array<uint8_t, 20> field = Sha1DigestBytes(text);
  // Everything from the first zero byte on is cleared, non-zero bytes included: 12 00 34 ... is
  // stored as 12 00 00 ...
  std::fill(std::find(field.begin(), field.end(), uint8_t{0}), field.end(), uint8_t{0});
  return field;
}

std::string ScrambleText(std::string_view text, uint16_t key, const TScrambleSettings& settings) {
  std::string out(text);
  uint16_t k = key;
  for (char& c : out) {
    // Only the key's high byte is mixed in: with key 0x1234 the letter 'A' (0x41) becomes 0x41 ^
    // 0x12 = 0x53, and 0x53 goes into the next key.
    auto b = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ (k >> 8));
    c = static_cast<char>(b);
    k = Roll(k, b, settings);
  }
  return out;
}

std::string UnscrambleText(std::string_view text, uint16_t key, const TScrambleSettings& settings) {
  std::string out(text);
  uint16_t k = key;
  for (char& c : out) {
    // The scrambled byte is kept before c is overwritten, because Roll needs it to follow the key
    // sequence of ScrambleText.
    auto in = static_cast<unsigned char>(c);
    c = static_cast<char>(in ^ (k >> 8));
    k = Roll(k, in, settings);
  }
  return out;
}

std::string ScrambleText(std::string_view text, uint16_t key) { return ScrambleText(text, key, ScrambleSettings()); }

std::string UnscrambleText(std::string_view text, uint16_t key) {
  return UnscrambleText(text, key, ScrambleSettings());
}

std::string HexEncode(std::string_view text, uint8_t groupSize) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
    // With groupSize 2 the bytes 01 02 03 give "0102-03"; the last test keeps a dash from ending
    // the text.
    if (groupSize != 0 && (i + 1) % groupSize == 0 && i + 1 < text.size()) out.push_back('-');
  }
  return out;
}

std::string HexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return {};
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    out.push_back(hi < 0 || lo < 0 ? '\0' : static_cast<char>(hi * 16 + lo));
  }
  return out;
}

TScrambleSettings ScrambleSettings() {
  std::lock_guard<std::mutex> g(SettingsLock());
  return Settings();
}

void SetScrambleSettings(const TScrambleSettings& settings) {
  std::lock_guard<std::mutex> g(SettingsLock());
  Settings() = settings;
}

const char* ScrambleKindName(TScrambleKind kind) {
  switch (kind) {
    case TScrambleKind::ConnectionPassword:
      return "ConnectionPassword";
    case TScrambleKind::AdminPassword:
      return "AdminPassword";
    case TScrambleKind::PowerPassword:
      return "PowerPassword";
    case TScrambleKind::UserPassword:
      return "UserPassword";
    case TScrambleKind::AlarmPin:
      return "AlarmPin";
    case TScrambleKind::AlarmCardNumber:
      return "AlarmCardNumber";
    case TScrambleKind::KeypadCode:
      return "KeypadCode";
    case TScrambleKind::Count:
      break;
  }
  return "";
}

TScrambleSettings ReadScrambleSettings(const TMemIniFile& ini, std::string_view section) {
  TScrambleSettings s;
  ReadKey(ini, section, "Multiplier", s.Multiplier);
  ReadKey(ini, section, "Addend", s.Addend);
  // The position in Keys is the enum value, so index 4 reads "KeyAlarmPin". Changing a name in
  // ScrambleKindName also changes the setting that is looked up.
  for (std::size_t i = 0; i < s.Keys.size(); ++i)
    ReadKey(ini, section, std::string("Key") + ScrambleKindName(static_cast<TScrambleKind>(i)), s.Keys[i]);
  return s;
}

std::string EncodeSecret(std::string_view clear, TScrambleKind kind) {
  // One copy supplies both the key and the constants, so a SetScrambleSettings on another thread
  // cannot mix two sets within one secret.
  const TScrambleSettings s = ScrambleSettings();
  // Group size 0 matters: HexDecode does not skip dashes, so grouped text would not read back.
  return HexEncode(ScrambleText(clear, s.Key(kind), s), 0);
}

std::string DecodeSecret(std::string_view stored, TScrambleKind kind) {
  const TScrambleSettings s = ScrambleSettings();
  return UnscrambleText(HexDecode(stored), s.Key(kind), s);
}
