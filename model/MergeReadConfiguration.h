#pragma once
// Bringing the units a controller found on one bus line into the device manager's module list: a
// unit at a known address keeps its place when its type matches and is replaced when it does not;
// units at new addresses are added.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "model/HardwareServices.h"

// A kind-4 bus-line record (byte order corrected): kind at 18, 32 type codes at 60, addresses at 124.
constexpr std::size_t kBusLineRecordKind = 18;
constexpr std::size_t kBusLineRecordTypes = 60;
constexpr std::size_t kBusLineRecordAddresses = 124;
constexpr std::size_t kBusLineRecordMinSize = kBusLineRecordAddresses + 64;
constexpr uint16_t kBusLineRecordWired = 4;

struct TReadCounts {
  int Added = 0;
  int Replaced = 0;
  int Skipped = 0;  // slots of unknown types or without an address, short records, no free module ID
};

// Merges one record into the list for master and line; tick is called before each slot and once
// after the last. Added units take a free module ID from the highest in use upward (from the lowest
// when none above is free) and raise HighestModuleID.
void MergeReadConfiguration(THardwareList& modules, TModuleIDBitmap& idBitmap, int master, int line,
                            std::span<const uint8_t> record, TReadCounts& counts, TGlobalTextProvider* texts,
                            const std::function<void()>& tick = {});

// The report: the translated format when it holds exactly two "%i" and no other conversion, else the
// built-in one; then the skipped slots, when there were any.
std::string ReadReportText(const std::string& format, const std::string& skippedFormat, const TReadCounts& counts);

constexpr const char* kReadReportDefault = "Načteno %i, nahrazeno %i jednotek ";
constexpr const char* kReadSkippedDefault = "(%i neplatných záznamů vynecháno)";
