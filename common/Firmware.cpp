/*
 * Splits a firmware file into its header and payload, and turns Intel-HEX text into a flat binary
 * image. Both file operations read their whole input into memory, check it, and write the target
 * as the last step, so a rejected input leaves an existing target alone. The in-memory conversion
 * does the parsing for the file version, and exceptions derived from std::exception become a false
 * result at the two file entry points.
 */
#include "common/Firmware.h"

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/FileIO.h"
#include "platform/Log.h"

namespace {

// Little-endian: starting at the highest byte, each step shifts the earlier ones up, so the bytes
// 40 00 give 0x0040 = 64. The offset is not checked here; the caller must have verified the size.
uint32_t ReadLE(const std::string& data, std::size_t offset, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data[offset + static_cast<std::size_t>(i)]);
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The record's bytes after the ":" (count, address, type, data, checksum), or none when the line
// is not whole pairs of hex digits.
std::optional<std::vector<uint8_t>> RecordBytes(std::string_view line) {
  std::string_view digits = line.substr(1);
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return bytes;
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool HexError(int lineNo, const char* what) {
  DebugOut("{OXR} IntelHexToBinary line " + std::to_string(lineNo) + ": " + what);
  return false;
}

bool Strip(const std::string& sourcePath, const std::string& targetPath, TFirmwareHeader* header) {
  std::string data;
  if (ReadWholeFile(sourcePath, data) != TReadResult::Ok) return false;
  if (data.size() < FirmwareHeaderSize) return false;
  // The caller's header is filled before the lengths are checked, so it may have changed even when
  // the result is false.
  for (std::size_t i = 0; i < FirmwareHeaderSize; ++i) (*header)[i] = static_cast<uint8_t>(data[i]);
  uint32_t headerLength = ReadLE(data, 2, 2);
  if (headerLength != FirmwareHeaderSize) return false;
  uint64_t payloadLength = ReadLE(data, 44, 4);
  // The subtraction cannot wrap, because the data hold at least 64 bytes and headerLength is
  // exactly 64 by now. Bytes after the payload are allowed and dropped.
  if (payloadLength > data.size() - headerLength) return false;
  return WriteFileAtomic(targetPath, std::string_view(data).substr(headerLength, payloadLength));
}

}  // namespace

bool StripFirmwareHeader(const std::string& sourcePath, const std::string& targetPath, TFirmwareHeader* header) {
  if (!header) return false;
  try {
    return Strip(sourcePath, targetPath, header);
  } catch (const std::exception&) {
    return false;
  }
}

bool IntelHexTextToImage(std::string_view text, std::string& image) {
  image.clear();
  std::vector<uint8_t> memory(0x10000, 0xFF);
  uint32_t length = 0;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty()) continue;
    if (line.front() != ':') return HexError(lineNo, "not a record");
    auto bytes = RecordBytes(line);
    // Five bytes are the shortest record: count, two address bytes, type and checksum, with no
    // data.
    if (!bytes || bytes->size() < 5) return HexError(lineNo, "malformed record");
    const std::vector<uint8_t>& b = *bytes;
    std::size_t count = b[0];
    if (b.size() != count + 5) return HexError(lineNo, "byte count does not match the record");
    // The checksum makes all bytes of a record add up to 0 modulo 256. For ":0100000041BE" the sum
    // is 01 + 41 + BE = 0x100, which leaves 0 in the byte.
    uint8_t sum = 0;
    for (uint8_t v : b) sum = static_cast<uint8_t>(sum + v);
    if (sum != 0) return HexError(lineNo, "checksum mismatch");
    if (count == 0 || b[3] != 0x00) continue;  // end of file, extended addresses and the like
    uint32_t address = static_cast<uint32_t>(b[1]) << 8 | b[2];
    if (address + count > memory.size()) return HexError(lineNo, "data beyond address 0xFFFF");
    for (std::size_t i = 0; i < count; ++i) memory[address + i] = b[4 + i];
    // Records may come in any order, so the length follows the highest end address seen. Two bytes
    // at 0x0010 alone give an image of 18 bytes, the first 16 of them 0xFF.
    if (address + count > length) length = static_cast<uint32_t>(address + count);
  }
  // The image is assigned only after the last record has passed, which keeps it empty on every
  // error return above.
  image.assign(reinterpret_cast<const char*>(memory.data()), length);
  return true;
}

bool IntelHexToBinary(const std::string& hexPath, const std::string& binaryPath) {
  try {
    std::string text, image;
    if (ReadWholeFile(hexPath, text) != TReadResult::Ok) return false;
    if (!IntelHexTextToImage(text, image)) return false;
    return WriteFileAtomic(binaryPath, image);
  } catch (const std::exception&) {
    return false;
  }
}
