#pragma once
// The IO editor the main window keeps, set up over the open project and shown where nobody sees it,
// at a time nobody waits: its first open then finds the toolkit's first use of its pages and lists,
// the glyphs of their texts and the memory of the side files' read already there. Without the link
// (the context's is left out): no live value is asked for and no notice subscribed; the files are
// only read, and a message about them waits for the set-up of a shown editor.
#include "ui/forms/WindowContext.h"

class TfrmIOSetup;

void PrepareIOSetupFirstOpen(TfrmIOSetup& editor, TWindowContext context);
