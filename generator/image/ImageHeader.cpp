/*
 * Validates controller image files and readies them for upload, working on a whole file held in
 * memory. Checking loads the bytes, then tests length, header length word, checksum and program
 * information record in that order, so each read relies on the bounds proved before it. Patching
 * changes the loaded copy and hands it to WriteWorkFolderFile. The optional reason strings are
 * filled through Fail, which lets a test report and return false in one statement.
 */
#include "generator/image/ImageHeader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "generator/program/WorkFolderFile.h"
#include "link/SynTarBusL1.h"
#include "platform/ByteOrder.h"
#include "platform/FileIO.h"

namespace {
bool Fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool LoadFile(const std::string& fileName, std::string& content, std::string* reason) {
  switch (ReadWholeFile(fileName, content)) {
    case TReadResult::Ok:
      return true;
    case TReadResult::Missing:
      return Fail(reason, "The file " + fileName + " does not exist.");
    case TReadResult::TooLarge:
    case TReadResult::Failed:
      break;
  }
  return Fail(reason, "The file " + fileName + " cannot be read.");
}
}  // namespace

// Works on a local copy, so the caller's header keeps its flag nibble. A count above 42 is cut to
// 42 and the copy cannot overrun.
uint16_t ImageHeaderCrc(const uint8_t* header, std::size_t count) {
  std::array<uint8_t, IMAGE_HEADER_LENGTH> copy{};
  count = std::min(count, copy.size());
  std::memcpy(copy.data(), header, count);
  // Only the upper four bits go: 0xA5 counts as 0x05, so images that differ just in those flags
  // share one check word.
  copy[12] &= 0x0F;
  return TSynTarBusL1::CalcCrc16(copy.data(), count);
}

bool PatchImageHeader(const std::string& fileName) {
  std::string image;
  if (ReadWholeFile(fileName, image) != TReadResult::Ok) return false;
  // The size test comes first because BigWord reads two bytes, and the writes below reach byte 41.
  if (image.size() < IMAGE_HEADER_LENGTH || BigWord(Bytes(image)) != IMAGE_HEADER_LENGTH) return false;
  auto* header = reinterpret_cast<uint8_t*>(image.data());
  PutBE16(header + 36, PATCHED_HEADER_WORD_36);
  // Word 36 lies inside the 40 bytes summed here, so it has to be set before this line; the other
  // order would store a stale check word.
  PutBE16(header + IMAGE_HEADER_CHECK_OFFSET, ImageHeaderCrc(header, IMAGE_HEADER_CHECK_OFFSET));
  return WriteWorkFolderFile(fileName, image);
}

bool CheckImageHeader(std::string_view image, std::string* reason) {
  if (image.size() < IMAGE_HEADER_LENGTH)
    return Fail(reason, "The image has " + std::to_string(image.size()) + " bytes, fewer than its 42-byte header.");
  const uint8_t* b = Bytes(image);
  const uint16_t length = BigWord(b);
  if (length != IMAGE_HEADER_LENGTH)
    return Fail(reason, "The image header length is " + std::to_string(length) + ", not 42.");
  if (ImageHeaderCrc(b, IMAGE_HEADER_LENGTH) != 0) return Fail(reason, "The image header checksum does not match.");
  // The offset is a 16-bit word from the file. With an offset of 1000 the image needs at least
  // 1055 bytes.
  const std::size_t info = BigWord(b + 2);
  if (info + IMAGE_PROGRAM_INFO_SIZE > image.size())
    return Fail(reason, "The program information record at " + std::to_string(info) + " lies beyond the end of the " +
                            std::to_string(image.size()) + "-byte image.");
  const uint8_t* record = b + info;
  // The search covers the 17 bytes before the major version digit, so a name has at most 16
  // characters plus its zero.
  if (std::find(record, record + PROGRAM_INFO_MAJOR_OFFSET, uint8_t{0}) == record + PROGRAM_INFO_MAJOR_OFFSET)
    return Fail(reason, "The program name in the image is not zero-terminated.");
  if (!IsDigit(record[PROGRAM_INFO_MAJOR_OFFSET]) || !IsDigit(record[PROGRAM_INFO_MINOR_OFFSET]))
    return Fail(reason, "The program version in the image is not two digits.");
  return true;
}

bool CheckImageFile(const std::string& fileName, std::string* reason) {
  std::string image;
  if (!LoadFile(fileName, image, reason)) return false;
  std::string why;
  if (CheckImageHeader(image, &why)) return true;
  return Fail(reason, fileName + ": " + why);
}

bool CheckTableFile(const std::string& fileName, std::string* reason) {
  std::string table;
  if (!LoadFile(fileName, table, reason)) return false;
  if (table.empty()) return Fail(reason, "The table file " + fileName + " is empty.");
  return true;
}
