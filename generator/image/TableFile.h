#pragma once
// The controller table file ("ORVAN_CPU_E2.qdl"): two leading bytes, then entries of a big-endian
// length L, L data bytes (rounded up to even) and a check word, the 16-bit sum of the two length
// bytes and the L data bytes. The walk rewrites the entries the generated program owns.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/IDInfo.h"
#include "link/OrvanMap.h"

struct TBusConfiguration;
class TMemIniFile;

constexpr std::size_t kUnitEntrySpan = 60;

// The check word of an entry whose length word lies at `at`.
uint16_t TableEntryCheck(std::span<const uint8_t> file, std::size_t at, std::size_t length);

// The identification record of this run: project ID, name, time stamp, version and the three
// password digests (all 20 SHA-1 bytes, 20 zeros for none). A stored password that does not
// decode keeps the controller's digest and is warned about. changed: a digest differs.
struct TIDInfoInputs {
  const TMemIniFile* Project = nullptr;
  uint32_t TimeMs = 0;
  uint32_t Day = 0;
  std::function<void(const std::string&)> Warn;
};
void FillIDInfoRecord(TIDInfo& record, const TIDInfoInputs& in, bool& passwordsChanged);

// Milliseconds since midnight and the day number (1 January of year 1 is day 1) of now, local time.
void GenerationTimeStamp(uint32_t& timeMs, uint32_t& day);

struct TTableWalk {
  const TOrvanMap* Map = nullptr;
  const TBusConfiguration* Bus = nullptr;
  std::span<const uint8_t> DataSpaceNoREM;
  std::span<const uint8_t> DataSpaceREM;
  const TIDInfo* Record = nullptr;
  // The offsets of the entries as the image's directory gives them; empty: unknown.
  std::vector<uint16_t> Directory;
  // Where offset 0 of the directory lies, counted from the file's first byte: 0 where the offsets
  // count from the table area, negative on a CPU that counts them from the program area before it.
  int64_t DirectoryOrigin = 0;
  // Called for every owned entry with its number and the bytes written into it.
  std::function<void(int, std::span<const uint8_t>)> Dump;
};

// Rewrites the file's owned and branch-named entries in place. False, with the reason and the file
// unchanged, when the file does not walk: a length past its end, a conversion list longer than 249
// bytes, a unit entry without its 60 bytes, an entry off its directory offset, or an owned entry
// that is never met.
bool RewriteTableFile(std::vector<uint8_t>& file, const TTableWalk& walk, std::string* reason);

// The directory of an image: header word 26 its offset, word 28 its length in bytes.
std::vector<uint16_t> ImageTableDirectory(std::span<const uint8_t> image);
