#pragma once
// What the main window says about the plan object under the pointer: a status-bar line for the
// installer and, in manager mode, the object's hint for the operator.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/Timeprograms.h"
#include "model/HardwareServices.h"
#include "plans/PlanObject.h"

class TGlobalTextProvider;

// The bytes of a time program's block the hint reads, from its block address in the registers.
inline constexpr std::size_t kTimeProgramBlockSize = 196;

struct TObjectHintTexts {
  std::string Hint;
  std::string Status;
};

// "[left,top] [width,height] " of the object on the plan panel.
std::string PlanObjectGeometryText(int left, int top, int width, int height);

// The texts for the object at (left, top) of the plan panel. connected: the link is up. block: the
// 196 bytes mirrored at the time program's block address, or none (no block address, or the
// block lies beyond the mirror); without them a time program shows its stored set points.
TObjectHintTexts PlanObjectHintTexts(const TMyOXR_Image& object, int left, int top, const THardwareList* hardware,
                                     const TTimeProgList* programs, bool connected,
                                     const std::optional<std::vector<uint8_t>>& block, TGlobalTextProvider* language);
