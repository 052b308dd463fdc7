#pragma once
// After an export: the question whether to open the file, and opening it on Yes.
#include <functional>
#include <string>

#include "common/TextProvider.h"

// Shows the question (the text given) and returns true for Yes. Empty: nobody is asked.
using TExportAsker = std::function<bool(const std::string& question)>;

// Asks "textMSG_ComfirmOnOpenFile" and opens the file with the desktop's handler on Yes.
void OfferToOpenExport(const TExportAsker& ask, TGlobalTextProvider* language, const std::string& file);
// The same, with what to open made only on Yes (empty: nothing is opened).
void OfferToOpenExport(const TExportAsker& ask, TGlobalTextProvider* language,
                       const std::function<std::string()>& makeTarget);

// The export file's folder (created with its parents) and the file itself, written whole through a
// temporary file; false with the reason in *error.
bool WriteExportFile(const std::string& file, const std::string& content, std::string* error);
