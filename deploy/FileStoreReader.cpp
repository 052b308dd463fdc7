/*
 * Validates file-store images held in memory and steps through a store image by image. One
 * routine, ReadImage, does the structural checks for both complete images and images still coming
 * in, working from header to directory to entries so that each length is proven before it is used
 * to index the bytes. WalkFileStore reads a header, takes the image length from it, reads and
 * checks the whole image, hands it to the visitor and moves on by the slot length. The file and
 * memory self-checks put a size limit and a store-end limit on top of the same image check.
 */
#include "deploy/FileStoreReader.h"

#include "common/Fcecrc.h"
#include "deploy/FileStoreFormat.h"
#include "platform/ByteOrder.h"
#include "platform/FileIO.h"

namespace {

// Gives false so that a check can report and return in one statement; a null error drops the text.
bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

// A field that fills its whole width has no zero byte, so the scan stops at size: a 31-byte name
// comes back complete.
std::string FieldText(const uint8_t* p, std::size_t size) {
  std::size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}
// Header length 64, a header CRC that checks and the type word: an image begins here.
bool IsImageHeader(const uint8_t* header, std::size_t size, std::string* error) {
  if (!header || size < kFileStoreHeaderSize) return Fail(error, "the image is shorter than its header");
  if (LittleWord(header + kHeaderLengthField) != kFileStoreHeaderSize) return Fail(error, "the header length is not 64");
  // The stored CRC is part of the range, high byte first, so an intact header leaves a remainder
  // of 0.
  if (Crc16(header, kFileStoreHeaderSize) != 0) return Fail(error, "the header CRC does not check");
  if (LittleWord(header) != kFileStoreType) return Fail(error, "not a file-store image");
  return true;
}

// The header test without its CRC: it tells a damaged image header from bytes that were never one.
bool LooksLikeImageHeader(const uint8_t* header, std::size_t size) {
  return header && size >= kFileStoreHeaderSize && LittleWord(header) == kFileStoreType &&
         LittleWord(header + kHeaderLengthField) == kFileStoreHeaderSize;
}
}  // namespace

bool CheckFileStoreHeader(const uint8_t* header, std::size_t size, uint32_t* imageLength, std::string* error) {
  if (!IsImageHeader(header, size, error)) return false;
  const uint32_t afterHeader = LittleDWord(header + kHeaderAfterHeaderField);
  // At least the directory, its CRC and the final CRC; and a length the store can address.
  if (afterHeader < kFileStoreDirectorySize + 4 || afterHeader > 0xFFFFFFFFu - kFileStoreHeaderSize)
    return Fail(error, "the image length " + std::to_string(afterHeader) + " is impossible");
  if (LittleDWord(header + kHeaderCoveredField) != afterHeader - 2)
    return Fail(error, "the header's two lengths do not agree");
  // Cannot wrap, because afterHeader was limited above to 64 below the 32-bit maximum.
  if (imageLength) *imageLength = afterHeader + static_cast<uint32_t>(kFileStoreHeaderSize);
  return true;
}

namespace {
// The checks of ReadFileStoreImage; without `whole` those of the header and directory alone, on
// the bytes that have come so far.
TDirectoryRead ReadImage(const uint8_t* data, std::size_t size, bool whole, TFileStoreImageInfo& info,
                         std::string* error) {
  // Cleared first, so no earlier result survives a failure; a bad entry further down still leaves
  // the fields and entries read before it, so info counts only on Ready.
  info = TFileStoreImageInfo{};
  auto damaged = [&](std::string what) {
    Fail(error, std::move(what));
    return TDirectoryRead::Damaged;
  };
  if (!whole && size < kFileStoreHeaderSize) return TDirectoryRead::NeedMore;
  uint32_t length = 0;
  if (!CheckFileStoreHeader(data, size, &length, error)) return TDirectoryRead::Damaged;
  if (whole && size < length)
    return damaged("the image is cut off: " + std::to_string(size) + " of " + std::to_string(length) + " bytes");
  if (!whole && size < kFirstEntryOffset) return TDirectoryRead::NeedMore;
  // These four bytes are present in both modes: a whole image has at least 84 bytes, a partial one
  // has just passed the 80-byte test.
  const uint32_t count = LittleDWord(data + kDirectoryCountField);
  // Bounded before the multiplication: 1110 entries give 1110 x 59 + 16 = 65506, which still fits
  // the 16-bit length field.
  if (count > kFileStoreMaxEntries) return damaged("the directory claims " + std::to_string(count) + " entries");
  const std::size_t directoryLength = kFileStoreDirectorySize + count * kFileStoreEntrySize;
  if (LittleWord(data + kDirectoryLengthField) != directoryLength)
    return damaged("the directory length does not match its entries");
  // The first byte after the directory's CRC. Two entries give a directory of 134 bytes, so bodies
  // start at 64 + 134 + 2 = 200.
  const std::size_t bodyStart = kDirectoryOffset + directoryLength + 2;
  if (bodyStart > length - 2) return damaged("the directory reaches past the image");
  if (!whole && size < bodyStart) return TDirectoryRead::NeedMore;
  if (Crc16(data + kDirectoryOffset, directoryLength + 2) != 0) return damaged("the directory CRC does not check");
  // Runs up to the image's own length and not to size, so padding after the image does not disturb
  // the result.
  if (whole && Crc16(data + kDirectoryOffset, length - kDirectoryOffset) != 0)
    return damaged("the image CRC does not check");
  const uint32_t slot = LittleDWord(data + kDirectorySlotField);
  // Keeps the walk's step from landing inside this image, and makes every step go forward.
  if (slot < length - kFileStoreHeaderSize) return damaged("the image is longer than its slot");

  info.ImageName = FieldText(data + kHeaderNameField, kFileStoreImageNameSize);
  info.Length = length;
  info.SlotLength = slot;
  info.SlotCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + kFirstEntryOffset + i * kFileStoreEntrySize;
    std::string name = FieldText(entry + kFileStoreEntryNameOffset, kFileStoreNameSize);
    if (name.empty()) continue;  // a free slot
    // Both values are 64-bit so that a huge offset plus length cannot wrap round and pass the
    // range test. Stored offsets count from the end of the header: 136 means byte 200 of the
    // image.
    const uint64_t bodyLength = LittleDWord(entry);
    const uint64_t offset = static_cast<uint64_t>(LittleDWord(entry + 4)) + kFileStoreHeaderSize;
    if (offset < bodyStart || offset + bodyLength > length - 2)
      return damaged("the body of " + name + " lies outside the image");
    info.Entries.push_back(TFileStoreEntryInfo{std::move(name), static_cast<uint32_t>(offset), static_cast<uint32_t>(bodyLength)});
  }
  return TDirectoryRead::Ready;
}
}  // namespace

bool ReadFileStoreImage(const uint8_t* data, std::size_t size, TFileStoreImageInfo& info, std::string* error) {
  // With whole set, missing bytes are reported as Damaged, so NeedMore never comes back here.
  return ReadImage(data, size, true, info, error) == TDirectoryRead::Ready;
}

TDirectoryRead ReadFileStoreDirectory(const uint8_t* data, std::size_t size, TFileStoreImageInfo& info,
                                      std::string* error) {
  return ReadImage(data, size, false, info, error);
}

TFileStoreWalk WalkFileStore(const TFileStoreRead& read, uint32_t storeStart, uint32_t storeSize,
                             const TFileStoreVisit& visit) {
  TFileStoreWalk walk;
  const uint64_t storeEnd = static_cast<uint64_t>(storeStart) + storeSize;
  // Kept in 64 bits, since a slot length from the image can carry it beyond the 32-bit range
  // before it is compared with the store's end.
  uint64_t address = storeStart;
  std::vector<uint8_t> header, image;
  while (address + kFileStoreHeaderSize <= storeEnd) {
    header.clear();
    // An empty read function counts as a failed read.
    if (!read || !read(static_cast<uint32_t>(address), kFileStoreHeaderSize, header)) {
      walk.ReadFailed = true;
      walk.Stop = "the file store cannot be read at " + std::to_string(address);
      return walk;
    }
    uint32_t length = 0;
    std::string why;
    if (!CheckFileStoreHeader(header.data(), header.size(), &length, &why)) {
      // A header that is one but whose lengths cannot be is damage, not the end of the images; so
      // is one of an image's type and header length whose CRC fails.
      if (IsImageHeader(header.data(), header.size(), nullptr) || LooksLikeImageHeader(header.data(), header.size())) {
        walk.Stop = "image " + std::to_string(walk.Images) + ": " + why;
        walk.Damaged = true;
      }
      // With Stop empty this is the normal end: the bytes here do not look like an image header.
      return walk;
    }
    // Tested only once another valid header is found, so a store of exactly 16 images still ends
    // normally.
    if (walk.Images == kFileStoreMaxImages) {
      walk.Stop = "more than " + std::to_string(kFileStoreMaxImages) + " images in the file store";
      return walk;
    }
    // Tested before the read, so no request goes beyond the store.
    if (address + length > storeEnd) {
      walk.Stop = "image " + std::to_string(walk.Images) + " reaches past the end of the file store";
      return walk;
    }
    image.clear();
    if (!read(static_cast<uint32_t>(address), length, image)) {
      walk.ReadFailed = true;
      walk.Stop = "image " + std::to_string(walk.Images) + " cannot be read";
      return walk;
    }
    TFileStoreImageInfo info;
    std::string error;
    if (!ReadFileStoreImage(image.data(), image.size(), info, &error)) {
      walk.Stop = "image " + std::to_string(walk.Images) + ": " + error;
      walk.Damaged = true;
      return walk;
    }
    if (visit) visit(walk.Images, image, info);
    ++walk.Images;
    // The slot may be larger than the image: in a first image at 0x10000000, a slot length of
    // 0xFFFC0 puts the next header at 0x10100000. An address equal to the store's end is accepted
    // and simply ends the loop.
    address += kFileStoreHeaderSize + static_cast<uint64_t>(info.SlotLength);
    if (address > storeEnd) {
      // Images has already been raised, so the image at fault is one less.
      walk.Stop = "image " + std::to_string(walk.Images - 1) + " points past the end of the file store";
      return walk;
    }
  }
  return walk;
}

bool CheckFileStoreImageBytes(const std::vector<uint8_t>& image, const std::string& name, uint32_t address,
                              uint64_t storeEnd, std::string* error) {
  TFileStoreImageInfo info;
  std::string why;
  if (!ReadFileStoreImage(image.data(), image.size(), info, &why)) return Fail(error, name + ": " + why);
  // One byte beyond the image's length is let through as padding: a 201-byte image may come as 202
  // bytes, but not 203. The store-end test below counts that byte too.
  if (image.size() > info.Length + 1u) return Fail(error, name + ": bytes follow the image");
  if (static_cast<uint64_t>(address) + image.size() > storeEnd)
    return Fail(error, name + ": " + std::to_string(image.size()) + " bytes from " + std::to_string(address) +
                           " reach past the file store's end at " + std::to_string(storeEnd));
  return true;
}

bool LoadFileStoreImageFile(const std::string& path, uint32_t address, uint64_t storeEnd, std::vector<uint8_t>& image,
                            std::string* error) {
  std::string bytes;
  if (ReadWholeFile(path, bytes) != TReadResult::Ok) return Fail(error, "cannot read " + path);
  std::vector<uint8_t> loaded(bytes.begin(), bytes.end());
  if (!CheckFileStoreImageBytes(loaded, path, address, storeEnd, error)) return false;
  // Swapped in only after every check, so the caller's buffer keeps its old content on failure.
  image.swap(loaded);
  return true;
}
