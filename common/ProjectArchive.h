#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The byte every backup archive byte is combined with in the scrambled (".PIZ") form.
constexpr uint8_t ArchiveScrambleByte = 0xA7;
// Turns bytes of either form into the other, in place.
inline void ScrambleArchiveBytes(void* data, std::size_t size) {
  auto* bytes = static_cast<uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] ^= ArchiveScrambleByte;
}

// Writes the other form of a backup archive beside it: "x.zip" (any case) gives "x.PIZ", any
// other extension gives "x.ZIP". The target is written to a temporary file and renamed over an
// existing one, so a failed conversion leaves no half file behind. Either form holds the project's
// passwords, so the target is readable by its owner only.
bool ScrambleProjectArchive(const std::string& path);
// The same into a target of the caller's choosing, also through a temporary file beside it.
bool ScrambleProjectArchiveTo(const std::string& source, const std::string& target);
