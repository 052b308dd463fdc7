#pragma once
// Field-bus frames for bus masters and their units, carried through the controller's tunnel.
#include <cstddef>
#include <cstdint>
#include <vector>

// Address byte of line 0-7 and unit 0-15, with bit 7 making the count of one bits even.
uint8_t QBL2_AddressByte(uint8_t line, uint8_t unit);
// CRC-8, polynomial 0x39, register from 0xFF, most significant bit first.
uint8_t QBL2_Crc8(const uint8_t* bytes, std::size_t count);

using TQbl2Frame = std::vector<uint8_t>;

TQbl2Frame QBL2_MakeIdentPrepareFrame(uint8_t line, uint8_t unit);
TQbl2Frame QBL2_MakeFirmwareIdentFrame(uint8_t line, uint8_t unit);
TQbl2Frame QBL2_MakeStatusFrame(uint8_t line, uint8_t unit);
TQbl2Frame QBL2_MakeIdentityFrame(uint8_t line, uint8_t unit);
TQbl2Frame QBL2_MakeWriteFrame(uint8_t line, uint8_t unit, uint32_t value, const uint8_t* data, std::size_t n);
TQbl2Frame QBL2_MakeMemoryWriteFrame(uint8_t line, uint8_t unit, uint16_t block, uint16_t offset, uint8_t memoryKind,
                                     const uint8_t* data, std::size_t n);
TQbl2Frame QBL2_MakeAddressReadFrame(uint8_t line, uint8_t unit, uint32_t address);
TQbl2Frame QBL2_MakeObjectReadFrame(uint8_t line, uint8_t unit, uint8_t object, uint8_t index, uint8_t sub1,
                                    uint8_t sub2, uint8_t replyLength);
TQbl2Frame QBL2_MakeRFTableReadFrame(uint8_t line, uint8_t unit, uint8_t kind, uint8_t first, uint8_t second);
TQbl2Frame QBL2_MakeRFCommandFrame(uint8_t line, uint8_t unit, uint8_t command, uint8_t parameter);
TQbl2Frame QBL2_MakePingFrame(uint8_t line, uint8_t unit, uint8_t target, uint8_t repeats, uint8_t length);
