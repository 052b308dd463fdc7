/*
 * Builds hardware units, their groups and the points of a group, and reads and writes the bits of
 * group maps. A unit's constructor hands the unit to HW_ApplyCatalogue, while a group's
 * constructor looks its kind up in kKindSettings for sizes, texts, data records and flags.
 * TGroupPoints keeps points in two parts: a first block made in one piece, and later points built
 * one at a time through atomic pointers, so that several threads may ask for the same one. Copying
 * a unit copies its groups and their built points too, so the copy shares none of them.
 */
#include "model/Hardware.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "model/ModuleCatalogue.h"

namespace {

enum TSizeRule : uint8_t { szNone, szBits, szN, sz2N, sz3N, szFixed3 };

// A numbered text gets the point number k = index + 1 appended.
struct TPointText {
  const char* Text;
  bool Numbered;
};

using TRecordMaker = void (*)(TPointData&);

template <typename T>
void Make(TPointData& d) {
  d.Emplace<T>();
}
// ikAI2 uses the same record type as ikAI and differs in having InputType set to 0 here.
void MakeAI2(TPointData& d) { d.Emplace<TDataAI>().InputType = 0; }
void MakeIROutMarker(TPointData& d) { d.SetMarker(ikIROUT); }
void MakeVoiceOutMarker(TPointData& d) { d.SetMarker(ikVOICEOUT); }

// Stands for "leave the group's value alone" in Area and Used, because 0 is a real setting there:
// ikTHERM uses it to switch Used off.
constexpr int kKeep = -1;

// What a new group of one kind receives. A kind without a row still gets its points, but no
// prefix, sizes, captions or data records from here.
struct TKindSettings {
  int32_t Kind;
  const char* NamePrefix;
  TSizeRule InputRule;
  TSizeRule OutputRule;
  int ShownPresets;  // points 0..ShownPresets-1 listed even when absent
  bool NotDescribed;
  TRecordMaker Record;
  TPointText PointCaption;
  TPointText PointImageName;
  // Applied once per existing point.
  int Area;  // kKeep = leave
  int Used;  // kKeep = leave
  bool AlwaysUsed;
  bool UsedLocked;
  const char* GroupImageName;
  bool SensorSetup;
};

// clang-format off
const TKindSettings kKindSettings[] = {
  {ikBit,       "",         szNone, szNone,   0, false, nullptr,                   {"Bit", true},       {"", false},   paR, 1, false, false, nullptr, false},
  {ikCNTR,      "",         szNone, szNone,   0, false, nullptr,                   {"CNTR", true},      {"", false},   paR, 1, false, false, nullptr, false},
  {ikTIM,       "",         szNone, szNone,   0, false, nullptr,                   {"TIM", true},       {"", false},   paR, 1, false, false, nullptr, false},
  {ikSYS,       "",         szNone, szNone,   0, false, Make<TDataSYS>,            {"SYS", true},       {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikAG,        "AG",       szBits, szNone,   0, false, Make<TDATA_AG>,            {"AG", true},        {"", false},   paR, 1, false, false, nullptr, false},
  {ikDI,        "DI",       szBits, szNone,   0, false, Make<TDataDI>,             {"IN ", true},       {"IN", true},  paX, 1, false, false, nullptr, false},
  {ikAI,        "AI",       sz2N,   szNone,   0, false, Make<TDataAI>,             {"IN ", true},       {"", false},   paX, 1, false, false, nullptr, false},
  {ikTHERM,     "THERM",    sz2N,   szNone,   0, true,  Make<TDataTeplomer>,       {"TERM", false},     {"", false},   paX, 0, false, false, "THERM", true},
  {ikKEY,       "KEY",      szN,    szNone,   0, false, nullptr,                   {"", false},         {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikCARD,      "CARD",     szN,    szNone,   2, true,  nullptr,                   {"", false},         {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikLIN,       "LIN",      szN,    szNone,   0, false, Make<TDataLight>,          {"", false},         {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikIRIN,      "IRIN",     sz3N,   szNone,   9, false, Make<TDataIRin>,           {"", false},         {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikTAMPER,    "TAMPER",   szBits, szNone,   0, false, Make<TDataDI>,             {"IN ", true},       {"IN", true},  paX, 1, true,  false, nullptr, false},
  {ikVOICEIN,   "VOICEIN",  sz2N,   szNone,   9, false, Make<TDataVOICE>,          {"", false},         {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikSTAT,      "STAT",     szBits, szNone,   0, false, Make<TDataDI>,             {"IN ", true},       {"IN", true},  paX, 1, false, false, nullptr, false},
  {ikAI2,       "AI",       sz2N,   szNone,   0, false, MakeAI2,                   {"IN ", true},       {"", false},   paX, 1, false, false, nullptr, false},
  {ikDataIN,    "DataIN",   szN,    szNone,   0, false, nullptr,                   {"", false},         {"", false},   kKeep,  kKeep, false, false, nullptr, false},
  {ikDO,        "RE",       szNone, szBits,   0, false, Make<TDataDO>,             {"RE", true},        {"", false},   paY, 1, false, false, nullptr, false},
  {ikAO,        "AO",       szNone, szN,      0, false, Make<TDataAO>,             {"OUT", true},       {"OUT", true}, paY, 1, false, false, nullptr, false},
  {ikDISP,      "DISP",     szNone, szN,      2, false, nullptr,                   {"", false},         {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikIROUT,     "IROUT",    szNone, sz3N,     9, false, MakeIROutMarker,           {"IR OUT", false},   {"", false},   kKeep,  1, false, false, nullptr, false},
  {ikVOICEOUT,  "VOICEOUT", szNone, sz2N,     9, false, MakeVoiceOutMarker,        {"Voice OUT", false},{"", false},   kKeep,  1, false, false, nullptr, false},
  {ikPTV,       "PTV",      szNone, szFixed3, 2, false, Make<TDataPTVDisplay>,     {"", false},         {"", false},   paY, 1, true,  false, nullptr, false},
  {ikDispIndex, "",         szNone, szNone,   0, false, nullptr,                   {"Disp index", false},{"", false},  paR, 1, true,  true,  nullptr, false},
  {ikDataOUT,   "DataOUT",  szNone, szN,      0, false, nullptr,                   {"", false},         {"", false},   kKeep,  kKeep, false, false, nullptr, false},
};
// clang-format on

const TKindSettings* FindKind(int32_t kind) {
  for (const auto& k : kKindSettings)
    if (k.Kind == kind) return &k;
  return nullptr;
}

// Bytes taken by n points. szBits rounds up, so 8 points need 1 byte and 9 need 2. The result has
// to fit one byte, which limits sz2N to 127 points and sz3N to 85.
uint8_t SizeOf(TSizeRule rule, int n) {
  switch (rule) {
    case szBits: return static_cast<uint8_t>((n + 7) / 8);
    case szN: return static_cast<uint8_t>(n);
    case sz2N: return static_cast<uint8_t>(2 * n);
    case sz3N: return static_cast<uint8_t>(3 * n);
    case szFixed3: return 3;
    case szNone: break;
  }
  return 0;
}

std::string PointText(const TPointText& t, int k) {
  std::string s = t.Text;
  if (t.Numbered) s += std::to_string(k);
  return s;
}

}  // namespace

TGroupPoints::~TGroupPoints() { Free(); }

TGroupPoints::TGroupPoints(TGroupPoints&& other) noexcept { *this = std::move(other); }

// Frees its own points first and then takes over those of other, which is left empty with a count
// of 0. The relaxed order is enough only while no other thread uses either object.
TGroupPoints& TGroupPoints::operator=(TGroupPoints&& other) noexcept {
  if (this != &other) {
    Free();
    FFirst = std::move(other.FFirst);
    FLater.store(other.FLater.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
    FFirstCount = std::exchange(other.FFirstCount, 0);
  }
  return *this;
}

// Only later points already built are copied; the other slots stay null. The first block keeps its
// size, so slot numbers mean the same in both objects. The acquire loads let another thread go on
// building points in other meanwhile.
TGroupPoints::TGroupPoints(const TGroupPoints& other) {
  if (other.FFirstCount > 0) {
    FFirst = std::make_unique<TIOZarizeni[]>(other.FFirstCount);
    for (std::size_t n = 0; n < other.FFirstCount; ++n) FFirst[n] = TIOZarizeni(other.FFirst[n]);
    FFirstCount = other.FFirstCount;
  }
  if (const TLater* from = other.FLater.load(std::memory_order_acquire)) {
    auto later = std::make_unique<TLater[]>(kGroupPoints - FFirstCount);
    for (std::size_t n = FFirstCount; n < kGroupPoints; ++n)
      if (const TIOZarizeni* p = from[n - FFirstCount].load(std::memory_order_acquire))
        later[n - FFirstCount].store(new TIOZarizeni(*p), std::memory_order_relaxed);
    FLater.store(later.release(), std::memory_order_release);
  }
}

// Only while no other thread can reach the group: at its end, or when it is moved over.
void TGroupPoints::Free() {
  if (TLater* later = FLater.exchange(nullptr, std::memory_order_relaxed)) {
    for (std::size_t n = FFirstCount; n < kGroupPoints; ++n)
      delete later[n - FFirstCount].load(std::memory_order_relaxed);
    delete[] later;
  }
  FFirst.reset();
  // Reset last, because the loop above needs the old count to know how many later slots there are.
  FFirstCount = 0;
}

// The block's size also fixes where the later points begin: point n sits in slot n - FFirstCount.
// Changing the count once a later point exists would shift them all, so such a call does nothing.
void TGroupPoints::BuildFirst(std::size_t count) {
  count = std::min<std::size_t>(count, kGroupPoints);
  // Only into a group none of whose points is built yet.
  if (FFirst || count == 0 || FLater.load(std::memory_order_relaxed)) return;
  FFirst = std::make_unique<TIOZarizeni[]>(count);
  FFirstCount = static_cast<uint8_t>(count);
}

// Requires n from FFirstCount up to kGroupPoints - 1, which is not checked here. With a first
// block of 8, point 10 goes to slot 2. It is const because a point may be built while a group is
// only being read, hence the atomics.
TIOZarizeni& TGroupPoints::Build(std::size_t n) const {
  TLater* later = FLater.load(std::memory_order_acquire);
  if (!later) {
    auto made = std::make_unique<TLater[]>(kGroupPoints - FFirstCount);
    // Of several threads one installs its list. For the others the failed exchange loads the
    // winner's list into later, and their own is freed with made.
    if (FLater.compare_exchange_strong(later, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
      later = made.release();  // else later is the list another thread made first
  }
  auto made = std::make_unique<TIOZarizeni>();
  TIOZarizeni* expected = nullptr;
  // The same contest for the single point: the winner's point passes to the slot, to be deleted by
  // Free, and a loser drops its own and returns the winner's.
  if (later[n - FFirstCount].compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel,
                                                     std::memory_order_acquire))
    return *made.release();
  return *expected;  // another thread built it first
}

TZarizeni::TZarizeni(int32_t kind, int32_t count) : Kind(kind), Count(static_cast<uint8_t>(count)) {
  // The table's flags are applied per existing point and its ikSTAT row leaves AlwaysUsed off, so
  // both are set here, even for a group with no points.
  if (kind == ikSTAT) {
    Used = true;
    AlwaysUsed = true;
  }
  const int n = std::max(count, 0);
  int existing = std::min(n, kGroupPoints);
  const TKindSettings* ks = FindKind(kind);
  // These kinds have at most one point whatever the count, but the sizes below still use n: ikKEY
  // with count 4 has one point and 4 input bytes.
  if (ks && (kind == ikKEY || kind == ikCARD)) existing = std::min(existing, 1);
  // The block must cover the preset points as well as the existing ones. ikIRIN with count 2 asks
  // for 9 points: all 9 are shown, but only the first 2 stop being absent and get a record. Its
  // input size is 3 * 2 = 6 bytes.
  Points.BuildFirst(static_cast<std::size_t>(std::max(existing, ks ? ks->ShownPresets : 0)));
  if (ks) {
    NamePrefix = ks->NamePrefix;
    InputSize = SizeOf(ks->InputRule, n);
    OutputSize = SizeOf(ks->OutputRule, n);
    for (int i = 0; i < ks->ShownPresets; ++i) Points[i].Shown = true;
    if (ks->NotDescribed) Described = false;
  }
  // The group's own settings are also made in this loop, so a group without existing points keeps
  // its defaults for Area, Used and the flags below.
  for (int i = 0; i < existing; ++i) {
    TIOZarizeni& p = Points[i];
    p.Absent = false;
    p.Shown = true;
    if (!ks) continue;
    if (ks->Record) ks->Record(p.Data);
    // Numbers start at 1: point 0 of an ikDI group gets the caption "IN 1" and the image name
    // "IN1".
    p.Caption = PointText(ks->PointCaption, i + 1);
    p.ImageName = PointText(ks->PointImageName, i + 1);
    if (ks->Area != kKeep) Area = ks->Area;
    if (ks->Used != kKeep) Used = ks->Used != 0;
    if (ks->AlwaysUsed) AlwaysUsed = true;
    if (ks->UsedLocked) UsedLocked = true;
    if (ks->GroupImageName) ImageName = ks->GroupImageName;
    if (ks->SensorSetup) SensorSetup = true;
  }
}

// The type code is cut to its low 16 bits, and the name lookup and the catalogue both work with
// the cut value.
THardware_Module::THardware_Module(int32_t typeCode, int32_t busAddress, uint16_t moduleID,
                                   TGlobalTextProvider* texts)
    : TypeCode(typeCode & 0xFFFF), BusAddress(busAddress), ModuleID(moduleID) {
  Caption = HW_GetTypeName(TypeCode, false);
  TKeyTextProvider keyTexts;
  HW_ApplyCatalogue(*this, texts ? *texts : keyTexts);
}

// The fields are copied by name and the groups one by one, because a group is held by a
// unique_ptr. A field added to the class must be added here too, or copies silently lose it.
THardware_Module::THardware_Module(const THardware_Module& other)
    : Caption(other.Caption),
      TypeCode(other.TypeCode),
      BusAddress(other.BusAddress),
      Line(other.Line),
      MasterIndex(other.MasterIndex),
      Changed(other.Changed),
      HWData(other.HWData),
      ModuleID(other.ModuleID),
      IniSection(other.IniSection),
      IniKey(other.IniKey),
      ScadaInputs(other.ScadaInputs),
      ScadaOutputs(other.ScadaOutputs),
      ScadaInputsAlias(other.ScadaInputsAlias),
      ScadaOutputsAlias(other.ScadaOutputsAlias),
      DeclareByGroupType(other.DeclareByGroupType),
      BusCost(other.BusCost) {
  // A group keeps its slot, null slots included; RebaseUnitRows finds groups in a copied list by
  // that slot.
  for (std::size_t i = 0; i < Groups.size(); ++i)
    if (other.Groups[i]) Groups[i] = std::make_unique<TZarizeni>(*other.Groups[i]);
}

// A ScadaName takes precedence over the caption; an index outside the group gives an empty name.
std::string HW_GetIOName(const TZarizeni& group, int n) {
  if (n < 0 || n >= kGroupPoints) return {};
  const TIOZarizeni& p = group.Points[n];
  return p.ScadaName.empty() ? p.Caption : p.ScadaName.str();
}

// Bits count from the lowest of each byte, so n = 10 is bit 2 of byte 1. There is no upper check:
// the caller must make sure that the buffer reaches byte n / 8.
int HW_GetBit(const uint8_t* bytes, int n) {
  if (!bytes || n < 0) return 0;
  return (bytes[n / 8] >> (n % 8)) & 1;
}

void HW_SetBit(uint8_t* bytes, int n, int value) {
  if (!bytes || n < 0) return;
  const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
  if (value)
    bytes[n / 8] |= mask;
  else
    bytes[n / 8] &= static_cast<uint8_t>(~mask);
}

int HW_GetBit(const TGroupMap& map, int n) {
  if (n < 0 || n >= static_cast<int>(map.size() * 8)) return 0;
  return HW_GetBit(map.data(), n);
}

// Clearing a bit in a map for which Held is false returns before data() is asked for.
void HW_SetBit(TGroupMap& map, int n, int value) {
  if (n < 0 || n >= static_cast<int>(map.size() * 8) || (!value && !map.Held())) return;
  HW_SetBit(map.data(), n, value);
}

// The first set bit at or after n, or -1. To visit all set bits, start at 0 and continue with the
// result plus 1.
int HW_NextBit(const TGroupMap& map, int n) {
  if (n < 0) n = 0;
  std::size_t i = static_cast<std::size_t>(n) / 8;
  if (i >= map.size()) return -1;
  // The shift drops the bits below n. With byte 1 = 0x14 (bits 10 and 12) and n = 11, 0x14 >> 3 is
  // 2, which has one trailing zero, so the result is 12.
  if (const unsigned rest = static_cast<unsigned>(map[i]) >> (n % 8)) return n + std::countr_zero(rest);
  // Most maps are empty or nearly so: skip eight zero bytes at a time once aligned.
  constexpr std::size_t kWord = sizeof(uint64_t);
  for (++i; i < map.size(); ++i) {
    if (i % kWord == 0 && i + kWord <= map.size()) {
      // The word is only compared with zero, so byte order does not matter; a word that is not
      // zero is searched byte by byte below.
      uint64_t word = 0;
      std::memcpy(&word, map.data() + i, kWord);
      if (word == 0) {
        // Together with the loop's own increment this moves on by eight bytes.
        i += kWord - 1;
        continue;
      }
    }
    if (map[i]) return static_cast<int>(i * 8) + std::countr_zero(static_cast<unsigned>(map[i]));
  }
  return -1;
}
