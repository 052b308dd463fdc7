/*
 * Turns a firmware file into an image in memory and tells which file and which preparation a unit
 * type needs. PrepareFirmware strips the header, converts the remaining HEX text to binary and
 * takes the name, version and start offset from the header. The flashing relies on its checks for
 * a non-empty image and a start offset inside it.
 */
#include "online/FirmwarePackage.h"

#include <algorithm>

#include "common/TextProvider.h"
#include "model/ModuleCatalogue.h"
#include "platform/FileIO.h"
#include "platform/TextUtils.h"

namespace {

constexpr const char* kFileNotExist = GlobalKey("textINFO_KPXFileNotExist");
constexpr const char* kFileError = GlobalKey("textINFO_KPXFileError");
constexpr int32_t kBusMasterType = 3128;

// Cuts a fixed-width field and trims it. The set's length of 2 is given because the zero would
// otherwise end the literal. A field of only blanks and zeros gives an empty text.
std::string HeaderText(const TFirmwareHeader& header, std::size_t offset, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(header.data()) + offset, size);
  const auto end = text.find_last_not_of(std::string(" \0", 2));
  text.erase(end == std::string::npos ? 0 : end + 1);
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

}  // namespace

TFirmwarePrepared PrepareFirmware(const std::string& firmwarePath, const std::string& workDir) {
  TFirmwarePrepared result;
  if (!FileExists(firmwarePath)) return {std::nullopt, kFileNotExist};
  // Set in advance, so each early return below reports a file error.
  result.ErrorKey = kFileError;
  if (!ForceDirectories(workDir)) return result;
  const std::string hexPath = JoinPath(workDir, "firmware.hex");
  const std::string binaryPath = ChangeFileExt(hexPath, ".bin");
  TFirmwarePackage package;
  if (!StripFirmwareHeader(firmwarePath, hexPath, &package.Header)) return result;
  if (!IntelHexToBinary(hexPath, binaryPath)) return result;
  if (ReadWholeFile(binaryPath, package.Image) != TReadResult::Ok) return result;
  // The start offset is little-endian in bytes 52 to 55: 00 10 00 00 gives 4096.
  const auto& h = package.Header;
  package.StartOffset = static_cast<uint32_t>(h[52] | h[53] << 8 | h[54] << 16 | static_cast<uint32_t>(h[55]) << 24);
  // Either would end the writing before its first block and still report success.
  if (package.Image.empty() || package.StartOffset >= package.Image.size()) return result;
  package.Name = HeaderText(h, 4, 16);
  package.Version = HeaderText(h, 20, 6);
  // An empty ErrorKey goes with a filled Package.
  return {std::move(package), {}};
}

std::string UnitFirmwareFileName(int32_t typeCode) {
  std::string name = HW_GetTypeName(typeCode, false);
  std::replace(name.begin(), name.end(), '/', '_');
  return name + ".KPX";
}

// All lower case, unlike the unit files with their ".KPX", which matters where file names are
// case-sensitive.
std::string MasterFirmwareFileName() { return LowerAscii(HW_GetTypeName(kBusMasterType, false)) + ".kpx"; }

bool NeedsBootSwitch(int32_t t) {
  switch (t) {
    case 3101: case 3102: case 3104: case 3107: case 3109: case 3110: case 3125: case 3126: case 3127:
    case 3132: case 3143: case 3145:
      return true;
    default:
      // Both ends are included: 3122 is switched, 3123 is not.
      return (t >= 3113 && t <= 3122) || (t >= 3149 && t <= 3152);
  }
}
