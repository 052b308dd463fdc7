// Any bytes as the events file: the reader neither crashes nor reads out of bounds, the reader
// without actions finds the events the reader with them finds, and a second save of what it read
// equals the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/Udalosti.h"
#include "fuzz/side_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& project = FuzzProject();
  const std::string path = MasterEvent_FileName(project);
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  TEventList events = MasterEvent_LoadAllFromFile(project, true);
  const TEventList headers = MasterEvent_LoadAllFromFile(project, false);
  Check(headers.size() == events.size());
  for (std::size_t i = 0; i < headers.size() && i < events.size(); ++i)
    Check(headers[i]->GUID == events[i]->GUID && headers[i]->Caption == events[i]->Caption &&
          headers[i]->EventID == events[i]->EventID && headers[i]->GroupMask == events[i]->GroupMask &&
          headers[i]->PosByte == events[i]->PosByte && headers[i]->PosBit == events[i]->PosBit);
  if (!MasterEvent_SaveAllToFile(&events, project, false)) return 0;
  const std::string first = FileText(path);
  TEventList again = MasterEvent_LoadAllFromFile(project, true);
  Check(again.size() == events.size());
  Check(MasterEvent_SaveAllToFile(&again, project, false));
  Check(FileText(path) == first);
  return 0;
}
