/*
 * Translates the INI object's load status into a side-file state and collects the entries a loader
 * then skips.
 */
#include "automation/SideFileLoad.h"

#include "platform/IniFile.h"

void TSideFileLoad::Skip(std::string entry) {
  // Only Loaded turns into Damaged; Missing and Unreadable stand, though the entry is still
  // listed.
  if (State == TSideFileState::Loaded) State = TSideFileState::Damaged;
  SkippedKeys.push_back(std::move(entry));
}

void TSideFileLoad::Skip(const std::vector<std::string>& entries) {
  for (const std::string& e : entries) Skip(e);
}

TSideFileLoad SideFileLoadOf(const TMemIniFile& ini) {
  TSideFileLoad load;
  switch (ini.LoadStatus()) {
    case TIniLoadStatus::Missing:
      load.State = TSideFileState::Missing;
      break;
    case TIniLoadStatus::Unreadable:
      load.State = TSideFileState::Unreadable;
      load.Reason = ini.LoadErrorText();
      break;
    default:
      break;
  }
  return load;
}

std::string SideFileEntry(const std::string& section, const std::string& key) {
  return key.empty() ? "[" + section + "]" : "[" + section + "] " + key;
}
