/*
 * Builds the updater's path and arguments and starts it as a separate process once the address and
 * the program file have been checked.
 */
#include "app/FirmwareUpdater.h"

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "platform/IcmpPing.h"
#include "platform/Process.h"

std::string FirmwareFolder() { return JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\firmware\\"); }

std::vector<std::string> FirmwareUpdaterArguments(const std::string& address) {
  return {"E", address, "0", kCpuSystemImage, kCpuWebImage, "/P", "/V"};
}

bool StartFirmwareUpdater(const std::string& address, std::string& error) {
  if (!IsDottedIPv4(address)) {
    error = "'" + address + "' is no IPv4 address of four numbers 0-255";
    return false;
  }
  const std::string folder = FirmwareFolder();
  const std::string program = folder + kFirmwareUpdaterProgram;
  if (!FileExists(program)) {
    error = program + ": the firmware updater is not installed";
    return false;
  }
  TChildProcess child;
  // The image names in the arguments carry no path, so they depend on the updater being started in
  // this folder.
  if (!child.Start(program, FirmwareUpdaterArguments(address), folder, error)) return false;
  // Gives up the process before child is destroyed, so the updater outlives this call.
  child.Release();
  return true;
}
