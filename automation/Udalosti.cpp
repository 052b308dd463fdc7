#include "automation/Udalosti.h"

#include <algorithm>
#include <exception>

#include "automation/EventIdAllocator.h"
#include "automation/SideFileValues.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/ParallelFor.h"
#include "platform/TextUtils.h"

namespace {
const char* const kCountKey = "ACTIONEVENT_COUNT";

std::string ActionKey(std::size_t n) { return "ACTIONEVENT_" + IntToStr(static_cast<long long>(n)); }
std::string I(long long v) { return IntToStr(v); }

std::string ParamValue(const TEventAction& a) {
  switch (EventParamForm(a.Code)) {
    case TEventParamForm::ValueDelay:
      return I(a.Param1) + ";" + I(a.Delay) + ";";
    case TEventParamForm::LevelDelay:
      return SideFloatText(a.Level) + ";" + I(a.Delay) + ";";
    case TEventParamForm::IRCodeDelay:
      return a.IRCodeID + ";" + I(a.Delay) + ";";
    case TEventParamForm::Value:
      return I(a.Param1) + ";";
    case TEventParamForm::Gsm:
      return I(a.Param1) + ";" + I(a.Delay) + ";" + a.TelNumberID + ";" + a.SMSID + ";";
    case TEventParamForm::Delay:
      break;
  }
  return "0;" + I(a.Delay) + ";";
}

void ReadParams(const TValueViews& f, TEventAction& a) {
  switch (EventParamForm(a.Code)) {
    case TEventParamForm::ValueDelay:
      ReadIntField(f, 0, a.Param1);
      ReadIntField(f, 1, a.Delay);
      break;
    case TEventParamForm::LevelDelay:
      ReadFloatField(f, 0, a.Level);
      ReadIntField(f, 1, a.Delay);
      break;
    case TEventParamForm::IRCodeDelay:
      ReadTextField(f, 0, a.IRCodeID);
      ReadIntField(f, 1, a.Delay);
      break;
    case TEventParamForm::Value:
      ReadIntField(f, 0, a.Param1);
      break;
    case TEventParamForm::Gsm:
      ReadIntField(f, 0, a.Param1);
      ReadIntField(f, 1, a.Delay);
      ReadTextField(f, 2, a.TelNumberID);
      ReadTextField(f, 3, a.SMSID);
      break;
    case TEventParamForm::Delay:
      ReadIntField(f, 1, a.Delay);
      break;
  }
}

// The key's value, "" when the section lacks it.
std::string_view ValueOf(const TMemIniFile::TSectionView& section, std::string_view key) {
  const std::string_view* v = section.Value(key);
  return v ? *v : std::string_view();
}

// Reads the keys in the order the file stores them, each found at the entry after the last; key and
// fields are the caller's, kept from one action to the next.
std::unique_ptr<TEventAction> ReadAction(const TMemIniFile::TSectionView& section, std::size_t n, std::string& key,
                                         TValueViews& fields) {
  key = ActionKey(n);
  const std::size_t base = key.size();
  const std::string code = Trim(ValueOf(section, key));
  if (code.empty()) return nullptr;
  auto a = std::make_unique<TEventAction>();
  SplitValue(code, fields);
  int32_t full = 0;
  ReadIntField(fields, 0, full);
  a->Code = static_cast<uint16_t>(full);
  key.append("_IO");
  const std::string io = Trim(ValueOf(section, key));
  SplitValue(io, fields);
  ReadIntField(fields, 0, a->TargetIO);
  ReadTextField(fields, 1, a->TargetGUID);
  key.resize(base);
  key.append("_PAR1");
  SplitValue(ValueOf(section, key), fields);
  ReadParams(fields, *a);
  key.resize(base);
  key.append("_Condition");
  SplitValue(ValueOf(section, key), fields);
  ReadIntField(fields, 0, a->UseCondition);
  ReadIntField(fields, 1, a->ConditionIO);
  if (auto v = IntField(fields, 2)) a->ConditionFunction = static_cast<int32_t>(*v & 0x0F);
  ReadFloatField(fields, 3, a->ConditionValue);
  ReadIntField(fields, 4, a->ConditionValueInt);
  return a;
}
// The numbers n below the count whose ACTIONEVENT_n key the section holds, in ascending order. Every
// other number gives no action, so a damaged count (or one huge action number) never makes the
// reader walk absent keys one by one.
std::vector<int> ActionNumbers(const TMemIniFile::TSectionView& section, int count) {
  std::vector<int> numbers;
  constexpr std::string_view prefix = "ACTIONEVENT_";
  section.ForEachKey([&](std::string_view key, const std::string_view*) {
    if (key.size() <= prefix.size() || !StartsWithText(key, prefix)) return;
    const std::string_view rest = key.substr(prefix.size());
    // only the spelling ActionKey makes: decimal digits, no leading zero
    if (rest.size() > 10 || (rest.size() > 1 && rest[0] == '0')) return;
    if (rest.find_first_not_of("0123456789") != std::string_view::npos) return;
    const long long n = *ParseInt(rest);
    if (n < count) numbers.push_back(static_cast<int>(n));
  });
  // Mostly in order already: the file lists them so.
  if (!std::is_sorted(numbers.begin(), numbers.end())) std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}
}  // namespace

std::span<const TEventGroupInfo> EventGroupTable() {
  static constexpr TEventGroupInfo kGroups[] = {
      {ehUser, "ehUser"},     {ehTamik, "ehTamik"},     {ehAlarm, "ehAlarm"}, {ehSystem, "ehSystem"},
      {ehInputs, "ehInputs"}, {ehOutputs, "ehOutputs"}, {ehHeats, "ehHeats"}, {ehTime, "ehTime"},
  };
  return kGroups;
}

TMasterEventList::TMasterEventList(bool newGuid) {
  if (newGuid) GUID = NewGuidText();
}

std::string MasterEvent_FileName(std::string_view projectFileName) { return ChangeFileExt(projectFileName, ".oxre"); }

std::unique_ptr<TMasterEventList> MasterEvent_LoadFromFile(const TMemIniFile* ini, std::string_view section,
                                                           bool withActions) {
  if (!ini) return nullptr;
  const std::string s = Trim(section);
  if (s.empty()) return nullptr;
  // A section the file holds twice is kept under a fresh name; its keys still carry the old one.
  const std::string k = ini->NameInFile(s);
  // In the order the file stores the keys: each is then found without a search.
  const TMemIniFile::TSectionView keys = ini->Section(s);
  std::string main = Trim(ValueOf(keys, k));
  if (main.empty()) return nullptr;
  try {
    auto ev = std::make_unique<TMasterEventList>(false);
    TValueFields f = SplitValue(main);
    if (auto v = IntField(f, 0)) ev->GroupMask = static_cast<uint32_t>(*v) & 0xFF;
    ReadIntField(f, 1, ev->LogEvent);
    ReadTextField(f, 2, ev->GUID);
    ReadIntField(f, 3, ev->EventID);
    ReadIntField(f, 4, ev->CanUseOnWWW);
    ReadIntField(f, 5, ev->UseForScada);
    ev->Caption = std::string(ValueOf(keys, k + "_Caption"));
    int count = 0;
    if (auto v = ParseInt(ValueOf(keys, kCountKey))) count = static_cast<int>(*v);
    TValueFields pos = SplitValue(ValueOf(keys, k + "_POS"));
    ReadIntField(pos, 0, ev->PosByte);
    ReadIntField(pos, 1, ev->PosBit);
    if (withActions) {
      std::string key;
      TValueViews fields;
      for (int n : ActionNumbers(keys, count))
        if (auto a = ReadAction(keys, static_cast<std::size_t>(n), key, fields)) ev->Actions.push_back(std::move(a));
    }
    return ev;
  } catch (const std::exception& e) {
    LogMessage("MasterEvent_LoadFromFile", "catch::" + s + " " + e.what());
    return nullptr;
  }
}

bool MasterEvent_SaveToFile(TMemIniFile* ini, const TMasterEventList* ev, std::string_view section,
                            bool positionsOnly) {
  if (!ini || !ev) return false;
  const std::string s(section);
  const std::string pos = I(ev->PosByte) + ";" + I(ev->PosBit) + ";";
  if (positionsOnly) {
    ini->WriteString(s, s + "_POS", pos);
    return true;
  }
  ini->EraseSection(s);
  ini->WriteString(s, s,
                   I(static_cast<int32_t>(ev->GroupMask)) + ";" + FlagText(ev->LogEvent) + ";" + ev->GUID + ";" +
                       I(ev->EventID) + ";" + FlagText(ev->CanUseOnWWW) + ";" + FlagText(ev->UseForScada) + ";");
  ini->WriteString(s, s + "_Caption", ev->Caption);
  ini->WriteString(s, kCountKey, I(static_cast<long long>(ev->Actions.size())));
  ini->WriteString(s, s + "_POS", pos);
  for (std::size_t n = 0; n < ev->Actions.size(); ++n) {
    const TEventAction* a = ev->Actions[n].get();
    if (!a) continue;
    const std::string key = ActionKey(n);
    ini->WriteString(s, key, I(a->Code));
    ini->WriteString(s, key + "_IO", I(a->TargetIO) + ";" + a->TargetGUID + ";");
    ini->WriteString(s, key + "_PAR1", ParamValue(*a));
    ini->WriteString(s, key + "_Condition",
                     FlagText(a->UseCondition) + ";" + I(a->ConditionIO) + ";" + I(a->ConditionFunction) + ";" +
                         SideFloatText(a->ConditionValue) + ";" + I(a->ConditionValueInt) + ";");
  }
  return true;
}

TEventList MasterEvent_LoadAllFromFile(const std::string& projectFileName, bool withActions, bool* loadFailed,
                                       TSideFileLoad* load) {
  TProfiler profiler("MasterEvent_LoadAllFromFile");
  if (loadFailed) *loadFailed = false;
  TEventList list;
  TEventIDBitmap bitmap{};
  const std::string path = MasterEvent_FileName(projectFileName);
  TMemIniFile ini(path);
  if (load) *load = SideFileLoadOf(ini);
  if (ini.LoadStatus() == TIniLoadStatus::Missing) return list;
  if (ini.LoadFailed()) {
    if (loadFailed) *loadFailed = true;
    LogError("MasterEvent_LoadAllFromFile", "the events file could not be read: " + path, 0);
    return list;
  }
  const std::vector<std::string> sections = ini.ReadSections();
  // The sections read side by side (thousands of actions are most of an open's wait), then taken
  // in file order, which gives the IDs and the skipped entries their order.
  std::vector<std::unique_ptr<TMasterEventList>> read(sections.size());
  ParallelFor(sections.size(), ParallelThreads(sections.size(), withActions ? 64 : 512),
              [&](std::size_t i, std::size_t) { read[i] = MasterEvent_LoadFromFile(&ini, sections[i], withActions); });
  list.reserve(sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    auto& ev = read[i];
    if (!ev) {
      if (load) load->Skip(SideFileEntry(sections[i]));
      continue;
    }
    ev->EventID = FindNewUniqueID(&bitmap, ev->GUID, ev->EventID);
    list.push_back(std::move(ev));
  }
  return list;
}

bool MasterEvent_SaveAllToFile(TEventList* list, const std::string& projectFileName, bool positionsOnly,
                               bool overwriteUnreadable) {
  if (!list) return false;
  TProfiler profiler("MasterEvent_SaveAllToFile");
  TMemIniFile ini(MasterEvent_FileName(projectFileName));
  if (overwriteUnreadable && !positionsOnly) ini.AllowOverwrite();
  TEventIDBitmap bitmap{};
  if (!positionsOnly) ini.Clear();
  for (std::size_t i = 0; i < list->size(); ++i) {
    TMasterEventList* ev = (*list)[i].get();
    if (!ev) continue;
    ev->EventID = FindNewUniqueID(&bitmap, ev->GUID, ev->EventID);
    MasterEvent_SaveToFile(&ini, ev, "EVENT" + I(static_cast<long long>(i)), positionsOnly);
  }
  if (!ini.UpdateFile()) {
    LogError("MasterEvent_SaveAllToFile", "the events file was not saved: " + ini.LastErrorText(), 0);
    return false;
  }
  return true;
}

TMasterEventList* MasterEvent_FindByGUID(TEventList* list, std::string_view guid, int* index, int positionBase) {
  if (index) *index = -1;
  if (!list || guid.empty()) return nullptr;
  for (std::size_t i = 0; i < list->size(); ++i) {
    TMasterEventList* ev = (*list)[i].get();
    if (!ev || ev->GUID != guid) continue;
    if (index) *index = static_cast<int>(i);
    if (positionBase != -1) {
      ev->PosByte = positionBase + static_cast<int32_t>(i / 8);
      ev->PosBit = static_cast<int8_t>(i % 8);
    }
    return ev;
  }
  return nullptr;
}
