#include "model/HardwareFile.h"

#include <algorithm>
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
#include "platform/ParallelFor.h"
#include "platform/TextUtils.h"

using hwfile::ApplyLinkedGroups;
using hwfile::kIndexSection;

namespace {

constexpr size_t kMaxVoiceEntries = 64;
constexpr int kIRinKeys = 32;
constexpr int kAITests = 8;

// A text written through a cursor: a piece costs one check for room and a copy, without the
// bookkeeping of a string append. The string's size runs ahead of what is written; Trim() cuts it to
// the written bytes.
class TCursorText {
 public:
  explicit TCursorText(std::string& text) : FText(&text) {}
  // Starts over, with room for about size bytes.
  void Start(std::size_t size) {
    FUsed = 0;
    if (FText->size() < size) FText->resize(size);
  }
  std::size_t Used() const { return FUsed; }
  // Room for n more bytes at the returned place; Advance(n) takes what was written there.
  char* Room(std::size_t n) {
    if (FText->size() - FUsed < n) Grow(n);
    return FText->data() + FUsed;
  }
  void Advance(std::size_t n) { FUsed += n; }
  void Put(std::string_view v) {
    if (v.empty()) return;
    std::memcpy(Room(v.size()), v.data(), v.size());
    FUsed += v.size();
  }
  void Put(std::string_view a, std::string_view b) {
    char* at = Room(a.size() + b.size());
    if (!a.empty()) std::memcpy(at, a.data(), a.size());
    if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
    FUsed += a.size() + b.size();
  }
  void Drop() { --FUsed; }
  void Trim() { FText->resize(FUsed); }

 private:
  void Grow(std::size_t n) { FText->resize(std::max(FText->size() * 2, FUsed + n + 256)); }
  std::string* FText;
  std::size_t FUsed = 0;
};

// Builds a value field by field at the end of a text, each field followed by ";"; Open() drops the
// last ";" for the formats that end without one. Numbers are formatted in place, to the same texts
// as IntToStr and FormatFixed. A value of its own (TValue()) gives its text with Done().
class TValue {
 public:
  TValue() : FOwnCursor(FOwn), FOut(&FOwnCursor) {}
  explicit TValue(TCursorText& out) : FOwnCursor(FOwn), FOut(&out), FStart(out.Used()) {}
  TValue(const TValue&) = delete;
  TValue& operator=(const TValue&) = delete;

  TValue& I(long long v) {
    char* at = FOut->Room(24);
    const auto r = std::to_chars(at, at + 23, v);
    *r.ptr = ';';
    FOut->Advance(static_cast<size_t>(r.ptr - at) + 1);
    return *this;
  }
  TValue& B(bool v) {
    char* at = FOut->Room(2);
    at[0] = v ? '1' : '0';
    at[1] = ';';
    FOut->Advance(2);
    return *this;
  }
  TValue& F6(double v) { return Fixed(v, 6); }
  TValue& F1(double v) { return Fixed(v, 1); }
  TValue& A(TIOAddress a) { return I(a.FileValue()); }
  TValue& S(std::string_view v) { return Add(v); }
  TValue& Open() {
    if (FOut->Used() > FStart) FOut->Drop();
    return *this;
  }
  std::string Done() {
    FOwnCursor.Trim();
    return std::move(FOwn);
  }

 private:
  TValue& Fixed(double v, int decimals) {
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return Add("0");
    return Add(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  }
  TValue& Add(std::string_view v) {
    FOut->Put(v, ";");
    return *this;
  }
  std::string FOwn;
  TCursorText FOwnCursor;
  TCursorText* FOut;
  size_t FStart = 0;
};

// The keys and values of one section, formatted straight into one buffer that the INI object then
// keeps as the section's text: each byte of a section is written once, and once more by the save.
// A value runs from its start to the next key.
class TEntries {
 public:
  TEntries() = default;
  TEntries(const TEntries&) = delete;
  TEntries& operator=(const TEntries&) = delete;
  // Starts a section whose text is expected to take about size bytes.
  void Start(std::size_t size) {
    FText.Entries.clear();
    FCursor.Start(size);
  }
  // Starts the entry keyHead + keyTail; its value is what the returned TValue appends.
  TValue Value(std::string_view keyHead, std::string_view keyTail) {
    StartEntry(keyHead, keyTail);
    return TValue(FCursor);
  }
  void Put(std::string_view keyHead, std::string_view keyTail, std::string_view value) {
    StartEntry(keyHead, keyTail);
    FCursor.Put(value);
  }
  // The 256 bytes as 512 upper-case hexadecimal digits.
  void PutGroupMap(std::string_view keyHead, std::string_view keyTail, const TGroupMap& map) {
    static const char kHex[] = "0123456789ABCDEF";
    StartEntry(keyHead, keyTail);
    char* buf = FCursor.Room(map.size() * 2);
    std::memset(buf, '0', map.size() * 2);
    FCursor.Advance(map.size() * 2);
    if (!map.Held()) return;
    // Most maps are nearly empty: eight zero bytes are skipped at once.
    constexpr size_t kWord = sizeof(uint64_t);
    static_assert(TGroupMap::size() % kWord == 0);
    for (size_t w = 0; w < map.size(); w += kWord) {
      uint64_t word;
      std::memcpy(&word, map.data() + w, kWord);
      if (word == 0) continue;
      for (size_t i = w; i < w + kWord; ++i)
        if (const uint8_t b = map[i]) {
          buf[2 * i] = kHex[b >> 4];
          buf[2 * i + 1] = kHex[b & 15];
        }
    }
  }
  // The section's text for TMemIniFile::ReplaceSectionText, which takes the buffer.
  TMemIniFile::TSectionText Take() { return std::move(Done()); }
  TMemIniFile::TSectionText& Done() {
    FCursor.Trim();
    auto& spans = FText.Entries;
    for (size_t i = 0; i < spans.size(); ++i)
      spans[i].ValueSize = (i + 1 < spans.size() ? spans[i + 1].Key : FText.Text.size()) - spans[i].Value;
    return FText;
  }

 private:
  void StartEntry(std::string_view keyHead, std::string_view keyTail) {
    const std::size_t key = FCursor.Used(), keySize = keyHead.size() + keyTail.size();
    FCursor.Put(keyHead, keyTail);
    FText.Entries.push_back({key, keySize, key + keySize, 0});
  }
  TMemIniFile::TSectionText FText;
  TCursorText FCursor{FText.Text};
};

// A key or key tail of a head and a number ("HW000_ZA1", "_PARX3"), built without a string.
class TKeyText {
 public:
  TKeyText(std::string_view head, std::string_view mid, int n) {
    const std::size_t size = std::min(head.size() + mid.size(), sizeof FText - 12);
    std::memcpy(FText, head.data(), std::min(head.size(), size));
    if (size > head.size()) std::memcpy(FText + head.size(), mid.data(), size - head.size());
    FSize = static_cast<std::size_t>(std::to_chars(FText + size, FText + sizeof FText, n).ptr - FText);
  }
  operator std::string_view() const { return {FText, FSize}; }

 private:
  char FText[64];
  std::size_t FSize;
};

std::string ModuleKey(int index) {
  std::string n = IntToStr(index < 0 ? 0 : index);
  while (n.size() < 3) n.insert(n.begin(), '0');
  return "HW" + n;
}

// SCADA names as identifiers; most already are one and are written as they are.
void PutScadaIdentifier(TValue& out, const std::string& name) {
  bool plain = name.size() <= 64 && !(name.size() && name[0] >= '0' && name[0] <= '9');
  for (size_t i = 0; plain && i < name.size(); ++i) {
    const char c = name[i];
    plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c == '_' && (i == 0 || name[i - 1] != '_'));
  }
  if (plain)
    out.S(name);
  else
    out.S(MakeIdentifier(name));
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

// Writes the fields of a value one after the other, as the record's field table lists them; one
// made without a value passes over the fields it is given.
class TFieldWriter {
 public:
  TFieldWriter() = default;
  explicit TFieldWriter(TValue& value) : FValue(&value) {}
  template <typename T>
  void Int(const T& v) {
    if (FValue) FValue->I(static_cast<long long>(v));
  }
  void Int32(const uint32_t& v) {
    if (FValue) FValue->I(static_cast<int32_t>(v));
  }
  void Flag(const bool& v) {
    if (FValue) FValue->B(v);
  }
  void Fixed6(const float& v) {
    if (FValue) FValue->F6(v);
  }
  void Fixed1(const float& v) {
    if (FValue) FValue->F1(v);
  }
  void Address(const TIOAddress& v) {
    if (FValue) FValue->A(v);
  }
  void Text(const std::string& v) {
    if (FValue) FValue->S(v);
  }

 private:
  TValue* FValue = nullptr;
};

// The point's "_PAR1" and "_Events" entries, empty for a point without a record of its kind. Each
// is formatted into the section's buffer in turn, the fields of the other passed over.
void PutNoRecord(TEntries& out, std::string_view p, const TPointData&) {
  out.Put(p, "_PAR1", "");
  out.Put(p, "_Events", "");
}

template <class R>
void PutRecord(TEntries& out, std::string_view p, const TPointData& d) {
  using TTable = hwfile::TRecordFields<R>;
  const R* r = d.As<R>();
  if (!r) return PutNoRecord(out, p, d);
  TFieldWriter skip;
  {
    TValue v = out.Value(p, "_PAR1");
    TFieldWriter w(v);
    TTable::Visit(w, skip, *r);
    if (TTable::Par1Open) v.Open();
  }
  TValue v = out.Value(p, "_Events");
  TFieldWriter w(v);
  TTable::Visit(skip, w, *r);
  if (TTable::EventsOpen) v.Open();
}

template <class TTable, class... Items>
void PutList(TEntries& out, std::string_view keyHead, std::string_view keyTail, const Items&... items) {
  TValue v = out.Value(keyHead, keyTail);
  TFieldWriter w(v);
  TTable::Visit(w, items...);
  if (TTable::Open) v.Open();
}

void WritePoint(TEntries& out, std::string_view p, int kind, const TIOZarizeni& point) {
  out.Put(p, "_Caption", point.Caption);
  {
    TValue scada = out.Value(p, "_SCADA");
    scada.B(point.Scada);
    PutScadaIdentifier(scada, point.ScadaName);
  }
  void (*putRecord)(TEntries&, std::string_view, const TPointData&) = &PutNoRecord;
  const TGroupMap* groupMap = nullptr;
  const TPointData& d = point.Data;
  switch (kind) {
    case ikCNTR:
    case ikTIM:
      putRecord = &PutRecord<TDataCNTR_TIM>;
      break;
    case ikSYS:
      putRecord = &PutRecord<TDataSYS>;
      break;
    case ikAG:
      putRecord = &PutRecord<TDATA_AG>;
      break;
    case ikDI:
    case ikSTAT:
      putRecord = &PutRecord<TDataDI>;
      break;
    case ikAI:
    case ikAI2:
      if (const auto* r = d.As<TDataAI>()) {
        for (int i = 0; i < kAITests; ++i) PutList<hwfile::TAITestFields>(out, p, TKeyText("_PARX", "", i), r->Tests[i]);
        putRecord = &PutRecord<TDataAI>;
      }
      break;
    case ikTHERM:
      putRecord = &PutRecord<TDataTeplomer>;
      break;
    case ikCARD:
      putRecord = &PutRecord<TDataCARD>;
      break;
    case ikLIN:
      putRecord = &PutRecord<TDataLight>;
      break;
    case ikIRIN:
      if (const auto* r = d.As<TDataIRin>())
        for (int c = 0; c < kIRinKeys; ++c)
          PutList<hwfile::TIRinPairFields>(out, p, TKeyText("_Events", "", c), r->Slots[2 * c], r->Slots[2 * c + 1]);
      break;
    case ikVOICEIN:
      if (const auto* r = d.As<TDataVOICE>()) {
        for (size_t m = 0; m < r->Commands.size() && m < kMaxVoiceEntries; ++m) {
          const TVoiceCommand* c = r->Commands[m].get();
          if (!c) continue;
          PutList<hwfile::TVoiceCommandFields>(out, p, TKeyText("_Voice", "", static_cast<int>(m)), *c);
        }
        for (size_t s = 0; s < r->Messages.size() && s < kMaxVoiceEntries; ++s)
          PutList<hwfile::TVoiceMessageFields>(out, p, TKeyText("_VoiceCMD", "", static_cast<int>(s)),
                                               r->Messages[s]);
        putRecord = &PutRecord<TDataVOICE>;
      }
      break;
    case ikDO:
      if (const auto* r = d.As<TDataDO>()) {
        putRecord = &PutRecord<TDataDO>;
        groupMap = &r->Groups;
      }
      break;
    case ikAO:
      if (const auto* r = d.As<TDataAO>()) {
        putRecord = &PutRecord<TDataAO>;
        groupMap = &r->Groups;
      }
      break;
    default:
      break;
  }
  putRecord(out, p, d);
  if (groupMap) out.PutGroupMap(p, "_PAR2", *groupMap);
  out.Value(p, "_PAR3").I(point.FBType).I(point.FBAddress).Open();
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
  out.Put(k, "", header);
  out.Put(k, "_Caption", module.Caption);
  if (module.HWData.HasData()) out.Put(k, "_HWData", HWDataValue(module.HWData));
  out.Value(k, "_SCADA_IN").B(module.ScadaInputs).S(module.ScadaInputsAlias);
  out.Value(k, "_SCADA_OUT").B(module.ScadaOutputs).S(module.ScadaOutputsAlias);
  ApplyLinkedGroups(module);
  for (int slot = 0; slot < kModuleGroupSlots; ++slot) {
    const TZarizeni* g = module.Groups[slot].get();
    if (!g) continue;
    const TKeyText gk(k, "_ZA", slot);
    out.Value(gk, "").I(g->Kind).I(slot).I(g->Area).I(g->Address).B(g->Used).I(g->OptionBits).I(g->ManualBits).Open();
    out.Put(gk, "_Caption", g->Caption);
    TValue scada = out.Value(gk, "_SCADA");
    scada.B(g->Scada);
    PutScadaIdentifier(scada, g->ScadaAlias);
    for (int n = 0; n < kGroupPoints; ++n) {
      // A point not built is absent.
      const TIOZarizeni* point = g->Points.Built(n);
      if (!point || !point->Data.HasData() || point->Absent) continue;
      WritePoint(out, TKeyText(gk, "_IO", n), g->Kind, *point);
    }
  }
}

// Formats the module's section into out, sized as the section was: an unchanged module fills the
// buffer exactly.
void FormatSection(const TMemIniFile& ini, const std::string& section, THardware_Module& module, const std::string& key,
                   const std::string& header, TEntries& out) {
  out.Start(ini.SectionTextSize(section));
  ModuleEntries(out, module, key, header);
}

// Writes the module's index key and its section, rewritten at its place; no flush.
void WriteModule(TMemIniFile& ini, THardware_Module& module, int index, TEntries& buffer) {
  const std::string k = ModuleKey(index);
  const std::string header = HeaderValue(module);
  ini.WriteString(kIndexSection, k, header);
  const std::string section = kIndexSection + k;
  FormatSection(ini, section, module, k, header, buffer);
  ini.ReplaceSectionText(section, std::move(buffer.Done()));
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
  // A new file gets its index ahead of the module sections; the index's keys are written at the end.
  if (!ini->SectionExists(kIndexSection)) ini->ReplaceSection(kIndexSection, {});
  // Each module's section is formatted on its own, side by side, and then put in the list's order,
  // as one module after another would have been; a section that holds its text already is left.
  struct TJob {
    THardware_Module* Module;
    int Index;
    std::string Key;
    std::string Header;
    std::string Section;
    bool Changed;
    TMemIniFile::TSectionText Text;
  };
  std::vector<TJob> jobs;
  jobs.reserve(list->size());
  int index = 0;
  for (const auto& m : *list) {
    if (!m) {
      ++index;
      continue;
    }
    if (!keptKeys.empty())
      while (keptKeys.count(LowerAscii(ModuleKey(index)))) ++index;
    jobs.push_back({m.get(), index++, {}, {}, {}, false, {}});
  }
  // A module formats in about ten microseconds: threads pay for themselves from a few dozen on.
  const std::size_t threads = ParallelThreads(jobs.size(), 24);
  // A worker's buffer serves its next module when this one's section is unchanged.
  std::vector<TEntries> buffers(threads);
  ParallelFor(jobs.size(), threads, [&](std::size_t i, std::size_t worker) {
    TJob& job = jobs[i];
    job.Key = ModuleKey(job.Index);
    job.Header = HeaderValue(*job.Module);
    job.Section = kIndexSection + job.Key;
    TEntries& text = buffers[worker];
    FormatSection(*ini, job.Section, *job.Module, job.Key, job.Header, text);
    TMemIniFile::TSectionText& done = text.Done();
    // A section holds its text mended already, so the text found as it is needs no mending.
    if (ini->SectionHoldsText(job.Section, done)) return;
    TMemIniFile::MendSectionText(done);
    job.Changed = !ini->SectionHoldsText(job.Section, done);
    if (job.Changed) job.Text = text.Take();
  });
  TEntries indexText;
  indexText.Start(ini->SectionTextSize(kIndexSection));
  std::unordered_set<std::string> written;
  for (TJob& job : jobs) {
    indexText.Put(job.Key, "", job.Header);
    if (job.Changed) ini->ReplaceSectionText(job.Section, std::move(job.Text));
    written.insert(LowerAscii(job.Section));
  }
  for (const auto& [key, value] : kept) {
    indexText.Put(key, "", value);
    written.insert(LowerAscii(kIndexSection + key));
  }
  ini->ReplaceSectionText(kIndexSection, indexText.Take());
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
