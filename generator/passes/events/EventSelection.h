#pragma once
// The head of the per-event pass: which events get built, the place of an event that only the web
// pages or SCADA use, marking the event and what it calls, and the pair of blocks that writes every
// occurrence of a logged event to the controller's log.
#include "generator/run/GeneratorRunState.h"

// Before the walk: every web or SCADA event that nothing has used yet gets its place in the event
// area (on line) and is marked with the events it calls, so that a called event with a lower index
// is built at its own turn.
void PlaceUnusedWebEvents(GeneratorRun& run);

// The head of event index: true when the walk goes on with its actions. False for an event that is
// not built or has no actions, and when the logging pair was refused (RunRefused: the run ends).
bool EventHead(GeneratorRun& run, int index);
