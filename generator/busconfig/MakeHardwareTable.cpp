/*
 * Fills a bus configuration in two stages: line headers read over the link go in first, then
 * BuildBusMasterTable completes the same object from the modules. The link is held only for the
 * reading stage and released before the build, which works on memory alone. After a failure the
 * configuration may be partly filled, so callers must go by the result.
 */
#include "generator/busconfig/MakeHardwareTable.h"

#include <algorithm>

#include "generator/busconfig/BusConfigurationDump.h"
#include "platform/Log.h"

namespace {

// The messages list is optional; the log gets the text either way.
void Report(std::vector<std::string>* messages, const std::string& text) {
  LogMessage("MakeHardwareTable", text);
  if (messages) messages->push_back(text);
}

}  // namespace

bool MakeHardwareTable(TGeneratorLink* link, const TOrvanMap& map, const THardwareList* modules,
                       TBusConfiguration* config, const std::string& dumpPath, std::vector<std::string>* messages) {
  if (!link || !config || !modules) return false;
  TProfiler profiler("MakeHardwareTable");
  config->Clear();
  bool taken = false;
  if (!link->StartCommunicate(taken)) {
    Report(messages, "The bus line headers cannot be read: the link is busy.");
    return false;
  }
  // Failures past this point clear ok instead of returning, so that FinishCommunicate still runs
  // for the session opened above.
  bool ok = true;
  int entries = 0;
  if (!link->ReadTableDirectory(entries)) {
    Report(messages, "The controller's table directory cannot be read, so the bus line headers are unknown.");
    ok = false;
  }
  // A header left zero would give its line entry index 0 and overwrite the table's first entry.
  for (int m = 0; ok && m < kBusMasters; ++m) {
    for (int l = 0; ok && l < 2; ++l) {
      const uint16_t index = map.LineHeaderEntry(m, l);
      std::vector<uint8_t> data;
      if (index >= entries || !link->ReadTableEntry(index, data) || data.empty()) {
        Report(messages, "The line header of bus master " + std::to_string(m) + " line " + std::to_string(l) +
                             " (table entry " + std::to_string(index) + ") cannot be read.");
        ok = false;
        break;
      }
      // A longer entry is cut to the header size, and a shorter one leaves the rest of the header
      // zero from Clear.
      std::copy_n(data.begin(), std::min(data.size(), kBranchHeaderSize),
                  config->Bytes.begin() + static_cast<std::ptrdiff_t>(TBusConfiguration::BranchHeaderOffset(m, l)));
    }
  }
  link->FinishCommunicate(taken);
  if (!ok) return false;

  std::vector<std::string> builderMessages;
  if (!BuildBusMasterTable(*modules, *config, &builderMessages)) {
    for (const auto& text : builderMessages) Report(messages, text);
    Report(messages, "The bus configuration cannot be built from the modules.");
    return false;
  }
  for (const auto& text : builderMessages) Report(messages, text);
  if (!dumpPath.empty() && !WriteBusConfigurationDump(dumpPath, *modules, *config))
    Report(messages, "The bus configuration dump cannot be written: " + dumpPath);
  return true;
}
