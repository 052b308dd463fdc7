#pragma once
// Showing a plan of the open project in the workspace and the plan commands' work on the project,
// without a window: the window shows what these leave in the workspace.
#include <string>
#include <vector>

#include "app/Workspace.h"
#include "plans/PlanCommands.h"

// The render context of the workspace's shown plan.
TPlanRenderContext PlanRenderContext(const TWorkspace& ws);

// Shows the plan of button index: writes the shown plan's settings file when it was changed,
// opens the new one (a file that cannot be read is named in messages and never written over),
// takes its picture (a picture that cannot be read is named, and a plain area shown), reads and
// draws its objects. False for an index outside the list.
bool ShowPlan(TWorkspace& ws, int index, std::vector<std::string>* messages = nullptr);
// The same with the plan's files read ahead (ReadPlanFiles), while no plan was shown or after the
// shown one's settings were written; files of another plan are left and the plan read anew.
bool ShowPlan(TWorkspace& ws, int index, TPlanFiles files, std::vector<std::string>* messages);

// Writes the shown plan's settings file when it differs from what was read; false with a message
// naming the file and the reason when that fails.
bool SavePlanIni(TWorkspace& ws, std::vector<std::string>* messages);

// Redraws every object of the shown plan (after a mode switch or a refresh).
void RenderAllPlanObjects(TWorkspace& ws);

// Deselects and releases the shown plan's objects.
void ReleasePlanObjects(TWorkspace& ws);

// Deletes the plan of button index (never the last one): shows the one before it (the new first
// when it was the first), then deletes its two files and its "PLANS" entry. False when nothing
// was deleted.
bool DeletePlan(TWorkspace& ws, int index, std::vector<std::string>& messages);
// Appends a copy of the plan of button index, captioned "palnxxx", as its files are on disk, and
// shows it.
bool DuplicatePlan(TWorkspace& ws, int index, std::vector<std::string>& messages);
// Moves a button and rewrites "PLANS" in the new order.
void ReorderPlans(TWorkspace& ws, int from, int to);
// Removes every object of the shown plan from its settings file and the workspace.
void ClearAllObjects(TWorkspace& ws);
