#pragma once
// Secrets: SHA-1 digests of passwords, the program's reversible scrambler for values that must be read
// back in clear, and the hex coding that lets scrambled bytes live in INI files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TMemIniFile;

// The digest's raw bytes up to (not including) its first zero byte.
std::string Sha1Digest(std::string_view text);
// The digest as the controller stores it: the bytes above, padded with zero bytes to 20.
std::array<uint8_t, 20> Sha1DigestField(std::string_view text);
// All 20 bytes of the digest, zero bytes included.
std::array<uint8_t, 20> Sha1DigestBytes(std::string_view text);

std::string ScrambleText(std::string_view text, uint16_t key);
std::string UnscrambleText(std::string_view text, uint16_t key);

// Two upper-case digits a byte; with groupSize > 0 a "-" after every groupSize-th byte but the last.
std::string HexEncode(std::string_view text, uint8_t groupSize = 0);
// Pairs of hex digits to bytes; a pair that is not hex gives 0, an odd length gives an empty text.
std::string HexDecode(std::string_view text);

// Each kind of stored secret has its own key.
enum class TScrambleKind {
  ConnectionPassword,  // OXR.ini connect/password
  AdminPassword,       // project MainSetup admin
  PowerPassword,       // project MainSetup power
  UserPassword,        // project MainSetup user
  AlarmPin,            // alarm users' PIN
  AlarmCardNumber,     // alarm users' card number
  KeypadCode,          // keypad users' access codes
  Count
};

// The scrambler's constants in one place: built-in defaults, optionally replaced from a settings
// section. Values written under one set of constants read back only under the same set.
struct TScrambleSettings {
  uint16_t Multiplier = 0x6B3D;
  uint16_t Addend = 0x1F59;
  std::array<uint16_t, static_cast<std::size_t>(TScrambleKind::Count)> Keys = {
      0x3A71, 0xC45E, 0x5D92, 0x81B7, 0x2E4C, 0x9F03, 0x67D8};
  uint16_t Key(TScrambleKind kind) const { return Keys[static_cast<std::size_t>(kind)]; }
};

// The settings in force (the built-in defaults until SetScrambleSettings).
TScrambleSettings ScrambleSettings();
void SetScrambleSettings(const TScrambleSettings& settings);
// Reads "Multiplier", "Addend" and one "Key" + kind name per kind from the section; a missing or
// invalid value keeps the built-in default. Nothing of it is ever logged.
TScrambleSettings ReadScrambleSettings(const TMemIniFile& ini, std::string_view section = "Scrambler");
const char* ScrambleKindName(TScrambleKind kind);

std::string ScrambleText(std::string_view text, uint16_t key, const TScrambleSettings& settings);
std::string UnscrambleText(std::string_view text, uint16_t key, const TScrambleSettings& settings);

// HexEncode(ScrambleText(value, key of kind)) and back, the stored form of a secret.
std::string EncodeSecret(std::string_view clear, TScrambleKind kind);
std::string DecodeSecret(std::string_view stored, TScrambleKind kind);
