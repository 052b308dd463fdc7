#include "automation/EventsFileText.h"

#include <cstring>
#include <string>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/TextUtils.h"

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }

// The first CR or LF from at on, or end: the lines are short and many, so they are searched for
// both at once, sixteen bytes a step.
const char* LineEnd(const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
    if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (at < end && *at != '\r' && *at != '\n') ++at;
  return at;
}

// Where the line after the one ending at stop starts: CRLF, LF or a lone CR ends a line.
const char* NextLine(const char* stop, const char* end) {
  if (stop == end) return end;
  if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') return stop + 2;
  return stop + 1;
}
}  // namespace

bool SplitEventsFile(std::string_view text, std::vector<TEventsFileSection>& sections) {
  sections.clear();
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  std::unordered_set<std::string> names;
  // A header is a line whose first byte after blanks is "[": each "[" is looked at, few of them are.
  for (const char* at = begin; at < end;) {
    const void* found = std::memchr(at, '[', static_cast<std::size_t>(end - at));
    if (!found) break;
    const char* open = static_cast<const char*>(found);
    at = open + 1;
    const char* b = open;
    while (b > begin && Blank(b[-1])) --b;
    if (b > begin && b[-1] != '\n' && b[-1] != '\r') continue;
    const char* stop = LineEnd(open, end);
    const char* e = stop;
    while (e > open && Blank(e[-1])) --e;
    if (e - open < 2 || e[-1] != ']') continue;
    const std::string_view name(open + 1, static_cast<std::size_t>(e - open - 2));
    if (Trim(name).size() != name.size() || !names.insert(LowerAscii(name)).second) {
      sections.clear();
      return false;
    }
    const char* body = NextLine(stop, end);
    if (!sections.empty()) {
      std::string_view& last = sections.back().Body;
      last = std::string_view(last.data(), static_cast<std::size_t>(b - last.data()));
    }
    sections.push_back({name, std::string_view(body, static_cast<std::size_t>(end - body))});
    at = body;
  }
  return !sections.empty();
}

std::vector<std::pair<std::string_view, std::string_view>> EventsFileKeys(std::string_view body) {
  std::vector<std::pair<std::string_view, std::string_view>> keys;
  // The writer's lines are some thirty bytes: room for them without growing on the way.
  keys.reserve(body.size() / 24 + 1);
  const char* const end = body.data() + body.size();
  for (const char* at = body.data(); at < end;) {
    const char* stop = LineEnd(at, end);
    const std::string_view line(at, static_cast<std::size_t>(stop - at));
    at = NextLine(stop, end);
    std::size_t b = 0;
    while (b < line.size() && Blank(line[b])) ++b;
    if (b == line.size() || line[b] == ';') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      keys.emplace_back(line, line.substr(line.size()));
    else
      keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}
