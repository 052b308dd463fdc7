#pragma once
// The layout of a controller file-store image: a 64-byte header, a 16-byte directory, 59-byte
// entries, the directory CRC, the bodies and the final CRC; integers little-endian, the CRC-16
// fields with the register's high byte first.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kFileStoreAddress = 0x10000000;       // FS_other
constexpr uint32_t kFileStoreOtherHeaderTail = 0x10000002;  // the header's bytes 2 to 65, written last
constexpr uint32_t kFileStorePlansAddress = 0x10100000;  // FS_plans
constexpr uint32_t kFileStoreOtherSlot = 0x100000;       // FS_other's reserved size
// The controller's file store: FS_other's slot from its start, FS_plans after it, to its end.
constexpr uint32_t kFileStoreSize = 0x200000;

constexpr uint16_t kFileStoreType = 0x0300;
constexpr std::size_t kFileStoreHeaderSize = 64;
constexpr std::size_t kFileStoreImageNameSize = 16;
constexpr std::size_t kFileStoreDirectorySize = 16;
constexpr std::size_t kFileStoreEntrySize = 59;
constexpr std::size_t kFileStoreEntryNameOffset = 28;
constexpr std::size_t kFileStoreNameSize = 31;
constexpr uint32_t kFileStoreHeaderConstant = 0x00200000;
constexpr uint8_t kFileStorePadding = 0xAB;
// The directory length is a 16-bit field of N x 59 + 16.
constexpr std::size_t kFileStoreMaxEntries = (0xFFFF - kFileStoreDirectorySize) / kFileStoreEntrySize;
static_assert(kFileStoreMaxEntries == 1110);

// Header fields (offsets from the image's start).
constexpr std::size_t kHeaderLengthField = 2;
constexpr std::size_t kHeaderNameField = 4;
constexpr std::size_t kHeaderAfterHeaderField = 44;  // L - 64
constexpr std::size_t kHeaderCoveredField = 48;      // L - 66
constexpr std::size_t kHeaderConstantField = 52;
constexpr std::size_t kHeaderCrcField = 62;
// Directory fields.
constexpr std::size_t kDirectoryOffset = 64;
constexpr std::size_t kDirectoryLengthField = 66;
constexpr std::size_t kDirectorySlotField = 68;
constexpr std::size_t kDirectoryNameLengthField = 72;
constexpr std::size_t kDirectoryCountField = 76;
constexpr std::size_t kFirstEntryOffset = 80;
