/*
 * Builds a default controller in memory, copies its program and table areas out, and writes them
 * as two files. The program header steers the work: its size words give the image length, word 2
 * locates the information record and word 38 gives the table length. Header changes come before
 * the check word is computed over them.
 */
#include "VcFirmwareFiles.h"

#include <string_view>
#include <vector>

#include "VcDefaultState.h"
#include "VcMemory.h"
#include "platform/ByteOrder.h"
#include "platform/FileIO.h"

namespace {
constexpr std::size_t kHeaderSize = 42;

std::string_view AsText(const std::vector<uint8_t>& b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}
}  // namespace

bool WriteVcFirmwareFiles(const std::string& folder, char major, char minor, std::string* error) {
  TVcMemory memory;
  BuildDefaultState(memory, true);

  std::vector<uint8_t> header;
  memory.ReadAbsolute(vc::ProgramArea, kHeaderSize, header);
  // With word 6 at 8 and word 8 at 100 the size is 8 + 16 x 100 = 1608. A result below 42 could
  // not hold the header patched below, so it counts as unset.
  std::size_t programSize = BigWord(header.data() + 6) + 16u * BigWord(header.data() + 8);
  const bool sized = programSize >= kHeaderSize;
  if (!sized) programSize = vc::DirectoryOffset + 2u * vc::TableEntries;

  std::vector<uint8_t> image;
  memory.ReadAbsolute(vc::ProgramArea, programSize, image);
  // A download hands the flag nibble over cleared.
  image[12] &= 0x0F;
  if (!sized) {
    // Splits the size so that the sum above gives it back: 1000 is stored as 8 and 62.
    PutBE16(image.data() + 6, static_cast<uint16_t>(programSize % 16));
    PutBE16(image.data() + 8, static_cast<uint16_t>(programSize / 16));
  }
  // Must follow the changes to the flag and size bytes, which lie within the 40 bytes covered.
  PutBE16(image.data() + 40, VcCrcRegister(image.data(), 40));
  const std::size_t info = BigWord(image.data() + 2);
  image[info + 17] = static_cast<uint8_t>(major);
  image[info + 19] = static_cast<uint8_t>(minor);

  std::vector<uint8_t> table;
  memory.ReadAbsolute(vc::TableArea, BigWord(image.data() + 38), table);

  if (!ForceDirectories(folder)) {
    if (error) *error = "cannot create the folder " + folder;
    return false;
  }
  // The table is written after the image succeeds; if the table then fails, the new image stays in
  // place.
  return WriteFileAtomic(folder + "/" + kVcFirmwareImageName, AsText(image), error) &&
         WriteFileAtomic(folder + "/" + kVcFirmwareTableName, AsText(table), error);
}
