#pragma once
#include <string>
#include <string_view>
#include <vector>

// Value lists: split at each separator outside double quotes (quotes stay), fields trimmed, a final
// separator adding no empty field. A quote that no later quote closes is a plain character.
std::vector<std::string> ParseParametersEx(std::string_view text, std::string_view separator = ";");
// The same fields as views into the text (which must outlive them), into a list kept between calls.
void ParseParameterViews(std::string_view text, std::string_view separator, std::vector<std::string_view>& fields);
// Text before / after the first separator; the whole text on both sides when it is missing.
std::string SeparateLeft(std::string_view text, std::string_view separator);
std::string SeparateRight(std::string_view text, std::string_view separator);
std::string ReplaceString(std::string_view text, std::string_view search, std::string_view replacement);

std::string Trim(std::string_view text);
std::string WithoutSpaces(std::string_view text);  // every ' ' taken out
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);
// UTF-8 text with the ASCII letters and the accented Latin letters (U+00E0 to U+017E) upper-cased;
// other characters as they stand.
std::string UpperText(std::string_view text);
bool SameText(std::string_view a, std::string_view b);  // ASCII letters without case
// Letters A-Z compared without case, other bytes by value: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view text, std::string_view prefix);
bool EndsWithText(std::string_view text, std::string_view suffix);
std::vector<std::string> SplitLines(std::string_view text);  // LF or CRLF
std::string JoinText(const std::vector<std::string>& parts, std::string_view separator);
