/*
 * Loads and saves the archive slots as pairs of ini keys, one for the slot's numbers and one for
 * its caption. Loading runs each number string through ReadIOLogSlotValue, which splits it and
 * leaves unreadable parts at the item's initial values. Saving forms the strings with
 * IOLogSlotValue, replaces the whole section in the loaded file and writes it out. Both directions
 * build their keys with SlotKey, so the names agree.
 */
#include "link/Fce_iolog.h"

#include <optional>
#include <utility>

#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"

namespace {

constexpr const char* kSection = "Hardware";
// Three parts only: the third reads as -1, and the absent fourth leaves Enabled at its initial 0.
constexpr const char* kDefaultSlot = "0;0;0xFFFFFFFF;";
constexpr const char* kDefaultCaption = IOLogUnusedCaption;

// Slot 3 with "_IO" gives "LOG_3_IO".
std::string SlotKey(int slot, const char* suffix) { return "LOG_" + std::to_string(slot) + suffix; }

// Strips control characters as well as spaces. The cast keeps UTF-8 bytes from 0x80 up from
// comparing as negative and being cut off.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Eight digits fill exactly 32 bits, so the shift loses nothing. The pattern is taken over as
// signed: "FFFFFFFF" gives -1.
std::optional<int32_t> HexNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(v);
}

// A signed decimal in the 32-bit range, or a hexadecimal 32-bit pattern after "$", "x" or "0x".
std::optional<int32_t> SlotNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') return HexNumber(text.substr(1));
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return HexNumber(text.substr(2));
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Ten digits suffice for the 32-bit range and cannot overflow the 64-bit sum. A longer number is
  // refused even if its extra digits are leading zeros.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  // The sign is applied in 64 bits because -2147483648 is valid while its positive counterpart
  // does not fit int32_t.
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace

std::string IOLog_FileName(std::string_view projectFileName) { return ChangeFileExt(projectFileName, ".oxrlog"); }

// An item with Reserved 0, interval 1000, a point whose file value is 5 and Enabled set gives
// "0;1000;5;1;".
std::string IOLogSlotValue(const TIOLogFileItem& item) {
  return std::to_string(item.Reserved) + ";" + std::to_string(item.IntervalMs) + ";" +
         std::to_string(item.IO.FileValue()) + ";" + (item.Enabled ? "1" : "0") + ";";
}

// The ";" ends a part, so "0;0;7;" has three parts and no empty fourth; a last part without ";"
// still counts. An empty or malformed part keeps its place, and the parts after it still reach
// their own fields.
void ReadIOLogSlotValue(std::string_view value, TIOLogFileItem& item) {
  std::vector<std::string_view> parts;
  while (!value.empty()) {
    const std::size_t end = value.find(';');
    parts.push_back(value.substr(0, end));
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  const auto number = [&](std::size_t i) { return i < parts.size() ? SlotNumber(parts[i]) : std::nullopt; };
  if (auto v = number(0)) item.Reserved = *v;
  if (auto v = number(1)) item.IntervalMs = *v;
  if (auto v = number(2)) item.IO = TIOAddress::FromFileValue(*v);
  // Any nonzero number becomes 1, which keeps the field to 0 or 1 for the comparison of items.
  if (auto v = number(3)) item.Enabled = *v != 0 ? 1 : 0;
}

void LoadIOLogSetup(const std::string& projectFileName, TIOLogList* items) {
  if (!items) return;
  items->clear();
  const TMemIniFile ini(IOLog_FileName(projectFileName));
  // A file that cannot be read archives nothing, as a missing one; the save refuses to replace it.
  if (ini.LoadFailed()) LogMessage("LoadIOLogSetup", "the archive set-up cannot be read: " + ini.LoadErrorText());
  const TMemIniFile::TSectionView section = ini.Section(kSection);
  items->reserve(IOLogSlotCount);
  // The loop runs over the slots and not over the file's keys, so the list has its full length
  // whatever the file holds.
  for (int slot = 0; slot < IOLogSlotCount; ++slot) {
    TIOLogFileItem item;
    const std::string_view* value = section.Value(SlotKey(slot, "_IO"));
    ReadIOLogSlotValue(value ? std::string_view(*value) : std::string_view(kDefaultSlot), item);
    const std::string_view* caption = section.Value(SlotKey(slot, "_Caption"));
    item.Caption = caption ? *caption : kDefaultCaption;
    items->push_back(std::move(item));
  }
}

bool SaveIOLogSetup(const std::string& projectFileName, const TIOLogList& items, std::string* error) {
  TMemIniFile ini(IOLog_FileName(projectFileName));
  // Checked before any change, because saving from a failed load would replace the old file with
  // this section alone.
  if (ini.LoadFailed()) {
    if (error) *error = "The archive set-up " + ini.FileName() + " cannot be read, so it is not replaced: " +
                        ini.LoadErrorText();
    return false;
  }
  std::vector<std::string> keys;
  std::vector<std::string> values;
  keys.reserve(2 * items.size());
  values.reserve(2 * items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int slot = static_cast<int>(i);
    keys.push_back(SlotKey(slot, "_IO"));
    values.push_back(IOLogSlotValue(items[i]));
    keys.push_back(SlotKey(slot, "_Caption"));
    values.push_back(items[i].Caption);
  }
  // These views point into keys and values, so neither vector may change until ReplaceSection has
  // run.
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  entries.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) entries.emplace_back(keys[i], values[i]);
  // Slots beyond the end of the list go too: saving three items leaves only LOG_0 to LOG_2, and a
  // later load gives the rest their defaults.
  ini.EraseSection(kSection);
  ini.ReplaceSection(kSection, entries);
  if (ini.UpdateFile()) return true;
  if (error) *error = "The archive set-up " + ini.FileName() + " cannot be written: " + ini.LastErrorText();
  LogError("SaveIOLogSetup", ini.LastErrorText(), 0);
  return false;
}
