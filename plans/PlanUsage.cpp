#include "plans/PlanUsage.h"

#include <exception>

#include "common/Functions.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"

namespace {

void Report(std::vector<std::string>* messages, const std::string& text) {
  LogMessage("GenerujSouborProNahraniDoPLC", text);
  if (messages) messages->push_back(text);
}

bool NamesAPath(const std::string& key) {
  return key.find('/') != std::string::npos || key.find('\\') != std::string::npos ||
         key.find("..") != std::string::npos;
}

}  // namespace

bool CollectPlanUsedAddresses(const TMemIniFile& project, TPlanUsedAddresses& used,
                              std::vector<std::string>* messages, int* opened) {
  const std::string folder = ExtractFilePath(project.FileName());
  for (const std::string& key : project.ReadSection("PLANS")) {
    if (key.empty() || NamesAPath(key)) {
      Report(messages, "The plan \"" + key + "\" is skipped: its name is not a plain file name.");
      continue;
    }
    const std::string path = folder + key + ".oxrp";
    TMemIniFile plan(path);
    if (opened) ++*opened;
    if (plan.LoadFailed()) {
      Report(messages, "The plan file cannot be read: " + path);
      return false;
    }
    try {
      TIniList objects;
      ReadIniSectionList(&plan, "OBJECTS", objects, true, false);
      for (const auto& object : objects) {
        const int32_t address = plan.ReadInteger(object.Text, "Address", -1);
        used.Addresses.push_back(address);
        used.Set.insert(address);
      }
    } catch (const std::exception&) {
      DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::1859");
    }
  }
  return true;
}
