/*
 * Writes a value with the unit that fits its source. The tests run in order and each hit
 * overwrites the text, so the module type beats the group kind, and the fallback format stays when
 * nothing matches. The returned reference is the caller's own result string.
 */
#include "model/ValueWithUnit.h"

#include "model/ValueFormat.h"
#include "model/IOTypes.h"

namespace {

// The literal is split because C is a hex digit and would be read into the escape before it.
constexpr const char* kCelsius = "%0.2f \xC2\xB0" "C";

}  // namespace

const std::string& FormatValueWithUnit(const TValueUnitSource* source, std::string& result, const char* fallbackFormat,
                                       float value) {
  const double v = value;
  result = FormatFloat(fallbackFormat ? fallbackFormat : "", v);
  if (!source) return result;
  if (source->GroupKind == ikAO) result = FormatFloat("%0.2f%%", v);
  if (source->GroupKind == ikTHERM) result = FormatFloat(kCelsius, v);
  if ((source->GroupKind == ikAI || source->GroupKind == ikAI2) && source->InputType) {
    const int t = *source->InputType;
    if ((t >= 32 && t <= 37) || t == 40 || t == 41) result = FormatFloat(kCelsius, v);
    else if (t == 39 || (t >= 45 && t <= 47)) result = FormatFloat("%0.1f OHM", v);
    else if (t == 64 || t == 65) result = FormatFloat("%0.2f mA", v);
    else if (t >= 128 && t <= 132) result = FormatFloat("%0.4f V", v * 0.001);
  }
  if (source->ModuleType >= 3312 && source->ModuleType <= 3315) result = FormatFloat("%0.0f ppm", v);
  return result;
}
