// Any bytes as the GSM file: the reader neither crashes nor reads out of bounds, and a second save
// of what it read equals the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/Gsm.h"
#include "fuzz/side_file_check.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& project = FuzzProject();
  const std::string path = GSM_FileName(project);
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  TMemIniFile projectIni(project);
  TGSMSetup gsm;
  LoadGSM(&projectIni, &gsm);
  if (!SaveGSM(&projectIni, &gsm)) return 0;
  const std::string first = FileText(path);
  TGSMSetup again;
  LoadGSM(&projectIni, &again);
  Check(SaveGSM(&projectIni, &again));
  Check(FileText(path) == first);
  return 0;
}
