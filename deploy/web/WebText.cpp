/*
 * Makes texts fit for markup, script strings and links, building a new string on each call and
 * keeping no state between calls. The HTML variants share Escape, which replaces markup characters
 * and checks bytes outside plain ASCII as UTF-8; the attribute and script-HTML variants then make
 * a second pass over its output. Link targets are judged on a lowered copy without leading blanks,
 * while the result is built from the caller's own text.
 */
#include "deploy/web/WebText.h"

#include <cctype>

namespace {
// Serves comparison only: leading bytes up to the space are skipped, so " Java\tScript:x" becomes
// "javascript:x". The unsigned casts keep UTF-8 bytes from counting as negative, which would make
// them blanks here and invalid arguments to tolower.
std::string LowerTrimmedStart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  std::string out;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\n' || c == '\r') continue;  // browsers drop them inside a scheme
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (c != ' ') return false;
  return true;
}
}  // namespace

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at `at` that XML can hold, 0 for none (a control
// character other than tab and line ends, a stray or overlong byte, a surrogate, U+FFFE, U+FFFF).
size_t XmlCharLength(std::string_view s, size_t at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  // Continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1 (always overlong) and lead bytes above 0xF4
  // get no length. The size test that follows must come before the loop reads the later bytes.
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  if (n == 3) {
    if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    if (c == 0xEF && b(1) == 0xBF && b(2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
  }
  // 0xF0 followed by less than 0x90 is overlong; 0xF4 followed by 0x90 or more lies beyond
  // U+10FFFF.
  if (n == 4 && ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))) return 0;
  return n;
}

std::string Escape(std::string_view text, bool hardSpaces) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
      // What XML cannot hold would leave the page or file ill-formed.
      const size_t n = XmlCharLength(text, i);
      if (n == 0) {
        // Only one byte is consumed, so a cut-off "\xE2\x82" at the end gives two replacement
        // characters and a valid character after a bad byte survives.
        out += kReplacement;
      } else {
        out.append(text.substr(i, n));
        // The loop's own increment steps over the last byte of the sequence.
        i += n - 1;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case ' ': out += hardSpaces ? "&#160;" : " "; break;
      default: out += c;
    }
  }
  return out;
}
}  // namespace

std::string EscapeHtml(std::string_view text) { return Escape(text, true); }

std::string EscapeHtmlText(std::string_view text) { return Escape(text, false); }

std::string EscapeHtmlAttribute(std::string_view text) {
  std::string out;
  for (char c : EscapeHtml(text)) {
    out += c;
    // The entities hold no braces, so doubling after the escape touches only the text's own: "{a}"
    // becomes "{{a}}".
    if (c == '{' || c == '}') out += c;
  }
  return out;
}

std::string EscapeScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\x3C"; break;
      default: out += c;
    }
  }
  return out;
}

// EscapeHtml leaves backslashes and line ends alone, and the second step handles them: "C:\x <1>"
// becomes "C:\\x&#160;&lt;1&gt;".
std::string ScriptHtmlString(std::string_view text) { return EscapeScriptString(EscapeHtml(text)); }

bool IsScriptLinkTarget(std::string_view target) {
  const std::string lower = LowerTrimmedStart(target);
  for (std::string_view scheme : {"javascript:", "data:", "vbscript:"})
    if (lower.compare(0, scheme.size(), scheme) == 0) return true;
  return false;
}

std::string WebLinkTarget(std::string_view hostAndPath) {
  if (IsBlank(hostAndPath) || IsScriptLinkTarget(hostAndPath)) return {};
  const std::string lower = LowerTrimmedStart(hostAndPath);
  if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return std::string(hostAndPath);
  return "https://" + std::string(hostAndPath);
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
