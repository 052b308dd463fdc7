#pragma once
// The IO references of the project's plan objects, for the generator's "used object" test. The
// counting run repeats after every edit of the events manager, so each plan file is scanned once
// for its object list and the two keys each object gives (Type, Address), read as an INI file
// reads them, without building a whole INI object of it.
#include <string>
#include <string_view>
#include <vector>

#include "plans/PlanUsage.h"

class TMemIniFile;

// The plan file's objects as CollectPlanUsedAddresses takes them: addresses appended to used in
// object order, objects of a refused type left out. False when the text is no INI text at all
// (bytes but no section), as a plan file that cannot be read.
bool ScanPlanFileText(std::string_view text, TPlanUsedAddresses& used);

// CollectPlanUsedAddresses's contract: every plan of [PLANS], its file found in any case, a key
// that is no plain file name skipped with a message, false naming a file that exists but cannot
// be read; *opened counts the plan files looked at.
bool ReadPlanUsedAddresses(const TMemIniFile& project, TPlanUsedAddresses& used, std::vector<std::string>* messages,
                           int* opened = nullptr);
