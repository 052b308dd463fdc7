#include "automation/AlarmCodes.h"

#include "platform/Numbers.h"

#if __has_include("model/Crypt_function.h")
#include "model/Crypt_function.h"

namespace {
uint16_t KeyOf(TUserCodeKind kind) {
  return ScrambleSettings().Key(kind == TUserCodeKind::PIN ? TScrambleKind::AlarmPin : TScrambleKind::AlarmCardNumber);
}
std::string Scramble(std::string_view t, TUserCodeKind kind) { return ScrambleText(t, KeyOf(kind)); }
std::string Unscramble(std::string_view t, TUserCodeKind kind) { return UnscrambleText(t, KeyOf(kind)); }
std::string Hex(std::string_view t) { return HexEncode(t, 0); }
std::string Unhex(std::string_view t) { return HexDecode(t); }
}  // namespace

#else
// Stand-in until the program's scrambler (model/Crypt_function) is in the tree: the same rolling-key
// scrambler with the program's built-in constants and alarm keys, so files stay readable after the
// switch.
namespace {
constexpr uint16_t kMultiplier = 0x6B3D;
constexpr uint16_t kAddend = 0x1F59;
uint16_t KeyOf(TUserCodeKind kind) { return kind == TUserCodeKind::PIN ? 0x2E4C : 0x9F03; }

std::string Roll(std::string_view in, uint16_t k, bool scramble) {
  std::string out(in.size(), '\0');
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<uint8_t>(in[i]);
    const auto o = static_cast<uint8_t>(b ^ (k >> 8));
    out[i] = static_cast<char>(o);
    const uint8_t rolled = scramble ? o : b;
    k = static_cast<uint16_t>((static_cast<uint32_t>(rolled + k) * kMultiplier + kAddend) & 0xFFFF);
  }
  return out;
}
std::string Scramble(std::string_view t, TUserCodeKind kind) { return Roll(t, KeyOf(kind), true); }
std::string Unscramble(std::string_view t, TUserCodeKind kind) { return Roll(t, KeyOf(kind), false); }

std::string Hex(std::string_view t) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : t) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
std::string Unhex(std::string_view t) {
  if (t.size() % 2) return "";
  std::string out;
  for (std::size_t i = 0; i < t.size(); i += 2) {
    int hi = Nibble(t[i]), lo = Nibble(t[i + 1]);
    out += static_cast<char>((hi < 0 || lo < 0) ? 0 : hi * 16 + lo);
  }
  return out;
}
}  // namespace
#endif

std::string StoreUserCode(std::string_view code, TUserCodeKind kind, uint32_t changingNumber) {
  return Hex(Scramble(std::string(code) + IntToHex(changingNumber, 8), kind));
}

std::string RecoverUserCode(std::string_view stored, TUserCodeKind kind) {
  std::string clear = Unscramble(Unhex(stored), kind);
  return clear.size() > 8 ? clear.substr(0, clear.size() - 8) : std::string();
}
