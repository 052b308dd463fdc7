// Any bytes as a file-store image, as they come and with their three CRCs made to check (so the
// fuzzer reaches the directory and the bodies), and as a whole file store walked from its start:
// no crash, no hang, and whatever is accepted lies inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/Fcecrc.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "platform/ByteOrder.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

// The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does not
// fit a signed int.
uint32_t LE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// A refused image passes; only an accepted one must keep its sizes and entries within bounds.
void CheckImage(const std::vector<uint8_t>& bytes) {
  TFileStoreImageInfo info;
  if (!ReadFileStoreImage(bytes.data(), bytes.size(), info)) return;
  Check(info.Length <= bytes.size());
  Check(info.SlotCount <= kFileStoreMaxEntries);
  for (const TFileStoreEntryInfo& e : info.Entries) {
    Check(!e.Name.empty() && e.Name.size() <= kFileStoreNameSize);
    // Bodies start after the whole directory and its two-byte CRC.
    Check(e.Offset >= kFirstEntryOffset + info.SlotCount * kFileStoreEntrySize + 2);
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32
    // bits and pass. The last two bytes of the image hold its CRC, so no body may reach them.
    Check(static_cast<uint64_t>(e.Offset) + e.Length <= info.Length - 2);
  }
}

// Count and length come from the input, so a CRC whose place falls outside the bytes is left
// unwritten. The directory CRC goes in before the image CRC, whose range can include it.
void Seal(std::vector<uint8_t>& v) {
  if (v.size() < kFirstEntryOffset) return;
  PutLE16(&v[kHeaderCrcField], Crc16(v.data(), kHeaderCrcField));
  const uint64_t count = LE32(&v[kDirectoryCountField]);
  const uint64_t directoryCrc = kFirstEntryOffset + count * kFileStoreEntrySize;
  if (directoryCrc + 2 <= v.size())
    PutLE16(&v[directoryCrc], Crc16(&v[kDirectoryOffset], directoryCrc - kDirectoryOffset));
  const uint64_t length = static_cast<uint64_t>(LE32(&v[kHeaderAfterHeaderField])) + kFileStoreHeaderSize;
  if (length >= kFileStoreHeaderSize + 2 && length <= v.size())
    PutLE16(&v[length - 2], Crc16(&v[kDirectoryOffset], length - kFileStoreHeaderSize - 2));
  PutLE16(&v[kHeaderCrcField], Crc16(v.data(), kHeaderCrcField));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  CheckImage(bytes);
  Seal(bytes);
  CheckImage(bytes);

  const uint32_t start = kFileStoreAddress;
  int reads = 0;
  TFileStoreWalk walk = WalkFileStore(
      [&](uint32_t address, uint32_t length, std::vector<uint8_t>& out) {
        ++reads;
        // The address test comes first, so the subtraction cannot wrap. A range past the end
        // counts as a failed read, and nothing is appended.
        if (address < start || static_cast<uint64_t>(address - start) + length > bytes.size()) return false;
        out.insert(out.end(), bytes.begin() + (address - start), bytes.begin() + (address - start) + length);
        return true;
      },
      start, static_cast<uint32_t>(bytes.size()),
      [&](int, const std::vector<uint8_t>& image, const TFileStoreImageInfo& info) {
        Check(info.Length <= image.size());
      });
  Check(walk.Images <= kFileStoreMaxImages);
  // Allows two reads per image and one more, which catches a walk that keeps reading without
  // getting on.
  Check(reads <= 2 * kFileStoreMaxImages + 1);
  return 0;
}
