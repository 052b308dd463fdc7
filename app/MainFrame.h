#pragma once
// The main window's rules that need no window: the write probe of the documents folder, the
// plan-list splitter's limits and the settings kept on closing.
#include <string>

class TMemIniFile;

// Writes "ok\n" to "OXR.tmp" in the documents folder; false when the folder cannot be written.
bool WriteProbe(const std::string& documentsDir);

// The plan list may be 165 to 300 pixels wide.
constexpr int kPlanListMinWidth = 165;
constexpr int kPlanListMaxWidth = 300;
constexpr bool SplitterSizeAllowed(int size) { return size >= kPlanListMinWidth && size <= kPlanListMaxWidth; }

// On closing: "MainSetup"/"LastConnection" is 1 when the program was connected, else 0, and the
// settings file is written back. False when the write failed.
bool StoreClosingState(TMemIniFile& globalIni, bool connected);
