#pragma once
// The header of a controller image file ("ORVAN_CPU_E2.58R" and images of its format): 42 bytes of
// big-endian words, the check word at offset 40 over the 40 bytes before it with the flag nibble
// (upper four bits of byte 12) taken as 0, as the controller checks it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t IMAGE_HEADER_LENGTH = 42;
constexpr std::size_t IMAGE_HEADER_CHECK_OFFSET = 40;
constexpr std::size_t IMAGE_PROGRAM_INFO_SIZE = 55;
constexpr std::size_t PROGRAM_INFO_MAJOR_OFFSET = 17;
constexpr std::size_t PROGRAM_INFO_MINOR_OFFSET = 19;
constexpr uint16_t PATCHED_HEADER_WORD_36 = 40;

// The CRC register over the header's first `count` bytes with the flag nibble cleared; over all
// 42 bytes of a sound header it is 0. `header` holds at least `count` bytes, count above 12.
uint16_t ImageHeaderCrc(const uint8_t* header, std::size_t count);

// Prepares an image file for upload: word 36 := 40 and a new check word, high byte first. The file
// is replaced through a temporary file, so a failure leaves it as it was. False for a missing or
// unreadable file, one shorter than its header, a header length other than 42, or a failed write;
// a missing file is not created.
bool PatchImageHeader(const std::string& fileName);

// Whether the bytes hold a usable image header: length word 42, check residue 0, the program
// information record (offset in word 2, 55 bytes) inside the image, its name zero-terminated
// before the version characters, and the two version characters digits. The reason is set when
// false.
bool CheckImageHeader(std::string_view image, std::string* reason = nullptr);
// The same for an image file, with missing or unreadable files refused.
bool CheckImageFile(const std::string& fileName, std::string* reason = nullptr);
// A table file that goes with an image: it must exist, be readable and not be empty.
bool CheckTableFile(const std::string& fileName, std::string* reason = nullptr);
