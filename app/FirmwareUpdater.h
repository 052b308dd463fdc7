#pragma once
// The maker's firmware updater for the central unit, a program in the firmware folder, started for
// one controller address with the system and web images beside it.
#include <string>
#include <vector>

constexpr const char* kFirmwareUpdaterProgram = "firmware-updater";
constexpr const char* kCpuSystemImage = "CPU_SYSTEM.kpx";
constexpr const char* kCpuWebImage = "CPU_WEB.kpx";

// <common application data>/OXR/firmware/
std::string FirmwareFolder();
// "E", the address, "0", the two images, "/P", "/V".
std::vector<std::string> FirmwareUpdaterArguments(const std::string& address);
// Starts the updater in the firmware folder and lets it run on by itself. The address must be four
// numbers 0-255 (it is handed on as it is); false with `error` saying why when it is not, or when
// the program is missing or cannot be started.
bool StartFirmwareUpdater(const std::string& address, std::string& error);
