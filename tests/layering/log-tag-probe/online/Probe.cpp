// A headless unit that logs under a window's name, for the log-tag check to refuse.
void Probe() { DebugOut("{OXR} TfrmMain::Probe - start"); }
