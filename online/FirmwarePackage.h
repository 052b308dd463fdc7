#pragma once
// A firmware file made ready for flashing: its header's fields and the binary image, with the
// checks that refuse a file before anything is sent to the controller.
#include <cstdint>
#include <optional>
#include <string>

#include "common/Firmware.h"

constexpr int kUnitBlockSize = 32;
constexpr int kMasterBlockSize = 200;

struct TFirmwarePackage {
  TFirmwareHeader Header{};
  std::string Name;     // trimmed
  std::string Version;  // as the header holds it, trailing blanks and zeros cut
  uint32_t StartOffset = 0;
  std::string Image;
  // "%s %s": the identification the unit will have.
  std::string NewIdentification() const { return Name + " " + Version; }
};

struct TFirmwarePrepared {
  std::optional<TFirmwarePackage> Package;
  std::string ErrorKey;  // "textINFO_KPXFileNotExist" or "textINFO_KPXFileError"
};

// Writes firmware.hex and firmware.bin into workDir and loads the image. Refused: a missing file, a
// header that is not 64 bytes long, a bad HEX record, an empty image or a start offset at or beyond
// its end.
TFirmwarePrepared PrepareFirmware(const std::string& firmwarePath, const std::string& workDir);

// The firmware file of a unit type ("/" in the type name becomes "_"), and of the bus masters.
std::string UnitFirmwareFileName(int32_t typeCode);
std::string MasterFirmwareFileName();

// Unit types switched into their boot loader before loading.
bool NeedsBootSwitch(int32_t typeCode);
