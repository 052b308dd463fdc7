#pragma once
// The live refresh of the shown plan's objects, without the window: their state, value and heating
// state from what the communication thread holds, stored in the objects, which are drawn again.
// The main window runs it inside the thread's notice and then reads the next image pages.
#include <vector>

#include "app/Workspace.h"
#include "online/LiveValues.h"

struct TLiveRefresh {
  TLivePass Pass;
  // The objects in the order of Pass.Values.
  std::vector<TMyOXR_Image*> Objects;
};

TLiveRefresh RefreshPlanObjects(TWorkspace& ws, const TLiveSource& source);
