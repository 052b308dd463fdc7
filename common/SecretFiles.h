#pragma once
// Which of the program's files hold a password, a PIN, a card code or a SIM PIN, so that whoever
// writes one (its saver, a copy, an extraction, a backup) makes it readable by its owner only.
#include <string_view>

// The project file (the user-level passwords), the alarm and GSM side files, and the backup
// archives and backup files that carry them; the extension is compared without case.
bool HoldsSecrets(std::string_view fileName);
