#pragma once
// Week time programs: the record with its defaults, the switch-point operations used by the editor
// and the exporters, and the .oxrtp side file beside the project file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/SideFileLoad.h"

class TMemIniFile;

enum TTimeProgramKind : uint32_t { tpTeplota = 0, tpOnOff = 1, tpSector = 2 };

// Temperature levels of the temperature pair.
constexpr uint16_t tlMinimum = 25, tlUtlum = 50, tlNormal = 75, tlKomfort = 100;
constexpr uint16_t OnOffOn = 100, OnOffOff = 0;
constexpr int TimeProgTempPoints = 8;
constexpr int TimeProgOnOffPoints = 16;
constexpr uint16_t TimeProgDayEnd = 1440;

// Two independent switch points: one of the temperature pair (slots 0-7) and one of the on/off
// pair (slots 0-15). Times are minutes of the day.
struct TSwitchSlot {
  uint16_t TempTime = 0;
  uint16_t TempLevel = 0;
  uint16_t OnOffTime = 0;
  uint16_t OnOffValue = 0;
};

struct TTimeProgEvents {
  std::string Activate;
  std::string Deactivate;
};

class TCasovyProgram {
 public:
  TCasovyProgram(uint32_t kind, bool newGuid);

  uint32_t Kind;
  std::string GUID;
  std::string Caption;
  bool Active = true;
  // Heating Minimum, Utlum, Normal, Komfort, then cooling KlimKomfort, KlimNormal, KlimUtlum, KlimMinimum.
  std::array<float, 8> SetPoints{8, 10, 20, 24, 25, 28, 30, 32};
  std::array<std::array<TSwitchSlot, 16>, 7> Days;  // day 0 Monday .. day 6 Sunday
  TTimeProgEvents Events;
  std::array<int32_t, 2> Position{-1, -1};
  // [0] reserved flag, [1] start day, [2] start month, [3] end day, [4] end month
  std::array<uint8_t, 5> TimeSector{0, 1, 1, 1, 1};
  bool ScadaSetup = false;
  std::string ScadaSetupName;
  bool ScadaControl = false;
  std::array<std::string, 7> ScadaControlNames;  // RES, VM, VU, VN, VK, PRE, KOM
  bool ScadaStatus = false;
  std::array<std::string, 9> ScadaStatusNames;  // VMode, K, N, U, M, TC, TH, KOM, PRE
};

// The default schedule of every day.
uint16_t TimeProg_DefaultTempTime(int point);
uint16_t TimeProg_DefaultOnOffTime(int point);

// A string list with objects: item text the caption, the item owns its program. Positions are
// stable; an item may hold no program.
struct TTimeProgItem {
  std::string Caption;
  std::unique_ptr<TCasovyProgram> Object;
};
using TTimeProgList = std::vector<TTimeProgItem>;

// The time and the level or value of one switch point of one pair.
struct TSwitchPointRef {
  uint16_t& Time;
  uint16_t& Value;
};

// GUID, Caption, SetPoints, Kind and all slots; not Active, Events, Position, TimeSector, SCADA.
void TimeProg_CopyValues(TCasovyProgram& destination, const TCasovyProgram& source);
// End minute of a point: the next point's time, 1440 after the last; index -1 gives point 0's time.
uint16_t TimeProg_GetPointEndTime(const TCasovyProgram& program, int day, int index, bool onOff);
// The point in force before the given one; before Monday's first point, Sunday's last.
TSwitchPointRef TimeProg_GetPreviousPoint(TCasovyProgram& program, int day, int index, bool onOff);
// Orders one day's switching times ascending; the levels stay in their slots.
bool TimeProg_SortDay(TCasovyProgram& program, int day, bool onOff);

// The day text of one day and pair ("02:00,25;05:00,25;..."), as the file holds it.
std::string TimeProg_DayText(const TCasovyProgram& program, int day, bool onOff);
// Reads one day text into the day's points of one pair; absent points take the default schedule.
void TimeProg_ReadDayText(TCasovyProgram& program, int day, bool onOff, std::string_view dayText);

std::string TimeProg_SideFileName(std::string_view projectFileName);  // ".oxrtp"

// Reads one program section. Null without an INI object, with an empty name, or when the section
// does not exist. A section whose day lists are damaged still yields the program (damaged days take
// the default schedule) and clears *clean.
std::unique_ptr<TCasovyProgram> TimeProg_LoadFromFile(const TMemIniFile* ini, std::string_view section,
                                                      bool* clean = nullptr);
bool TimeProg_SaveToFile(TMemIniFile* ini, const TCasovyProgram* program, int index);

// Fills the list from the side file; returns the index of the program with the preselected GUID,
// else -1. *clean turns false when the file or one of its programs could not be read as written,
// so that an editor asks before saving over it.
// Programs skipped or read with damaged days are named in *load.
int TimeProg_LoadAllCaption(const std::string& projectFileName, TTimeProgList* list,
                            std::string_view preselectedGuid, bool resetPositions, bool* clean = nullptr,
                            TSideFileLoad* load = nullptr);
// Writes the list to the side file in one atomic update; false when the list is null or the file
// cannot be written (the old file then stays as it was).
bool TimeProg_SaveAllCaption(const std::string& projectFileName, const TTimeProgList* list, bool clearFirst);
std::unique_ptr<TTimeProgList> TimeProg_LoadAllFromFile(const TMemIniFile& projectIni, bool resetPositions,
                                                        bool* clean = nullptr, TSideFileLoad* load = nullptr);
TCasovyProgram* TimeProg_FindByGUID(const TTimeProgList* list, std::string_view guid);
