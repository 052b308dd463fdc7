#pragma once
// What the IO editor writes to the controller for a binary output row, and how its state column is
// coloured: headless, so that the window only asks, writes and shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "automation/PointEdit.h"

// The double click on an output row: a switch actuator's block gets a pulse on bit 2 of its
// register byte; any other output its bit in the group's area, 0 when the state column reads "ON",
// else 1. Not valid for a row whose point vanished or whose group the controller program has not
// placed.
struct TOutputSwitch {
  bool Valid = false;
  bool Pulse = false;
  uint8_t Area = 0;
  uint16_t Address = 0;  // the byte
  unsigned Bit = 0;
  bool Value = false;
  std::string PointName;  // for the question: "<module> ~ <point>"
};
TOutputSwitch OutputSwitchPlan(THardwareList* hardware, const TPointRow& row);

// Reads one byte of the controller's live data: area (0 inputs X, 1 outputs Y, 2 system) and
// address; none when it is not there (not read yet, beyond the pages).
using TLiveByte = std::function<std::optional<uint8_t>(uint8_t area, uint32_t address)>;

// The raw image bit of a point of a binary input or output list: the input image, the output image
// for an output group, the system block for a group in the system area. None when the group is
// missing or not placed, or the byte is not there.
std::optional<bool> PointImageBit(THardwareList* hardware, const TPointRow& row, const TLiveByte& readByte);
