#pragma once
// The infrared-code and GSM side files hold their texts in the ANSI code page; in memory they are
// UTF-8. These convert one key value and log (by key name, never by value) what the code page
// could not hold.
#include <string>
#include <string_view>

std::string AnsiValueToUtf8(std::string_view ansi);
std::string Utf8ValueToAnsi(std::string_view function, std::string_view key, std::string_view utf8);

// Logs the numbered entries of a section that a reader stopping at a gap did not read: every key
// that starts with prefix, has a number after it (the rest of the key must start with suffix or,
// for an empty suffix, be the number alone) and whose number is above the gap.
void LogEntriesAfterGap(std::string_view function, const class TMemIniFile& ini, std::string_view section,
                        std::string_view prefix, std::string_view suffix, int gap);
