#include "generator/run/PlanFileUsage.h"

#include <climits>
#include <cstring>
#include <cstdint>
#include <deque>
#include <exception>

#include "common/FileNames.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanPaths.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

uint32_t NoCaseHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= Fold(static_cast<unsigned char>(c));
    h *= 16777619u;
  }
  return h;
}

bool NoCaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// One line of the text: CR LF, LF or a lone CR ends it.
struct TLine {
  std::string_view Text;
  std::size_t Next;
};

TLine LineAt(std::string_view text, std::size_t start) {
  const char* begin = text.data() + start;
  const std::size_t rest = text.size() - start;
  const void* lf = std::memchr(begin, '\n', rest);
  std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
  if (const void* cr = std::memchr(begin, '\r', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    const std::size_t end = start + length;
    return {text.substr(start, length), end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1};
  }
  return {text.substr(start, length), lf ? start + length + 1 : text.size()};
}

std::string_view WithoutLeadingBlanks(std::string_view line) {
  std::size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  return line.substr(b);
}

// The section name of a header line, or false for any other line.
bool HeaderName(std::string_view body, std::string_view& name) {
  if (body.empty() || body.front() != '[') return false;
  std::size_t e = body.size();
  while (e > 0 && (body[e - 1] == ' ' || body[e - 1] == '\t')) --e;
  if (e < 2 || body[e - 1] != ']') return false;
  name = body.substr(1, e - 2);
  return true;
}

// First positions of names in a list, found without ASCII case: an open hash table of (hash,
// position) pairs, the names staying in the list.
class TNoCaseIndex {
 public:
  template <class NameAt>
  int Find(std::string_view name, const NameAt& nameAt) const {
    if (FSlots.empty()) return -1;
    const uint32_t h = NoCaseHash(name);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = h & mask; FSlots[i].Pos != 0; i = (i + 1) & mask)
      if (FSlots[i].Hash == h && NoCaseEqual(nameAt(FSlots[i].Pos - 1), name)) return static_cast<int>(FSlots[i].Pos - 1);
    return -1;
  }
  // The first position of the name, pos when the name is new.
  template <class NameAt>
  int Add(std::string_view name, std::size_t pos, const NameAt& nameAt) {
    if ((FCount + 1) * 2 > FSlots.size()) Grow();
    const uint32_t h = NoCaseHash(name);
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = h & mask;
    for (; FSlots[i].Pos != 0; i = (i + 1) & mask)
      if (FSlots[i].Hash == h && NoCaseEqual(nameAt(FSlots[i].Pos - 1), name)) return static_cast<int>(FSlots[i].Pos - 1);
    FSlots[i] = {h, static_cast<uint32_t>(pos + 1)};
    ++FCount;
    return static_cast<int>(pos);
  }

 private:
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Pos = 0;  // position + 1, 0 for an empty slot
  };
  void Grow() {
    std::vector<TSlot> old;
    old.swap(FSlots);
    FSlots.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
    const std::size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
      if (slot.Pos == 0) continue;
      std::size_t i = slot.Hash & mask;
      while (FSlots[i].Pos != 0) i = (i + 1) & mask;
      FSlots[i] = slot;
    }
  }
  std::vector<TSlot> FSlots;
  std::size_t FCount = 0;
};

// The sections of the text in file order with the lines they hold. A header met a second time
// names a section of its own ("NAME~2"), as the INI reader keeps it, so that a lookup finds the
// first one.
class TSections {
 public:
  struct TSection {
    std::string_view Name;
    std::size_t Begin;  // the first line after the header
    std::size_t End;    // where the next header starts
  };

  explicit TSections(std::string_view text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
      text.remove_prefix(3);
    FText = text;
    for (std::size_t start = 0; start < text.size();) {
      const TLine line = LineAt(text, start);
      std::string_view name;
      if (HeaderName(WithoutLeadingBlanks(line.Text), name)) {
        if (!FList.empty()) FList.back().End = start;
        if (Find(name) >= 0) name = RepeatName(name);
        FList.push_back({name, line.Next, text.size()});
        FIndex.Add(name, FList.size() - 1, NameAt());
      }
      start = line.Next;
    }
  }

  bool Empty() const { return FList.empty(); }
  std::string_view Text() const { return FText; }
  // The section of the name, without case; -1 when none.
  int Find(std::string_view name) const { return FIndex.Find(name, NameAt()); }
  const TSection& At(int i) const { return FList[static_cast<std::size_t>(i)]; }

 private:
  struct TNameAt {
    const std::vector<TSection>* List;
    std::string_view operator()(std::size_t i) const { return (*List)[i].Name; }
  };
  TNameAt NameAt() const { return {&FList}; }
  std::string_view RepeatName(std::string_view name) {
    std::string repeat;
    for (int n = 2;; ++n) {
      repeat = std::string(name) + "~" + std::to_string(n);
      if (Find(repeat) < 0) break;
    }
    FRepeatNames.push_back(std::move(repeat));
    return FRepeatNames.back();
  }

  std::string_view FText;
  std::vector<TSection> FList;
  std::deque<std::string> FRepeatNames;  // a deque: the views into its names stay valid
  TNoCaseIndex FIndex;
};

// Calls take(key, value) for each key line of the section in file order (no comments); a line
// without "=" is a key with an empty value. take returns false to stop.
template <class Take>
void ForEachKey(const TSections& sections, const TSections::TSection& section, const Take& take) {
  const std::string_view text = sections.Text();
  for (std::size_t start = section.Begin; start < section.End;) {
    const TLine line = LineAt(text, start);
    start = line.Next;
    const std::string_view body = WithoutLeadingBlanks(line.Text);
    if (body.empty() || body.front() == ';') continue;
    const std::size_t eq = line.Text.find('=');
    const std::string_view key = eq == std::string_view::npos ? line.Text : line.Text.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : line.Text.substr(eq + 1);
    if (!take(key, value)) return;
  }
}

// An integer key's value as the INI reader reads it: def when the value is no integer.
int IntegerValue(std::string_view value, int def) {
  const auto v = ParseInt(value);
  return v && *v >= INT_MIN && *v <= INT_MAX ? static_cast<int>(*v) : def;
}

// The object's type and address: the first line of each key in its section, otBulb and -1 where the
// section or the key is missing or its value no integer.
struct TObjectKeys {
  int Type = otBulb;
  int32_t Address = -1;
};

TObjectKeys ObjectKeys(const TSections& sections, int section) {
  TObjectKeys keys;
  if (section < 0) return keys;
  bool type = false, address = false;
  ForEachKey(sections, sections.At(section), [&](std::string_view key, std::string_view value) {
    if (!type && NoCaseEqual(key, "Type")) {
      type = true;
      keys.Type = IntegerValue(value, otBulb);
    } else if (!address && NoCaseEqual(key, "Address")) {
      address = true;
      keys.Address = IntegerValue(value, -1);
    }
    return !(type && address);
  });
  return keys;
}

void Report(std::vector<std::string>* messages, const std::string& text) {
  LogMessage("GenerujSouborProNahraniDoPLC", text);
  if (messages) messages->push_back(text);
}

}  // namespace

bool ScanPlanFileText(std::string_view text, TPlanUsedAddresses& used) {
  const TSections sections(text);
  if (sections.Empty()) {
    for (char c : text)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
  }
  const int objects = sections.Find("OBJECTS");
  if (objects < 0) return true;
  // Each key of [OBJECTS] names its object by the value of the key's first line, a repeated key
  // repeating that value.
  struct TObjectKey {
    std::string_view Key, Value;
  };
  std::vector<TObjectKey> entries;
  TNoCaseIndex firstOfKey;
  auto keyAt = [&entries](std::size_t i) { return entries[i].Key; };
  std::vector<std::string_view> objectNames;
  ForEachKey(sections, sections.At(objects), [&](std::string_view key, std::string_view value) {
    entries.push_back({key, value});
    const int first = firstOfKey.Add(key, entries.size() - 1, keyAt);
    objectNames.push_back(entries[static_cast<std::size_t>(first)].Value);
    return true;
  });
  for (std::string_view object : objectNames) {
    const TObjectKeys keys = ObjectKeys(sections, sections.Find(object));
    if (keys.Type >= kFirstRefusedObjectType) continue;
    used.Addresses.push_back(keys.Address);
    used.Set.insert(keys.Address);
  }
  return true;
}

bool ReadPlanUsedAddresses(const TMemIniFile& project, TPlanUsedAddresses& used, std::vector<std::string>* messages,
                           int* opened) {
  const std::string folder = ExtractFilePath(project.FileName());
  for (const std::string& key : project.ReadSection("PLANS")) {
    if (!IsPlainFileName(key)) {
      Report(messages, "The plan \"" + key + "\" is skipped: its name is not a plain file name.");
      continue;
    }
    const std::string path = PlanFilePath(folder, key, kPlanFileExtension);
    if (opened) ++*opened;
    std::string text;
    const TReadResult read = ReadWholeFile(path, text, TMemIniFile::MaxFileSize());
    if (read == TReadResult::Missing) continue;
    try {
      if (read != TReadResult::Ok || !ScanPlanFileText(text, used)) {
        Report(messages, "The plan file cannot be read: " + path);
        return false;
      }
    } catch (const std::exception&) {
      DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::1859");
    }
  }
  return true;
}
