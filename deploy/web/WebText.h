#pragma once
// Texts from a project or a language file on their way into a web page: as element text, as an
// attribute of a stylesheet, inside a single-quoted script string, and as a link target.
#include <string>
#include <string_view>

// "&", "<", ">", "\"" and "'" as entities, every space as "&#160;"; a character XML cannot hold (a
// control character other than tab and line ends, a byte that is no UTF-8) as U+FFFD.
std::string EscapeHtml(std::string_view text);
// The same entities with the spaces as they stand: texts of exported documents (HTML, XML, ODF).
std::string EscapeHtmlText(std::string_view text);
// EscapeHtml, and "{" and "}" doubled: a stylesheet reads braces in an attribute as an expression.
std::string EscapeHtmlAttribute(std::string_view text);
// The characters of a single-quoted script string that would end it or change it escaped: "\\",
// "'", line ends, and "<" as "\x3C" so that no "</script>" can arise.
std::string EscapeScriptString(std::string_view text);
// EscapeHtml, then EscapeScriptString: a text a script puts into innerHTML.
std::string ScriptHtmlString(std::string_view text);
// A host and path the project gives for an http link ("www.example.com/x"): as it stands when it
// names its scheme ("http://", "https://"), else "https://" before it. Empty for a text of spaces
// and for a target that would run code or carry data ("javascript:", "data:", "vbscript:", in any
// case and with spaces before it).
std::string WebLinkTarget(std::string_view hostAndPath);
// Whether a link target taken as it stands runs code or carries data.
bool IsScriptLinkTarget(std::string_view target);
// The text with each "\n" stored as CR LF.
std::string WithCrLf(std::string_view text);
