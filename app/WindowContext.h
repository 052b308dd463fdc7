#pragma once
// The one place where the program makes the context its windows are created with.
#include "app/Workspace.h"
#include "ui/forms/WindowContext.h"

// Whether a window is handed the link to the controller. A window that must not act on the
// controller says so where it is created, rather than by a missing argument.
enum class TContextLink { Included, LeftOut };

// The start-up switches, as the command line set them.
TProgramSwitches ProgramSwitches();

// The open project, the connection and the access level of the workspace, the program's openers and
// the questions given. Made anew at each window's creation, as the workspace changes between them.
TWindowContext MakeWindowContext(TWorkspace& ws, TQuestions& questions, TContextLink link = TContextLink::Included);
