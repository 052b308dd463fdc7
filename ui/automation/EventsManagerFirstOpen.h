#pragma once
// The events manager made over the open project and shown where nobody sees it, then dropped, at a
// time nobody waits: a process's first open then finds the toolkit's first use of its lists, the
// glyphs of their texts and the memory of the events file's read and of the count already there.
// Without the link (the main window's and the context's are left out): the count takes the map's
// defaults and nothing is asked of the controller; the files are only read, and a message about
// them waits for a shown manager.
#include "ui/automation/Frm_eventsmanager.h"

void PrepareEventsManagerFirstOpen(TEventsManagerMain main, TWindowContext context);
