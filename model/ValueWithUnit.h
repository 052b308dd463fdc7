#pragma once
// The text of a measured or set value with the unit that the point's group kind, analog input type
// and module type call for.
#include <cstdint>
#include <optional>
#include <string>

#include "model/Hardware.h"

// What the unit depends on: the module's type code, the group's kind and, for analog inputs, the
// input-type code of the point.
struct TValueUnitSource {
  uint32_t ModuleType = 0;
  int GroupKind = 0;
  std::optional<uint8_t> InputType;
};

// Null source: the fallback text. Replaces result and returns it.
const std::string& FormatValueWithUnit(const TValueUnitSource* source, std::string& result, const char* fallbackFormat,
                                       float value);

// Value text of point pointIndex of the group with its unit; null module or group: the fallback.
const std::string& FormatValueWithUnit(const THardware_Module* module, const TZarizeni* group, int pointIndex,
                                       std::string& result, const char* fallbackFormat, float value);
