#pragma once
// Services on a module list: lookups by module ID, bus address and type code, resolving a point
// reference, allocating module IDs, exchanging two modules' identities, and texts describing a
// reference, a point's parameters or a whole module.
#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/Hardware.h"
#include "model/IOTypes.h"

// Modules in the order they were loaded or added; entries may be null.
using THardwareList = std::vector<std::unique_ptr<THardware_Module>>;

// Bit n set when module ID n is in use (GetBitInBytes / SetBitInBytes).
using TModuleIDBitmap = std::array<uint8_t, 8192>;

constexpr uint16_t kSystemModuleID = 0xFFFF;

// outIndex (when given) is -1 unless a module was found. Null for a null list or reference and for
// the reference that means "none"; Group and IO are ignored.
THardware_Module* HW_FindModule(const THardwareList* list, const TIOAddress* address, int* outIndex = nullptr);
// Never the system module.
THardware_Module* HW_FindModuleByAddress(const THardwareList* list, int32_t busAddress);
THardware_Module* HW_FindModuleByType(const THardwareList* list, int32_t typeCode);
// Also sets the last error: ERROR_SUCCESS when the group was found, else ERROR_FILE_NOT_FOUND.
TZarizeni* HW_FindGroup(const THardwareList* list, const TIOAddress* address, bool usedOnly);
// The group of the reference on a module already found (null: none), with the checks and the last
// error of HW_FindGroup.
TZarizeni* HW_GroupOfModule(THardware_Module* module, const TIOAddress& address, bool usedOnly);

// A point a generation pass wires by reference: the group in use, IO below 64, the point present
// on its module. Reason says why not, for a message naming the referring item. GroupMissing tells
// the reference that names no group in use (none, or its module or group missing or unused), which
// the passes skip without a message, from a point the group cannot have; Group is set whenever the
// group was found.
struct TFoundPoint {
  TZarizeni* Group = nullptr;
  TIOZarizeni* Point = nullptr;
  std::string Reason;
  bool GroupMissing = false;
  explicit operator bool() const { return Point != nullptr; }
};
TFoundPoint HW_FindUsedPoint(const THardwareList* list, const TIOAddress* address);

// As HW_FindUsedPoint, and the point's data record is a T.
template <class T>
struct TFoundPointRecord : TFoundPoint {
  T* Record = nullptr;
  explicit operator bool() const { return Record != nullptr; }
};
template <class T>
TFoundPointRecord<T> HW_FindUsedPointRecord(const THardwareList* list, const TIOAddress* address) {
  TFoundPointRecord<T> found;
  static_cast<TFoundPoint&>(found) = HW_FindUsedPoint(list, address);
  if (!found.Point) return found;
  found.Record = found.Point->Data.template As<T>();
  if (!found.Record) found.Reason = "the point has no data record of the expected kind";
  return found;
}

// The first clear bit at or above start (start 0xFFFF: the lowest clear bit). The system module's
// ID 0xFFFF is never handed out. When nothing is free, start comes back and *found is false.
uint16_t HW_FindFreeModuleID(const TModuleIDBitmap* bitmap, uint16_t start, bool* found = nullptr);

// The target takes the source's line, master, module ID and a copy of its hardware data.
bool HW_CopyModuleSettings(THardware_Module* target, const THardware_Module* source);

// A deep copy of every module, in list order (null entries stay null): edits to it never reach the
// list it came from.
THardwareList HW_CopyAll(const THardwareList& list);

// The template with "[MO]", "[UN]" and "[IO]" replaced by the module, group and point captions
// (the group's shown in the language, see ShownGroupCaption); the fallback when the reference does
// not resolve. Sets the last error as HW_FindGroup does.
std::string GetHardwarePopis(const THardwareList* list, const TIOAddress* address, std::string_view templ,
                             std::string_view fallback, TGlobalTextProvider* language = nullptr);

// One line of a thermometer's or analog output's parameters; empty for anything else.
std::string HW_GetIOParamsText(const THardwareList* list, const TIOAddress* address);

// The module's XML description, positioned at its start; null for a null module.
std::unique_ptr<std::stringstream> HW_ModuleToXml(const THardware_Module* module);

std::string BoolToText(uint8_t value);
