#pragma once
// The controller's error history: a ring of 128 records of 8 bytes, read by the system setup
// dialog's extended listing and turned into one line per record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/TextProvider.h"

constexpr size_t kSystemInfoSize = 118;
constexpr size_t kErrorRingRecords = 128;

struct TErrorStamp {
  int Year = 0, Month = 0, Day = 0, Hours = 0, Minutes = 0, Seconds = 0;
};
TErrorStamp DecodeErrorStamp(uint32_t stamp);

// Where the system information block (host byte order) puts the ring, and how many records it uses.
uint32_t ErrorRingAddress(std::span<const uint8_t> systemInfo);
uint16_t ErrorRingSize(std::span<const uint8_t> systemInfo);
size_t ErrorRingRecordCount(uint16_t ringSize);

// One record's line, numbered as the walk counts them.
std::string ErrorRecordLine(int number, uint32_t stamp, uint8_t cls, uint8_t code, uint16_t detail);

struct TErrorHistoryInput {
  std::span<const uint8_t> SystemInfo;  // empty when the block could not be read
  std::span<const uint8_t> Ring;        // the ring after SwapErrorHistory; empty when unread
  std::string PcDate, PcTime;           // the computer's clock in its short formats
};

// The listing's lines: header, one line per used record in walk order, closing rule.
std::vector<std::string> DecodeErrorHistory(const TErrorHistoryInput& input, TGlobalTextProvider* texts);
