#pragma once
// Checks file-store images and lists their entries: the upload's self-check before anything is
// written, the read-back before anything is unpacked, and the walk over a file store's images.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TFileStoreEntryInfo {
  std::string Name;     // at most 31 bytes, up to the first zero byte
  uint32_t Offset = 0;  // of the body from the image's start
  uint32_t Length = 0;
};

struct TFileStoreImageInfo {
  std::string ImageName;
  uint32_t Length = 0;      // L: header to final CRC, without padding
  uint32_t SlotLength = 0;  // the next image starts 64 + this after this one
  uint32_t SlotCount = 0;   // N
  std::vector<TFileStoreEntryInfo> Entries;  // the used slots, in directory order
};

// The 64 header bytes: type word, header length 64 and a CRC over them of 0. Gives the image's
// length L; false with the reason otherwise.
bool CheckFileStoreHeader(const uint8_t* header, std::size_t size, uint32_t* imageLength, std::string* error = nullptr);
// A whole image (its length L or more bytes): header, directory length N x 59 + 16, directory and
// final CRC, every body inside the image. False with the reason when anything fails.
bool ReadFileStoreImage(const uint8_t* data, std::size_t size, TFileStoreImageInfo& info, std::string* error = nullptr);
// The same checks of the header and the directory alone, on the first `size` bytes of an image as it
// comes in: NeedMore while they are not all there, Damaged with the reason, else Ready with the
// entries (the whole image's CRC still unchecked).
enum class TDirectoryRead { Ready, NeedMore, Damaged };
TDirectoryRead ReadFileStoreDirectory(const uint8_t* data, std::size_t size, TFileStoreImageInfo& info,
                                      std::string* error = nullptr);

// Reads length bytes of the file store from an address; false when the read failed.
using TFileStoreRead = std::function<bool(uint32_t address, uint32_t length, std::vector<uint8_t>& out)>;
// Gets each accepted image with its index and the bytes read.
using TFileStoreVisit = std::function<void(int index, const std::vector<uint8_t>& image, const TFileStoreImageInfo& info)>;

struct TFileStoreWalk {
  int Images = 0;           // images accepted
  bool ReadFailed = false;  // a read of the file store failed
  std::string Stop;         // why the walk stopped before the end of the stored images, else empty
  bool Damaged = false;     // it stopped at an image that does not check
};

constexpr int kFileStoreMaxImages = 16;

// Follows the images from the store's start: a header that fails its checks ends the walk (the end
// of the stored images), unless it carries an image's type word and header length; such a header
// whose CRC fails, a header that checks but gives impossible lengths or an image that does not
// check stops it as damaged. One that reaches past the store's end, the 17th image or a slot that
// points past the store's end stops it with a reason; the images before stay.
TFileStoreWalk WalkFileStore(const TFileStoreRead& read, uint32_t storeStart, uint32_t storeSize,
                             const TFileStoreVisit& visit);

// The upload's self-check of an image file from the work folder: it must read, check as an image
// and fit between its address and the store's end. False with a message naming the file otherwise,
// before anything reaches the controller.
bool LoadFileStoreImageFile(const std::string& path, uint32_t address, uint64_t storeEnd, std::vector<uint8_t>& image,
                            std::string* error = nullptr);
// The same self-check of an image packed in memory, the messages naming it by `name`.
bool CheckFileStoreImageBytes(const std::vector<uint8_t>& image, const std::string& name, uint32_t address,
                              uint64_t storeEnd, std::string* error = nullptr);
