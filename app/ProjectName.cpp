#include "app/ProjectName.h"

#include <fstream>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {

// The section name of a header line ("[SETUP]" with blanks around), or nothing.
bool SectionHeader(std::string_view line, std::string_view& name) {
  std::size_t b = 0, e = line.size();
  while (b < e && (line[b] == ' ' || line[b] == '\t')) ++b;
  while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
  if (e - b < 2 || line[b] != '[' || line[e - 1] != ']') return false;
  name = line.substr(b + 1, e - b - 2);
  return true;
}

}  // namespace

std::string ReadProjectName(const std::string& projectFile, const std::string& defaultName) {
  std::ifstream in(projectFile, std::ios::binary);
  if (!in) return defaultName;
  // The first [SETUP] section's lines, handed to the INI reader so that the name reads exactly
  // as a full load would give it.
  std::string section;
  bool inside = false, first = true;
  std::string pending;  // a line cut by the end of a chunk
  char chunk[65536];
  auto takeLine = [&](std::string_view line) {
    if (first) {
      first = false;
      if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    }
    std::string_view name;
    if (SectionHeader(line, name)) {
      if (inside) return false;  // the section has ended
      inside = SameText(name, "SETUP");
    }
    if (inside) {
      section.append(line);
      section += '\n';
    }
    return true;
  };
  bool more = true;
  while (more && in) {
    in.read(chunk, sizeof chunk);
    const std::string_view data(chunk, static_cast<std::size_t>(in.gcount()));
    std::size_t start = 0;
    while (more) {
      const std::size_t end = data.find_first_of("\r\n", start);
      if (end == std::string_view::npos) {
        pending.append(data.substr(start));
        break;
      }
      if (pending.empty()) {
        more = takeLine(data.substr(start, end - start));
      } else {
        pending.append(data.substr(start, end - start));
        more = takeLine(pending);
        pending.clear();
      }
      start = end + 1;
    }
  }
  if (more && !pending.empty()) takeLine(pending);
  if (section.empty()) return defaultName;
  TMemIniFile ini;
  ini.SetText(section);
  return ini.ReadString("SETUP", "NAME", defaultName);
}
