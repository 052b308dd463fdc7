#pragma once
// The pause at start while the splash screen is shown: the event loop runs meanwhile, so the
// splash paints its picture and texts (a plain sleep leaves it an empty frame).
void WaitShowingWindows(int milliseconds);
