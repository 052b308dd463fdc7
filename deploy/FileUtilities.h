#pragma once
// Small file helpers shared by the file-store writer, start-up, the project lifecycle, restore, the
// about box and the image library. They keep no state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows file time: 100 ns steps since 1601-01-01 UTC, kept as its two 32-bit halves.
struct TFileTime {
  uint32_t Low = 0;
  uint32_t High = 0;
  uint64_t Value() const { return (uint64_t(High) << 32) | Low; }
  static TFileTime FromValue(uint64_t v) { return {uint32_t(v), uint32_t(v >> 32)}; }
};

// The trimmed text with "*", "?", "\" and "!", and also everything else a file name cannot hold
// on either system ("/", "<", ">", ":", '"', "|", control characters), turned into "_", trimmed
// again. Empty when what is left is empty, "." or "..": such a name would leave its folder.
std::string SanitizeFileName(std::string_view text);

// The file's length; 0 when it cannot be opened (or is a folder).
uint32_t GetFileLength(const std::string& path);

// A date-time value (days since 1899-12-30, the fraction the time of day) in local time; 0 for a
// zero file time or when it cannot be converted.
double FileTimeToDateTime(TFileTime time);

// The file's length (low 32 bits) and its times; 0xFFFFFFFF when it does not exist or cannot be
// opened, the outputs then untouched. Creation is the birth time where the file system keeps one,
// else the time of the last status change.
uint32_t GetFileSizeAndTimes(const std::string& path, TFileTime* creation, TFileTime* lastAccess,
                             TFileTime* lastWrite);

TFileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
// Whole seconds since 1970-01-01 UTC of a file time.
int64_t FileTimeToUnixSeconds(TFileTime time);
