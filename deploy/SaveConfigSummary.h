#pragma once
// The text a user reads after "Save configuration to controller": done, with the generator's
// warnings; or what failed, what was already written and what was not.
#include <string>
#include <vector>

#include "common/TextProvider.h"
#include "deploy/SaveConfigToController.h"

// Empty only for a run that did not start (not connected, declined).
std::string SaveConfigSummary(const TSaveConfigResult& result, TGlobalTextProvider* texts);

// The warning lines ("[W] ...") of the program build's log, without their mark, in UTF-8.
std::vector<std::string> BuildWarnings(const std::string& configLog);
