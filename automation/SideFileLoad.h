#pragma once
// How a side file was read, told the same way by every side-file loader (events, alarm, infrared
// codes, GSM, time programs, time actions, heating), so that a caller can show the user what was
// skipped. Each loader takes an optional TSideFileLoad* as its last parameter and fills it.
#include <string>
#include <vector>

class TMemIniFile;

enum class TSideFileState {
  Loaded,      // read as written
  Missing,     // no file: the lists are empty, as for a new project
  Unreadable,  // the file exists but could not be read (Reason); the lists are empty
  Damaged,     // read, but the entries in SkippedKeys were not taken in
};

struct TSideFileLoad {
  TSideFileState State = TSideFileState::Loaded;
  std::string Reason;
  std::vector<std::string> SkippedKeys;  // "[SECTION]" or "[SECTION] KEY"

  // Notes an entry not taken in; a readable file becomes Damaged.
  void Skip(std::string entry);
  void Skip(const std::vector<std::string>& entries);
};

// The state of the file as the INI object found it: Loaded, Missing or Unreadable with the reason.
TSideFileLoad SideFileLoadOf(const TMemIniFile& ini);
// "[SECTION] KEY".
std::string SideFileEntry(const std::string& section, const std::string& key = {});
