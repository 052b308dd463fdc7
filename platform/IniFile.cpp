#include "platform/IniFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"
#include "platform/IniLines.h"
#include "platform/Log.h"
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

std::atomic<uint64_t> gMaxFileSize{512ull << 20};  // as ReadSettings' default

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

uint64_t TMemIniFile::MaxFileSize() { return gMaxFileSize; }
void TMemIniFile::SetMaxFileSize(uint64_t bytes) { gMaxFileSize = bytes; }

void TMemIniFile::ReadSettings(const TMemIniFile& settings) {
  constexpr uint64_t kDefault = 512ull << 20;
  auto v = ParseInt(settings.ReadString("Files", "MaxIniFileSize", ""));
  SetMaxFileSize(v && *v > 0 ? static_cast<uint64_t>(*v) : kDefault);
}

bool TMemIniFile::KeyReadsBack(std::string_view key) {
  // The reader splits a line at its first "=", takes ";" as a comment and "[...]" as a header.
  if (key.find_first_of("=\r\n") != std::string_view::npos) return false;
  auto b = key.find_first_not_of(" \t");
  return b == std::string_view::npos || (key[b] != ';' && key[b] != '[');
}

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
  // Names are nearly always looked up as they are spelt in the file, and short: one pass, folding
  // only the bytes that differ. From the end: the keys of a section mostly share their heads.
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i] && FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

template <class NameAt>
std::size_t TMemIniFile::TNameIndex::Probe(std::string_view name, uint32_t hash, const NameAt& nameAt) const {
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Pos == 0 || (slot.Hash == hash && NoCaseEqual(nameAt(slot.Pos - 1), name))) return i;
  }
}

template <class NameAt>
std::size_t TMemIniFile::TNameIndex::Find(std::string_view name, const NameAt& nameAt) const {
  if (FSlots.empty()) return npos;
  const TSlot& slot = FSlots[Probe(name, NoCaseHash(name), nameAt)];
  return slot.Pos == 0 ? npos : slot.Pos - 1;
}

template <class NameAt>
bool TMemIniFile::TNameIndex::Add(std::string_view name, std::size_t pos, const NameAt& nameAt) {
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const uint32_t h = NoCaseHash(name);
  TSlot& slot = FSlots[Probe(name, h, nameAt)];
  if (slot.Pos != 0) return false;
  slot.Hash = h;
  slot.Pos = static_cast<uint32_t>(pos + 1);
  ++FCount;
  return true;
}

template <class NameAt>
void TMemIniFile::TNameIndex::Set(std::string_view name, std::size_t pos, const NameAt& nameAt) {
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const uint32_t h = NoCaseHash(name);
  TSlot& slot = FSlots[Probe(name, h, nameAt)];
  if (slot.Pos == 0) {
    slot.Hash = h;
    ++FCount;
  }
  slot.Pos = static_cast<uint32_t>(pos + 1);
}

void TMemIniFile::TNameIndex::Reserve(std::size_t count) {
  std::size_t size = 16;
  while (size < count * 2 + 2) size *= 2;
  if (size <= FSlots.size()) return;
  std::vector<TSlot> old;
  old.swap(FSlots);
  FSlots.assign(size, TSlot{});
  const std::size_t mask = FSlots.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Pos == 0) continue;
    std::size_t i = slot.Hash & mask;
    while (FSlots[i].Pos != 0) i = (i + 1) & mask;
    FSlots[i] = slot;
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

namespace {
// A value of this many zeros or more, up to the block's size, takes its bytes from the block.
constexpr std::size_t kShortestRun = 32, kLongestRun = 1024;

struct TZeroRuns {
  std::array<char, kLongestRun> Block;
  std::array<std::string_view, kLongestRun + 1> Views;  // Views[n]: n zeros
  TZeroRuns() {
    Block.fill('0');
    for (std::size_t n = 0; n <= kLongestRun; ++n) Views[n] = std::string_view(Block.data(), n);
  }
};

const TZeroRuns& ZeroRuns() {
  static const TZeroRuns runs;
  return runs;
}

bool RunOfZeros(std::string_view value) {
  return value.size() >= kShortestRun && value.size() <= kLongestRun && value.front() == '0' && value.back() == '0' &&
         std::memcmp(value.data(), ZeroRuns().Block.data(), value.size()) == 0;
}
}  // namespace

const std::string_view& TMemIniFile::TEntry::Zeros(std::size_t count) { return ZeroRuns().Views[count]; }

TMemIniFile::TEntry TMemIniFile::TEntry::KeyValue(std::string_view key, std::string_view value) {
  TEntry e;
  e.FText = value;
  e.FSize = key.size();
  e.Flags = kHasEquals | kGap;
  return e;
}

TMemIniFile::TEntry TMemIniFile::TEntry::Line(std::string_view line, bool comment) {
  TEntry e;
  e.FText = line.substr(line.size());
  e.FSize = line.size();
  e.Flags = comment ? kHasEquals | kComment : 0;
  return e;
}

TMemIniFile::TEntry TMemIniFile::TEntry::ZeroRun(std::string_view key, std::size_t count) {
  TEntry e;
  e.FText = key;
  e.FSize = std::min(count, kLongestRun);
  e.Flags = kHasEquals | kZeros;
  return e;
}

TMemIniFile::TEntry::TEntry(TEntry&& other) noexcept : FText(other.FText), FSize(other.FSize), Flags(other.Flags) {
  other.Flags &= ~kOwned;
}

TMemIniFile::TEntry& TMemIniFile::TEntry::operator=(TEntry&& other) noexcept {
  if (this != &other) {
    Free();
    FText = other.FText;
    FSize = other.FSize;
    Flags = other.Flags;
    other.Flags &= ~kOwned;
  }
  return *this;
}

TMemIniFile::TEntry::TEntry(const TEntry& other) : FText(other.FText), FSize(other.FSize), Flags(other.Flags) {
  if (other.Owned()) {
    Flags &= ~kOwned;
    Assign(other.Key(), other.Value());
  }
}

TMemIniFile::TEntry& TMemIniFile::TEntry::operator=(const TEntry& other) {
  if (this != &other) *this = TEntry(other);
  return *this;
}

void TMemIniFile::TEntry::Free() {
  if (Owned()) delete[] Key().data();
  Flags &= ~kOwned;
}

void TMemIniFile::TEntry::Assign(std::string_view key, std::string_view value) {
  // key or value may lie in the block this entry owns now.
  char* own = new char[key.size() + value.size()];
  std::memcpy(own, key.data(), key.size());
  char* v = own + key.size();
  std::memcpy(v, value.data(), value.size());
  for (std::size_t i = 0; i < value.size(); ++i)
    if (v[i] == '\r' || v[i] == '\n') v[i] = ' ';
  Free();
  FText = std::string_view(v, value.size());
  FSize = key.size();
  Flags = static_cast<uint8_t>((Flags & (kHasEquals | kComment | kDeleted)) | kOwned);
}

bool TMemIniFile::TEntry::View(std::string_view key, std::string_view value) {
  const char* keyEnd = key.data() + key.size();
  if (keyEnd != value.data() && keyEnd + 1 != value.data()) return false;
  Free();
  FText = value;
  FSize = key.size();
  Flags = static_cast<uint8_t>((Flags & (kHasEquals | kComment | kDeleted)) | (keyEnd == value.data() ? 0 : kGap));
  return true;
}

std::string_view TMemIniFile::TSection::KeyAt(std::size_t i) const { return Entries[i].Key(); }

std::size_t TMemIniFile::TSection::FindKey(std::string_view key) const {
  std::size_t pos = Index().Find(key, [this](std::size_t i) { return KeyAt(i); });
  return pos != TNameIndex::npos && Entries[pos].Deleted() ? TNameIndex::npos : pos;
}

namespace {
// Sections read on several threads at once are mostly different ones: a lock of a few, picked by
// the section's address, lets their first lookups build side by side.
std::mutex& IndexBuildLock(const void* section) {
  static std::mutex locks[64];
  return locks[(reinterpret_cast<std::uintptr_t>(section) / alignof(std::max_align_t)) % 64];
}
}  // namespace

TMemIniFile::TSection::TSection(const TSection& other)
    : Name(other.Name), RepeatOf(other.RepeatOf), Entries(other.Entries), Text(other.Text),
      DeletedCount(other.DeletedCount) {
  // Copied entries own copies of what the other's own: the index is built afresh for them.
}

void TMemIniFile::TSection::EnsureIndex() const {
  if (FIndexed.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> hold(IndexBuildLock(this));
  if (FIndexed.load(std::memory_order_relaxed)) return;
  BuildIndex();
  FIndexed.store(true, std::memory_order_release);
}

void TMemIniFile::TSection::BuildIndex() const {
  FIndex.Clear();
  FIndex.Reserve(Entries.size());
  FRepeatedKeys = false;
  for (std::size_t i = 0; i < Entries.size(); ++i)
    if (!Entries[i].Comment() && !Entries[i].Deleted() &&
        !FIndex.Add(Entries[i].Key(), i, [this](std::size_t k) { return KeyAt(k); }))
      FRepeatedKeys = true;
}

void TMemIniFile::TSection::AddToIndex(std::size_t pos) {
  EnsureIndex();
  if (!FIndex.Add(Entries[pos].Key(), pos, [this](std::size_t i) { return KeyAt(i); })) FRepeatedKeys = true;
}

void TMemIniFile::TSection::SetInIndex(std::string_view key, std::size_t pos) {
  EnsureIndex();
  FIndex.Set(key, pos, [this](std::size_t i) { return KeyAt(i); });
}

void TMemIniFile::TSection::Reindex() {
  FIndexed.store(false, std::memory_order_relaxed);
  FIndex.Clear();
  FRepeatedKeys = false;
}

void TMemIniFile::TSection::Compact() {
  std::erase_if(Entries, [](const TEntry& e) { return e.Deleted(); });
  DeletedCount = 0;
  Reindex();
}

std::string_view TMemIniFile::SectionAt(std::size_t i) const { return FSections[i]->Name; }

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName)) { Load(); }

TMemIniFile::TMemIniFile(const TMemIniFile& other)
    : FFileName(other.FFileName),
      FLoadStatus(other.FLoadStatus),
      FLoadError(other.FLoadError),
      FPrivate(other.FPrivate),
      FText(other.FText),
      FLastError(other.FLastError) {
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
  FLoadError.clear();
  if (FFileName.empty()) return;
  std::string text;
  switch (ReadWholeFile(FFileName, text, MaxFileSize())) {
    case TReadResult::Ok:
      SetOwnText(std::move(text));
      if (FSections.empty() && std::any_of(FText->begin(), FText->end(), [](char c) { return !IsBlankChar(c); })) {
        // Bytes the reader found no section in (another line-end convention, a second byte-order
        // mark, not an INI file at all): saving would replace them with nothing.
        FLoadStatus = TIniLoadStatus::Unreadable;
        FLoadError = "no section could be read from the file";
        LogError("TMemIniFile", FLoadError + ": " + FFileName, 0);
        break;
      }
      FLoadStatus = TIniLoadStatus::Loaded;
      break;
    case TReadResult::Missing:
      FLoadStatus = TIniLoadStatus::Missing;
      break;
    case TReadResult::TooLarge:
      FLoadStatus = TIniLoadStatus::Unreadable;
      FLoadError = "the file is larger than " + std::to_string(MaxFileSize()) + " bytes";
      LogError("TMemIniFile", FLoadError + ": " + FFileName, 0);
      break;
    case TReadResult::Failed:
      FLoadStatus = TIniLoadStatus::Unreadable;
      FLoadError = "the file could not be read";
      break;
  }
}

void TMemIniFile::SetText(std::string_view text) { SetOwnText(std::string(text)); }

void TMemIniFile::SetOwnText(std::string&& text) {
  Clear();
  auto kept = std::make_shared<std::string>(std::move(text));
  TakeIn(*kept);
  FText = std::move(kept);
}

namespace {
// The lines from start up to the next one that opens with "[" (after blanks): room for a section's
// entries before they fill, found by a scan far cheaper than growing the list. Lines ended by a lone
// CR are not counted apart; their section then grows as it fills.
std::size_t LinesBeforeHeader(std::string_view text, std::size_t start) {
  std::size_t count = 0;
  while (start < text.size()) {
    std::size_t b = start;
    while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
    if (b < text.size() && text[b] == '[') break;
    ++count;
    const void* nl = std::memchr(text.data() + b, '\n', text.size() - b);
    if (!nl) break;
    start = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
  }
  return count;
}
}  // namespace

// Entries are views into text; each section's list is sized before it fills and its index is built
// once the section is complete, sized for its entries, instead of growing entry by entry. The runs
// of zeros are left out of the text, the bytes between them moved down over them once the next one
// is met: a file of output points holds more zeros than anything else.
void TMemIniFile::TakeIn(std::string& store) {
  const std::string_view text = WithoutUtf8Bom(store);
  TSection* current = nullptr;
  const char* const textEnd = text.data() + text.size();
  const char* unmoved = store.data();  // the bytes from here on are still where they were read
  std::size_t dropped = 0;             // bytes left out before unmoved
  // Where the bytes at p end up; entries view them there before they are moved.
  auto placed = [&store, &dropped](std::string_view part) {
    return std::string_view(store.data() + (part.data() - store.data()) - dropped, part.size());
  };
  auto moveDown = [&store, &unmoved, &dropped](const char* upTo) {
    if (dropped > 0) std::memmove(store.data() + (unmoved - store.data()) - dropped, unmoved, upTo - unmoved);
  };
  std::size_t start = 0;
  while (start < text.size()) {
    const char* stop = IniLineEnd(text.data() + start, textEnd);
    std::string_view line = text.substr(start, static_cast<std::size_t>(stop - text.data()) - start);
    start = static_cast<std::size_t>(IniNextLine(stop, textEnd) - text.data());

    std::size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    std::string_view body = line.substr(b);
    if (body.empty()) continue;
    if (body.front() == '[') {
      std::size_t e = body.size();
      while (e > 0 && (body[e - 1] == ' ' || body[e - 1] == '\t')) --e;
      if (e >= 2 && body[e - 1] == ']') {
        std::string_view name = body.substr(1, e - 2);
        if (current) current->Reindex();
        current = Find(name) ? &AddRepeated(name) : &FindOrAdd(name);
        current->Entries.reserve(current->Entries.size() + LinesBeforeHeader(text, start));
        continue;
      }
    }
    if (!current) continue;  // lines before the first section carry nothing
    if (body.front() == ';') {
      current->Entries.push_back(TEntry::Line(placed(line), true));
    } else if (auto eq = line.find('='); eq == std::string_view::npos) {
      current->Entries.push_back(TEntry::Line(placed(line), false));
    } else if (const std::string_view value = line.substr(eq + 1); RunOfZeros(value)) {
      current->Entries.push_back(TEntry::ZeroRun(placed(line.substr(0, eq)), value.size()));
      moveDown(value.data());
      unmoved = value.data() + value.size();
      dropped += value.size();
    } else {
      const std::string_view moved = placed(line);
      current->Entries.push_back(TEntry::KeyValue(moved.substr(0, eq), moved.substr(eq + 1)));
    }
  }
  if (current) current->Reindex();
  if (dropped == 0) return;
  moveDown(store.data() + store.size());
  // What lies after the moved bytes is viewed by nothing: its whole pages go back to the system
  // (read again they would be zeros), which costs neither a copy nor a page of a new buffer.
  const std::size_t size = store.size();
  store.resize(size - dropped);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto from = (reinterpret_cast<std::uintptr_t>(store.data() + store.size() + 1) + page - 1) / page * page;
  const auto to = reinterpret_cast<std::uintptr_t>(store.data() + size) / page * page;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

TMemIniFile::TSection& TMemIniFile::AddRepeated(std::string_view section) {
  std::string name;
  for (int n = 2;; ++n) {
    name = std::string(section) + "~" + std::to_string(n);
    if (!Find(name)) break;
  }
  LogError("TMemIniFile",
           "the section [" + std::string(section) + "] is in " + (FFileName.empty() ? "the text" : FFileName) +
               " twice; the second is kept as [" + name + "]",
           0);
  TSection& added = FindOrAdd(name);
  added.RepeatOf = std::string(section);
  return added;
}

// The text is measured first and then written once into a buffer of exactly that size.
std::string TMemIniFile::GetText() const {
  std::size_t total = 0;
  for (const auto& s : FSections) {
    total += s->Name.size() + 6;  // "[name]\r\n" and the blank line after the section
    for (const auto& e : s->Entries)
      if (!e.Deleted()) total += e.Key().size() + 2 + (!e.Comment() && e.HasEquals() ? e.Value().size() + 1 : 0);
  }
  std::string out(total, '\0');
  char* at = out.data();
  auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  for (const auto& s : FSections) {
    *at++ = '[';
    put(s->Name);
    put("]\r\n");
    for (const auto& e : s->Entries) {
      if (e.Deleted()) continue;
      put(e.Key());
      if (!e.Comment() && e.HasEquals()) {
        *at++ = '=';
        put(e.Value());
      }
      put("\r\n");
    }
    put("\r\n");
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
  std::size_t pos = s->FindKey(key);
  return pos == TNameIndex::npos ? nullptr : &s->Entries[pos];
}

TMemIniFile::TSectionView TMemIniFile::Section(std::string_view section) const { return TSectionView(Find(section)); }

const std::string_view* TMemIniFile::TSectionView::Value(std::string_view key) const {
  if (!FSection) return nullptr;
  const std::vector<TEntry>& entries = FSection->Entries;
  // Without repeated keys a live entry of the name is the one the index holds.
  if (FNext < entries.size() && !FSection->RepeatedKeys()) {
    const TEntry& e = entries[FNext];
    if (!e.Comment() && !e.Deleted() && NoCaseEqual(e.Key(), key)) return &entries[FNext++].Value();
  }
  std::size_t pos = FSection->FindKey(key);
  if (pos == TNameIndex::npos) return nullptr;
  FNext = pos + 1;
  return &entries[pos].Value();
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const TEntry* e = FindEntry(section, key);
  return std::string(e ? e->Value() : def);
}

namespace {
int IntegerOr(const std::string_view* value, int def) {
  if (!value) return def;
  auto v = ParseInt(*value);
  if (!v || *v < INT_MIN || *v > INT_MAX) return def;
  return static_cast<int>(*v);
}
}  // namespace

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const TEntry* e = FindEntry(section, key);
  return IntegerOr(e ? &e->Value() : nullptr, def);
}

int TMemIniFile::TSectionView::ReadInteger(std::string_view key, int def) const { return IntegerOr(Value(key), def); }

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const TEntry* e = FindEntry(section, key);
  if (!e) return def;
  auto v = ParseFloat(e->Value());
  return v ? *v : def;
}

bool TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (!KeyReadsBack(key)) {
    LogError("TMemIniFile::WriteString",
             "the key \"" + OneLine(key) + "\" of [" + OneLine(section) + "] would not read back; not written", 0);
    return false;
  }
  TSection& s = FindOrAdd(OneLine(section));
  auto keyAt = [&s](std::size_t i) { return s.KeyAt(i); };
  std::size_t pos = s.Index().Find(key, keyAt);
  if (pos != TNameIndex::npos && !s.Entries[pos].Deleted()) {
    TEntry& e = s.Entries[pos];
    e.AssignValue(value);
    e.SetHasEquals();
    return true;
  }
  s.Entries.emplace_back();
  s.Entries.back().Assign(key, value);
  if (pos == TNameIndex::npos)
    s.AddToIndex(s.Entries.size() - 1);
  else
    s.SetInIndex(key, s.Entries.size() - 1);  // the name pointed at a deleted entry
  return true;
}

bool TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  return WriteString(section, key, FormatFloatText(value));
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const TSection* s = Find(section)) {
    keys.reserve(s->Entries.size());
    for (const auto& e : s->Entries)
      if (!e.Comment() && !e.Deleted()) keys.emplace_back(e.Key());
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
      if (!e.Comment() && !e.Deleted()) {
        std::string line(e.Key());
        if (e.HasEquals()) (line += '=') += e.Value();
        lines.push_back(std::move(line));
      }
  }
  return lines;
}

std::vector<std::string> TMemIniFile::ReadSectionValueTexts(std::string_view section) const {
  std::vector<std::string> values;
  if (const TSection* s = Find(section)) {
    for (const auto& e : s->Entries)
      if (!e.Comment() && !e.Deleted()) values.emplace_back(e.Value());
  }
  return values;
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

std::size_t TMemIniFile::SectionTextSize(std::string_view section) const {
  std::size_t size = 0;
  const TSection* s = Find(section);
  // A section saved from a text of its own holds those bytes; a key written since changes them by a
  // few at most.
  if (s && s->Text) return s->Text->size();
  if (s)
    for (const auto& e : s->Entries)
      if (!e.Comment() && !e.Deleted()) size += e.Key().size() + e.Value().size();
  return size;
}

std::string TMemIniFile::NameInFile(std::string_view section) const {
  const TSection* s = Find(section);
  return s && !s->RepeatOf.empty() ? s->RepeatOf : std::string(section);
}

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
  if (s.DeletedCount > 0) s.Compact();
  bool sameKeys = s.Entries.size() == entries.size();
  for (std::size_t i = 0; sameKeys && i < entries.size(); ++i) {
    const TEntry& e = s.Entries[i];
    sameKeys = !e.Comment() && e.HasEquals() && e.Key() == entries[i].first;
  }
  if (sameKeys) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (s.Entries[i].Value() != entries[i].second) s.Entries[i].AssignValue(entries[i].second);
    return;
  }
  s.Entries.clear();
  s.Entries.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    if (!KeyReadsBack(key)) {
      LogError("TMemIniFile::ReplaceSection",
               "the key \"" + OneLine(key) + "\" of [" + s.Name + "] would not read back; not written", 0);
      continue;
    }
    s.Entries.emplace_back();
    s.Entries.back().Assign(key, value);
  }
  s.Reindex();
}

// The section holds the entries of text, each key and value byte for byte. An entry that views the
// section's own text where the span lies needs no comparison of its own once the two texts are one;
// any other (a section as it was read, a key written since) is compared entry by entry.
bool TMemIniFile::HoldsText(const TSection& s, std::string_view text, const std::vector<TSectionText::TSpan>& spans) {
  if (s.Entries.size() != spans.size()) return false;
  const char* base = s.Text && *s.Text == text ? s.Text->data() : nullptr;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const TEntry& e = s.Entries[i];
    const TSectionText::TSpan& span = spans[i];
    if (e.Comment() || e.Deleted() || !e.HasEquals()) return false;
    if (base && !e.Owned() && e.Key().data() == base + span.Key && e.Key().size() == span.KeySize &&
        e.Value().data() == base + span.Value && e.Value().size() == span.ValueSize)
      continue;
    if (e.Key() != text.substr(span.Key, span.KeySize) || e.Value() != text.substr(span.Value, span.ValueSize))
      return false;
  }
  return true;
}

void TMemIniFile::MendSectionText(TSectionText& text) {
  std::string& buf = text.Text;
  // Line breaks are rare: two scans of the whole text find whether the values need looking at.
  if (std::memchr(buf.data(), '\n', buf.size()) || std::memchr(buf.data(), '\r', buf.size()))
    for (const TSectionText::TSpan& span : text.Entries)
      for (std::size_t i = span.Value, end = std::min(buf.size(), span.Value + span.ValueSize); i < end; ++i)
        if (buf[i] == '\r' || buf[i] == '\n') buf[i] = ' ';
}

bool TMemIniFile::SectionHoldsText(std::string_view section, const TSectionText& text) const {
  const TSection* s = Find(OneLine(section));
  return s && HoldsText(*s, text.Text, text.Entries);
}

void TMemIniFile::ReplaceSectionText(std::string_view section, TSectionText&& text) {
  TSection& s = FindOrAdd(OneLine(section));
  if (s.DeletedCount > 0) s.Compact();
  MendSectionText(text);
  std::string& buf = text.Text;
  if (HoldsText(s, buf, text.Entries)) {
    // Saved unchanged: the section keeps what it has; the caller's buffer stays for its next text.
    text.Clear();
    return;
  }
  auto kept = std::make_shared<const std::string>(std::move(buf));
  text.Text.clear();
  const std::string_view all(*kept);
  auto keyOf = [&all](const TSectionText::TSpan& span) { return all.substr(span.Key, span.KeySize); };
  auto valueOf = [&all](const TSectionText::TSpan& span) { return all.substr(span.Value, span.ValueSize); };
  bool sameKeys = s.Entries.size() == text.Entries.size();
  for (std::size_t i = 0; sameKeys && i < text.Entries.size(); ++i) {
    const TEntry& e = s.Entries[i];
    sameKeys = !e.Comment() && e.HasEquals() && e.Key() == keyOf(text.Entries[i]);
  }
  if (sameKeys) {
    // The index holds positions and hashes of the same names: it stays as it is.
    for (std::size_t i = 0; i < text.Entries.size(); ++i) {
      TEntry& e = s.Entries[i];
      if (!e.View(keyOf(text.Entries[i]), valueOf(text.Entries[i])))
        e.Assign(keyOf(text.Entries[i]), valueOf(text.Entries[i]));
    }
  } else {
    s.Entries.clear();
    s.Entries.reserve(text.Entries.size());
    for (const TSectionText::TSpan& span : text.Entries) {
      const std::string_view key = keyOf(span);
      if (!KeyReadsBack(key)) {
        LogError("TMemIniFile::ReplaceSection",
                 "the key \"" + OneLine(key) + "\" of [" + s.Name + "] would not read back; not written", 0);
        continue;
      }
      s.Entries.emplace_back();
      if (!s.Entries.back().View(key, valueOf(span))) s.Entries.back().Assign(key, valueOf(span));
    }
    s.Reindex();
  }
  s.Text = std::move(kept);
  text.Entries.clear();
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TSection* s = Find(section);
  if (!s) return;
  std::size_t pos = s->FindKey(key);
  if (pos == TNameIndex::npos) return;
  s->Entries[pos].SetDeleted();
  ++s->DeletedCount;
  // A later entry of the same name must become the one found; rare, so that case pays a compaction.
  // Otherwise compacting once half the entries are gone keeps a delete O(1) amortised.
  if (s->RepeatedKeys() || s->DeletedCount * 2 > s->Entries.size()) s->Compact();
}

void TMemIniFile::Clear() {
  FSections.clear();
  FSectionIndex.Clear();
  FText.reset();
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
    FLastError = "the file could not be read when it was opened (" + FLoadError + "); not saved over: " + FFileName;
    return false;
  }
  const std::string text = GetText();
  const TFileAccess access = FPrivate ? TFileAccess::OwnerOnly : TFileAccess::Keep;
  // A save that would change nothing leaves the file alone: a flushed rewrite costs far more than
  // reading it back, and the on-line run saves its five files after every upload.
  if (FileHoldsExactly(FFileName, text, access)) {
    FLoadStatus = TIniLoadStatus::Loaded;
    return true;
  }
  std::string error;
  if (!WriteFileAtomic(FFileName, text, &error, access)) {
    FLastError = error;
    return false;
  }
  FLoadStatus = TIniLoadStatus::Loaded;
  return true;
}
