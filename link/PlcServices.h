#pragma once
// The controller's services: the byte of a request frame that says what is asked.
#include <cstdint>

namespace plcservice {
constexpr uint8_t Identify = 1;
constexpr uint8_t ReadMemory = 2;        // absolute memory
constexpr uint8_t WriteMemory = 3;       // absolute memory
constexpr uint8_t SetClock = 8;
constexpr uint8_t CommandWord = 9;       // RUN, HALT and the other command words
constexpr uint8_t StatusWord = 10;
constexpr uint8_t ReadArea = 11;         // a memory area by area letter and address
constexpr uint8_t WriteArea = 12;
constexpr uint8_t WriteBit = 16;
constexpr uint8_t SpecialWrite = 34;     // reset, file-store writes
constexpr uint8_t ReadFileStore = 35;
constexpr uint8_t Tunnel = 48;           // a field-bus frame for a bus master
}  // namespace plcservice
