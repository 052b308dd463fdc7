#pragma once
// What the page writers read of the open project. Nothing here is changed by them.
#include <string>

#include "automation/Timeprograms.h"
#include "model/HardwareServices.h"

class TMemIniFile;
class TLanguage;

struct TWebProject {
  const TMemIniFile* ProjectIni = nullptr;  // the project file as saved
  std::string ProjectFile;                   // its path: the side files lie beside it
  std::string ProjectDir;                    // its folder, ending in "/"
  const THardwareList* Hardware = nullptr;
  const TTimeProgList* TimePrograms = nullptr;  // with the generator's block addresses
  TLanguage* Language = nullptr;
};

// A global text of the language, or def without a language.
std::string WebGlobalText(const TWebProject& project, std::string_view key, std::string_view def);
// A text of a form's section, not added when missing; empty without a language.
std::string WebFormText(const TWebProject& project, std::string_view section, std::string_view key);
