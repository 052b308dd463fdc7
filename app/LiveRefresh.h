#pragma once
// The live refresh of the shown plan's objects, without the window: their state, value and heating
// state from what the communication thread holds, stored in the objects, which are drawn again.
// The main window runs it inside the thread's notice and then reads the next image pages. Only
// objects whose shown state changed are drawn again, and only their areas need painting.
#include <QRect>
#include <vector>

#include "app/Workspace.h"
#include "online/LiveValues.h"

struct TLiveRefresh {
  TLivePass Pass;
  // The objects in the order of Pass.Values.
  std::vector<TMyOXR_Image*> Objects;
  // Plan areas (plan coordinates) of the objects drawn again, each the old and the new picture's
  // box together.
  std::vector<QRect> Redrawn;
};

TLiveRefresh RefreshPlanObjects(TWorkspace& ws, const TLiveSource& source);
