/*
 * Holds the weekly schedules of time programs in memory and moves them to and from an INI file
 * beside the project file. Each slot of a day carries two independent points, one for temperature
 * and one for on/off switching, and the onOff argument selects which of the two a function works
 * on. Loading goes from the directory section to a program's section and then to the text of each
 * day; saving runs the same path backwards, so the two sides must agree on separators and piece
 * order. Damage found while loading lowers the caller's clean flag, and a program is dropped only
 * when its section is missing or its name is blank.
 */
#include "automation/Timeprograms.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/LocalTime.h"
#include "automation/SideFileValues.h"
#include "common/Functions.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {

constexpr const char* kDirectorySection = "TimePrograms";
constexpr const char* kSectionPrefix = "TimeProg";
constexpr const char* kWarmsDefault = "5;10;20;24;25;28;30;32";
constexpr float kWarmsPieceDefaults[8] = {5, 10, 20, 24, 25, 28, 30, 32};
constexpr int kDays = 7;

// The two kinds of point differ in number but share the slot array, so every walk over a day must
// take its limit from here.
int PointCount(bool onOff) { return onOff ? TimeProgOnOffPoints : TimeProgTempPoints; }
// Wraps any day number into 0-6, negative ones too: -1 % 7 is -1, plus 7 is 6, so the day before
// day 0 is day 6. The second % brings 7 back to 0.
int NormalDay(int day) { return ((day % kDays) + kDays) % kDays; }

// These overloads return references into the slot, so sorting and reading change the program
// directly; the const ones below return copies.
uint16_t& PointTime(TSwitchSlot& s, bool onOff) { return onOff ? s.OnOffTime : s.TempTime; }
uint16_t& PointValue(TSwitchSlot& s, bool onOff) { return onOff ? s.OnOffValue : s.TempLevel; }
uint16_t PointTime(const TSwitchSlot& s, bool onOff) { return onOff ? s.OnOffTime : s.TempTime; }
uint16_t PointValue(const TSwitchSlot& s, bool onOff) { return onOff ? s.OnOffValue : s.TempLevel; }
uint16_t DefaultValue(bool onOff) { return onOff ? OnOffOn : tlMinimum; }
uint16_t DefaultTime(int point, bool onOff) {
  return onOff ? TimeProg_DefaultOnOffTime(point) : TimeProg_DefaultTempTime(point);
}

// A number beyond 32 bits is unreadable, as the other integers of the file are; it also keeps the
// minute arithmetic of a point text from overflowing.
long long IntOrDefault(std::string_view text, long long def) {
  // The range spans signed and unsigned 32-bit numbers: 4294967295 is accepted, 4294967296 gives
  // the default.
  auto v = ParseInt(text);
  return v && *v >= INT32_MIN && *v <= static_cast<long long>(UINT32_MAX) ? *v : def;
}

// Every name is followed by ";", the last one included, and passes through MakeIdentifier on the
// way, so the file may hold a different spelling than the program in memory.
std::string Joined(const std::string* names, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += MakeIdentifier(names[i]) + ";";
  return s;
}

// The flag is only ever lowered here, so the caller must set it to true beforehand. The message is
// logged even when no flag was passed.
void NoteDamage(bool* clean, std::string_view message) {
  if (clean) *clean = false;
  LogMessage("TimeProg_LoadFromFile", message);
}

}  // namespace

// Fills both halves of every slot, so a program is a complete schedule before anything is read
// into it; the loader relies on this for days the file lacks. The temperature half stops earlier
// because it has fewer points.
TCasovyProgram::TCasovyProgram(uint32_t kind, bool newGuid)
    : Kind(kind & 0xFFu), Caption(IntToStr(DayCountOf(LocalNow()))) {
  if (newGuid) GUID = NewGuidText();
  for (auto& day : Days) {
    for (int j = 0; j < TimeProgOnOffPoints; ++j) {
      if (j < TimeProgTempPoints) {
        day[j].TempTime = TimeProg_DefaultTempTime(j);
        day[j].TempLevel = tlMinimum;
      }
      day[j].OnOffTime = TimeProg_DefaultOnOffTime(j);
      day[j].OnOffValue = OnOffOn;
    }
  }
}

// Minutes from midnight: point 0 is 02:00 and the next ones follow three hours apart, so point 1
// is 300, or 05:00.
uint16_t TimeProg_DefaultTempTime(int point) { return static_cast<uint16_t>(120 + 180 * point); }
// Starts at 01:00 with steps of an hour and a half, so point 1 is 150, or 02:30.
uint16_t TimeProg_DefaultOnOffTime(int point) { return static_cast<uint16_t>(60 + 90 * point); }

// Active, the events, the sector dates, the position and the SCADA settings stay those of the
// destination. The GUID is copied too, so with both programs in one list TimeProg_FindByGUID finds
// only the first.
void TimeProg_CopyValues(TCasovyProgram& destination, const TCasovyProgram& source) {
  destination.GUID = source.GUID;
  destination.Caption = source.Caption;
  destination.SetPoints = source.SetPoints;
  destination.Kind = source.Kind;
  destination.Days = source.Days;
}

// A point lasts until the next one starts, and the last until the end of the day. With starts 120
// and 300, point 0 ends at 300. A negative index stands for the stretch before the first point and
// ends where that point starts.
uint16_t TimeProg_GetPointEndTime(const TCasovyProgram& program, int day, int index, bool onOff) {
  const auto& slots = program.Days[NormalDay(day)];
  if (index < 0) return PointTime(slots[0], onOff);
  if (index + 1 >= PointCount(onOff)) return TimeProgDayEnd;
  return PointTime(slots[index + 1], onOff);
}

// Index 0 or below steps back to the last point of the day before, from day 0 to day 6. An index
// beyond the count is limited to it, which gives the day's last point.
TSwitchPointRef TimeProg_GetPreviousPoint(TCasovyProgram& program, int day, int index, bool onOff) {
  int d = NormalDay(day);
  int n = PointCount(onOff);
  int p = (index > n ? n : index) - 1;
  if (index <= 0) {
    d = NormalDay(d - 1);
    p = n - 1;
  }
  TSwitchSlot& slot = program.Days[d][p];
  return {PointTime(slot, onOff), PointValue(slot, onOff)};
}

// Puts the times of a day in ascending order. Only the times trade places while each value stays
// in its slot: 300 and 120 with values 1 and 2 become 120 with 1 and 300 with 2.
bool TimeProg_SortDay(TCasovyProgram& program, int day, bool onOff) {
  auto& slots = program.Days[NormalDay(day)];
  const int n = PointCount(onOff);
  int i = 0;
  while (i + 1 < n) {
    uint16_t& a = PointTime(slots[i], onOff);
    uint16_t& b = PointTime(slots[i + 1], onOff);
    // The strict comparison leaves equal times alone; swapping them would restart the scan
    // forever.
    if (b < a) {
      std::swap(a, b);
      // The smaller time may belong further left still, so the scan starts over after each swap.
      i = 0;
    } else {
      ++i;
    }
  }
  return true;
}

// The counterpart of TimeProg_ReadDayText: time 390 with value 2 gives "06:30,2", and points are
// separated by ";".
std::string TimeProg_DayText(const TCasovyProgram& program, int day, bool onOff) {
  const auto& slots = program.Days[NormalDay(day)];
  std::string text;
  for (int j = 0; j < PointCount(onOff); ++j) {
    unsigned t = PointTime(slots[j], onOff);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u:%02u,%u", t / 60, t % 60, static_cast<unsigned>(PointValue(slots[j], onOff)));
    if (j) text += ";";
    text += buf;
  }
  return text;
}

void TimeProg_ReadDayText(TCasovyProgram& program, int day, bool onOff, std::string_view dayText) {
  auto& slots = program.Days[NormalDay(day)];
  const auto points = ParseParametersEx(dayText, ";");
  for (int j = 0; j < PointCount(onOff); ++j) {
    uint16_t& time = PointTime(slots[j], onOff);
    uint16_t& value = PointValue(slots[j], onOff);
    // Every point is reset before its text is looked at, so points missing from a short text end
    // up with the default schedule, not with what the program held before. Surplus points in the
    // text are ignored.
    time = DefaultTime(j, onOff);
    value = DefaultValue(onOff);
    if (static_cast<std::size_t>(j) >= points.size()) continue;
    const std::string& point = points[j];
    // A missing ":" leaves the whole part on both sides: "6,75" is 6 hours and 6 minutes.
    std::string clock = SeparateLeft(point, ",");
    // An hour or minute that is no number counts as 0. "06:30" gives 6 * 60 + 30 = 390, and the
    // sum is cut to 16 bits.
    long long hours = IntOrDefault(SeparateLeft(clock, ":"), 0);
    long long minutes = IntOrDefault(SeparateRight(clock, ":"), 0);
    time = static_cast<uint16_t>(static_cast<unsigned long long>(hours * 60 + minutes));
    // A point without a comma keeps the default value set above; so does one whose value is
    // unreadable.
    if (point.find(',') != std::string::npos)
      value = static_cast<uint16_t>(IntOrDefault(SeparateRight(point, ","), DefaultValue(onOff)));
  }
}

std::string TimeProg_SideFileName(std::string_view projectFileName) {
  return ChangeFileExt(projectFileName, ".oxrtp");
}

std::unique_ptr<TCasovyProgram> TimeProg_LoadFromFile(const TMemIniFile* ini, std::string_view section,
                                                      bool* clean) {
  const std::string s = Trim(section);
  if (!ini || s.empty()) return nullptr;
  // Without this test the defaults below would turn a directory entry that has no section into a
  // program made up entirely of defaults.
  if (!ini->SectionExists(s)) {
    NoteDamage(clean, "section " + s + " is listed but missing; the program is skipped");
    return nullptr;
  }
  const std::string mainText = ini->ReadString(s, s, "");
  // This default covers a missing key only; a list that is present but too short is filled piece
  // by piece further down.
  const std::string warmsText = ini->ReadString(s, s + "_WARMS", kWarmsDefault);
  const std::string termoText = ini->ReadString(s, s + "_Termo", "");
  const std::string onOffText = ini->ReadString(s, s + "_ONOFF", "");
  const std::string sectorText = ini->ReadString(s, s + "_TimeSector", "");
  const std::string posText = Trim(ini->ReadString(s, s + "_POS", ""));
  const std::string eventsText = Trim(ini->ReadString(s, s + "_Events", ""));
  const std::string setupText = Trim(ini->ReadString(s, s + "_SCADA_SETUP", ""));
  const std::string controlText = Trim(ini->ReadString(s, s + "_SCADA_Control", ""));
  const std::string statusText = Trim(ini->ReadString(s, s + "_SCADA_Status", ""));

  auto p = std::make_unique<TCasovyProgram>(0, false);
  // Absent pieces keep the defaults of a new program.
  const auto main = SplitValue(mainText);
  ReadInt32Field(main, 2, p->Active);
  ReadInt32Field(main, 0, p->Kind);
  // The kind is kept to its low byte, as in the constructor.
  p->Kind &= 0xFFu;
  ReadTextField(main, 1, p->GUID);
  // Programs are looked up by GUID, so one stored without it gets a fresh one. It differs at each
  // load until the list is saved.
  if (p->GUID.empty()) p->GUID = NewGuidText();
  p->Caption = ini->ReadString(s, s + "_Caption", "");

  const auto warms = SplitValue(warmsText);
  for (std::size_t n = 0; n < p->SetPoints.size(); ++n) {
    // The default goes in first so that a missing piece leaves it standing: "21;22" sets two set
    // points and leaves the third at 20.
    p->SetPoints[n] = kWarmsPieceDefaults[n];
    ReadFloatField(warms, n, p->SetPoints[n]);
  }

  const auto setup = SplitValue(setupText);
  ReadInt32Field(setup, 0, p->ScadaSetup);
  ReadTextField(setup, 1, p->ScadaSetupName);
  const auto control = SplitValue(controlText);
  ReadInt32Field(control, 0, p->ScadaControl);
  // Piece 0 is the group's flag, so name i sits in piece i + 1.
  for (std::size_t i = 0; i < p->ScadaControlNames.size(); ++i) ReadTextField(control, i + 1, p->ScadaControlNames[i]);
  const auto status = SplitValue(statusText);
  ReadInt32Field(status, 0, p->ScadaStatus);
  for (std::size_t i = 0; i < p->ScadaStatusNames.size(); ++i) ReadTextField(status, i + 1, p->ScadaStatusNames[i]);

  const auto sector = SplitValue(sectorText);
  // The first sector byte is a flag and passes through a bool, which keeps it at 0 or 1; the
  // remaining bytes are read as numbers.
  bool firstSector = p->TimeSector[0] != 0;
  ReadInt32Field(sector, 0, firstSector);
  p->TimeSector[0] = firstSector ? 1 : 0;
  for (std::size_t i = 1; i < p->TimeSector.size(); ++i) ReadInt32Field(sector, i, p->TimeSector[i]);

  const auto pos = SplitValue(posText);
  ReadInt32Field(pos, 0, p->Position[0]);
  ReadInt32Field(pos, 1, p->Position[1]);

  const auto events = SplitValue(eventsText);
  ReadTextField(events, 0, p->Events.Activate);
  ReadTextField(events, 1, p->Events.Deactivate);

  // A damaged day list no longer throws the whole file away: the days it lacks keep the default
  // schedule and the caller hears that the file was not read as written.
  const auto termo = ParseParametersEx(termoText, "|");
  const auto onOff = ParseParametersEx(onOffText, "|");
  // Too few days lower the flag, yet the program is still returned.
  if (termo.size() < kDays)
    NoteDamage(clean, "section " + s + ": " + s + "_Termo holds " + IntToStr(static_cast<long long>(termo.size())) +
                          " of 7 days; the others take the default schedule");
  if (onOff.size() < kDays)
    NoteDamage(clean, "section " + s + ": " + s + "_ONOFF holds " + IntToStr(static_cast<long long>(onOff.size())) +
                          " of 7 days; the others take the default schedule");
  // The two lists are limited separately. With 5 temperature days and 7 on/off days, days 5 and 6
  // keep the constructor's temperature points but take their on/off points from the file.
  for (int d = 0; d < kDays; ++d) {
    if (static_cast<std::size_t>(d) < termo.size()) TimeProg_ReadDayText(*p, d, false, termo[d]);
    if (static_cast<std::size_t>(d) < onOff.size()) TimeProg_ReadDayText(*p, d, true, onOff[d]);
  }
  return p;
}

// Writes into the ini in memory only; nothing reaches the disk until the caller runs UpdateFile.
bool TimeProg_SaveToFile(TMemIniFile* ini, const TCasovyProgram* program, int index) {
  if (!ini || !program) return false;
  const TCasovyProgram& p = *program;
  const std::string s = kSectionPrefix + IntToStr(index);
  ini->WriteString(kDirectorySection, s, s);
  // Kind, GUID and Active are read back as pieces 0, 1 and 2, so the order must not change on one
  // side alone.
  ini->WriteString(s, s, IntToStr(p.Kind) + ";" + p.GUID + ";" + FlagText(p.Active) + ";");
  std::string warms;
  for (std::size_t n = 0; n < p.SetPoints.size(); ++n) {
    if (n) warms += ";";
    warms += FormatFixed(p.SetPoints[n], 6);
  }
  ini->WriteString(s, s + "_WARMS", warms);
  std::string termo, onOff;
  for (int d = 0; d < kDays; ++d) {
    // "|" stands only between days, which gives exactly seven pieces to read back.
    if (d) {
      termo += "|";
      onOff += "|";
    }
    termo += TimeProg_DayText(p, d, false);
    onOff += TimeProg_DayText(p, d, true);
  }
  ini->WriteString(s, s + "_Termo", termo);
  ini->WriteString(s, s + "_ONOFF", onOff);
  ini->WriteString(s, s + "_Caption", p.Caption);
  std::string sector;
  for (uint8_t b : p.TimeSector) sector += IntToStr(b) + ";";
  ini->WriteString(s, s + "_TimeSector", sector);
  ini->WriteString(s, s + "_POS", IntToStr(p.Position[0]) + ";" + IntToStr(p.Position[1]) + ";");
  ini->WriteString(s, s + "_Events", p.Events.Activate + ";" + p.Events.Deactivate + ";");
  ini->WriteString(s, s + "_SCADA_SETUP", FlagText(p.ScadaSetup) + ";" + MakeIdentifier(p.ScadaSetupName) + ";");
  ini->WriteString(s, s + "_SCADA_Control", FlagText(p.ScadaControl) + ";" +
                                                Joined(p.ScadaControlNames.data(), p.ScadaControlNames.size()));
  ini->WriteString(s, s + "_SCADA_Status", FlagText(p.ScadaStatus) + ";" +
                                               Joined(p.ScadaStatusNames.data(), p.ScadaStatusNames.size()));
  return true;
}

// Returns the list index of the preselected program, or -1 when there is no match or no file to
// read. A null list or empty project name leaves *clean true, so -1 alone does not mean a failure.
int TimeProg_LoadAllCaption(const std::string& projectFileName, TTimeProgList* list,
                            std::string_view preselectedGuid, bool resetPositions, bool* clean,
                            TSideFileLoad* load) {
  if (clean) *clean = true;
  if (!list) return -1;
  TProfiler profiler("TimeProg_LoadAllCaption");
  list->clear();
  if (projectFileName.empty()) return -1;
  TMemIniFile ini(TimeProg_SideFileName(projectFileName));
  if (load) *load = SideFileLoadOf(ini);
  if (ini.LoadFailed()) {
    if (clean) *clean = false;
    LogError("TimeProg_LoadAllCaption", "cannot read " + ini.FileName(), 0);
    return -1;
  }
  int found = -1;
  for (const std::string& name : ini.ReadSection(kDirectorySection)) {
    // Each program has its own flag, so that the damaged ones can be named one by one in *load.
    bool programClean = true;
    auto program = TimeProg_LoadFromFile(&ini, name, &programClean);
    // This comes before the null test because a missing section yields both a lowered flag and no
    // program. A program with a short day list is noted as well but still joins the list.
    if (!programClean) {
      if (clean) *clean = false;
      if (load) load->Skip(SideFileEntry(name));
    }
    if (!program) continue;
    // Drops the stored position in the loaded copy; the file keeps it until the list is saved.
    if (resetPositions) program->Position = {-1, -1};
    // The comparison and the caption copy must precede the move below, which empties the local
    // pointer.
    const bool match = !preselectedGuid.empty() && SameText(program->GUID, preselectedGuid);
    std::string caption = program->Caption;
    list->push_back({std::move(caption), std::move(program)});
    if (match) found = static_cast<int>(list->size()) - 1;
  }
  return found;
}

// Sections are numbered by list position. Returns false for a null list or a failed write, with
// the reason of the latter logged.
bool TimeProg_SaveAllCaption(const std::string& projectFileName, const TTimeProgList* list, bool clearFirst) {
  TProfiler profiler("TimeProg_SaveAllCaption");
  if (!list) return false;
  TMemIniFile ini(TimeProg_SideFileName(projectFileName));
  // Without clearing, programs of a longer earlier list would remain in the directory and come
  // back at the next load.
  if (clearFirst) ini.Clear();
  for (std::size_t i = 0; i < list->size(); ++i)
    TimeProg_SaveToFile(&ini, (*list)[i].Object.get(), static_cast<int>(i));
  if (!ini.UpdateFile()) {
    LogError("TimeProg_SaveAllCaption", ini.LastErrorText(), 0);
    return false;
  }
  return true;
}

// Always hands back a list, empty when the file could not be read; check *clean before saving it
// back, or the empty list may replace the stored programs.
std::unique_ptr<TTimeProgList> TimeProg_LoadAllFromFile(const TMemIniFile& projectIni, bool resetPositions, bool* clean,
                                                        TSideFileLoad* load) {
  TProfiler profiler("TimeProg_LoadAllFromFile");
  auto list = std::make_unique<TTimeProgList>();
  TimeProg_LoadAllCaption(projectIni.FileName(), list.get(), "", resetPositions, clean, load);
  return list;
}

// The list keeps ownership, so the pointer is good only while its item exists. The first match is
// returned, whereas the preselection in TimeProg_LoadAllCaption settles on the last.
TCasovyProgram* TimeProg_FindByGUID(const TTimeProgList* list, std::string_view guid) {
  if (!list) return nullptr;
  for (const auto& item : *list)
    if (item.Object && SameText(item.Object->GUID, guid)) return item.Object.get();
  return nullptr;
}
