#include "VcFirmwareFiles.h"

#include <string_view>
#include <vector>

#include "VcDefaultState.h"
#include "VcMemory.h"
#include "platform/FileIO.h"

namespace {
constexpr std::size_t kHeaderSize = 42;

uint16_t Big16(const std::vector<uint8_t>& b, std::size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

void PutBig16(std::vector<uint8_t>& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

std::string_view AsText(const std::vector<uint8_t>& b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}
}  // namespace

bool WriteVcFirmwareFiles(const std::string& folder, char major, char minor, std::string* error) {
  TVcMemory memory;
  BuildDefaultState(memory, true);

  std::vector<uint8_t> header;
  memory.ReadAbsolute(vc::ProgramArea, kHeaderSize, header);
  std::size_t programSize = Big16(header, 6) + 16u * Big16(header, 8);
  const bool sized = programSize >= kHeaderSize;
  if (!sized) programSize = vc::DirectoryOffset + 2u * vc::TableEntries;

  std::vector<uint8_t> image;
  memory.ReadAbsolute(vc::ProgramArea, programSize, image);
  // A download hands the flag nibble over cleared.
  image[12] &= 0x0F;
  if (!sized) {
    PutBig16(image, 6, static_cast<uint16_t>(programSize % 16));
    PutBig16(image, 8, static_cast<uint16_t>(programSize / 16));
  }
  PutBig16(image, 40, VcCrcRegister(image.data(), 40));
  const std::size_t info = Big16(image, 2);
  image[info + 17] = static_cast<uint8_t>(major);
  image[info + 19] = static_cast<uint8_t>(minor);

  std::vector<uint8_t> table;
  memory.ReadAbsolute(vc::TableArea, Big16(image, 38), table);

  if (!ForceDirectories(folder)) {
    if (error) *error = "cannot create the folder " + folder;
    return false;
  }
  return WriteFileAtomic(folder + "/" + kVcFirmwareImageName, AsText(image), error) &&
         WriteFileAtomic(folder + "/" + kVcFirmwareTableName, AsText(table), error);
}
