#include "platform/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
inline unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// A line break inside a name or value would split the line when the file is read again and turn
// the rest into other keys or sections; it is written as a blank instead.
std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// A key cannot hold "=": the reader splits the line at the first one.
std::string KeyText(std::string_view key) {
  std::string s = OneLine(key);
  for (char& c : s)
    if (c == '=') c = '_';
  return s;
}
}  // namespace

namespace {
uint32_t NoCaseHash(std::string_view s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : s) {
    h ^= FoldAscii(static_cast<unsigned char>(c));
    h *= 16777619u;
  }
  return h;
}

bool NoCaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Names are nearly always looked up as they are spelt in the file.
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

template <class NameAt>
std::size_t TMemIniFile::TNameIndex::Find(std::string_view name, const NameAt& nameAt) const {
  if (FSlots.empty()) return npos;
  const uint32_t h = NoCaseHash(name);
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Pos == 0) return npos;
    if (slot.Hash == h && NoCaseEqual(nameAt(slot.Pos - 1), name)) return slot.Pos - 1;
  }
}

template <class NameAt>
void TMemIniFile::TNameIndex::Add(std::string_view name, std::size_t pos, const NameAt& nameAt) {
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const uint32_t h = NoCaseHash(name);
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    TSlot& slot = FSlots[i];
    if (slot.Pos == 0) {
      slot.Hash = h;
      slot.Pos = static_cast<uint32_t>(pos + 1);
      ++FCount;
      return;
    }
    if (slot.Hash == h && NoCaseEqual(nameAt(slot.Pos - 1), name)) return;
  }
}

void TMemIniFile::TNameIndex::Grow() {
  std::vector<TSlot> old;
  old.swap(FSlots);
  FSlots.assign(old.empty() ? 16 : old.size() * 2, TSlot{});
  const std::size_t mask = FSlots.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Pos == 0) continue;
    std::size_t i = slot.Hash & mask;
    while (FSlots[i].Pos != 0) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}

std::string_view TMemIniFile::TSection::KeyAt(std::size_t i) const { return Entries[i].Key; }

void TMemIniFile::TSection::Reindex() {
  Index.Clear();
  auto keyAt = [this](std::size_t i) { return KeyAt(i); };
  for (std::size_t i = 0; i < Entries.size(); ++i)
    if (!Entries[i].Comment) Index.Add(Entries[i].Key, i, keyAt);
}

std::string_view TMemIniFile::SectionAt(std::size_t i) const { return FSections[i]->Name; }

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName)) { Load(); }

TMemIniFile::TMemIniFile(const TMemIniFile& other)
    : FFileName(other.FFileName), FLoadStatus(other.FLoadStatus), FLastError(other.FLastError) {
  for (const auto& s : other.FSections) FSections.push_back(std::make_unique<TSection>(*s));
  FSectionIndex = other.FSectionIndex;
}

TMemIniFile& TMemIniFile::operator=(const TMemIniFile& other) {
  if (this != &other) {
    TMemIniFile copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void TMemIniFile::Rename(std::string fileName, bool reload) {
  FFileName = std::move(fileName);
  if (reload) Load();
}

void TMemIniFile::Load() {
  Clear();
  FLoadStatus = TIniLoadStatus::Empty;
  if (FFileName.empty()) return;
  std::string text;
  switch (ReadWholeFile(FFileName, text)) {
    case TReadResult::Ok:
      SetText(text);
      FLoadStatus = TIniLoadStatus::Loaded;
      break;
    case TReadResult::Missing:
      FLoadStatus = TIniLoadStatus::Missing;
      break;
    case TReadResult::Failed:
      FLoadStatus = TIniLoadStatus::Unreadable;
      break;
  }
}

void TMemIniFile::SetText(std::string_view text) {
  Clear();
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  TSection* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::size_t cut = end;
    if (cut > start && text[cut - 1] == '\r') --cut;
    std::string_view line = text.substr(start, cut - start);
    start = nl == std::string_view::npos ? text.size() : nl + 1;

    std::size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    std::string_view body = line.substr(b);
    if (body.empty()) continue;
    if (body.front() == '[') {
      std::size_t e = body.size();
      while (e > 0 && (body[e - 1] == ' ' || body[e - 1] == '\t')) --e;
      if (e >= 2 && body[e - 1] == ']') {
        current = &FindOrAdd(body.substr(1, e - 2));
        continue;
      }
    }
    if (!current) continue;  // lines before the first section carry nothing
    TEntry entry;
    if (body.front() == ';') {
      entry.Key = std::string(line);
      entry.Comment = true;
    } else {
      auto eq = line.find('=');
      if (eq == std::string_view::npos) {
        entry.Key = std::string(line);
        entry.HasEquals = false;
      } else {
        entry.Key = std::string(line.substr(0, eq));
        entry.Value = std::string(line.substr(eq + 1));
      }
    }
    current->Entries.push_back(std::move(entry));
    const TEntry& added = current->Entries.back();
    if (!added.Comment)
      current->Index.Add(added.Key, current->Entries.size() - 1, [current](std::size_t i) { return current->KeyAt(i); });
  }
}

std::string TMemIniFile::GetText() const {
  std::string out;
  std::size_t total = 0;
  for (const auto& s : FSections)
    for (const auto& e : s->Entries) total += e.Key.size() + e.Value.size() + 3;
  out.reserve(total + FSections.size() * 8);
  for (const auto& s : FSections) {
    out += '[';
    out += s->Name;
    out += "]\r\n";
    for (const auto& e : s->Entries) {
      out += e.Key;
      if (!e.Comment && e.HasEquals) {
        out += '=';
        out += e.Value;
      }
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

const TMemIniFile::TSection* TMemIniFile::Find(std::string_view section) const {
  std::size_t pos = FSectionIndex.Find(section, [this](std::size_t i) { return SectionAt(i); });
  return pos == TNameIndex::npos ? nullptr : FSections[pos].get();
}

TMemIniFile::TSection* TMemIniFile::Find(std::string_view section) {
  return const_cast<TSection*>(static_cast<const TMemIniFile*>(this)->Find(section));
}

TMemIniFile::TSection& TMemIniFile::FindOrAdd(std::string_view section) {
  if (TSection* s = Find(section)) return *s;
  auto s = std::make_unique<TSection>();
  s->Name = std::string(section);
  FSections.push_back(std::move(s));
  FSectionIndex.Add(section, FSections.size() - 1, [this](std::size_t i) { return SectionAt(i); });
  return *FSections.back();
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(std::string_view section, std::string_view key) const {
  const TSection* s = Find(section);
  if (!s) return nullptr;
  std::size_t pos = s->Index.Find(key, [s](std::size_t i) { return s->KeyAt(i); });
  return pos == TNameIndex::npos ? nullptr : &s->Entries[pos];
}

TMemIniFile::TSectionView TMemIniFile::Section(std::string_view section) const { return TSectionView(Find(section)); }

const std::string* TMemIniFile::TSectionView::Value(std::string_view key) const {
  if (!FSection) return nullptr;
  const TSection* s = FSection;
  std::size_t pos = s->Index.Find(key, [s](std::size_t i) { return s->KeyAt(i); });
  return pos == TNameIndex::npos ? nullptr : &s->Entries[pos].Value;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const TEntry* e = FindEntry(section, key);
  return e ? e->Value : std::string(def);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const TEntry* e = FindEntry(section, key);
  if (!e) return def;
  auto v = ParseInt(e->Value);
  if (!v || *v < INT_MIN || *v > INT_MAX) return def;
  return static_cast<int>(*v);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const TEntry* e = FindEntry(section, key);
  if (!e) return def;
  auto v = ParseFloat(e->Value);
  return v ? *v : def;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TSection& s = FindOrAdd(OneLine(section));
  std::string k = KeyText(key);
  auto keyAt = [&s](std::size_t i) { return s.KeyAt(i); };
  std::size_t pos = s.Index.Find(k, keyAt);
  if (pos != TNameIndex::npos) {
    TEntry& e = s.Entries[pos];
    e.Value = OneLine(value);
    e.HasEquals = true;
    return;
  }
  s.Entries.push_back(TEntry{std::move(k), OneLine(value), true, false});
  s.Index.Add(s.Entries.back().Key, s.Entries.size() - 1, keyAt);
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FormatFloatText(value));
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const TSection* s = Find(section)) {
    keys.reserve(s->Entries.size());
    for (const auto& e : s->Entries)
      if (!e.Comment) keys.push_back(e.Key);
  }
  return keys;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(FSections.size());
  for (const auto& s : FSections) names.push_back(s->Name);
  return names;
}

std::vector<std::string> TMemIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> lines;
  if (const TSection* s = Find(section)) {
    for (const auto& e : s->Entries)
      if (!e.Comment) lines.push_back(e.HasEquals ? e.Key + "=" + e.Value : e.Key);
  }
  return lines;
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

void TMemIniFile::EraseSection(std::string_view section) {
  std::size_t pos = FSectionIndex.Find(section, [this](std::size_t i) { return SectionAt(i); });
  if (pos == TNameIndex::npos) return;
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(pos));
  Reindex();
}

void TMemIniFile::ReplaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string_view, std::string_view>>& entries) {
  TSection& s = FindOrAdd(OneLine(section));
  auto assignValue = [](std::string& target, std::string_view value) {
    target.assign(value);
    for (char& c : target)
      if (c == '\r' || c == '\n') c = ' ';
  };
  bool sameKeys = s.Entries.size() == entries.size();
  for (std::size_t i = 0; sameKeys && i < entries.size(); ++i) {
    const TEntry& e = s.Entries[i];
    sameKeys = !e.Comment && e.HasEquals && e.Key == entries[i].first;
  }
  if (sameKeys) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (s.Entries[i].Value != entries[i].second) assignValue(s.Entries[i].Value, entries[i].second);
    return;
  }
  s.Entries.clear();
  s.Entries.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    s.Entries.push_back(TEntry{KeyText(key), std::string(), true, false});
    assignValue(s.Entries.back().Value, value);
  }
  s.Reindex();
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TSection* s = Find(section);
  if (!s) return;
  std::size_t pos = s->Index.Find(key, [s](std::size_t i) { return s->KeyAt(i); });
  if (pos == TNameIndex::npos) return;
  s->Entries.erase(s->Entries.begin() + static_cast<std::ptrdiff_t>(pos));
  s->Reindex();
}

void TMemIniFile::Clear() {
  FSections.clear();
  FSectionIndex.Clear();
}

void TMemIniFile::Reindex() {
  FSectionIndex.Clear();
  for (std::size_t i = 0; i < FSections.size(); ++i)
    FSectionIndex.Add(FSections[i]->Name, i, [this](std::size_t k) { return SectionAt(k); });
}

bool TMemIniFile::UpdateFile() {
  FLastError.clear();
  if (FFileName.empty()) {
    FLastError = "no file name";
    return false;
  }
  if (FLoadStatus == TIniLoadStatus::Unreadable) {
    // The file exists but could not be read: writing now would replace it with a partial view.
    FLastError = "the file could not be read when it was opened; not saved over: " + FFileName;
    return false;
  }
  std::string error;
  if (!WriteFileAtomic(FFileName, GetText(), &error)) {
    FLastError = error;
    return false;
  }
  FLoadStatus = TIniLoadStatus::Loaded;
  return true;
}
