/*
 * Converts the identification entry's fields between raw bytes and values, at fixed offsets in its
 * one array. No value is cached beside the array, so getters show whatever was last written there.
 * Texts share two helpers for padding and cutting, digests are copied whole, and numbers go
 * through the little-endian routines.
 */
#include "link/IDInfo.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {


// A text field up to its first zero byte, never beyond `limit` bytes.
std::string TextField(const uint8_t* p, std::size_t limit) {
  // Without a zero byte the search ends at the limit and the whole field is the text.
  const auto* end = std::find(p, p + limit, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

void PutTextField(uint8_t* p, std::size_t fieldSize, std::size_t maxLength, std::string_view text) {
  // Clearing the full field first removes the rest of a longer earlier text.
  std::memset(p, 0, fieldSize);
  std::memcpy(p, text.data(), std::min(text.size(), maxLength));
}
}  // namespace

std::array<uint8_t, TIDInfo::DigestSize> TIDInfo::Digest(TIDInfoDigest level) const {
  std::array<uint8_t, DigestSize> digest{};
  // The level selects the block: User is 2, so its digest is bytes 40-59.
  std::memcpy(digest.data(), Bytes.data() + DigestOffset(level), DigestSize);
  return digest;
}

void TIDInfo::SetDigest(TIDInfoDigest level, const std::array<uint8_t, DigestSize>& digest) {
  std::memcpy(Bytes.data() + DigestOffset(level), digest.data(), DigestSize);
}

std::string TIDInfo::ProjectID() const { return TextField(Bytes.data() + ProjectIDOffset, ProjectIDSize); }

void TIDInfo::SetProjectID(std::string_view id) {
  // Field size and maximum are equal, so a 20-character ID has no terminator.
  PutTextField(Bytes.data() + ProjectIDOffset, ProjectIDSize, ProjectIDSize, id);
}

std::string TIDInfo::Name() const { return TextField(Bytes.data() + NameOffset, NameMaxLength); }

// Of a 25-character name 19 are copied, and byte 99 stays zero.
void TIDInfo::SetName(std::string_view name) { PutTextField(Bytes.data() + NameOffset, NameSize, NameMaxLength, name); }

uint32_t TIDInfo::TimeMs() const { return LittleDWord(Bytes.data() + TimeOffset); }
uint32_t TIDInfo::Day() const { return LittleDWord(Bytes.data() + DayOffset); }

void TIDInfo::SetTimeStamp(uint32_t timeMs, uint32_t day) {
  PutLE32(Bytes.data() + TimeOffset, timeMs);
  PutLE32(Bytes.data() + DayOffset, day);
}

uint16_t TIDInfo::Major() const { return LittleWord(Bytes.data() + MajorOffset); }
uint16_t TIDInfo::Minor() const { return LittleWord(Bytes.data() + MinorOffset); }
uint16_t TIDInfo::Release() const { return LittleWord(Bytes.data() + ReleaseOffset); }

void TIDInfo::SetVersion(uint16_t major, uint16_t minor, uint16_t release) {
  PutLE16(Bytes.data() + MajorOffset, major);
  PutLE16(Bytes.data() + MinorOffset, minor);
  PutLE16(Bytes.data() + ReleaseOffset, release);
}
