/*
 * Converts text values between the ANSI code page and UTF-8 and reports, by key, what was lost.
 * When reading, the keys with replaced bytes gather in a TAnsiReadReport for one later log line;
 * when writing, each lossy value is logged at once. A separate scan of an ini section finds
 * numbered keys beyond the gap where a reader stopped.
 */
#include "automation/AnsiText.h"

#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

std::string AnsiValueToUtf8(std::string_view ansi) { return AnsiToUtf8(ansi).Text; }

void TAnsiReadReport::Note(std::string_view key, int replaced) {
  // Keys are kept in reading order and not merged, so a key noted twice is listed twice.
  if (replaced > 0) FKeys.emplace_back(key);
}

void TAnsiReadReport::Log(std::string_view function, std::string_view fileName) const {
  if (FKeys.empty()) return;
  LogMessage(function, "[WAR] " + std::string(fileName) + ": bytes the ANSI code page does not define read as \"?\" in " +
                           JoinText(FKeys, ", "));
}

std::string AnsiValueToUtf8(std::string_view ansi, std::string_view key, TAnsiReadReport& report) {
  TCodePageResult r = AnsiToUtf8(ansi);
  report.Note(key, r.Replaced);
  return r.Text;
}

std::string Utf8ValueToAnsi(std::string_view function, std::string_view key, std::string_view utf8) {
  TCodePageResult r = Utf8ToAnsi(utf8);
  if (r.Replaced > 0)
    LogMessage(function, std::string(key) + ": " + IntToStr(r.Replaced) +
                             " character(s) outside the ANSI code page written as \"?\"");
  return r.Text;
}

std::vector<std::string> LogEntriesAfterGap(std::string_view function, const TMemIniFile& ini,
                                            std::string_view section, std::string_view prefix,
                                            std::string_view suffix, int gap) {
  std::string skipped;
  std::vector<std::string> entries;
  for (const std::string& key : ini.ReadSection(section)) {
    if (key.size() <= prefix.size() || !StartsWithText(key, prefix)) continue;
    std::string_view rest = std::string_view(key).substr(prefix.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // Nine digits fit a 32-bit int, so the parsed number can be dereferenced below; longer numbers
    // are passed over.
    if (digits == 0 || digits > 9) continue;
    std::string_view tail = rest.substr(digits);
    if (suffix.empty() ? !tail.empty() : !SameText(tail, suffix)) continue;
    // With prefix "CODE", an empty suffix and gap 3, "CODE5" is listed, while "CODE2" and "CODE5X"
    // are not.
    if (*ParseInt(rest.substr(0, digits)) <= gap) continue;
    if (!skipped.empty()) skipped += ", ";
    skipped += key;
    entries.push_back("[" + std::string(section) + "] " + key);
  }
  if (!skipped.empty())
    LogMessage(function, "[WAR] [" + std::string(section) + "] numbering stops at " + IntToStr(gap) +
                             "; not read: " + skipped);
  return entries;
}
