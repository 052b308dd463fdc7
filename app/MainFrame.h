#pragma once
// The main window's rules that need no window: the language menu's files, the write probe of the
// documents folder, the plan-list splitter's limits and the settings kept on closing.
#include <string>
#include <vector>

#include "lang/Fce_language.h"

class TMemIniFile;

// The languages on offer from the "*.lng" files of the folder and its subfolders, in the order
// found: "<LCID>_<abbreviation>.lng" with an LCID the program knows. Files without "_", with
// LCID 0 or an unknown one are skipped and left where they are.
std::vector<TAvailableLanguage> ScanLanguageFiles(const std::string& langFolder);

// Writes "ok\n" to "OXR.tmp" in the documents folder; false when the folder cannot be written.
bool WriteProbe(const std::string& documentsDir);

// The plan list may be 165 to 300 pixels wide.
constexpr int kPlanListMinWidth = 165;
constexpr int kPlanListMaxWidth = 300;
constexpr bool SplitterSizeAllowed(int size) { return size >= kPlanListMinWidth && size <= kPlanListMaxWidth; }

// On closing: "MainSetup"/"LastConnection" is 1 when the program was connected, else 0, and the
// settings file is written back. False when the write failed.
bool StoreClosingState(TMemIniFile& globalIni, bool connected);
