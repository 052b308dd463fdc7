#include "app/ProjectName.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The section name of a header line ("[SETUP]" with blanks around), or nothing.
bool SectionHeader(std::string_view line, std::string_view& name) {
  std::size_t b = 0, e = line.size();
  while (b < e && IsBlank(line[b])) ++b;
  while (e > b && IsBlank(line[e - 1])) --e;
  if (e - b < 2 || line[b] != '[' || line[e - 1] != ']') return false;
  name = line.substr(b + 1, e - b - 2);
  return true;
}

std::size_t LineEnd(std::string_view data, std::size_t from) {
  while (from < data.size() && !IsLineEnd(data[from])) ++from;
  return from;
}

// The next header line at or after `from`: its start and end, or npos. Only a '[' that starts a
// line (after blanks) can open a header, so the scan jumps from one '[' to the next rather than
// walking every line; a project whose [SETUP] comes last costs little more than one where it is first.
struct THeader {
  std::size_t Begin = std::string_view::npos, End = 0;
  std::string_view Name;
};

THeader NextHeader(std::string_view data, std::size_t from) {
  while (from < data.size()) {
    const void* hit = std::memchr(data.data() + from, '[', data.size() - from);
    if (!hit) break;
    const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data.data());
    std::size_t begin = bracket;
    while (begin > 0 && IsBlank(data[begin - 1])) --begin;
    if (begin == 0 || IsLineEnd(data[begin - 1])) {
      const std::size_t end = LineEnd(data, bracket);
      THeader h;
      if (SectionHeader(data.substr(begin, end - begin), h.Name)) {
        h.Begin = begin;
        h.End = end;
        return h;
      }
      from = end;
    } else {
      from = bracket + 1;
    }
  }
  return {};
}

// The [SETUP] section's text in `data`, or nothing. Of a file's first bytes only (`whole` false) it
// is taken only when the section's header and the header after it stand there whole.
std::optional<std::string_view> SetupSection(std::string_view data, bool whole) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  THeader setup = NextHeader(data, 0);
  while (setup.Begin != std::string_view::npos && !SameText(setup.Name, "SETUP")) setup = NextHeader(data, setup.End);
  if (setup.Begin == std::string_view::npos) return whole ? std::optional<std::string_view>(std::string_view()) : std::nullopt;
  const THeader next = NextHeader(data, setup.End);
  if (!whole && (setup.End >= data.size() || next.Begin == std::string_view::npos || next.End >= data.size()))
    return std::nullopt;
  const std::size_t end = std::min(next.Begin, data.size());
  return data.substr(setup.Begin, end - setup.Begin);
}

std::string ReadWholeFile(const std::string& file, bool& ok) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  const std::streamoff size = in.tellg();
  std::string data(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  in.seekg(0);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  return data;
}

}  // namespace

std::string ReadProjectName(const std::string& projectFile, const std::string& defaultName) {
  std::ifstream in(projectFile, std::ios::binary);
  if (!in) return defaultName;
  // The program writes [SETUP] first: its first bytes are mostly enough, and only a file whose
  // section stands further on is read whole.
  std::string text(64 * 1024, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const bool whole = in.eof();
  std::optional<std::string_view> section = SetupSection(text, whole);
  if (!section) {
    bool ok = false;
    text = ReadWholeFile(projectFile, ok);
    if (!ok) return defaultName;
    section = SetupSection(text, true);
  }
  if (section->empty()) return defaultName;
  // The section alone, handed to the INI reader so that the name reads exactly as a full load
  // would give it.
  TMemIniFile ini;
  ini.SetText(std::string(*section));
  return ini.ReadString("SETUP", "NAME", defaultName);
}
