/*
 * Checks, decodes and patches a settings block of known layout: a big-endian offset N of the sum,
 * two version bytes, records up to N, then the 16-bit sum at N. ReadNetworkSettings and
 * PatchNetworkBlock both begin with CheckHeader and then hand a callback to WalkRecords, so they
 * accept the same blocks and find the same network record. A patch is made on a copy cut to N + 2
 * bytes, and its sum is computed last, over the changed bytes. Both give up their result if the
 * walk reports damage.
 */
#include "online/NetworkBlock.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>

namespace {

constexpr size_t kRecordsStart = 4;
// The walk ends quietly after this many records, even if no 0xFF end mark was met.
constexpr int kMaxRecords = 6;

struct TBlockHeader {
  size_t SumOffset = 0;  // N
  std::string Refusal;
};

TBlockHeader CheckHeader(std::span<const uint8_t> bytes) {
  TBlockHeader h;
  // The shortest block is 6 bytes: the four header bytes and the sum. This test must come first,
  // as the lines below index bytes 0 to 3.
  if (bytes.size() < kRecordsStart + 2) {
    h.Refusal = "the controller sent no network settings block";
    return h;
  }
  h.SumOffset = static_cast<size_t>(bytes[0]) << 8 | bytes[1];
  // The offset is judged only once the version fits. N must leave room for the two sum bytes, both
  // in what was read and in 238 bytes, so with a full read N may run from 4 to 236.
  if (bytes[2] != 2 || bytes[3] != 1)
    h.Refusal = "the network settings block has version " + std::to_string(bytes[2]) + "." +
                std::to_string(bytes[3]) + ", not 2.1";
  else if (h.SumOffset < kRecordsStart || h.SumOffset + 2 > std::min(bytes.size(), kNetworkBlockReadLength))
    h.Refusal = "the network settings block's length " + std::to_string(h.SumOffset) + " does not fit what was read";
  return h;
}

bool IsKnownType(uint8_t type) { return type == 1 || type == 2 || type == 3 || type == 0x11 || type == 0x12; }

// One walk for both directions: visits each item of the known record types in order. Records past
// the checksum are damage, not an end: a write would patch bytes it never sends.
std::string WalkRecords(std::span<const uint8_t> bytes, size_t end,
                        const std::function<void(uint8_t type, size_t offset, size_t size)>& item) {
  size_t at = kRecordsStart;
  for (int r = 0; r < kMaxRecords; ++r) {
    // The record head must lie before the sum. This also keeps at from passing end, so the
    // subtraction end - at below cannot wrap.
    if (at + 4 > end) return "a record runs past the network settings block";
    const uint8_t type = bytes[at], count = bytes[at + 1], size = bytes[at + 2];
    at += 4;
    if (type == 0xFF) return {};
    if (!IsKnownType(type)) return {};  // nothing known can follow a record of unknown length
    // Checked before the items are visited, so a callback gets offsets inside the block. Two items
    // of 12 bytes need 24 bytes before end. Items of earlier records have been visited by then, so
    // callers must drop what they gathered when a text comes back.
    if (static_cast<size_t>(count) * size > end - at) return "a record runs past the network settings block";
    for (int i = 0; i < count; ++i, at += size) item(type, at, size);
  }
  return {};
}

std::string AddressText(std::span<const uint8_t> b) {
  char text[20];
  std::snprintf(text, sizeof text, "%03i.%03i.%03i.%03i", b[0], b[1], b[2], b[3]);
  return text;
}

}  // namespace

uint16_t NetworkBlockSum(std::span<const uint8_t> bytes) {
  uint16_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint16_t>(sum + b);
  return sum;
}

std::array<uint8_t, 4> AddressTextBytes(std::string_view text) {
  std::array<uint8_t, 4> out{};
  for (size_t part = 0; part < 4 && !text.empty(); ++part) {
    const size_t dot = text.find('.');
    const std::string_view p = text.substr(0, dot);
    long value = 0;
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    // The whole part must be a number, so "12a", an empty part and a value too large for long all
    // become 0. Leading zeros are read as decimal, so the padded text of AddressText gives the
    // same bytes back.
    if (ec != std::errc() || end != p.data() + p.size()) value = 0;
    // A part of 300 is stored as 44, and "10.x.300" gives 10, 0, 44, 0.
    out[part] = static_cast<uint8_t>(value & 0xFF);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return out;
}

std::optional<TNetworkSettings> ReadNetworkSettings(std::span<const uint8_t> bytes) {
  const TBlockHeader h = CheckHeader(bytes);
  if (!h.Refusal.empty()) return std::nullopt;
  std::optional<TNetworkSettings> found;
  const std::string damage = WalkRecords(bytes, h.SumOffset, [&](uint8_t type, size_t at, size_t size) {
    // The first item that is large enough wins; later ones are passed over.
    if (type != 2 || found || size < 12) return;
    found = TNetworkSettings{AddressText(bytes.subspan(at, 4)), AddressText(bytes.subspan(at + 4, 4)),
                             AddressText(bytes.subspan(at + 8, 4))};
  });
  // Settings may have been found before a later record proved damaged; they are dropped here.
  if (!damage.empty()) return std::nullopt;
  return found;
}

TNetworkPatch PatchNetworkBlock(std::span<const uint8_t> bytes, std::string_view ip, std::string_view mask,
                                std::string_view gateway) {
  TNetworkPatch patch;
  const TBlockHeader h = CheckHeader(bytes);
  if (!h.Refusal.empty()) {
    patch.Refusal = h.Refusal;
    return patch;
  }
  const size_t n = h.SumOffset;
  patch.Bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n + 2));
  std::vector<uint8_t>& out = patch.Bytes;
  bool networkSet = false;
  // The walk reads the original bytes while the callback writes to the copy at the same offsets,
  // so patching cannot disturb the record heads still to be walked.
  const std::string damage = WalkRecords(bytes, n, [&](uint8_t type, size_t at, size_t size) {
    if (type == 1) {
      static constexpr uint8_t kReset[8] = {0x02, 0x00, 0x0E, 0x0A, 0x00, 0x00, 0x00, 0x00};
      // An item shorter than 8 bytes is reset only as far as it reaches, so the next item or the
      // sum is not overwritten.
      for (size_t k = 0; k < std::min<size_t>(8, size); ++k) out[at + k] = kReset[k];
    } else if (type == 2 && !networkSet && size >= 12) {
      size_t k = at;
      for (std::string_view text : {ip, mask, gateway})
        for (uint8_t b : AddressTextBytes(text)) out[k++] = b;
      networkSet = true;
    }
  });
  // Either case empties Bytes, so a half-patched copy cannot be taken for a block to write.
  if (!damage.empty() || !networkSet) {
    patch.Bytes.clear();
    patch.Refusal = damage.empty() ? "the network settings block holds no network record" : damage;
    return patch;
  }
  // Must follow all patching, since the sum covers the first N bytes as they now stand. It is
  // stored high byte first: 0x0512 becomes 05 12.
  const uint16_t sum = NetworkBlockSum(std::span<const uint8_t>(out).first(n));
  out[n] = static_cast<uint8_t>(sum >> 8);
  out[n + 1] = static_cast<uint8_t>(sum & 0xFF);
  return patch;
}
