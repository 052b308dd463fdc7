#pragma once
// Bus configuration of the controller's bus masters: the unit configuration records, the 27,480-byte
// bus configuration table built from the project's modules (its layout is the link's).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/BusConfigurationLayout.h"
#include "model/Hardware.h"

constexpr uint32_t mtBusMaster = 3128;
constexpr uint32_t mtRFInterface = 1131;

// Master type code per master index 0-4; the device manager's add-unit command reads it too.
extern const std::array<uint32_t, 5> MasterTypeCodes;

// ---- unit configuration records ----

// Sum of the bytes as a 16-bit value, stored with its bytes swapped so that it reads big-endian
// from memory.
void AdditiveChecksum16(const uint8_t* bytes, std::size_t count, uint16_t* result);

// Writes the record of the module into a 68-byte slot and returns its length L (bytes from offset 2
// up to the checksum). Null module or a slot shorter than 68 bytes: nothing written, 0. A type code
// without a record layout gives L = 0 and a debugger-output line.
int BuildUnitConfigRecord(const THardware_Module* module, std::span<uint8_t> record, int index);
bool HasUnitConfigLayout(int32_t typeCode, int index);

// ---- bus configuration table ----

// Input conversion code of an analog input from its input-type code.
uint8_t AnalogInputConversionCode(int inputType);

// Lays the modules out on the masters' branches, fills the table and gives every used group of
// every placed module its image area and address. Returns false, with a message, when a branch's
// conversion list or image would overflow (the table is then incomplete and must not be used);
// modules skipped because their branch is full and units without a record layout are reported in
// messages too. Null entries of the list are skipped.
bool BuildBusMasterTable(const std::vector<THardware_Module*>& moduleList, TBusConfiguration& table,
                         std::vector<std::string>* messages = nullptr);
bool BuildBusMasterTable(const std::vector<std::unique_ptr<THardware_Module>>& moduleList, TBusConfiguration& table,
                         std::vector<std::string>* messages = nullptr);
