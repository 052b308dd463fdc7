#pragma once
// The line rules of an INI text, shared by the INI object and the readers that split such a text
// themselves: a UTF-8 byte order mark is skipped, and CRLF, LF or a lone CR ends a line.
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view WithoutUtf8Bom(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  return text;
}

// The first CR or LF from at on, or end: the lines are short and many, so they are searched for
// both at once, sixteen bytes a step.
inline const char* IniLineEnd(const char* at, const char* end) {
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

// Where the line after the one ending at stop (as IniLineEnd found it) starts.
inline const char* IniNextLine(const char* stop, const char* end) {
  if (stop == end) return end;
  if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') return stop + 2;
  return stop + 1;
}
