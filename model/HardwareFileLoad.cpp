#include "model/HardwareFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_set>

#include "common/Functions.h"
#include "model/HardwareFileFormat.h"
#include "model/HardwareSectionValues.h"
#include "model/PointRecordFields.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/ParallelFor.h"
#include "platform/TextUtils.h"

uint16_t HighestModuleID = 0;

using hwfile::ApplyLinkedGroups;
using hwfile::kIndexSection;
using hwfile::TGroupKey;
using hwfile::TModuleKey;
using hwfile::TModuleSectionValues;
using hwfile::TPointKey;
using hwfile::TPointList;

namespace {

constexpr int32_t kFirstKeptIDType = 3999;  // type codes from here on keep their stored module ID
constexpr size_t kMaxVoiceEntries = 64;
constexpr int kIRinKeys = 32;
constexpr int kAITests = 8;

using TSectionView = TMemIniFile::TSectionView;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The stored value, empty when it is missing; valid while the INI object is unchanged.
std::string_view Stored(const std::string_view* value) { return value ? *value : std::string_view(); }

// Lists of field views kept for the next value that holds a quote or more fields than a value
// split in place has room for.
class TFieldLists {
 public:
  std::vector<std::string_view> Take() {
    if (FFree.empty()) return {};
    std::vector<std::string_view> v = std::move(FFree.back());
    FFree.pop_back();
    return v;
  }
  void Give(std::vector<std::string_view>&& v) { FFree.push_back(std::move(v)); }

 private:
  std::vector<std::vector<std::string_view>> FFree;
};

// Plain decimal digits after an optional minus, nearly every stored number: read here rather than
// by a call per field; anything else is left to ParseInt, which reads these the same.
[[gnu::always_inline]] inline std::optional<long long> FieldInt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.size() <= 18) {
    const bool minus = s[0] == '-';
    std::size_t d = minus ? 1 : 0;
    long long v = 0;
    for (; d < s.size() && static_cast<unsigned>(s[d] - '0') < 10u; ++d) v = v * 10 + (s[d] - '0');
    if (d == s.size() && d > (minus ? 1u : 0u)) return minus ? -v : v;
  }
  return ParseInt(s);
}

// Fields of a stored value, split as the platform's value splitter splits them, as views into the
// value, which must outlive them; a field that is missing or not a number leaves the target as it
// is. A value without quotes, nearly every one, is split in place into a few fields held inline.
class TFields {
 public:
  TFields(TFieldLists& lists, std::string_view value) : FLists(lists) {
    if (!SplitInPlace(value)) {
      FList = lists.Take();
      ParseParameterViews(value, ";", FList);
      FHeap = true;
      FSize = FList.size();
    }
  }
  ~TFields() {
    if (FHeap) FLists.Give(std::move(FList));
  }
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  bool Has(size_t i) const { return i < FSize; }
  bool IsInt(size_t i) const { return Has(i) && FieldInt(View(i)).has_value(); }
  std::string_view At(size_t i) const { return Has(i) ? View(i) : std::string_view(); }
  template <typename T>
  void Int(size_t i, T& target) const {
    if (!Has(i)) return;
    if (auto v = FieldInt(View(i))) target = static_cast<T>(*v);
  }
  void Flag(size_t i, bool& target) const {
    if (!Has(i)) return;
    if (auto v = FieldInt(View(i))) target = *v != 0;
  }
  // "nan" and "inf" are no setting a module can hold: the target keeps its default, counted.
  void Float(size_t i, float& target) const {
    if (!Has(i)) return;
    const float v = TextToFloatDef(View(i), target);
    if (std::isfinite(v))
      target = v;
    else
      ++FRefused;
  }
  int Refused() const { return FRefused; }
  void Text(size_t i, std::string& target) const {
    if (Has(i)) target = View(i);
  }
  void Text(size_t i, TLeanText& target) const {
    if (Has(i)) target = View(i);
  }
  void Address(size_t i, TIOAddress& target) const {
    int32_t v = target.FileValue();
    Int(i, v);
    target = TIOAddress::FromFileValue(v);
  }

 private:
  static constexpr size_t kInline = 24;
  // Left unset until filled: a value is split several times a point, most of them into a few
  // fields or none.
  struct TSpan {
    const char* P;
    size_t N;
  };

  static TSpan Trim(const char* b, const char* e) {
    const std::string_view t = Trimmed(std::string_view(b, static_cast<size_t>(e - b)));
    return {t.data(), t.size()};
  }
  std::string_view View(size_t i) const { return FHeap ? FList[i] : std::string_view(FInline[i].P, FInline[i].N); }

  // False for a value with a quote in it, or with more fields than the inline room.
  bool SplitInPlace(std::string_view value) {
    const char* b = value.data();
    const char* const end = b + value.size();
    size_t n = 0;
    for (const char* p = b; p < end; ++p) {
      if (*p == '"') return false;
      if (*p == ';') {
        if (n == kInline) return false;
        FInline[n++] = Trim(b, p);
        b = p + 1;
      }
    }
    const TSpan rest = Trim(b, end);
    if (rest.N != 0) {
      if (n == kInline) return false;
      FInline[n++] = rest;
    }
    FSize = n;
    return true;
  }

  TFieldLists& FLists;
  TSpan FInline[kInline];
  std::vector<std::string_view> FList;
  size_t FSize = 0;
  bool FHeap = false;
  mutable int FRefused = 0;
};

// ---- hardware data

void ReadHWData(TFieldLists& lists, THWData& data, std::string_view value) {
  TFields f(lists, value);
  if (auto* z = data.As<THWData_ZUM2>()) {
    f.Flag(0, z->UseAlarm);
    f.Flag(1, z->UseHeat);
    f.Flag(2, z->BeepOnKeyPress);
    f.Flag(3, z->AutoLogOut);
    f.Flag(4, z->BeepOnLocking);
    f.Flag(5, z->BeepOnArrivalDelay);
  } else if (auto* p = data.As<THWDataPTV>()) {
    f.Address(0, p->InternalThermo);
    f.Address(1, p->ExternalThermo);
  }
}

// ---- output groups

void ReadGroupMap(TGroupMap& map, std::string_view hex) {
  static const auto kDigit = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) t['A' + c] = t['a' + c] = static_cast<int8_t>(10 + c);
    return t;
  }();
  // Most maps are nearly empty: eight "00" pairs at once clear eight bytes.
  constexpr std::string_view kZeroRun = "0000000000000000";
  constexpr size_t kRunBytes = kZeroRun.size() / 2;
  for (size_t i = 0; i < map.size() && 2 * i + 1 < hex.size(); ++i) {
    if (i + kRunBytes <= map.size() && hex.substr(2 * i, kZeroRun.size()) == kZeroRun) {
      if (map.Held()) std::fill_n(map.begin() + i, kRunBytes, 0);
      i += kRunBytes - 1;
      continue;
    }
    const int hi = kDigit[static_cast<uint8_t>(hex[2 * i])], lo = kDigit[static_cast<uint8_t>(hex[2 * i + 1])];
    if (hi < 0 || lo < 0) break;
    // A map of zeros read stays without bytes of its own.
    if (hi != 0 || lo != 0 || map.Held()) map[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
}

// ---- points: loading

// Reads the fields of a value one after the other, as the record's field table lists them.
class TFieldReader {
 public:
  explicit TFieldReader(const TFields& fields) : F(fields) {}
  template <typename T>
  void Int(T& target) {
    F.Int(I++, target);
  }
  void Int32(uint32_t& target) { F.Int(I++, target); }
  void Flag(bool& target) { F.Flag(I++, target); }
  void Fixed6(float& target) { F.Float(I++, target); }
  void Fixed1(float& target) { F.Float(I++, target); }
  void Address(TIOAddress& target) { F.Address(I++, target); }
  void Text(std::string& target) { F.Text(I++, target); }
  void Text(TLeanText& target) { F.Text(I++, target); }

 private:
  const TFields& F;
  size_t I = 0;
};

template <class R>
void ReadRecord(const TFields& par1, const TFields& ev, R& record) {
  TFieldReader p(par1), e(ev);
  hwfile::TRecordFields<R>::Visit(p, e, record);
}

template <class R>
void ReadStoredRecord(TPointData& d, const TFields& par1, const TFields& ev) {
  if (auto* r = d.As<R>()) ReadRecord(par1, ev, *r);
}

// The point's lists, which the file holds before its "_PAR1": the analog tests, the infrared
// codes, the voice commands and messages.
void ReadPointLists(TFieldLists& lists, const TModuleSectionValues& values, int slot, int n, int kind,
                    TPointData& d) {
  const auto stored = [&](TPointList list, int i) { return Stored(values.List(slot, n, list, i)); };
  switch (kind) {
    case ikAI:
    case ikAI2:
      if (auto* r = d.As<TDataAI>()) {
        for (int i = 0; i < kAITests; ++i) {
          TFields t(lists, stored(TPointList::Tests, i));
          TFieldReader v(t);
          hwfile::TAITestFields::Visit(v, r->Tests[i]);
        }
      }
      return;
    case ikIRIN:
      if (auto* r = d.As<TDataIRin>()) {
        for (int c = 0; c < kIRinKeys; ++c) {
          TFields f(lists, stored(TPointList::EventPairs, c));
          TFieldReader v(f);
          hwfile::TIRinPairFields::Visit(v, r->Slots[2 * c], r->Slots[2 * c + 1]);
        }
      }
      return;
    case ikVOICEIN:
      if (auto* r = d.As<TDataVOICE>()) {
        for (int m = 0; m < static_cast<int>(kMaxVoiceEntries); ++m) {
          std::string_view v = Trimmed(stored(TPointList::Voice, m));
          if (v.empty()) continue;
          TFields f(lists, v);
          TFieldReader fields(f);
          auto cmd = std::make_unique<TVoiceCommand>();
          hwfile::TVoiceCommandFields::Visit(fields, *cmd);
          r->Commands.push_back(std::move(cmd));
        }
        for (int m = 0; m < static_cast<int>(kMaxVoiceEntries); ++m) {
          std::string_view v = Trimmed(stored(TPointList::VoiceCmd, m));
          if (v.empty()) continue;
          TFields f(lists, v);
          TFieldReader fields(f);
          TVoiceMessage msg;
          hwfile::TVoiceMessageFields::Visit(fields, msg);
          r->Messages.push_back(std::move(msg));
        }
      }
      return;
    default:
      return;
  }
}

// The record's own fields; par2 is the output group map.
void ReadPointRecord(int kind, TPointData& d, const TFields& par1, const TFields& ev, std::string_view par2) {
  switch (kind) {
    case ikCNTR:
    case ikTIM:
      ReadRecord(par1, ev, d.Emplace<TDataCNTR_TIM>());
      return;
    case ikSYS:
      return ReadStoredRecord<TDataSYS>(d, par1, ev);
    case ikAG:
      return ReadStoredRecord<TDATA_AG>(d, par1, ev);
    case ikDI:
    case ikSTAT:
      return ReadStoredRecord<TDataDI>(d, par1, ev);
    case ikAI:
    case ikAI2:
      return ReadStoredRecord<TDataAI>(d, par1, ev);
    case ikTHERM:
      return ReadStoredRecord<TDataTeplomer>(d, par1, ev);
    case ikCARD:
      return ReadStoredRecord<TDataCARD>(d, par1, ev);
    case ikLIN:
      return ReadStoredRecord<TDataLight>(d, par1, ev);
    case ikVOICEIN:
      return ReadStoredRecord<TDataVOICE>(d, par1, ev);
    case ikDO:
      if (auto* r = d.As<TDataDO>()) {
        ReadRecord(par1, ev, *r);
        ReadGroupMap(r->Groups, Trimmed(par2));
      }
      return;
    case ikAO:
      if (auto* r = d.As<TDataAO>()) {
        ReadRecord(par1, ev, *r);
        ReadGroupMap(r->Groups, Trimmed(par2));
      }
      return;
    default:
      return;
  }
}

void LoadPoint(TFieldLists& lists, const TModuleSectionValues& values, int slot, const std::string& g, int n, int kind,
               bool systemModule, TIOZarizeni& point, std::vector<std::string>& notes) {
  const auto stored = [&](TPointKey k) { return Stored(values.Point(slot, n, k)); };
  const std::string_view* caption = values.Point(slot, n, TPointKey::Caption);
  if (caption && !caption->empty()) point.Caption = *caption;
  TFields scada(lists, stored(TPointKey::Scada));
  scada.Flag(0, point.Scada);
  scada.Text(1, point.ScadaName);
  if (point.Absent) return;
  if (!point.Data.HasData() && !(systemModule && caption)) return;
  ReadPointLists(lists, values, slot, n, kind, point.Data);
  TFields par1(lists, stored(TPointKey::Par1));
  TFields ev(lists, stored(TPointKey::Events));
  const bool groupMap = kind == ikDO || kind == ikAO;
  const std::string_view par2 = groupMap ? stored(TPointKey::Par2) : std::string_view();
  TFields par3(lists, stored(TPointKey::Par3));
  par3.Int(0, point.FBType);
  par3.Int(1, point.FBAddress);
  ReadPointRecord(kind, point.Data, par1, ev, par2);
  if (par1.Refused() > 0) {
    const std::string key = g + "_IO" + IntToStr(n);
    const std::string text = "point " + key + ": " + IntToStr(par1.Refused()) + " value(s) of " + key +
                             "_PAR1 not a finite number; the default kept";
    notes.push_back(text);
  }
}

struct THeader {
  int32_t TypeCode = 0;
  int32_t BusAddress = -1;
  long long StoredID = 0xFFFF, Master = 0, Line = 0;
  bool IDReadable = false;
  std::string IDText;
  bool DescribesModule() const { return TypeCode != 0 && Master >= 0 && Master <= 2 && Line >= 0 && Line <= 2; }
};

THeader ReadHeader(TFieldLists& lists, std::string_view value) {
  TFields header(lists, value);
  THeader h;
  header.Int(0, h.TypeCode);
  header.Int(1, h.StoredID);
  header.Int(2, h.BusAddress);
  header.Int(3, h.Master);
  header.Int(4, h.Line);
  h.TypeCode &= 0xFFFF;  // the module keeps 16 bits of it; decide on those
  h.IDReadable = header.IsInt(1);
  h.IDText = std::string(header.At(1));
  return h;
}

void Note(THardwareLoadNotes* notes, const std::string& text) {
  LogMessage("HW_LoadFromFile", text);
  if (notes) notes->push_back(text);
}

// What the load of one module after another reuses.
struct TModuleReader {
  TFieldLists Lists;
  TModuleSectionValues Values;
};

// A module as its section describes it, before it is given its ID: the ID depends on the modules
// loaded before it, the rest does not, so modules can be read side by side.
struct TReadModule {
  std::unique_ptr<THardware_Module> Module;  // null: left out
  THeader Header;
  // What the read noted, to be logged and handed over in the list's order: why the module was
  // left out, or what its points could not take.
  std::vector<std::string> Notes;
};

// key: trimmed, not empty. Reads only the INI object.
TReadModule ReadModule(const TMemIniFile& ini, const std::string& key, TGlobalTextProvider* texts,
                       TModuleReader& reader) {
  TReadModule read;
  const std::string sectionName = kIndexSection + key;
  if (!ini.SectionExists(sectionName)) {
    read.Notes.push_back("module " + key + ": the index names the section [" + sectionName + "], which the file lacks");
    return read;
  }
  TModuleSectionValues& values = reader.Values;
  values.Read(ini.Section(sectionName), key);
  TFieldLists& lists = reader.Lists;
  const std::string_view* headerValue = values.Module(TModuleKey::Header);
  read.Header = ReadHeader(lists, headerValue ? std::string_view(*headerValue) : std::string_view());
  const THeader& header = read.Header;
  if (!header.DescribesModule()) {
    read.Notes.push_back("module " + key + ": the header in [" + sectionName +
                         "] cannot be read; the module is left out and its section kept as it is");
    return read;
  }
  const int32_t typeCode = header.TypeCode;
  const uint16_t fileID = static_cast<uint16_t>(header.StoredID);
  read.Module = std::make_unique<THardware_Module>(typeCode, header.BusAddress,
                                                   typeCode == mtSystemModule ? kSystemModuleID : fileID, texts);
  THardware_Module* module = read.Module.get();
  module->Line = static_cast<uint8_t>(header.Line);
  module->MasterIndex = static_cast<uint8_t>(header.Master);
  const std::string_view* caption = values.Module(TModuleKey::Caption);
  if (module->HWData.HasData()) ReadHWData(lists, module->HWData, Stored(values.Module(TModuleKey::HWData)));
  module->Caption = caption ? *caption : key;
  module->IniKey = key;
  module->IniSection = sectionName;

  TFields scadaIn(lists, Stored(values.Module(TModuleKey::ScadaIn)));
  scadaIn.Flag(0, module->ScadaInputs);
  scadaIn.Text(1, module->ScadaInputsAlias);
  TFields scadaOut(lists, Stored(values.Module(TModuleKey::ScadaOut)));
  scadaOut.Flag(0, module->ScadaOutputs);
  scadaOut.Text(1, module->ScadaOutputsAlias);

  const bool systemModule = module->TypeCode == mtSystemModule;
  for (int slot = 0; slot < kModuleGroupSlots; ++slot) {
    TZarizeni* g = module->Groups[slot].get();
    if (!g) break;
    const std::string gk = key + "_ZA" + IntToStr(slot);
    TFields gf(lists, Stored(values.Group(slot, TGroupKey::Header)));
    if (const std::string_view* c = values.Group(slot, TGroupKey::Caption)) g->Caption = *c;
    gf.Int(2, g->Area);
    gf.Int(3, g->Address);
    gf.Flag(4, g->Used);
    gf.Int(5, g->OptionBits);
    gf.Int(6, g->ManualBits);
    TFields gs(lists, Stored(values.Group(slot, TGroupKey::Scada)));
    gs.Flag(0, g->Scada);
    gs.Text(1, g->ScadaAlias);
    if (g->AlwaysUsed) g->Used = true;
    for (int n = 0; n < kGroupPoints; ++n) {
      // A point not built is absent and not shown: nothing of it is stored.
      const TIOZarizeni* built = g->Points.Built(n);
      if (!built || (built->Absent && !built->Shown)) continue;
      LoadPoint(lists, values, slot, gk, n, g->Kind, systemModule, g->Points[n], read.Notes);
    }
  }
  ApplyLinkedGroups(*module);
  return read;
}

// Gives the read module its ID, in the list's order, and hands over what its read noted.
std::unique_ptr<THardware_Module> FinishModule(TReadModule& read, TModuleIDBitmap* idBitmap,
                                               THardwareLoadNotes* notes) {
  THardware_Module* module = read.Module.get();
  if (module) {
    const THeader& header = read.Header;
    const int32_t typeCode = header.TypeCode;
    uint16_t id = static_cast<uint16_t>(header.StoredID);
    const uint16_t fileID = id;
    // A unit never keeps the system module's ID, whatever its type: a reference by ID would find it
    // in place of the system module.
    const bool keepsID = typeCode >= kFirstKeptIDType && header.IDReadable && fileID != kSystemModuleID;
    if (typeCode == mtSystemModule) {
      id = kSystemModuleID;
    } else if (!keepsID && idBitmap) {
      bool found = false;
      id = HW_FindFreeModuleID(idBitmap, header.IDReadable ? fileID : 0, &found);
      // Nothing free above it: a lower free ID still beats sharing one with another module.
      if (!found) id = HW_FindFreeModuleID(idBitmap, 0, &found);
      if (!found) id = fileID;
    }
    if (idBitmap) SetBitInBytes(std::span<uint8_t>(*idBitmap), id, true);
    module->ModuleID = id;
    if (typeCode != mtSystemModule && (!header.IDReadable || id != fileID)) {
      const std::string head = "module " + module->IniKey + " \"" + module->Caption + "\": ";
      if (!header.IDReadable)
        Note(notes, head + "the module ID \"" + header.IDText + "\" cannot be read, numbered " + IntToStr(id));
      else if (id != fileID && fileID == kSystemModuleID)
        Note(notes, head + "module ID " + IntToStr(fileID) + " is the system module's, renumbered to " + IntToStr(id));
      else if (id != fileID)
        Note(notes, head + "module ID " + IntToStr(fileID) + " is already in use, renumbered to " + IntToStr(id));
    }
  }
  for (const std::string& text : read.Notes) Note(notes, text);
  return std::move(read.Module);
}

// Hands the catalogue's text requests of modules read side by side to the program's one provider
// one at a time.
class TSharedTexts : public TGlobalTextProvider {
 public:
  explicit TSharedTexts(TGlobalTextProvider& texts) : FTexts(texts) {}
  std::string GetGlobalText(std::string_view key, std::string_view defaultText) override {
    std::lock_guard<std::mutex> g(FLock);
    return FTexts.GetGlobalText(key, defaultText);
  }

 private:
  TGlobalTextProvider& FTexts;
  std::mutex FLock;
};

}  // namespace

bool hwfile::HeaderDescribesModule(const TMemIniFile& ini, const std::string& key) {
  const TSectionView section = ini.Section(kIndexSection + key);
  const std::string_view* value = section.Value(key);
  TFieldLists lists;
  return value && ReadHeader(lists, *value).DescribesModule();
}

std::unique_ptr<THardware_Module> HW_LoadFromFile(const TMemIniFile* ini, std::string_view keyText,
                                                  TModuleIDBitmap* idBitmap, THardwareLoadNotes* notes,
                                                  TGlobalTextProvider* texts) {
  const std::string key = Trim(keyText);
  if (!ini || key.empty()) return nullptr;
  TModuleReader reader;
  TReadModule read = ReadModule(*ini, key, texts, reader);
  return FinishModule(read, idBitmap, notes);
}

std::unique_ptr<THardwareList> HW_LoadAll(const TMemIniFile* ini, TModuleIDBitmap* idBitmap, bool sorted,
                                          THardwareLoadNotes* notes, TGlobalTextProvider* texts) {
  TProfiler profiler("HW_LoadAll");
  if (!ini || !idBitmap) return nullptr;
  idBitmap->fill(0);
  auto list = std::make_unique<THardwareList>();
  std::vector<std::string> keys = ini->ReadSection(kIndexSection);
  if (sorted) {
    // Each key lowered once, not at every comparison.
    std::vector<std::pair<std::string, std::string>> lowered;
    lowered.reserve(keys.size());
    for (std::string& key : keys) lowered.emplace_back(LowerAscii(key), std::move(key));
    std::stable_sort(lowered.begin(), lowered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = std::move(lowered[i].second);
  }
  // In the index's order: a key to load, or the note that skips it.
  struct TJob {
    std::string Key;
    std::string Skipped;
    TReadModule Read;
  };
  std::vector<TJob> jobs;
  jobs.reserve(keys.size());
  std::unordered_set<std::string> seen;
  for (const std::string& key : keys) {
    if (key.find('_') != std::string::npos) continue;
    // Keys differing only in case name one section; a second load of it would make a second module.
    if (!seen.insert(LowerAscii(Trim(key))).second) {
      jobs.push_back({{}, "module " + key + ": the index names its section a second time (keys differ only in case); skipped", {}});
      continue;
    }
    std::string trimmed = Trim(key);
    if (!trimmed.empty()) jobs.push_back({std::move(trimmed), {}, {}});
  }
  // A module reads in tens of microseconds: threads pay for themselves from a few dozen on.
  const std::size_t threads = ParallelThreads(jobs.size(), 24);
  std::optional<TSharedTexts> shared;
  if (texts && threads > 1) texts = &shared.emplace(*texts);
  std::vector<TModuleReader> readers(threads);
  ParallelFor(jobs.size(), threads, [&](std::size_t i, std::size_t worker) {
    if (!jobs[i].Key.empty()) jobs[i].Read = ReadModule(*ini, jobs[i].Key, texts, readers[worker]);
  });
  bool haveSystem = false;
  for (TJob& job : jobs) {
    if (job.Key.empty()) {
      Note(notes, job.Skipped);
      continue;
    }
    auto module = FinishModule(job.Read, idBitmap, notes);
    if (!module) continue;
    if (module->TypeCode == mtSystemModule)
      haveSystem = true;
    else if (module->ModuleID > HighestModuleID)
      HighestModuleID = module->ModuleID;
    list->push_back(std::move(module));
  }
  if (!haveSystem) list->push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID, texts));
  return list;
}
