// Any bytes as the infrared-code file: the reader neither crashes nor reads out of bounds, and a
// second save of what it read equals the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/Fcetamik.h"
#include "fuzz/side_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& project = FuzzProject();
  const std::string path = IRCodes_FileName(project);
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  TIRCodeList codes = LoadIRCodes(project);
  if (!SaveIRCodes(project, &codes)) return 0;
  const std::string first = FileText(path);
  TIRCodeList again = LoadIRCodes(project);
  Check(again.size() == codes.size());
  Check(SaveIRCodes(project, &again));
  Check(FileText(path) == first);
  return 0;
}
