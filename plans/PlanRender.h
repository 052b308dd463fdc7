#pragma once
// Drawing a plan object into its picture from its type, its members and its live state, the
// selection marks, and putting an object's value into a caption.
#include <string>
#include <string_view>

#include "model/HardwareServices.h"
#include "plans/PlanObject.h"

class TPlanGraphics;
class TZarizeni;

struct TPlanRenderContext {
  const TPlanGraphics* Graphics = nullptr;
  const THardwareList* Hardware = nullptr;
  // Design mode shows each object's key-colour background; manager mode makes it see-through.
  bool DesignMode = false;
};

// The object's group among the used groups of the hardware, or null.
TZarizeni* FindObjectGroup(const TPlanRenderContext& context, const TMyOXR_Image& object);

// Redraws the object; with resize it first takes its type's size. group: the object's group when
// the caller has found it, else null (looked up). An object whose group is gone keeps its
// reference and shows the unbound frame.
void RenderPlanObject(TMyOXR_Image* object, bool resize, const TZarizeni* group, const TPlanRenderContext& context);

// Redraws the previously selected object (*selected) without marks, makes the object the selected
// one and draws its marks: a dotted frame and four 5 x 5 corners. Null deselects.
void SelectPlanObject(TMyOXR_Image*& selected, TMyOXR_Image* object, TPlanObjects* objects,
                      const TPlanRenderContext& context);

// The text with each "{$VAL$}" replaced by the object's value: one decimal, or for a digital
// input or output the on or off text ("ON", "OFF" when empty). Unchanged without group or object.
std::string FormatObjectValueText(std::string_view text, const TZarizeni* group, const TMyOXR_Image* object);
// The text as a quoted script string in which each "{$VAL$}" becomes the expression; unchanged
// without a group.
std::string FormatObjectValueScript(std::string_view text, const TZarizeni* group, std::string_view expression);
