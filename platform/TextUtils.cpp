/*
 * Splits, trims, replaces and compares byte strings without consulting the locale. The ASCII
 * helpers leave bytes from 0x80 up alone, so UTF-8 sequences pass through them whole; UpperText
 * alone decodes two-byte sequences to change accented letters. ParseParametersEx copies the fields
 * that ParseParameterViews finds, so both follow one set of splitting rules.
 */
#include "platform/TextUtils.h"

#include <algorithm>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

namespace {
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::vector<std::string> ParseParametersEx(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> views;
  ParseParameterViews(text, separator, views);
  return std::vector<std::string>(views.begin(), views.end());
}

// Empty fields in the middle are kept and only an empty last one is dropped: "a; ;b;" gives "a",
// "" and "b". The views point into the text, and trimming merely narrows them.
void ParseParameterViews(std::string_view text, std::string_view separator, std::vector<std::string_view>& out) {
  out.clear();
  // An empty separator would match at every position without advancing, so the whole trimmed text
  // becomes the single field.
  if (separator.empty()) {
    if (!TrimView(text).empty()) out.push_back(TrimView(text));
    return;
  }
  bool quoted = false;
  std::size_t start = 0;
  // A quote with no closing quote after it is a plain character; otherwise a text holding one would
  // split differently each time it is written back.
  const std::size_t lastQuote = text.rfind('"');
  if (lastQuote == std::string_view::npos || lastQuote == 0) {
    // Nothing quoted (a lone quote at the start quotes nothing): the separators split it all. Most
    // stored values are such; found by find, not tried at every character.
    if (separator.size() == 1) {
      const char sep = separator.front();
      for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == sep) {
          out.push_back(TrimView(text.substr(start, i - start)));
          start = i + 1;
        }
    } else {
      // The search resumes behind the whole separator, so matches never overlap.
      for (std::size_t i; (i = text.find(separator, start)) != std::string_view::npos; start = i + separator.size())
        out.push_back(TrimView(text.substr(start, i - start)));
    }
    std::string_view rest = TrimView(text.substr(start));
    if (!rest.empty()) out.push_back(rest);
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    // A quote opens only if a later one exists, but may always close. In "a;b";5";c the last quote
    // is at index 7: the quotes at 0 and 4 enclose the first separator, while the one at 7 comes
    // when nothing is open and stays plain. The fields are "a;b" with its quotes, then 5" and c.
    if (text[i] == '"' && (quoted || i < lastQuote)) {
      quoted = !quoted;
      ++i;
    } else if (!quoted && text.compare(i, separator.size(), separator) == 0) {
      out.push_back(TrimView(text.substr(start, i - start)));
      i += separator.size();
      start = i;
    } else {
      ++i;
    }
  }
  // Without a separator at the end, the last field is still pending here.
  std::string_view last = TrimView(text.substr(start));
  if (!last.empty()) out.push_back(last);
}

// With "=" as separator, "a=b=c" gives "a" here and "b=c" from SeparateRight. The check for an
// empty separator is needed because find reports it at position 0.
std::string SeparateLeft(std::string_view text, std::string_view separator) {
  auto p = text.find(separator);
  if (p == std::string_view::npos || separator.empty()) return std::string(text);
  return std::string(text.substr(0, p));
}

std::string SeparateRight(std::string_view text, std::string_view separator) {
  auto p = text.find(separator);
  if (p == std::string_view::npos || separator.empty()) return std::string(text);
  return std::string(text.substr(p + separator.size()));
}

std::string ReplaceString(std::string_view text, std::string_view search, std::string_view replacement) {
  // find would report an empty search text at the same position forever, and the loop would not
  // end.
  if (search.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    auto p = text.find(search, pos);
    if (p == std::string_view::npos) break;
    out.append(text.substr(pos, p - pos));
    out.append(replacement);
    // Continues behind the match in the source, so inserted text is not searched again: replacing
    // "a" by "aa" ends normally.
    pos = p + search.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), Lower);
  return s;
}

std::string WithoutSpaces(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  // Only the space character goes; tabs and line breaks stay.
  for (char c : text)
    if (c != ' ') s += c;
  return s;
}

std::string UpperAscii(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), Upper);
  return s;
}

namespace {
char32_t UpperLatin(char32_t c) {
  // The small letters lie 0x20 above their capitals, as U+00E9 above U+00C9; U+00F7 is the
  // division sign and has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // The capital of this letter lies outside the Latin-1 block.
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs its letters: capital then small, except where the run shifts by one.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
  // Here capitals are odd and small letters even: U+017E becomes U+017D, whereas in the runs above
  // U+010D becomes U+010C.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  return c;
}
// Expects a code point from 0x80 to 0xFFFF, since a single-byte form is not produced. For example
// 0x10C becomes the bytes C4 8C.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}
}  // namespace

std::string UpperText(std::string_view text) {
  std::string out;
  // Changed letters stay two bytes long, so the result has exactly the input's length.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += Upper(static_cast<char>(b));
      ++i;
      continue;
    }
    // Only two-byte sequences hold the letters changed; anything else is copied byte for byte.
    if ((b & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // Joins five bits of the first byte and six of the second: C4 8D gives (4 << 6) | 0x0D =
      // 0x10D.
      const char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      const char32_t u = UpperLatin(c);
      if (u == c)
        out.append(text.substr(i, 2));
      else
        AppendUtf8(out, u);
      i += 2;
      continue;
    }
    // Longer sequences and malformed bytes arrive here one byte at a time.
    out += text[i++];
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned values put bytes from 0x80 up after ASCII. Folding to capitals, not small letters,
    // places "_" (0x5F) after the letters; callers that rely on sorted order depend on this.
    const auto x = static_cast<unsigned char>(Upper(a[i])), y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the beginning of the other, the shorter sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

// A final line break adds no empty line: "a\r\n\nb\n" gives "a", "" and "b". Empty text gives no
// lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::size_t cut = end;
    // Takes off one CR at most, and the check against start keeps it from looking into the
    // previous line.
    if (cut > start && text[cut - 1] == '\r') --cut;
    lines.emplace_back(text.substr(start, cut - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string JoinText(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}
