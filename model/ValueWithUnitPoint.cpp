/*
 * Gathers the module's type code, the group's kind and the point's input type into one source and
 * hands it to the overload that takes such a source.
 */
#include "model/ValueWithUnit.h"

const std::string& FormatValueWithUnit(const THardware_Module* module, const TZarizeni* group, int pointIndex,
                                       std::string& result, const char* fallbackFormat, float value) {
  if (!module || !group) return FormatValueWithUnit(nullptr, result, fallbackFormat, value);
  TValueUnitSource source;
  source.ModuleType = static_cast<uint32_t>(module->TypeCode);
  source.GroupKind = group->Kind;
  // An index out of range or a point without TDataAI leaves InputType empty; the value is still
  // formatted.
  if (pointIndex >= 0 && pointIndex < kGroupPoints)
    if (const auto* ai = group->Points[static_cast<std::size_t>(pointIndex)].Data.As<TDataAI>())
      source.InputType = ai->InputType;
  return FormatValueWithUnit(&source, result, fallbackFormat, value);
}
