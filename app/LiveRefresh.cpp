/*
 * Copies freshly computed live values into the plan's objects and draws again those whose shown
 * state changed. One loop collects the views for ComputeLiveValues and the object pointers side by
 * side, and a second walks the results by the same index.
 */
#include "app/LiveRefresh.h"

#include <cmath>

#include "app/PlanView.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanRender.h"

namespace {
// A value read from random or unset bytes may be NaN, which equals nothing, itself included.
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

TLiveRefresh RefreshPlanObjects(TWorkspace& ws, const TLiveSource& source) {
  TLiveRefresh r;
  std::vector<TLiveObjectView> views;
  views.reserve(ws.PlanObjects.Items().size());
  for (const auto& item : ws.PlanObjects.Items()) {
    // Empty slots are left out of both lists, which keeps Objects[i] and Pass.Values[i] on the
    // same object.
    if (!item) continue;
    views.push_back({item->ObjType, item->Address, item->GUID});
    r.Objects.push_back(item.get());
  }
  r.Pass = ComputeLiveValues(views, &ws.HardwareList, &ws.TimePrograms, source, ws.Language.get());
  const TPlanRenderContext context = PlanRenderContext(ws);
  for (std::size_t i = 0; i < r.Objects.size(); ++i) {
    const TLiveValue& v = r.Pass.Values[i];
    if (!v.Refreshed) continue;
    TMyOXR_Image* o = r.Objects[i];
    const bool state = v.State != 0;
    // Narrowed before comparing, since the stored value was narrowed too.
    const float value = static_cast<float>(v.Value);
    // Compared before the new values are stored. An object without a picture always counts as
    // changed, so it gets drawn.
    bool changed = o->Picture.isNull() || o->State != state || !SameValue(o->Value, value);
    o->State = state;
    o->Value = value;
    if (o->ObjType == otTP4 || o->ObjType == otWEB_HEAT_STAT) {
      const std::string& text = o->ObjType == otWEB_HEAT_STAT ? o->HeatStates.Texts[v.HeatStateEntry] : v.HeatStateText;
      changed = changed || o->HeatState != v.HeatState || o->HeatStateText != text ||
                (v.HasCaption && o->ObjCaption != v.Caption);
      o->HeatState = v.HeatState;
      o->HeatStateText = text;
      if (v.HasCaption) o->ObjCaption = v.Caption;
    }
    if (!changed) continue;
    // Taken before drawing, which can change the picture's size; the old area must be repainted as
    // well.
    const QRect before(o->PlanLeft, o->PlanTop, o->Picture.width(), o->Picture.height());
    if (o == ws.SelectedObject)
      SelectPlanObject(ws.SelectedObject, o, &ws.PlanObjects, context);
    else
      RenderPlanObject(o, false, v.Group, context);
    r.Redrawn.push_back(before | QRect(o->PlanLeft, o->PlanTop, o->Picture.width(), o->Picture.height()));
  }
  return r;
}
