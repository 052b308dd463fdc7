#include "model/HardwareFile.h"

#include <charconv>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "common/Functions.h"
#include "model/HardwareFileFormat.h"
#include "model/PointRecordFields.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

using hwfile::ApplyLinkedGroups;
using hwfile::kIndexSection;

namespace {

constexpr size_t kMaxVoiceEntries = 64;
constexpr int kIRinKeys = 32;
constexpr int kAITests = 8;

// Builds a value field by field, each followed by ";"; Open() drops the last ";" for the formats
// that end without one. Numbers are formatted in place, to the same texts as IntToStr and
// FormatFixed.
class TValue {
 public:
  TValue& I(long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return Add(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  }
  TValue& B(bool v) { return Add(v ? "1" : "0"); }
  TValue& F6(double v) { return Fixed(v, 6); }
  TValue& F1(double v) { return Fixed(v, 1); }
  TValue& A(TIOAddress a) { return I(a.FileValue()); }
  TValue& S(std::string_view v) { return Add(v); }
  std::string Done() { return std::move(FText); }
  std::string Open() {
    if (!FText.empty()) FText.pop_back();
    return std::move(FText);
  }

 private:
  TValue& Fixed(double v, int decimals) {
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return Add("0");
    return Add(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  }
  TValue& Add(std::string_view v) {
    FText += v;
    FText += ';';
    return *this;
  }
  std::string FText;
};

// The keys and values of one section, kept in one buffer: rewriting an unchanged section then
// costs no allocation per key.
class TEntries {
 public:
  void Clear() {
    FBuf.clear();
    FRefs.clear();
  }
  void Put(std::string_view keyHead, std::string_view keyTail, std::string_view value) {
    TRef r{FBuf.size(), keyHead.size() + keyTail.size(), 0, value.size()};
    FBuf += keyHead;
    FBuf += keyTail;
    r.Value = FBuf.size();
    FBuf += value;
    FRefs.push_back(r);
  }
  // The 256 bytes as 512 upper-case hexadecimal digits.
  void PutGroupMap(std::string_view keyHead, std::string_view keyTail, const TGroupMap& map) {
    static const char kHex[] = "0123456789ABCDEF";
    Put(keyHead, keyTail, "");
    const size_t at = FBuf.size();
    FBuf.append(map.size() * 2, '0');
    // Most maps are nearly empty: eight zero bytes are skipped at once.
    constexpr size_t kWord = sizeof(uint64_t);
    static_assert(std::tuple_size_v<TGroupMap> % kWord == 0);
    for (size_t w = 0; w < map.size(); w += kWord) {
      uint64_t word;
      std::memcpy(&word, map.data() + w, kWord);
      if (word == 0) continue;
      for (size_t i = w; i < w + kWord; ++i)
        if (const uint8_t b = map[i]) {
          FBuf[at + 2 * i] = kHex[b >> 4];
          FBuf[at + 2 * i + 1] = kHex[b & 15];
        }
    }
    FRefs.back().ValueSize = map.size() * 2;
  }
  std::vector<std::pair<std::string_view, std::string_view>> Views() const {
    std::vector<std::pair<std::string_view, std::string_view>> v;
    v.reserve(FRefs.size());
    const std::string_view all(FBuf);
    for (const TRef& r : FRefs) v.emplace_back(all.substr(r.Key, r.KeySize), all.substr(r.Value, r.ValueSize));
    return v;
  }

 private:
  struct TRef {
    size_t Key, KeySize, Value, ValueSize;
  };
  std::string FBuf;
  std::vector<TRef> FRefs;
};

std::string ModuleKey(int index) {
  std::string n = IntToStr(index < 0 ? 0 : index);
  while (n.size() < 3) n.insert(n.begin(), '0');
  return "HW" + n;
}

// SCADA names as identifiers; most already are one.
std::string ScadaIdentifier(const std::string& name) {
  bool plain = name.size() <= 64 && !(name.size() && name[0] >= '0' && name[0] <= '9');
  for (size_t i = 0; plain && i < name.size(); ++i) {
    const char c = name[i];
    plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c == '_' && (i == 0 || name[i - 1] != '_'));
  }
  return plain ? name : MakeIdentifier(name);
}

// ---- hardware data

std::string HWDataValue(const THWData& data) {
  if (const auto* z = data.As<THWData_ZUM2>())
    return TValue()
        .B(z->UseAlarm)
        .B(z->UseHeat)
        .B(z->BeepOnKeyPress)
        .B(z->AutoLogOut)
        .B(z->BeepOnLocking)
        .B(z->BeepOnArrivalDelay)
        .Done();
  if (const auto* p = data.As<THWDataPTV>()) return TValue().A(p->InternalThermo).A(p->ExternalThermo).Done();
  return {};
}

// ---- points: saving

// Writes the fields of a value one after the other, as the record's field table lists them.
class TFieldWriter {
 public:
  template <typename T>
  void Int(const T& v) {
    FValue.I(static_cast<long long>(v));
  }
  void Int32(const uint32_t& v) { FValue.I(static_cast<int32_t>(v)); }
  void Flag(const bool& v) { FValue.B(v); }
  void Fixed6(const float& v) { FValue.F6(v); }
  void Fixed1(const float& v) { FValue.F1(v); }
  void Address(const TIOAddress& v) { FValue.A(v); }
  void Text(const std::string& v) { FValue.S(v); }
  std::string Value(bool open) { return open ? FValue.Open() : FValue.Done(); }

 private:
  TValue FValue;
};

template <class R>
void WriteRecord(const R& record, std::string& par1, std::string& events) {
  using TTable = hwfile::TRecordFields<R>;
  TFieldWriter p, e;
  TTable::Visit(p, e, record);
  par1 = p.Value(TTable::Par1Open);
  events = e.Value(TTable::EventsOpen);
}

template <class R>
void WriteStoredRecord(const TPointData& d, std::string& par1, std::string& events) {
  if (const auto* r = d.As<R>()) WriteRecord(*r, par1, events);
}

template <class TTable, class... Items>
std::string ListValue(const Items&... items) {
  TFieldWriter w;
  TTable::Visit(w, items...);
  return w.Value(TTable::Open);
}

void WritePoint(TEntries& out, const std::string& p, int kind, const TIOZarizeni& point) {
  out.Put(p, "_Caption", point.Caption);
  out.Put(p, "_SCADA", TValue().B(point.Scada).S(ScadaIdentifier(point.ScadaName)).Done());
  std::string par1, events;
  const TGroupMap* groupMap = nullptr;
  const TPointData& d = point.Data;
  switch (kind) {
    case ikCNTR:
    case ikTIM:
      WriteStoredRecord<TDataCNTR_TIM>(d, par1, events);
      break;
    case ikSYS:
      WriteStoredRecord<TDataSYS>(d, par1, events);
      break;
    case ikAG:
      WriteStoredRecord<TDATA_AG>(d, par1, events);
      break;
    case ikDI:
    case ikSTAT:
      WriteStoredRecord<TDataDI>(d, par1, events);
      break;
    case ikAI:
    case ikAI2:
      if (const auto* r = d.As<TDataAI>()) {
        for (int i = 0; i < kAITests; ++i)
          out.Put(p, "_PARX" + IntToStr(i), ListValue<hwfile::TAITestFields>(r->Tests[i]));
        WriteRecord(*r, par1, events);
      }
      break;
    case ikTHERM:
      WriteStoredRecord<TDataTeplomer>(d, par1, events);
      break;
    case ikCARD:
      WriteStoredRecord<TDataCARD>(d, par1, events);
      break;
    case ikLIN:
      WriteStoredRecord<TDataLight>(d, par1, events);
      break;
    case ikIRIN:
      if (const auto* r = d.As<TDataIRin>())
        for (int c = 0; c < kIRinKeys; ++c)
          out.Put(p, "_Events" + IntToStr(c), ListValue<hwfile::TIRinPairFields>(r->Slots[2 * c], r->Slots[2 * c + 1]));
      break;
    case ikVOICEIN:
      if (const auto* r = d.As<TDataVOICE>()) {
        for (size_t m = 0; m < r->Commands.size() && m < kMaxVoiceEntries; ++m) {
          const TVoiceCommand* c = r->Commands[m].get();
          if (!c) continue;
          out.Put(p, "_Voice" + IntToStr(static_cast<long long>(m)), ListValue<hwfile::TVoiceCommandFields>(*c));
        }
        for (size_t s = 0; s < r->Messages.size() && s < kMaxVoiceEntries; ++s)
          out.Put(p, "_VoiceCMD" + IntToStr(static_cast<long long>(s)),
                  ListValue<hwfile::TVoiceMessageFields>(r->Messages[s]));
        WriteRecord(*r, par1, events);
      }
      break;
    case ikDO:
      if (const auto* r = d.As<TDataDO>()) {
        WriteRecord(*r, par1, events);
        groupMap = &r->Groups;
      }
      break;
    case ikAO:
      if (const auto* r = d.As<TDataAO>()) {
        WriteRecord(*r, par1, events);
        groupMap = &r->Groups;
      }
      break;
    default:
      break;
  }
  out.Put(p, "_PAR1", par1);
  out.Put(p, "_Events", events);
  if (groupMap) out.PutGroupMap(p, "_PAR2", *groupMap);
  out.Put(p, "_PAR3", TValue().I(point.FBType).I(point.FBAddress).Open());
}

std::string HeaderValue(const THardware_Module& m) {
  return TValue().I(m.TypeCode).I(m.ModuleID).I(m.BusAddress).I(m.MasterIndex).I(m.Line).Done();
}

void EraseStoredHardware(TMemIniFile& ini) {
  for (const std::string& key : ini.ReadSection(kIndexSection)) {
    try {
      ini.EraseSection(std::string(kIndexSection) + key);
    } catch (const std::exception& e) {
      LogDebugInfo("HW_SaveToFile", e.what());
    }
  }
  ini.EraseSection(kIndexSection);
}

// The keys of the module's section in their stored order.
void ModuleEntries(TEntries& out, THardware_Module& module, const std::string& k, const std::string& header) {
  out.Clear();
  out.Put(k, "", header);
  out.Put(k, "_Caption", module.Caption);
  if (module.HWData.HasData()) out.Put(k, "_HWData", HWDataValue(module.HWData));
  out.Put(k, "_SCADA_IN", TValue().B(module.ScadaInputs).S(module.ScadaInputsAlias).Done());
  out.Put(k, "_SCADA_OUT", TValue().B(module.ScadaOutputs).S(module.ScadaOutputsAlias).Done());
  ApplyLinkedGroups(module);
  for (int slot = 0; slot < kModuleGroupSlots; ++slot) {
    const TZarizeni* g = module.Groups[slot].get();
    if (!g) continue;
    const std::string gk = k + "_ZA" + IntToStr(slot);
    out.Put(gk, "",
            TValue().I(g->Kind).I(slot).I(g->Area).I(g->Address).B(g->Used).I(g->OptionBits).I(g->ManualBits).Open());
    out.Put(gk, "_Caption", g->Caption);
    out.Put(gk, "_SCADA", TValue().B(g->Scada).S(ScadaIdentifier(g->ScadaAlias)).Done());
    for (int n = 0; n < kGroupPoints; ++n) {
      // A point not built is absent.
      const TIOZarizeni* point = g->Points.Built(n);
      if (!point || !point->Data.HasData() || point->Absent) continue;
      WritePoint(out, gk + "_IO" + IntToStr(n), g->Kind, *point);
    }
  }
}

// Writes the module's index key and its section, rewritten at its place; no flush. Returns the
// section name.
std::string WriteModule(TMemIniFile& ini, THardware_Module& module, int index, TEntries& buffer) {
  const std::string k = ModuleKey(index);
  const std::string header = HeaderValue(module);
  ini.WriteString(kIndexSection, k, header);
  std::string section = kIndexSection + k;
  ModuleEntries(buffer, module, k, header);
  ini.ReplaceSection(section, buffer.Views());
  return section;
}

bool Flush(TMemIniFile& ini, const char* function) {
  if (ini.UpdateFile()) return true;
  LogMessage(function, "the project file was not saved: " + ini.LastErrorText());
  return false;
}

}  // namespace

bool HW_SaveToFile(TMemIniFile* ini, THardware_Module* module, bool eraseFirst, int index) {
  if (!ini) return false;
  if (eraseFirst) EraseStoredHardware(*ini);
  if (!module) return false;
  TEntries buffer;
  WriteModule(*ini, *module, index, buffer);
  return Flush(*ini, "HW_SaveToFile");
}

bool HW_SaveAll(TMemIniFile* ini, THardwareList* list) {
  if (!list || !ini) return false;
  // The stored hardware is replaced in place rather than erased and appended, so that an unchanged
  // list stays where it is in the file and the saved file is byte for byte the old one.
  const std::vector<std::string> oldKeys = ini->ReadSection(kIndexSection);
  // A module whose header could not be read never reached the list; its section and index key stay
  // as they are, and the list's keys go round them.
  std::vector<std::pair<std::string, std::string>> kept;
  std::unordered_set<std::string> keptKeys;
  for (const std::string& key : oldKeys) {
    if (key.empty() || key.find('_') != std::string::npos || !ini->SectionExists(kIndexSection + key)) continue;
    if (hwfile::HeaderDescribesModule(*ini, key) || !keptKeys.insert(LowerAscii(key)).second) continue;
    kept.emplace_back(key, ini->ReadString(kIndexSection, key, ""));
  }
  ini->ReplaceSection(kIndexSection, {});
  std::unordered_set<std::string> written;
  TEntries buffer;
  int index = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    THardware_Module* m = (*list)[i].get();
    if (!m) {
      ++index;
      continue;
    }
    while (keptKeys.count(LowerAscii(ModuleKey(index)))) ++index;
    written.insert(LowerAscii(WriteModule(*ini, *m, index++, buffer)));
  }
  for (const auto& [key, value] : kept) {
    ini->WriteString(kIndexSection, key, value);
    written.insert(LowerAscii(kIndexSection + key));
  }
  for (const std::string& key : oldKeys) {
    const std::string section = kIndexSection + key;
    // An empty key in a damaged index would name the index itself.
    if (!key.empty() && !written.count(LowerAscii(section))) ini->EraseSection(section);
  }
  if (written.empty()) {
    ini->EraseSection(kIndexSection);
    return true;  // only erased: the file on disk is left alone
  }
  return Flush(*ini, "HW_SaveAll");
}

void HW_FreeAll(THardwareList* list) {
  if (!list) return;
  for (auto& m : *list) m.reset();
  list->clear();
}
