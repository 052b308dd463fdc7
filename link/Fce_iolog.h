#pragma once
// The project's IO archive set-up: which points the controller archives, under which caption and
// how often. A side file beside the project file (".oxrlog", INI text, section "Hardware") that
// always describes IOLogSlotCount slots; a project without it archives nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/IOTypes.h"

constexpr int IOLogSlotCount = 24;
// The caption of a slot the file does not name; windows show it in their own language.
constexpr const char* IOLogUnusedCaption = "not used";

struct TIOLogFileItem {
  std::string Caption;     // UTF-8 in memory and in the file
  int32_t Reserved = 0;    // kept as read, nothing interprets it
  int32_t IntervalMs = 0;
  TIOAddress IO;           // none: the slot archives nothing
  uint8_t Enabled = 0;     // 0 or 1
  friend bool operator==(const TIOLogFileItem&, const TIOLogFileItem&) = default;
};

// The list owns its items.
using TIOLogList = std::vector<TIOLogFileItem>;

// The project file's name with ".oxrlog" in place of its extension.
std::string IOLog_FileName(std::string_view projectFileName);

// Empties the list and fills it with exactly IOLogSlotCount items, slot 0 first. A missing or
// unreadable file, a missing key or a number that does not read gives that field's default
// (caption "not used", no point, interval 0, off); the load never fails.
void LoadIOLogSetup(const std::string& projectFileName, TIOLogList* items);

// Writes the items as slots 0, 1, 2 ... in list order into the "Hardware" section, which is
// replaced as a whole; the file's other sections stay. All or nothing: false, with the reason in
// *error and the old file as it was, when the file cannot be read (it is never saved over) or
// written.
bool SaveIOLogSetup(const std::string& projectFileName, const TIOLogList& items, std::string* error = nullptr);

// The "_IO" value of one slot: "Reserved;IntervalMs;IO;Enabled;" in signed decimals.
std::string IOLogSlotValue(const TIOLogFileItem& item);
// Reads such a value into the item: each part present and readable sets its field.
void ReadIOLogSlotValue(std::string_view value, TIOLogFileItem& item);
