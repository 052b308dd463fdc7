#pragma once
// The field-bus frames a bus master or unit hears through the controller's tunnel, read from the
// unit's side: start byte 0xF2, the address byte, the command, and for the long commands a length,
// the parameters and a CRC-8 over everything after the start byte.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TVcBusFrame {
  uint8_t Line = 0;  // high nibble of the address (0-7)
  uint8_t Unit = 0;  // low nibble of the address (0-15)
  uint8_t Command = 0;
  std::vector<uint8_t> Parameters;  // the bytes between the length and the check byte
};

// CRC-8, polynomial 0x39, register from 0xFF, most significant bit first, no final XOR.
uint8_t VcBusCrc8(const uint8_t* bytes, std::size_t count);
// The address byte of line and unit: line x 16 + unit, bit 7 set to make the one bits even.
uint8_t VcBusAddressByte(uint8_t line, uint8_t unit);

// False for anything a unit would not take as a frame: no start byte, an address byte of odd
// parity, a command of unknown form, a length that does not match or a wrong check byte.
bool ParseVcBusFrame(const std::vector<uint8_t>& bytes, TVcBusFrame& frame);
