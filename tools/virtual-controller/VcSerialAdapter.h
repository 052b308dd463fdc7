#pragma once
// The controller on a serial line: a pseudo-terminal pair whose far end the link opens as its port.
#include <cstdint>
#include <string>
#include <thread>

class TVirtualController;

class TVcSerialAdapter {
 public:
  TVcSerialAdapter(TVirtualController& controller, uint8_t stationAddress);
  ~TVcSerialAdapter();
  TVcSerialAdapter(const TVcSerialAdapter&) = delete;
  TVcSerialAdapter& operator=(const TVcSerialAdapter&) = delete;

  bool Start(std::string& error);
  void Stop();
  // The device the link opens, e.g. "/dev/pts/3".
  const std::string& DevicePath() const { return FPath; }

 private:
  void Run();

  TVirtualController& FController;
  uint8_t FStation;
  int FMaster = -1;
  int FSlave = -1;
  int FWake = -1;
  std::string FPath;
  std::thread FThread;
};
