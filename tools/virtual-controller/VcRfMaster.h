#pragma once
// A simulated RF master: identity 1131, its RF channel, the slot bitmap and the two slot tables,
// each slot's device information, the commands of object E0 0B (bond, release, clear, channel,
// scan, programming modes) that keep it busy (status bit 6) for a number of polls, PING and channel
// statistics, module information and EEPROM contents. Tests script a bond's result and faults.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "VcBusUnits.h"

struct TVcRfModule {
  uint16_t Type = 0;  // 0: the slot is in use without a type
  uint16_t Address = 0;
  std::string Description;
  uint8_t Flags = 0;  // bit 7 router, bit 0 sleeping
  bool InUse = false;
};

class TVcRfMaster : public TVcSimulatedUnit {
 public:
  TVcRfMaster();
  TVcReply Answer(const TVcBusFrame& frame) override;

  uint16_t Identity = 1131;
  uint8_t Channel = 50;
  std::array<TVcRfModule, 64> Slots{};  // Type 0 and InUse false: empty
  // What the next bond command adds: into the lowest free slot below 60 (command 1) or the slot
  // of its parameter (command 2).
  TVcRfModule NextBond{3201, 0x4A01, "Novy modul", 0, true};
  int BusyPolls = 2;  // after each command; -1: for ever
  bool Garbage = false;  // every read reply is a short, meaningless one
  bool Silent = false;   // nothing answers
  uint8_t PingReceived = 9;
  uint16_t PingSent = 10;
  uint16_t ScanReceptions = 321;
  uint8_t ScanMax = 90, ScanMin = 12;
  std::vector<uint8_t> ModuleInfo, Eeprom;

  std::vector<std::vector<uint8_t>> Commands;  // E0 0B command and parameter bytes, as heard
  std::vector<std::vector<uint8_t>> Pings;     // target, repeats, length

 private:
  TVcReply Read(uint8_t addressByte, const std::vector<uint8_t>& object);
  TVcReply Command(const std::vector<uint8_t>& p);
  int FBusyLeft = 0;
};
