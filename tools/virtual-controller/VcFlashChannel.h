#pragma once
// A bus master's channel as firmware loading sees it: the units of its line by bus address, each
// with its identification, a boot loader it is switched into by a memory write of kind 3 (it then
// identifies itself with a "BOOT" block) and leaves by one of kind 1, a 64 KB image that memory
// writes of kind 0 fill, and the restart 0x80020000; and the channel's own firmware, identified on
// 0x95 and written by value writes 0x80000000 + offset with data, finished by 0x80010000. Status
// polls (0x20 busy) after each acknowledged write. Tests script its faults.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "VcBusUnits.h"

struct TVcFlashUnit {
  uint16_t Type = 0;
  std::string Name;   // up to 14 characters
  char Major = '1', Minor = '0';
  bool InBootLoader = false;
  std::vector<uint8_t> Image = std::vector<uint8_t>(0x10000, 0xFF);
  int Kind1Writes = 0;  // each also leaves the boot loader
};

enum class TVcIdentFault { None, Short, Garbage };

struct TVcFlashScript {
  int BusyPolls = 1;         // status polls answered busy after each acknowledged write; -1: for ever
  int NoAckAtBlock = -1;     // the data write of this number (0 = first) gets no reply
  int SilentFromFrame = -1;  // from the frame of this number (0 = first) on, nothing answers
  bool NoAckForFinish = false;  // the finishing command (0x80010000 or 0x80020000) is not acknowledged
  bool SilentAfterFinish = false;  // after the acknowledged finishing command nothing answers
  TVcIdentFault IdentFault = TVcIdentFault::None;
  int IdentNotReady = 0;     // identification requests answered with 3 bytes first
};

class TVcFlashChannel : public TVcSimulatedUnit {
 public:
  TVcReply Answer(const TVcBusFrame& frame) override;

  std::map<uint16_t, TVcFlashUnit> Units;  // by bus address
  // The channel's own firmware.
  uint16_t OwnType = 3128;
  std::string OwnName = "RWB-MASTER";
  char OwnMajor = '2', OwnMinor = '1';
  std::vector<uint8_t> OwnImage = std::vector<uint8_t>(0x10000, 0xFF);
  int OwnFinishes = 0;
  int Restarts = 0;
  int DataWrites = 0;
  int Frames = 0;
  TVcFlashScript Script;

 private:
  TVcReply Ident(uint8_t addressByte, uint16_t type, const std::string& name, char major, char minor);
  TVcReply Status(uint8_t addressByte);
  TVcReply Acknowledged();
  int FBusyLeft = 0;
};
