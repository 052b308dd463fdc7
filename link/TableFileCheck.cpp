/*
 * Checks a table file against the directory in its program image. The directory's place and size
 * come from the image header; each non-zero offset in it, shifted by the origin, leads to an entry
 * of length word, data and check word. The first entry that does not fit ends the check with a
 * reason.
 */
#include "link/TableFileCheck.h"

namespace {
constexpr std::size_t kDirectoryOffsetAt = 26;
constexpr std::size_t kDirectoryBytesAt = 28;

// Reads a high-byte-first word without a bounds check, so callers test the range first. The casts
// keep bytes above 127 from turning negative.
uint16_t WordAt(std::string_view bytes, std::size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
}

bool Fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}
}  // namespace

int64_t DirectoryOriginInTableFile(const TPlcIdentification& id, bool extendedCpu) {
  if (extendedCpu || id.TableArea.Address == 0) return 0;
  // With the program area at 0x4000 and the table area at 0x3F00 the origin is 256, so offset 10
  // means byte 266 of the file. The result can be negative.
  return static_cast<int64_t>(id.ProgramArea.Address) - static_cast<int64_t>(id.TableArea.Address);
}

bool TableFileSound(std::string_view image, std::string_view table, int64_t origin, std::string* reason) {
  if (table.size() < 2) return Fail(reason, "the table file has fewer than its two leading bytes");
  if (image.size() < PROGRAM_HEADER_SIZE) return Fail(reason, "the program image has no header");
  const std::size_t dirAt = WordAt(image, kDirectoryOffsetAt);
  const std::size_t dirBytes = WordAt(image, kDirectoryBytesAt);
  if (dirBytes == 0) return true;
  if (dirAt + dirBytes > image.size()) return Fail(reason, "the table directory lies outside the program image");
  const auto size = static_cast<int64_t>(table.size());
  for (std::size_t i = 0; i + 1 < dirBytes; i += 2) {
    const uint16_t offset = WordAt(image, dirAt + i);
    // A zero offset marks a directory place without a table.
    if (offset == 0) continue;
    const std::string entry = "table entry " + std::to_string(i / 2);
    const int64_t at = origin + offset;
    // An entry needs at least four bytes, its length and check words, and may not reach into the
    // file's two leading bytes.
    if (at < 2 || at + 4 > size) return Fail(reason, entry + " lies outside the table file");
    const auto p = static_cast<std::size_t>(at);
    const std::size_t n = WordAt(table, p);
    if (at + 2 + static_cast<int64_t>(n) + 2 > size) return Fail(reason, entry + " runs past the end of the table file");
    uint32_t sum = 0;
    // The length bytes are summed too: 00 03 01 02 04 gives 10, so the check word must be 00 0A.
    for (std::size_t k = 0; k < n + 2; ++k) sum += static_cast<uint8_t>(table[p + k]);
    if (static_cast<uint16_t>(sum) != WordAt(table, p + 2 + n))
      return Fail(reason, "the check word of " + entry + " does not match");
  }
  return true;
}
