#pragma once
// The USB adapter's driver as the link uses it: each call returns status 0 on success, else 1 (no
// such handle), 2 (no such device), 3 (the device did not open) or 4 (the transfer failed).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TFtdiDriver {
 public:
  virtual ~TFtdiDriver() = default;
  virtual int ListDevices(int& count) = 0;
  virtual int Open(int index, intptr_t& handle) = 0;
  virtual int Close(intptr_t handle) = 0;
  virtual int ResetDevice(intptr_t handle) = 0;
  virtual int SetBaudRate(intptr_t handle, int rate) = 0;
  virtual int SetFlowControlNone(intptr_t handle) = 0;
  virtual int Purge(intptr_t handle) = 0;  // receive and transmit buffers
  virtual int Write(intptr_t handle, const uint8_t* data, std::size_t size, std::size_t& written) = 0;
  virtual int Read(intptr_t handle, uint8_t* data, std::size_t size, std::size_t& read) = 0;
  virtual int GetQueueStatus(intptr_t handle, std::size_t& waiting) = 0;
  virtual int GetDeviceInfo(intptr_t handle) = 0;
  virtual int GetLatencyTimer(intptr_t handle, uint8_t& ms) = 0;
  virtual int SetLatencyTimer(intptr_t handle, uint8_t ms) = 0;
  virtual int SetDataCharacteristics8E1(intptr_t handle) = 0;
};

// What a driver status means, for a failure's detail.
std::string FtdiStatusText(int status);

// The driver over libftdi1 loaded at run time; null when the library or an entry point is missing.
std::unique_ptr<TFtdiDriver> LoadFtdiDriver(const std::string& libraryName = "libftdi1.so.2");

// The process-wide driver of the USB transport: loaded by the first USB open, released by the USB
// close. The loader can be replaced (tests put a simulated adapter there); empty restores the default.
using TFtdiDriverLoader = std::function<std::unique_ptr<TFtdiDriver>()>;
void SetFtdiDriverLoader(TFtdiDriverLoader loader);
TFtdiDriver* FtdiDriver();  // loads on first use; null when it cannot be loaded
void ReleaseFtdiDriver();
