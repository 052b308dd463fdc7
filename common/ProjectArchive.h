#pragma once
#include <cstdint>
#include <string>

// The byte every backup archive byte is combined with in the scrambled (".PIZ") form.
constexpr uint8_t ArchiveScrambleByte = 0xA7;

// Writes the other form of a backup archive beside it: "x.zip" (any case) gives "x.PIZ", any
// other extension gives "x.ZIP". The target is written to a temporary file and renamed over an
// existing one, so a failed conversion leaves no half file behind. Either form holds the project's
// passwords, so the target is readable by its owner only.
bool ScrambleProjectArchive(const std::string& path);
// The same into a target of the caller's choosing, also through a temporary file beside it.
bool ScrambleProjectArchiveTo(const std::string& source, const std::string& target);
