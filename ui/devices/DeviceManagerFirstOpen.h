#pragma once
// The device manager made over the project's units and shown where nobody sees it, then dropped, at
// a time nobody waits: a process's first open then finds the toolkit's first use of its widgets, the
// glyphs of its texts and the memory of its paint already there. Without the link (the context's is
// left out): nothing is asked of the controller and no notice subscribed; no setting is read or
// written, and the units are only read.
#include "model/HardwareServices.h"
#include "ui/forms/WindowContext.h"

void PrepareDeviceManagerFirstOpen(TWindowContext context, const THardwareList& units, const TModuleIDBitmap& ids);
