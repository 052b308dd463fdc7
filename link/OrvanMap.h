#pragma once
// The controller's map of its program and memory layout: 389 bytes kept exactly as the controller
// holds them, every multi-byte field little-endian.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kOrvanMapSize = 389;

struct TOrvanMap {
  // Word offsets of the fields the program reads.
  static constexpr std::size_t TabDataSpaceREM = 3;
  static constexpr std::size_t IndxDataSpaceREM = 5;
  static constexpr std::size_t LenDataSpaceREM = 7;
  static constexpr std::size_t TabDataSpaceNoREM = 9;
  static constexpr std::size_t IndxDataSpaceNoREM = 11;
  static constexpr std::size_t LenDataSpaceNoREM = 13;
  static constexpr std::size_t TabFBcode = 15;
  static constexpr std::size_t LenFBcode = 17;
  static constexpr std::size_t TabFBptr = 19;
  static constexpr std::size_t MaxFB = 23;
  static constexpr std::size_t TypeSizes = 125;  // + 2 x block type, types 0-57
  static constexpr std::size_t EventLogRing = 325;
  static constexpr std::size_t IDInfoEntry = 329;
  static constexpr std::size_t IDInfoLength = 331;
  static constexpr std::size_t StartBlock = 333;  // "str_IL"
  static constexpr std::size_t EndBlock = 335;    // "end_IL"
  static constexpr std::size_t FirstLabel = 337;
  static constexpr std::size_t LineHeaders = 341;  // six words: master 0-2, lines 0 and 1
  static constexpr std::size_t GsmTexts20 = 353;
  static constexpr std::size_t GsmTexts31 = 355;
  static constexpr std::size_t GsmTexts352 = 357;
  static constexpr std::size_t GsmInput = 359;
  static constexpr std::size_t GsmOutput = 361;
  static constexpr std::size_t KeypadTable = 363;
  static constexpr std::size_t HeatingTable = 365;
  static constexpr std::size_t AlarmUserTable = 367;
  static constexpr std::size_t IRCodeTable = 369;
  static constexpr std::size_t IOLogRing = 371;
  static constexpr std::size_t IOArchiveRing = 375;
  static constexpr std::size_t SystemEventPair = 379;
  static constexpr std::size_t IOArchiveTable = 381;
  static constexpr std::size_t ErrorMonitor = 383;
  static constexpr std::size_t GsmState = 385;

  std::array<uint8_t, kOrvanMapSize> Bytes{};

  // Reads past the end give 0 and writes past it are dropped, so a bad offset cannot reach outside.
  uint16_t Word(std::size_t offset) const;
  uint32_t DWord(std::size_t offset) const;
  void SetWord(std::size_t offset, uint16_t value);
  void SetDWord(std::size_t offset, uint32_t value);

  uint16_t TypeSize(int type) const;  // 0 outside 0-57
  // Entry index of the line header of master 0-2, line 0-1; 0 outside those.
  uint16_t LineHeaderEntry(int master, int line) const;
};

// Lays the built-in layout over the map (words 5, 7, 11, 13, 17, 23 and the block sizes of types
// 1-57) and leaves every other byte as it was: what the program counts with when no running
// controller published its own map.
void ApplyOrvanMapDefaults(TOrvanMap& map);
// An all-zero map with the defaults laid over it.
TOrvanMap DefaultOrvanMap();
