/*
 * Walks the project's plan list, loads each plan file from the project's folder and appends the
 * address of each accepted object to both containers of the result. Problems go through one helper
 * to the log and, if given, the caller's list. An unreadable file ends the walk; a bad key or an
 * exception costs only that plan.
 */
#include "plans/PlanUsage.h"

#include <exception>

#include "common/FileNames.h"
#include "common/Functions.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanPaths.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"

namespace {

void Report(std::vector<std::string>* messages, const std::string& text) {
  LogMessage("GenerujSouborProNahraniDoPLC", text);
  if (messages) messages->push_back(text);
}

}  // namespace

// Neither used nor *opened is reset here, so results add up over calls, and a false return leaves
// the addresses of earlier plans in used.
bool CollectPlanUsedAddresses(const TMemIniFile& project, TPlanUsedAddresses& used,
                              std::vector<std::string>* messages, int* opened) {
  const std::string folder = ExtractFilePath(project.FileName());
  for (const std::string& key : project.ReadSection("PLANS")) {
    if (!IsPlainFileName(key)) {
      Report(messages, "The plan \"" + key + "\" is skipped: its name is not a plain file name.");
      continue;
    }
    const std::string path = PlanFilePath(folder, key, kPlanFileExtension);
    TMemIniFile plan(path);
    // Counted before the load check, so the file that makes the call fail is included.
    if (opened) ++*opened;
    if (plan.LoadFailed()) {
      Report(messages, "The plan file cannot be read: " + path);
      return false;
    }
    try {
      TIniList objects;
      ReadIniSectionList(&plan, "OBJECTS", objects, true, false);
      // An object without a Type reads as otBulb and takes part.
      for (const auto& object : objects) {
        // objects of a type the program does not know are not on the plan, so bind nothing
        if (plan.ReadInteger(object.Text, "Type", otBulb) >= kFirstRefusedObjectType) continue;
        // A missing Address gives -1, which also enters Set: one unbound object makes Contains(-1)
        // true.
        const int32_t address = plan.ReadInteger(object.Text, "Address", -1);
        used.Addresses.push_back(address);
        used.Set.insert(address);
      }
    } catch (const std::exception&) {
      // Addresses gathered before the exception stay, and the result can still be true.
      DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::1859");
    }
  }
  return true;
}
