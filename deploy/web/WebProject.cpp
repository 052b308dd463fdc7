/*
 * Both lookups test the language pointer first, so a project without a language yields the
 * caller's default or an empty string.
 */
#include "deploy/web/WebProject.h"

#include "lang/Fce_language.h"

std::string WebGlobalText(const TWebProject& project, std::string_view key, std::string_view def) {
  return project.Language ? project.Language->GetGlobalText(key, def) : std::string(def);
}

std::string WebFormText(const TWebProject& project, std::string_view section, std::string_view key) {
  return project.Language ? project.Language->GetText(section, key, false, "") : std::string();
}
