#pragma once
// A localisation service on the program's built-in language files (no language folder of the
// test's own), with the common application data folder pointed into the test's folder.
#include <cstdlib>
#include <memory>

#include "TestEnvironment.h"
#include "lang/Fce_language.h"

inline std::unique_ptr<TLanguage> BuiltInLanguage(int lcid) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  auto lang = std::make_unique<TLanguage>("", "", false);
  lang->SetProgramFolder(MakeTestDir("program"));
  lang->SetLanguage(lcid);
  return lang;
}
