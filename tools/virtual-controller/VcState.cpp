/*
 * Saves a controller's memory to one file and loads it back. The file is a magic, the status, and
 * then length-prefixed blocks for the identification, the clock, the areas, the absolute pages and
 * the file store. ParseState reads in exactly the order SaveVcState writes, so a change to one
 * needs the same change in the other. It fills a separate TVcMemory and hands it over only at the
 * end, which is why a failed load leaves the caller's memory alone.
 */
#include "VcState.h"

#include <algorithm>
#include <cstring>

#include "platform/FileIO.h"

namespace {
constexpr char kMagic[8] = {'O', 'X', 'R', 'V', 'C', 'S', '1', '\n'};

// Highest byte first: 4096 is stored as 00 00 10 00.
void Put32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutBlob(std::string& s, const uint8_t* p, std::size_t n) {
  Put32(s, static_cast<uint32_t>(n));
  s.append(reinterpret_cast<const char*>(p), n);
}

struct TReader {
  const std::string& S;
  std::size_t At = 0;
  bool Get32(uint32_t& v) {
    // The subtraction cannot wrap, because At moves only past bytes already checked to be there.
    if (S.size() - At < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(S[At++]);
    return true;
  }
  // A blob of `expected` bytes, or of `shortest` to `expected` bytes zero-filled to `expected`.
  bool GetBlob(uint8_t* p, std::size_t expected, std::size_t shortest = 0) {
    uint32_t n = 0;
    // With shortest left at 0 the length must equal expected. For R, a block of 0x9FFC bytes
    // passes against 0xC000, and the last 8196 bytes become zero.
    if (!Get32(n) || n > expected || n < (shortest != 0 ? shortest : expected) || S.size() - At < n) return false;
    std::fill(p + n, p + expected, uint8_t{0});
    std::memcpy(p, S.data() + At, n);
    At += n;
    return true;
  }
};

std::string StatePath(const std::string& dir) { return dir + "/controller.state"; }
bool ParseState(const std::string& s, TVcMemory& m);
}  // namespace

bool SaveVcState(const std::string& dir, const TVcMemory& m, std::string* error) {
  if (!ForceDirectories(dir)) {
    if (error) *error = "cannot create " + dir;
    return false;
  }
  std::string s(kMagic, sizeof kMagic);
  Put32(s, m.Status);
  PutBlob(s, m.Identification.data(), m.Identification.size());
  PutBlob(s, m.Clock.data(), m.Clock.size());
  for (const auto* a : {&m.X, &m.Y, &m.S, &m.D, &m.R}) PutBlob(s, a->data(), a->size());
  Put32(s, static_cast<uint32_t>(m.Pages.size()));
  for (const auto& [page, bytes] : m.Pages) {
    Put32(s, page);
    PutBlob(s, bytes.data(), bytes.size());
  }
  // The file store: its size, then its bytes up to the last one not erased.
  Put32(s, static_cast<uint32_t>(m.Flash.size()));
  // If the last byte that is not 0xFF sits at offset 99, only 100 bytes are stored; loading fills
  // the rest with 0xFF again. A fully erased store keeps its size and an empty block.
  std::size_t used = m.Flash.size();
  while (used > 0 && m.Flash[used - 1] == 0xFF) --used;
  PutBlob(s, m.Flash.data(), used);
  // The file store holds the controller's password file in clear.
  return WriteFileAtomic(StatePath(dir), s, error, TFileAccess::OwnerOnly);
}

TVcStateLoad LoadVcState(const std::string& dir, TVcMemory& m) {
  std::string s;
  TReadResult read = ReadWholeFile(StatePath(dir), s);
  if (read == TReadResult::Missing) return TVcStateLoad::None;
  if (read != TReadResult::Ok || !ParseState(s, m)) return TVcStateLoad::Damaged;
  return TVcStateLoad::Loaded;
}

namespace {
bool ParseState(const std::string& s, TVcMemory& m) {
  if (s.size() < sizeof kMagic || std::memcmp(s.data(), kMagic, sizeof kMagic) != 0) return false;
  TReader r{s, sizeof kMagic};
  TVcMemory loaded;
  uint32_t status = 0, pages = 0;
  if (!r.Get32(status) || !r.GetBlob(loaded.Identification.data(), loaded.Identification.size()) ||
      !r.GetBlob(loaded.Clock.data(), loaded.Clock.size()))
    return false;
  // The expected sizes are those of a newly built TVcMemory, so a file with other sizes for these
  // areas is rejected.
  for (auto* a : {&loaded.X, &loaded.Y, &loaded.S, &loaded.D})
    if (!r.GetBlob(a->data(), a->size())) return false;
  if (!r.GetBlob(loaded.R.data(), loaded.R.size(), vc::OldRSize)) return false;
  if (!r.Get32(pages)) return false;
  for (uint32_t i = 0; i < pages; ++i) {
    uint32_t page = 0;
    std::vector<uint8_t> bytes(4096);
    if (!r.Get32(page) || !r.GetBlob(bytes.data(), bytes.size())) return false;
    // A page number that occurs twice keeps its last content.
    loaded.Pages[page] = std::move(bytes);
  }
  // State files written before the file store had its own flash end here and keep the default one.
  if (r.At != s.size()) {
    uint32_t size = 0, used = 0;
    // The size limit comes before the allocation, so a damaged number cannot ask for gigabytes.
    // The stored bytes must also end exactly at the end of the file.
    if (!r.Get32(size) || size > vc::MaxFileStoreSize || !r.Get32(used) || used > size || s.size() - r.At != used) return false;
    loaded.Flash.assign(size, 0xFF);
    std::memcpy(loaded.Flash.data(), s.data() + r.At, used);
    r.At += used;
  }
  loaded.Status = static_cast<uint16_t>(status);
  // Members the file does not carry, such as ClockOffset and ActivationReport, take the values of
  // a new TVcMemory.
  m = std::move(loaded);
  return true;
}
}  // namespace
