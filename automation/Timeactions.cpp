/*
 * Keeps time actions in an INI file beside the project file and packs a single action into the
 * byte block the controller holds. Loading walks the directory section, turns each name found
 * there into an action and appends it to the caller's list; saving numbers the sections by list
 * position and writes the file once at the end. The block builder touches no file: the width of
 * the day mask, chosen by kind, decides whether there is a block and how long it is.
 */
#include "automation/Timeactions.h"

#include "platform/LocalTime.h"
#include "automation/SideFileValues.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
constexpr const char* kDirectorySection = "TimeActions";
constexpr const char* kSectionPrefix = "TimeAct";

// The unsigned fields go to the file as signed numbers, so a mask of 0xFFFFFFFF is written as
// "-1".
std::string SignedText(uint32_t v) { return IntToStr(static_cast<int32_t>(v)); }

// The vector must already hold offset + width bytes. Bytes of the value above width are dropped.
void PutLE(std::vector<uint8_t>& out, std::size_t offset, uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

// A new action is set to the present local time: 01:02:03 is 3723 s and gives Time 3723000.
// Without newGuid the GUID stays empty, which suits the loader because it takes the GUID from the
// file.
TTimeAction::TTimeAction(bool newGuid) {
  const std::tm now = LocalNow();
  Caption = DateTimeText(now);
  Time = static_cast<uint32_t>(now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec) * 1000u;
  if (newGuid) GUID = NewGuidText();
}

std::string TimeAction_SideFileName(std::string_view projectFileName) {
  return ChangeFileExt(projectFileName, ".oxrte");
}

std::unique_ptr<TTimeAction> TimeAction_LoadFromFile(const TMemIniFile* ini, std::string_view section) {
  const std::string s = Trim(section);
  // Only a null ini or a blank name gives null; the list loader then records the entry as skipped.
  if (!ini || s.empty()) return nullptr;
  const auto main = SplitValue(ini->ReadString(s, s, ""));
  const auto date = SplitValue(ini->ReadString(s, s + "_DATE", ""));
  const auto pos = SplitValue(ini->ReadString(s, s + "_POS", ""));
  const auto events = SplitValue(Trim(ini->ReadString(s, s + "_Events", "")));
  const auto scada = SplitValue(Trim(ini->ReadString(s, s + "_SCADA", "")));

  auto a = std::make_unique<TTimeAction>(false);
  a->Caption = ini->ReadString(s, s + "_Caption", "");
  ReadInt32Field(main, 0, a->Active);
  ReadInt32Field(main, 1, a->Kind);
  // The kind is a single byte, so a stored 259 is taken as 3, weekly.
  a->Kind &= 0xFF;
  ReadTextField(main, 2, a->GUID);
  ReadInt32Field(date, 0, a->Time);
  ReadInt32Field(date, 1, a->Spread);
  ReadInt32Field(date, 2, a->DayMask);
  ReadInt32Field(pos, 0, a->Address);
  ReadInt32Field(scada, 0, a->Scada);
  ReadTextField(scada, 1, a->ScadaName);
  ReadTextField(events, 0, a->Event);
  return a;
}

bool TimeAction_SaveToFile(TMemIniFile* ini, const TTimeAction* action, int index) {
  if (!ini || !action) return false;
  const TTimeAction& a = *action;
  const std::string s = kSectionPrefix + IntToStr(index);
  // The section name is both key and value here, since the loader finds the sections by listing
  // this directory's keys.
  ini->WriteString(kDirectorySection, s, s);
  // The pieces are told apart by position alone, so their order here must match the indexes in
  // TimeAction_LoadFromFile.
  ini->WriteString(s, s, FlagText(a.Active) + ";" + IntToStr(a.Kind) + ";" + a.GUID);
  ini->WriteString(s, s + "_DATE", SignedText(a.Time) + ";" + SignedText(a.Spread) + ";" + SignedText(a.DayMask));
  ini->WriteString(s, s + "_Caption", a.Caption);
  ini->WriteString(s, s + "_POS", IntToStr(a.Address) + ";");
  ini->WriteString(s, s + "_Events", a.Event + ";");
  ini->WriteString(s, s + "_SCADA", FlagText(a.Scada) + ";" + a.ScadaName + ";");
  return true;
}

// Returns the list index of the preselected action, or -1 when nothing matches or nothing could be
// loaded. A null list or an empty project name also gives -1, but leaves *clean true.
int TimeAction_LoadAllCaption(const std::string& projectFileName, TTimeActionList* list,
                              std::string_view preselectedGuid, bool* clean, TSideFileLoad* load) {
  if (clean) *clean = true;
  if (!list) return -1;
  TProfiler profiler("TimeAction_LoadAllCaption");
  list->clear();
  if (projectFileName.empty()) return -1;
  TMemIniFile ini(TimeAction_SideFileName(projectFileName));
  if (load) *load = SideFileLoadOf(ini);
  if (ini.LoadFailed()) {
    if (clean) *clean = false;
    LogError("TimeAction_LoadAllCaption", "cannot read " + ini.FileName(), 0);
    return -1;
  }
  int found = -1;
  for (const std::string& name : ini.ReadSection(kDirectorySection)) {
    auto action = TimeAction_LoadFromFile(&ini, name);
    if (!action) {
      if (load) load->Skip(SideFileEntry(kDirectorySection, name));
      continue;
    }
    // The GUID and caption are read before the action is moved into the list, as the local pointer
    // is null afterwards.
    const bool match = !preselectedGuid.empty() && SameText(action->GUID, preselectedGuid);
    std::string caption = action->Caption;
    list->push_back({std::move(caption), std::move(action)});
    // The index counts loaded actions, not directory entries. With duplicate GUIDs the last one
    // wins.
    if (match) found = static_cast<int>(list->size()) - 1;
  }
  return found;
}

bool TimeAction_SaveAllCaption(const std::string& projectFileName, const TTimeActionList* list, bool clearFirst,
                               std::string* error) {
  if (!list) {
    if (error) *error = "no list";
    return false;
  }
  TProfiler profiler("TimeAction_SaveAllCaption");
  TMemIniFile ini(TimeAction_SideFileName(projectFileName));
  // Without clearing, sections of a longer earlier list stay: two actions saved over three leave
  // TimeAct2 in the directory.
  if (clearFirst) ini.Clear();
  // An item without an action writes nothing but uses up its number; the gap closes at the next
  // load.
  for (std::size_t i = 0; i < list->size(); ++i)
    TimeAction_SaveToFile(&ini, (*list)[i].Object.get(), static_cast<int>(i));
  // A failed write leaves the old file whole; the caller must not take it for saved.
  if (!ini.UpdateFile()) {
    LogError("TimeAction_SaveAllCaption", ini.LastErrorText(), 0);
    if (error) *error = ini.LastErrorText();
    return false;
  }
  return true;
}

// The project ini only supplies the file name. The result is never null: after a failed read it is
// an empty list, and *clean tells that apart from a project without actions.
std::unique_ptr<TTimeActionList> TimeAct_LoadAllFromFile(const TMemIniFile& projectIni, bool* clean,
                                                         TSideFileLoad* load) {
  TProfiler profiler("TimeAct_LoadAllFromFile");
  auto list = std::make_unique<TTimeActionList>();
  TimeAction_LoadAllCaption(projectIni.FileName(), list.get(), "", clean, load);
  return list;
}

// Seven weekdays fit in one byte, twelve months need two and 31 days of the month need four.
std::size_t TimeActionBlock::DayMaskWidth(int32_t kind) {
  switch (kind) {
    case takWeekly: return 1;
    case takYearly: return 2;
    case takMonthly: return 4;
    default: return 0;
  }
}

// The mask is the last field, so the length follows from its width: 10 bytes weekly, 11 yearly, 13
// monthly.
std::size_t TimeActionBlock::Size(int32_t kind) {
  const std::size_t width = DayMaskWidth(kind);
  return width ? DayMaskOffset + width : 0;
}

// An old byte 0x07 becomes 0x06 for an inactive action; bits 1 and 2 survive.
uint8_t TimeActionBlock::Flags(bool active, uint8_t controllerFlags) {
  return static_cast<uint8_t>((controllerFlags & 0xFEu) | (active ? 1u : 0u));
}

// Pass the controller's present flags byte when there is one, because the default 0 clears bits
// 1-7. Time 3723000 (0x0038CEF8) is laid down as F8 CE 38 00.
std::vector<uint8_t> TimeActionBlock::Build(const TTimeAction& action, uint8_t controllerFlags) {
  const std::size_t width = DayMaskWidth(action.Kind);
  if (!width) return {};
  std::vector<uint8_t> out(Size(action.Kind), 0);
  PutLE(out, TimeOffset, action.Time, 4);
  PutLE(out, SpreadOffset, action.Spread, 4);
  out[FlagsOffset] = Flags(action.Active, controllerFlags);
  PutLE(out, DayMaskOffset, action.DayMask, width);
  return out;
}
