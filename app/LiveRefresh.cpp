#include "app/LiveRefresh.h"

#include "app/PlanView.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanRender.h"

TLiveRefresh RefreshPlanObjects(TWorkspace& ws, const TLiveSource& source) {
  TLiveRefresh r;
  std::vector<TLiveObjectView> views;
  views.reserve(ws.PlanObjects.Items().size());
  for (const auto& item : ws.PlanObjects.Items()) {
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
    o->State = v.State != 0;
    o->Value = static_cast<float>(v.Value);
    if (o->ObjType == otTP4 || o->ObjType == otWEB_HEAT_STAT) {
      o->HeatState = v.HeatState;
      o->HeatStateText = o->ObjType == otWEB_HEAT_STAT ? o->HeatStates.Texts[v.HeatStateEntry] : v.HeatStateText;
      if (v.HasCaption) o->ObjCaption = v.Caption;
    }
    if (o == ws.SelectedObject)
      SelectPlanObject(ws.SelectedObject, o, &ws.PlanObjects, context);
    else
      RenderPlanObject(o, false, v.Group, context);
  }
  return r;
}
