#include "model/HardwareSectionValues.h"

#include <algorithm>

namespace hwfile {

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// a and b of one size. Keys are short and met by the thousand: compared in place rather than by a
// call to memcmp.
bool SameNoCase(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (a[i] != b[i] && Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// s begins with head, which is written in lower case, compared without ASCII case: a letter of s
// with the case bit set is head's letter only when it is that letter in either case.
template <std::size_t N>
bool StartsWith(std::string_view s, const char (&head)[N]) {
  if (s.size() < N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const bool letter = head[i] >= 'a' && head[i] <= 'z';
    if ((letter ? (s[i] | 0x20) : s[i]) != head[i]) return false;
  }
  return true;
}

// s begins with head, as StartsWith has it; s is then left after it.
template <std::size_t N>
bool Take(std::string_view& s, const char (&head)[N]) {
  if (!StartsWith(s, head)) return false;
  s.remove_prefix(N - 1);
  return true;
}

template <std::size_t N>
bool Is(std::string_view s, const char (&whole)[N]) {
  return s.size() == N - 1 && StartsWith(s, whole);
}

// A number below limit as the save writes it (decimal digits, no leading zero): s is then left
// after it. Any other spelling names a key no load asks for.
bool TakeNumber(std::string_view& s, int limit, int& n) {
  std::size_t d = 0;
  int v = 0;
  while (d < s.size() && d < 4 && s[d] >= '0' && s[d] <= '9') v = v * 10 + (s[d++] - '0');
  if (d == 0 || (d > 1 && s[0] == '0') || (d < s.size() && s[d] >= '0' && s[d] <= '9') || v >= limit) return false;
  s.remove_prefix(d);
  n = v;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole of s is one number below limit.
bool IsNumber(std::string_view s, int limit, int& n) { return TakeNumber(s, limit, n) && s.empty(); }

// The longest tail a load asks for is "_ZA9_IO63_VoiceCMD63".
constexpr std::size_t kLongestTail = 24;

constexpr int kListStart[] = {0, 8, 40, 104};
constexpr int kListSize[] = {8, 32, 64, 64};

}  // namespace

TModuleSectionValues::TModuleSectionValues()
    : FPoints(kPoints * kPointKeys, nullptr), FTouched(kPoints, 0), FListBlock(kPoints, kNoBlock) {}

void TModuleSectionValues::Clear() {
  FModule.fill(nullptr);
  FGroups.fill(nullptr);
  for (const uint16_t p : FTouchedList) {
    std::fill_n(FPoints.begin() + static_cast<std::ptrdiff_t>(p * kPointKeys), kPointKeys, nullptr);
    FTouched[p] = 0;
    FListBlock[p] = kNoBlock;
  }
  FTouchedList.clear();
  std::fill_n(FLists.begin(), FBlocksUsed * kListSlots, nullptr);
  FBlocksUsed = 0;
}

void TModuleSectionValues::Read(const TMemIniFile::TSectionView& section, std::string_view moduleKey) {
  Clear();
  section.ForEachKey([&](std::string_view key, const std::string_view* value) {
    if (key.size() < moduleKey.size() || key.size() > moduleKey.size() + kLongestTail) return;
    if (!SameNoCase(key.data(), moduleKey.data(), moduleKey.size())) return;
    File(key.substr(moduleKey.size()), value);
  });
}

void TModuleSectionValues::Touch(std::size_t point) {
  if (FTouched[point]) return;
  FTouched[point] = 1;
  FTouchedList.push_back(static_cast<uint16_t>(point));
}

void TModuleSectionValues::PutPoint(std::size_t point, TPointKey k, const std::string_view* value) {
  Touch(point);
  Put(FPoints[point * kPointKeys + static_cast<std::size_t>(k)], value);
}

void TModuleSectionValues::PutList(std::size_t point, TPointList list, int i, const std::string_view* value) {
  Touch(point);
  if (FListBlock[point] == kNoBlock) {
    if (FLists.size() < (FBlocksUsed + 1) * kListSlots) FLists.resize((FBlocksUsed + 1) * kListSlots, nullptr);
    FListBlock[point] = static_cast<int16_t>(FBlocksUsed++);
  }
  const std::size_t at = static_cast<std::size_t>(FListBlock[point]) * kListSlots +
                         static_cast<std::size_t>(kListStart[static_cast<int>(list)] + i);
  Put(FLists[at], value);
}

// tail: the key after the module key. Nearly every key is a point's: its slot and number are read
// digit by digit where they stand, and what follows is told by its first letter.
void TModuleSectionValues::File(std::string_view tail, const std::string_view* value) {
  auto module = [&](TModuleKey k) { Put(FModule[static_cast<std::size_t>(k)], value); };
  if (tail.empty()) return module(TModuleKey::Header);
  const std::size_t size = tail.size();
  const char* t = tail.data();
  if (size < 4 || t[0] != '_' || (t[1] | 0x20) != 'z' || (t[2] | 0x20) != 'a' || !IsDigit(t[3])) {
    if (Is(tail, "_caption")) return module(TModuleKey::Caption);
    if (Is(tail, "_hwdata")) return module(TModuleKey::HWData);
    if (Is(tail, "_scada_in")) return module(TModuleKey::ScadaIn);
    if (Is(tail, "_scada_out")) return module(TModuleKey::ScadaOut);
    return;
  }
  // One digit: a module has ten slots, and "_ZA05" is not how the save writes slot 5.
  if (size > 4 && IsDigit(t[4])) return;
  const std::size_t slot = static_cast<std::size_t>(t[3] - '0');
  auto group = [&](TGroupKey k) { Put(FGroups[slot * kGroupKeys + static_cast<std::size_t>(k)], value); };
  if (size == 4) return group(TGroupKey::Header);
  t += 4;
  std::size_t rest = size - 4;
  if (rest < 4 || t[0] != '_' || (t[1] | 0x20) != 'i' || (t[2] | 0x20) != 'o' || !IsDigit(t[3])) {
    const std::string_view r(t, rest);
    if (Is(r, "_caption")) return group(TGroupKey::Caption);
    if (Is(r, "_scada")) return group(TGroupKey::Scada);
    return;
  }
  std::size_t n = static_cast<std::size_t>(t[3] - '0');
  std::size_t digits = 1;
  if (rest > 4 && IsDigit(t[4])) {
    if (n == 0) return;
    n = n * 10 + static_cast<std::size_t>(t[4] - '0');
    digits = 2;
    if (rest > 5 && IsDigit(t[5])) return;
  }
  if (n >= static_cast<std::size_t>(kGroupPoints)) return;
  FilePoint(slot * kGroupPoints + n, std::string_view(t + 3 + digits, rest - 3 - digits), value);
}

// tail: the key after the point's number.
void TModuleSectionValues::FilePoint(std::size_t point, std::string_view tail, const std::string_view* value) {
  auto list = [&](TPointList l, std::string_view number) {
    int i = 0;
    if (IsNumber(number, kListSize[static_cast<int>(l)], i)) PutList(point, l, i, value);
  };
  if (tail.size() < 5 || tail[0] != '_') return;
  switch (tail[1] | 0x20) {
    case 'c':
      if (Is(tail, "_caption")) PutPoint(point, TPointKey::Caption, value);
      return;
    case 's':
      if (Is(tail, "_scada")) PutPoint(point, TPointKey::Scada, value);
      return;
    case 'p':
      if (!Take(tail, "_par")) return;
      if (Is(tail, "1")) return PutPoint(point, TPointKey::Par1, value);
      if (Is(tail, "2")) return PutPoint(point, TPointKey::Par2, value);
      if (Is(tail, "3")) return PutPoint(point, TPointKey::Par3, value);
      if (Take(tail, "x")) return list(TPointList::Tests, tail);
      return;
    case 'e':
      if (!Take(tail, "_events")) return;
      if (tail.empty()) return PutPoint(point, TPointKey::Events, value);
      return list(TPointList::EventPairs, tail);
    case 'v':
      if (!Take(tail, "_voice")) return;
      if (Take(tail, "cmd")) return list(TPointList::VoiceCmd, tail);
      return list(TPointList::Voice, tail);
    default:
      return;
  }
}

const std::string_view* TModuleSectionValues::Group(int slot, TGroupKey k) const {
  if (slot < 0 || slot >= kModuleGroupSlots) return nullptr;
  return FGroups[static_cast<std::size_t>(slot) * kGroupKeys + static_cast<std::size_t>(k)];
}

const std::string_view* TModuleSectionValues::Point(int slot, int n, TPointKey k) const {
  if (slot < 0 || slot >= kModuleGroupSlots || n < 0 || n >= kGroupPoints) return nullptr;
  const std::size_t point = static_cast<std::size_t>(slot) * kGroupPoints + static_cast<std::size_t>(n);
  if (!FTouched[point]) return nullptr;
  return FPoints[point * kPointKeys + static_cast<std::size_t>(k)];
}

const std::string_view* TModuleSectionValues::List(int slot, int n, TPointList list, int i) const {
  if (slot < 0 || slot >= kModuleGroupSlots || n < 0 || n >= kGroupPoints) return nullptr;
  if (i < 0 || i >= kListSize[static_cast<int>(list)]) return nullptr;
  const int16_t block = FListBlock[static_cast<std::size_t>(slot) * kGroupPoints + static_cast<std::size_t>(n)];
  if (block == kNoBlock) return nullptr;
  return FLists[static_cast<std::size_t>(block) * kListSlots + static_cast<std::size_t>(kListStart[static_cast<int>(list)] + i)];
}

}  // namespace hwfile
