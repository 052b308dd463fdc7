#pragma once
// The run's controller image: the program the controller runs, downloaded into the work folder,
// or, when that is no usable base program or is older than the firmware folder's, the firmware
// folder's base program loaded into the controller first and downloaded again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/program/GeneratorLink.h"

inline constexpr const char* kImageFileName = "ORVAN_CPU_E2.58R";
inline constexpr const char* kTableFileName = "ORVAN_CPU_E2.qdl";
inline constexpr const char* kBaseProgramName = "ORVAN_CPU_E2_0";
constexpr int kDownloadAttempts = 3;
constexpr uint32_t kUpdateSettleMs = 500;

// The common application data folder + "/OXR/firmware"; empty when the base folder is unknown.
std::string GeneratorFirmwareDir();

struct TImageAcquisition {
  TGeneratorLink* Link = nullptr;  // null: a counting run, which downloads and updates nothing
  std::string WorkDir;
  std::string FirmwareDir;
  std::string* RunHeader = nullptr;  // gains the "PROG: " and version lines
  TOrvanMap* Map = nullptr;          // after an update the freshly read map
  std::array<uint8_t, TIDInfo::Size>* IDInfo = nullptr;  // after an update the entry read again
  std::vector<std::string>* Messages = nullptr;  // why the update failed
  bool Updated = false;
};

// False only when an update was needed and a step of it failed (the firmware files unusable, a
// copy, the patch, the upload, a mode change, the fresh map, the second download, the entry):
// the update stops at that step and the run must end.
bool AcquireControllerImage(TImageAcquisition& acquisition);
