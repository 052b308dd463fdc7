#pragma once
// The infrared-code and GSM side files hold their texts in the ANSI code page; in memory they are
// UTF-8. These convert one key value and log (by key name, never by value) what the code page
// could not hold.
#include <string>
#include <string_view>
#include <vector>

// Collects the keys whose ANSI text held bytes the code page does not define (in CP1250 0x81, 0x83,
// 0x88, 0x90, 0x98), read as "?", for one log line per file.
class TAnsiReadReport {
 public:
  void Note(std::string_view key, int replaced);
  // One line naming the keys, when there are any.
  void Log(std::string_view function, std::string_view fileName) const;
  const std::vector<std::string>& Keys() const { return FKeys; }

 private:
  std::vector<std::string> FKeys;
};

std::string AnsiValueToUtf8(std::string_view ansi);
std::string AnsiValueToUtf8(std::string_view ansi, std::string_view key, TAnsiReadReport& report);
std::string Utf8ValueToAnsi(std::string_view function, std::string_view key, std::string_view utf8);

// Logs the numbered entries of a section that a reader stopping at a gap did not read: every key
// that starts with prefix, has a number after it (the rest of the key must start with suffix or,
// for an empty suffix, be the number alone) and whose number is above the gap. Returns them as
// "[SECTION] KEY".
std::vector<std::string> LogEntriesAfterGap(std::string_view function, const class TMemIniFile& ini, std::string_view section,
                        std::string_view prefix, std::string_view suffix, int gap);
