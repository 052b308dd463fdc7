#include "deploy/web/WebText.h"

#include <cctype>

namespace {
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
std::string Escape(std::string_view text, bool hardSpaces) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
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
