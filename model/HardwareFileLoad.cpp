#include "model/HardwareFile.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/Functions.h"
#include "model/HardwareFileFormat.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

uint16_t HighestModuleID = 0;

using hwfile::ApplyLinkedGroups;
using hwfile::kIndexSection;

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

// The stored value of the key, empty when it is missing; valid while the INI object is unchanged.
std::string_view Stored(const TSectionView& section, std::string_view key) {
  const std::string* v = section.Value(key);
  return v ? std::string_view(*v) : std::string_view();
}

// Fields of a stored value, split as ParseParametersEx splits them (";" outside quotes, each field
// trimmed, an empty last field dropped) but as views into the value, which must outlive them; a
// field that is missing or not a number leaves the target as it is. Only the first kMaxFields fields
// are kept: no stored value is read beyond them.
class TFields {
 public:
  static constexpr size_t kMaxFields = 16;

  explicit TFields(std::string_view value) { Split(value); }

  bool Has(size_t i) const { return i < FCount; }
  template <typename T>
  void Int(size_t i, T& target) const {
    if (!Has(i)) return;
    if (auto v = ParseInt(F[i])) target = static_cast<T>(*v);
  }
  void Flag(size_t i, bool& target) const {
    if (!Has(i)) return;
    if (auto v = ParseInt(F[i])) target = *v != 0;
  }
  void Float(size_t i, float& target) const {
    if (Has(i)) target = TextToFloatDef(F[i], target);
  }
  void Text(size_t i, std::string& target) const {
    if (Has(i)) target = F[i];
  }
  void Address(size_t i, TIOAddress& target) const {
    int32_t v = target.FileValue();
    Int(i, v);
    target = TIOAddress::FromFileValue(v);
  }

 private:
  void Split(std::string_view text) {
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size() && FCount < kMaxFields; ++i) {
      if (text[i] == '"') {
        quoted = !quoted;
      } else if (!quoted && text[i] == ';') {
        F[FCount++] = Trimmed(text.substr(start, i - start));
        start = i + 1;
      }
    }
    if (FCount < kMaxFields) {
      const std::string_view last = Trimmed(text.substr(start));
      if (!last.empty()) F[FCount++] = last;
    }
  }

  std::array<std::string_view, kMaxFields> F;
  size_t FCount = 0;
};

// Keys made of one head and changing tails, built in one buffer; each result holds until the next.
class TKeyText {
 public:
  explicit TKeyText(std::string_view head) : FHead(head.size()) {
    FBuf.reserve(head.size() + 32);
    FBuf = head;
  }
  const std::string& operator()(std::string_view tail) {
    FBuf.resize(FHead);
    FBuf += tail;
    return FBuf;
  }
  const std::string& operator()(std::string_view tail, long long n) {
    (*this)(tail);
    FBuf += IntToStr(n);
    return FBuf;
  }

 private:
  std::string FBuf;
  size_t FHead;
};


// ---- hardware data

void ReadHWData(THWData& data, std::string_view value) {
  TFields f(value);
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
      std::fill_n(map.begin() + i, kRunBytes, 0);
      i += kRunBytes - 1;
      continue;
    }
    const int hi = kDigit[static_cast<uint8_t>(hex[2 * i])], lo = kDigit[static_cast<uint8_t>(hex[2 * i + 1])];
    if (hi < 0 || lo < 0) break;
    map[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
}

// ---- points: loading

void ReadPointRecord(const TSectionView& section, TKeyText& key, int kind, TIOZarizeni& point,
                     const TFields& par1, const TFields& ev) {
  TPointData& d = point.Data;
  switch (kind) {
    case ikCNTR:
    case ikTIM: {
      auto& r = d.Emplace<TDataCNTR_TIM>();
      par1.Flag(0, r.CallEventOnValue);
      par1.Int(1, r.AutoAction);
      par1.Int(2, r.TestValue);
      par1.Int(3, r.TestCondition);
      ev.Text(0, r.Event);
      return;
    }
    case ikSYS:
      if (auto* r = d.As<TDataSYS>()) {
        par1.Float(0, r->MainsLevel);
        par1.Float(1, r->BatteryLevel);
        ev.Text(0, r->StartEvent);
        ev.Text(1, r->MainsLossEvent);
        ev.Text(2, r->MainsReturnEvent);
        ev.Text(3, r->BatteryLowEvent);
        ev.Text(4, r->BatteryReturnEvent);
      }
      return;
    case ikAG:
      if (auto* r = d.As<TDATA_AG>()) {
        par1.Address(0, r->GuardSignalPoint);
        par1.Address(1, r->AlarmSignalPoint);
        par1.Address(2, r->GuardOnPoint);
        par1.Address(3, r->GuardOffPoint);
        par1.Address(4, r->RestorePoint);
        par1.Flag(5, r->Vociferous);
        ev.Text(0, r->AlarmEvent);
        ev.Text(1, r->RestoreEvent);
        ev.Text(2, r->GuardOnEvent);
        ev.Text(3, r->GuardOffEvent);
      }
      return;
    case ikDI:
    case ikSTAT:
      if (auto* r = d.As<TDataDI>()) {
        par1.Flag(0, r->Active);
        par1.Flag(1, r->Balanced);
        par1.Flag(2, r->Negated);
        par1.Flag(3, r->PushDistinction);
        par1.Flag(4, r->DoubleBalanced);
        ev.Text(0, r->OnEvent);
        ev.Text(1, r->OffEvent);
        ev.Text(2, r->OnLongEvent);
        ev.Text(3, r->OffLongEvent);
      }
      return;
    case ikAI:
    case ikAI2:
      if (auto* r = d.As<TDataAI>()) {
        par1.Int(0, r->InputType);
        par1.Int(1, r->Filter);
        par1.Address(2, r->DirectControlPoint);
        par1.Float(3, r->MinIn);
        par1.Float(4, r->MaxIn);
        par1.Float(5, r->MinOut);
        par1.Float(6, r->MaxOut);
        par1.Flag(7, r->CheckMin);
        par1.Float(8, r->CheckMinIn);
        par1.Float(9, r->CheckMaxIn);
        par1.Flag(10, r->CheckMax);
        par1.Float(11, r->CheckMinOut);
        par1.Float(12, r->CheckMaxOut);
        for (int i = 0; i < kAITests; ++i) {
          TFields t(Stored(section, key("_PARX", i)));
          TAITestValue& tv = r->Tests[i];
          t.Flag(0, tv.Enabled);
          t.Float(1, tv.Hysteresis);
          t.Float(2, tv.Value1);
          t.Float(3, tv.Value2);
          t.Int(4, tv.Condition1);
          t.Int(5, tv.Condition2);
          t.Int(6, tv.Join);
          t.Text(7, tv.TrueEvent);
          t.Text(8, tv.FalseEvent);
        }
      }
      return;
    case ikTHERM:
      if (auto* r = d.As<TDataTeplomer>()) {
        par1.Float(0, r->LowTemp);
        par1.Float(1, r->HighTemp);
        par1.Float(2, r->Offset);
        par1.Float(3, r->Hysteresis);
        par1.Int(4, r->SensorType);
        ev.Text(0, r->HighOnEvent);
        ev.Text(1, r->HighOffEvent);
        ev.Text(2, r->LowOnEvent);
        ev.Text(3, r->LowOffEvent);
      }
      return;
    case ikCARD:
      if (auto* r = d.As<TDataCARD>()) {
        par1.Int(0, r->Level);
        par1.Int(1, r->LevelCondition);
        par1.Flag(2, r->LedOnRead);
        par1.Flag(3, r->Impulse);
        par1.Flag(4, r->Beep);
        par1.Flag(5, r->LoginUser);
        par1.Int(6, r->Param);
        ev.Text(0, r->LevelEvent);
        ev.Text(1, r->Event2);
      }
      return;
    case ikLIN:
      if (auto* r = d.As<TDataLight>()) {
        par1.Int(0, r->LowLevel);
        par1.Int(1, r->HighLevel);
        ev.Text(0, r->LowEvent);
        ev.Text(1, r->HighEvent);
        ev.Text(2, r->MiddleEvent);
      }
      return;
    case ikIRIN:
      if (auto* r = d.As<TDataIRin>()) {
        for (int c = 0; c < kIRinKeys; ++c) {
          TFields f(Stored(section, key("_Events", c)));
          f.Text(0, r->Slots[2 * c].CodeID);
          f.Text(1, r->Slots[2 * c].Event);
          f.Text(2, r->Slots[2 * c + 1].CodeID);
          f.Text(3, r->Slots[2 * c + 1].Event);
        }
      }
      return;
    case ikVOICEIN:
      if (auto* r = d.As<TDataVOICE>()) {
        par1.Int(0, r->Language);
        par1.Int(1, r->Threshold);
        par1.Int(2, r->QualityInv);
        for (size_t m = 0; m < kMaxVoiceEntries; ++m) {
          std::string_view v = Trimmed(Stored(section, key("_Voice", static_cast<long long>(m))));
          if (!v.empty()) {
            TFields f(v);
            auto cmd = std::make_unique<TVoiceCommand>();
            f.Int(0, cmd->Number);
            f.Int(1, cmd->Parent);
            f.Text(2, cmd->Event);
            f.Text(3, cmd->Caption);
            r->Commands.push_back(std::move(cmd));
          }
          v = Trimmed(Stored(section, key("_VoiceCMD", static_cast<long long>(m))));
          if (!v.empty()) {
            TFields f(v);
            TVoiceMessage msg;
            f.Int(0, msg.Number);
            f.Text(1, msg.Text);
            r->Messages.push_back(std::move(msg));
          }
        }
      }
      return;
    case ikDO:
      if (auto* r = d.As<TDataDO>()) {
        par1.Flag(0, r->Negated);
        par1.Flag(1, r->BoilerDelay);
        par1.Int(2, r->BoilerDelayMs);
        ev.Text(0, r->OnEvent);
        ev.Text(1, r->OffEvent);
        ReadGroupMap(r->Groups, Trimmed(Stored(section, key("_PAR2"))));
      }
      return;
    case ikAO:
      if (auto* r = d.As<TDataAO>()) {
        par1.Float(0, r->MinLevel);
        par1.Float(1, r->MaxLevel);
        par1.Int(2, r->RampUpMs);
        par1.Int(3, r->RampDownMs);
        par1.Int(4, r->LevelChangeMs);
        par1.Int(5, r->AutoOffMs);
        par1.Int(6, r->DelayedOffMs);
        par1.Int(7, r->OutputType);
        ev.Text(0, r->OnEvent);
        ev.Text(1, r->OffEvent);
        ReadGroupMap(r->Groups, Trimmed(Stored(section, key("_PAR2"))));
      }
      return;
    default:
      return;
  }
}

void LoadPoint(const TSectionView& section, const std::string& g, int n, int kind, bool systemModule,
               TIOZarizeni& point) {
  point.IniKey = g + "_IO" + IntToStr(n);
  TKeyText key(point.IniKey);
  const std::string* caption = section.Value(key("_Caption"));
  if (caption && !caption->empty()) point.Caption = *caption;
  TFields scada(Stored(section, key("_SCADA")));
  scada.Flag(0, point.Scada);
  scada.Text(1, point.ScadaName);
  if (point.Absent) return;
  if (!point.Data.HasData() && !(systemModule && caption)) return;
  TFields par1(Stored(section, key("_PAR1")));
  TFields par3(Stored(section, key("_PAR3")));
  TFields ev(Stored(section, key("_Events")));
  par3.Int(0, point.FBType);
  par3.Int(1, point.FBAddress);
  ReadPointRecord(section, key, kind, point, par1, ev);
}

}  // namespace

std::unique_ptr<THardware_Module> HW_LoadFromFile(const TMemIniFile* ini, std::string_view keyText,
                                                  TModuleIDBitmap* idBitmap, THardwareLoadNotes* notes,
                                                  TGlobalTextProvider* texts) {
  const std::string key = Trim(keyText);
  if (!ini || key.empty()) return nullptr;
  const std::string sectionName = kIndexSection + key;
  const TSectionView section = ini->Section(sectionName);
  TFields header(Stored(section, key));
  int32_t typeCode = 0;
  int32_t busAddress = -1;
  long long storedID = 0xFFFF, master = 0, line = 0;
  header.Int(0, typeCode);
  header.Int(1, storedID);
  header.Int(2, busAddress);
  header.Int(3, master);
  header.Int(4, line);
  typeCode &= 0xFFFF;  // the module keeps 16 bits of it; decide on those
  if (typeCode == 0 || master < 0 || master > 2 || line < 0 || line > 2) return nullptr;

  uint16_t id = static_cast<uint16_t>(storedID);
  const uint16_t fileID = id;
  if (typeCode == mtSystemModule) {
    id = kSystemModuleID;
  } else if (typeCode < kFirstKeptIDType && idBitmap) {
    bool found = false;
    id = HW_FindFreeModuleID(idBitmap, fileID, &found);
    // Nothing free above it: a lower free ID still beats sharing one with another module.
    if (!found) id = HW_FindFreeModuleID(idBitmap, 0, &found);
    if (!found) id = fileID;
  }
  if (idBitmap) SetBitInBytes(std::span<uint8_t>(*idBitmap), id, true);

  auto module = std::make_unique<THardware_Module>(typeCode, busAddress, id, texts);
  module->Line = static_cast<uint8_t>(line);
  module->MasterIndex = static_cast<uint8_t>(master);
  TKeyText moduleKey(key);
  if (module->HWData.HasData()) ReadHWData(module->HWData, Stored(section, moduleKey("_HWData")));
  const std::string* caption = section.Value(moduleKey("_Caption"));
  module->Caption = caption ? *caption : key;
  module->IniKey = key;
  module->IniSection = sectionName;

  if (id != fileID && typeCode != mtSystemModule) {
    const std::string text = "module " + key + " \"" + module->Caption + "\": module ID " + IntToStr(fileID) +
                             " is already in use, renumbered to " + IntToStr(id);
    LogMessage("HW_LoadFromFile", text);
    if (notes) notes->push_back(text);
  }

  TFields scadaIn(Stored(section, moduleKey("_SCADA_IN")));
  scadaIn.Flag(0, module->ScadaInputs);
  scadaIn.Text(1, module->ScadaInputsAlias);
  TFields scadaOut(Stored(section, moduleKey("_SCADA_OUT")));
  scadaOut.Flag(0, module->ScadaOutputs);
  scadaOut.Text(1, module->ScadaOutputsAlias);

  const bool systemModule = module->TypeCode == mtSystemModule;
  for (int slot = 0; slot < kModuleGroupSlots; ++slot) {
    TZarizeni* g = module->Groups[slot].get();
    if (!g) break;
    const std::string gk = key + "_ZA" + IntToStr(slot);
    TKeyText groupKey(gk);
    if (const std::string* c = section.Value(groupKey("_Caption"))) g->Caption = *c;
    TFields gf(Stored(section, gk));
    gf.Int(2, g->Area);
    gf.Int(3, g->Address);
    gf.Flag(4, g->Used);
    gf.Int(5, g->OptionBits);
    gf.Int(6, g->ManualBits);
    g->IniKey = gk;
    TFields gs(Stored(section, groupKey("_SCADA")));
    gs.Flag(0, g->Scada);
    gs.Text(1, g->ScadaAlias);
    if (g->AlwaysUsed) g->Used = true;
    for (int n = 0; n < kGroupPoints; ++n) {
      TIOZarizeni& point = g->Points[n];
      if (point.Absent && !point.Shown) continue;
      LoadPoint(section, gk, n, g->Kind, systemModule, point);
    }
  }
  ApplyLinkedGroups(*module);
  return module;
}

std::unique_ptr<THardwareList> HW_LoadAll(const TMemIniFile* ini, TModuleIDBitmap* idBitmap, bool sorted,
                                          THardwareLoadNotes* notes, TGlobalTextProvider* texts) {
  TProfiler profiler("HW_LoadAll");
  if (!ini || !idBitmap) return nullptr;
  idBitmap->fill(0);
  auto list = std::make_unique<THardwareList>();
  std::vector<std::string> keys = ini->ReadSection(kIndexSection);
  if (sorted)
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
  bool haveSystem = false;
  for (const std::string& key : keys) {
    if (key.find('_') != std::string::npos) continue;
    auto module = HW_LoadFromFile(ini, key, idBitmap, notes, texts);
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
