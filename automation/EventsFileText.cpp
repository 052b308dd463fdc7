/*
 * Cuts an INI-style text into sections and entries without copying their text. SplitEventsFile
 * finds the header lines and gives each section a view of the lines below it; EventsFileKeys then
 * takes one such body and splits it into key and value views. Both results point into the caller's
 * text, which must therefore outlive them.
 */
#include "automation/EventsFileText.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/IniLines.h"
#include "platform/TextUtils.h"

bool SplitEventsFile(std::string_view text, std::vector<TEventsFileSection>& sections) {
  sections.clear();
  text = WithoutUtf8Bom(text);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::unordered_set<std::string> names;
  // A header is a line whose first byte after blanks is "[": each "[" is looked at, few of them are.
  for (const char* at = begin; at < end;) {
    const void* found = std::memchr(at, '[', static_cast<std::size_t>(end - at));
    if (!found) break;
    const char* open = static_cast<const char*>(found);
    at = open + 1;
    // Step back over blanks to see whether the "[" opens its line: in "a=[x]" the walk stops at
    // "=", so it is no header.
    const char* b = open;
    while (b > begin && IsIniBlank(b[-1])) --b;
    if (b > begin && b[-1] != '\n' && b[-1] != '\r') continue;
    const char* stop = IniLineEnd(open, end);
    const char* e = stop;
    while (e > open && IsIniBlank(e[-1])) --e;
    if (e - open < 2 || e[-1] != ']') continue;
    const std::string_view name(open + 1, static_cast<std::size_t>(e - open - 2));
    if (Trim(name).size() != name.size() || !names.insert(LowerAscii(name)).second) {
      sections.clear();
      return false;
    }
    const char* body = IniNextLine(stop, end);
    // The previous body was first set to reach the end of the text; it is now cut where this
    // header's line begins, leading blanks included.
    if (!sections.empty()) {
      std::string_view& last = sections.back().Body;
      last = std::string_view(last.data(), static_cast<std::size_t>(b - last.data()));
    }
    sections.push_back({name, std::string_view(body, static_cast<std::size_t>(end - body))});
    at = body;
  }
  return !sections.empty();
}

void EventsFileKeys(std::string_view body, std::vector<std::pair<std::string_view, std::string_view>>& keys) {
  keys.clear();
  // The writer's lines are some thirty bytes: room for them without growing on the way.
  keys.reserve(body.size() / 24 + 1);
  const char* const end = body.data() + body.size();
  for (const char* at = body.data(); at < end;) {
    const char* stop = IniLineEnd(at, end);
    const std::string_view line(at, static_cast<std::size_t>(stop - at));
    at = IniNextLine(stop, end);
    std::size_t b = 0;
    while (b < line.size() && IsIniBlank(line[b])) ++b;
    if (b == line.size() || line[b] == ';') continue;
    // The first "=" divides the line: "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      keys.emplace_back(line, line.substr(line.size()));
    else
      keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
}
