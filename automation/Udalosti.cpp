#include "automation/Udalosti.h"

#include <algorithm>
#include <exception>

#include "automation/EventIdAllocator.h"
#include "automation/EventsFileText.h"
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

// The same blanks as Trim, without a copy.
std::string_view TrimmedView(std::string_view v) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  return v;
}

std::string_view Or(const std::string_view* v) { return v ? *v : std::string_view(); }

// The values of one event section, each the first entry of its name as a lookup finds it, gathered
// in one walk over the section's entries: no key index is built and no key is looked up.
struct TEventKeys {
  const std::string_view *Main = nullptr, *Caption = nullptr, *Count = nullptr, *Pos = nullptr;
  // ACTIONEVENT_n, ACTIONEVENT_n_IO, ACTIONEVENT_n_PAR1, ACTIONEVENT_n_Condition.
  struct TAction {
    const std::string_view* Values[4] = {};
    bool Present() const { return Values[0] != nullptr; }
  };
  // Action numbers below kDense by place; the rare larger ones as found, each key on its own.
  static constexpr long long kDense = 4096;
  std::vector<TAction> Dense;
  struct TFar {
    long long Number;
    int Part;
    const std::string_view* Value;
  };
  std::vector<TFar> Far;

  // Empty again, keeping the room of the lists.
  void Clear() {
    Main = Caption = Count = Pos = nullptr;
    Dense.clear();
    Far.clear();
  }
};

void Keep(const std::string_view*& slot, const std::string_view* value) {
  if (!slot) slot = value;
}

// As SameText, faster for the usual key spelt as the writer spells it.
bool KeyIs(std::string_view key, std::string_view name) {
  return key.size() == name.size() && (key == name || SameText(key, name));
}

bool KeyStartsWith(std::string_view key, std::string_view prefix) {
  return key.size() >= prefix.size() && KeyIs(key.substr(0, prefix.size()), prefix);
}

// Which of the action's keys the rest after "ACTIONEVENT_<n>" names, or -1.
int ActionPart(std::string_view rest) {
  if (rest.empty()) return 0;
  if (KeyIs(rest, "_IO")) return 1;
  if (KeyIs(rest, "_PAR1")) return 2;
  if (KeyIs(rest, "_Condition")) return 3;
  return -1;
}

constexpr std::string_view kActionPrefix = "ACTIONEVENT_";

// Only the spelling ActionKey makes counts: decimal digits, no leading zero, at most ten of them.
void GatherAction(TEventKeys& keys, std::string_view rest, const std::string_view* value) {
  std::size_t digits = 0;
  long long n = 0;
  for (; digits < rest.size() && digits <= 10 && rest[digits] >= '0' && rest[digits] <= '9'; ++digits)
    n = n * 10 + (rest[digits] - '0');
  if (digits == 0 || digits > 10 || (digits > 1 && rest[0] == '0')) return;
  const int part = ActionPart(rest.substr(digits));
  if (part < 0) return;
  if (n >= TEventKeys::kDense) {
    keys.Far.push_back({n, part, value});
    return;
  }
  if (static_cast<std::size_t>(n) >= keys.Dense.size()) keys.Dense.resize(static_cast<std::size_t>(n) + 1);
  Keep(keys.Dense[static_cast<std::size_t>(n)].Values[part], value);
}

// forEachKey(f) calls f(key, value) for the section's keys in file order, as ForEachKey does; keys
// is cleared first.
template <class ForEachKey>
const TEventKeys& GatherKeys(const ForEachKey& forEachKey, std::string_view name, bool withActions,
                             TEventKeys& keys) {
  keys.Clear();
  forEachKey([&](std::string_view key, const std::string_view* value) {
    if (KeyStartsWith(key, name)) {
      const std::string_view rest = key.substr(name.size());
      if (rest.empty()) Keep(keys.Main, value);
      else if (KeyIs(rest, "_Caption")) Keep(keys.Caption, value);
      else if (KeyIs(rest, "_POS")) Keep(keys.Pos, value);
    }
    if (key.size() > kActionPrefix.size() && KeyStartsWith(key, kActionPrefix)) {
      const std::string_view rest = key.substr(kActionPrefix.size());
      if (KeyIs(rest, "COUNT")) Keep(keys.Count, value);
      else if (withActions) GatherAction(keys, rest, value);
    }
  });
  return keys;
}

std::unique_ptr<TEventAction> ReadAction(const TEventKeys::TAction& keys, TValueViews& fields) {
  const std::string_view code = TrimmedView(Or(keys.Values[0]));
  if (code.empty()) return nullptr;
  auto a = std::make_unique<TEventAction>();
  SplitValue(code, fields);
  int32_t full = 0;
  ReadIntField(fields, 0, full);
  a->Code = static_cast<uint16_t>(full);
  SplitValue(TrimmedView(Or(keys.Values[1])), fields);
  ReadIntField(fields, 0, a->TargetIO);
  ReadTextField(fields, 1, a->TargetGUID);
  SplitValue(Or(keys.Values[2]), fields);
  ReadParams(fields, *a);
  SplitValue(Or(keys.Values[3]), fields);
  ReadIntField(fields, 0, a->UseCondition);
  ReadIntField(fields, 1, a->ConditionIO);
  if (auto v = IntField(fields, 2)) a->ConditionFunction = static_cast<int32_t>(*v & 0x0F);
  ReadFloatField(fields, 3, a->ConditionValue);
  ReadIntField(fields, 4, a->ConditionValueInt);
  return a;
}

// The actions numbered below the count whose ACTIONEVENT_n key the section holds, in ascending
// order. Every other number gives no action, so a damaged count (or one huge action number) never
// makes the reader walk absent keys one by one.
void ReadActions(const TEventKeys& keys, int count, TMasterEventList& ev, TValueViews& fields) {
  ev.Actions.reserve(std::min<std::size_t>(keys.Dense.size(), static_cast<std::size_t>(std::max(count, 0))));
  auto take = [&](long long n, const TEventKeys::TAction& action) {
    if (n >= count || !action.Present()) return;
    if (auto a = ReadAction(action, fields)) ev.Actions.push_back(std::move(a));
  };
  for (std::size_t n = 0; n < keys.Dense.size(); ++n) take(static_cast<long long>(n), keys.Dense[n]);
  std::vector<TEventKeys::TFar> far = keys.Far;
  std::stable_sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.Number < b.Number; });
  for (std::size_t i = 0; i < far.size();) {
    TEventKeys::TAction action;
    const long long n = far[i].Number;
    for (; i < far.size() && far[i].Number == n; ++i) Keep(action.Values[far[i].Part], far[i].Value);
    take(n, action);
  }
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

namespace {
// The event of a section named name (as the file's header spells it) from its gathered keys; null
// without a main key.
// fields is the caller's room for the values' fields, kept from event to event.
std::unique_ptr<TMasterEventList> EventOfKeys(const TEventKeys& keys, std::string_view name, bool withActions,
                                              TValueViews& fields) {
  const std::string_view main = TrimmedView(Or(keys.Main));
  if (main.empty()) return nullptr;
  try {
    auto ev = std::make_unique<TMasterEventList>(false);
    SplitValue(main, fields);
    if (auto v = IntField(fields, 0)) ev->GroupMask = static_cast<uint32_t>(*v) & 0xFF;
    ReadIntField(fields, 1, ev->LogEvent);
    ReadTextField(fields, 2, ev->GUID);
    ReadIntField(fields, 3, ev->EventID);
    ReadIntField(fields, 4, ev->CanUseOnWWW);
    ReadIntField(fields, 5, ev->UseForScada);
    ev->Caption = std::string(Or(keys.Caption));
    int count = 0;
    if (auto v = ParseInt(Or(keys.Count))) count = static_cast<int>(*v);
    SplitValue(Or(keys.Pos), fields);
    ReadIntField(fields, 0, ev->PosByte);
    ReadIntField(fields, 1, ev->PosBit);
    if (withActions) ReadActions(keys, count, *ev, fields);
    return ev;
  } catch (const std::exception& e) {
    LogMessage("MasterEvent_LoadFromFile", "catch::" + std::string(name) + " " + e.what());
    return nullptr;
  }
}

// What a reader of sections keeps from one section to the next, so that its heap grows to the
// largest section once instead of for each.
struct TEventReading {
  std::vector<std::pair<std::string_view, std::string_view>> Entries;
  TEventKeys Keys;
  TValueViews Fields;
};

// A section found by SplitEventsFile: its name is trimmed and the only one of its spelling.
std::unique_ptr<TMasterEventList> EventOfText(const TEventsFileSection& section, bool withActions,
                                              TEventReading& reading) {
  if (section.Name.empty()) return nullptr;
  EventsFileKeys(section.Body, reading.Entries);
  auto forEachKey = [&](const auto& f) {
    for (const auto& [key, value] : reading.Entries) f(key, &value);
  };
  return EventOfKeys(GatherKeys(forEachKey, section.Name, withActions, reading.Keys), section.Name, withActions,
                     reading.Fields);
}
}  // namespace

std::unique_ptr<TMasterEventList> MasterEvent_LoadFromFile(const TMemIniFile* ini, std::string_view section,
                                                           bool withActions) {
  if (!ini) return nullptr;
  const std::string s = Trim(section);
  if (s.empty()) return nullptr;
  // A section the file holds twice is kept under a fresh name; its keys still carry the old one.
  const std::string k = ini->NameInFile(s);
  const TMemIniFile::TSectionView view = ini->Section(s);
  auto forEachKey = [&](const auto& f) { view.ForEachKey(f); };
  TEventKeys keys;
  TValueViews fields;
  return EventOfKeys(GatherKeys(forEachKey, k, withActions, keys), s, withActions, fields);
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
  // The sections read side by side (thousands of actions are most of an open's wait), then taken
  // in file order, which gives the IDs and the skipped entries their order.
  std::vector<std::unique_ptr<TMasterEventList>> read;
  auto take = [&](const auto& nameOf) {
    list.reserve(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      auto& ev = read[i];
      if (!ev) {
        if (load) load->Skip(SideFileEntry(nameOf(i)));
        continue;
      }
      ev->EventID = FindNewUniqueID(&bitmap, ev->GUID, ev->EventID);
      list.push_back(std::move(ev));
    }
  };
  const std::size_t perThread = withActions ? 64 : 512;
  // The text split into its sections, each read from its own lines; a text the split leaves to the
  // INI object (no section, a name twice, a file not read) is loaded as one.
  std::string text;
  std::vector<TEventsFileSection> split;
  if (ReadWholeFile(path, text, TMemIniFile::MaxFileSize()) == TReadResult::Ok && SplitEventsFile(text, split)) {
    if (load) *load = TSideFileLoad{};
    read.resize(split.size());
    const std::size_t threads = ParallelThreads(split.size(), perThread);
    std::vector<TEventReading> readings(threads);
    ParallelFor(split.size(), threads, [&](std::size_t i, std::size_t worker) {
      read[i] = EventOfText(split[i], withActions, readings[worker]);
    });
    take([&](std::size_t i) { return std::string(split[i].Name); });
    return list;
  }
  text = std::string();
  TMemIniFile ini(path);
  if (load) *load = SideFileLoadOf(ini);
  if (ini.LoadStatus() == TIniLoadStatus::Missing) return list;
  if (ini.LoadFailed()) {
    if (loadFailed) *loadFailed = true;
    LogError("MasterEvent_LoadAllFromFile", "the events file could not be read: " + path, 0);
    return list;
  }
  const std::vector<std::string> sections = ini.ReadSections();
  read.resize(sections.size());
  ParallelFor(sections.size(), ParallelThreads(sections.size(), perThread),
              [&](std::size_t i, std::size_t) { read[i] = MasterEvent_LoadFromFile(&ini, sections[i], withActions); });
  take([&](std::size_t i) { return sections[i]; });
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
