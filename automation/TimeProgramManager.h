#pragma once
// The time-program manager without its window: the project's programs with the listed ones as rows,
// the set-point entry, the default SCADA names a program takes from its name, add and delete, the
// sector dates, the live state of a temperature program read row by row, and the close that writes
// the time-programs file.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/EventChoice.h"
#include "automation/SideFileClose.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"

class TMemIniFile;

// What the state column shows before the controller answered, and off line.
inline constexpr const char* kProgramStateUnknown = ".....";

// The live state block of a temperature program: this many bytes of the register area at its first
// address, the heating-state byte last.
constexpr int TimeProgStateBlockSize = 196;
constexpr int TimeProgStateByte = 195;

// A set point as its edit shows it when left: a number below 5, or no number, becomes 5; "%0.1f"
// with a decimal point ("21,5" gives "21.5").
std::string TimeProg_SetPointEntry(std::string_view text);

// Gives the names of every SCADA group whose box is clear the base MakeIdentifier(caption) with the
// group's default suffixes, those of the on/off kind for kind 1; a ticked group keeps its names.
void TimeProg_DefaultScadaNames(TCasovyProgram& program, std::string_view caption, uint32_t kind);

// The state column's text of a heating-state byte: the last mode bit set names the mode, a forced
// mode prefixes "v:", presence and the comfort hour replace it; bit 0x10 is not shown.
std::string TimeProg_HeatingStateText(uint8_t state);

constexpr int TimeProgRowsMax = 32;
constexpr uint32_t TimeProgAllKinds = 255;

// A listed program: the index into Programs, its changed mark and its live state text.
struct TTimeProgramRow {
  std::size_t Program = 0;
  bool Changed = false;
  std::string State = kProgramStateUnknown;
};

// What the window's edits hold for StoreProgram.
struct TTimeProgramEdits {
  std::string Name;
  std::array<std::string, 8> SetPoints;
  bool ScadaSetup = false, ScadaControl = false, ScadaStatus = false;
  std::string ScadaSetupName;
  std::array<std::string, 7> ScadaControlNames;
  std::array<std::string, 9> ScadaStatusNames;
};

// The edits' names as TimeProg_DefaultScadaNames gives them for edits.Name.
void TimeProg_DefaultScadaNames(TTimeProgramEdits& edits, uint32_t kind);

// A SCADA name is editable while its group's box is ticked; the names of the modes only an HVAC
// program has only for kind 0.
inline bool TimeProg_ScadaNameEnabled(bool ticked, bool temperatureOnly, uint32_t kind) {
  return ticked && (!temperatureOnly || kind == tpTeplota);
}

enum class TSectorField { StartDay, EndDay, StartMonth, EndMonth };
// The two event choices: the event a program fires when it switches on, and when it switches off.
enum TTimeProgramEventSide { tpeActivate = 0, tpeDeactivate = 1 };

class TTimeProgramManager {
 public:
  // Reads the state block of a program's live-state address; empty when the read failed.
  using TReadBlock = std::function<std::optional<std::vector<uint8_t>>(int32_t address, int size)>;
  // The events manager for the event button: the new event (or null) and the GUID to select; it
  // answers whether it saved and the GUID it had selected.
  using TOpenManager =
      std::function<TEventButtonAnswer(std::unique_ptr<TMasterEventList> newEvent, const std::string& selectGuid)>;

  TTimeProgramManager() = default;
  TTimeProgramManager(const TTimeProgramManager&) = delete;
  TTimeProgramManager& operator=(const TTimeProgramManager&) = delete;

  TMemIniFile* ProjectIni = nullptr;
  TTimeProgList Programs;  // every program, also those the filter hides
  std::vector<TTimeProgramRow> Rows;
  int Focused = -1;
  uint32_t KindFilter = TimeProgAllKinds;
  int AccessLevel = 0;
  bool Modified = false;
  bool FileUnclean = false;
  int NextStateRow = 0;
  std::string SelectedGUID;
  uint32_t SelectedKind = TimeProgAllKinds;
  // The project's events; the events band is shown only when the events file could be read.
  TEventList EventList;
  bool EventsLoaded = false;
  std::string NoneText = "nic/nova";
  // The name of a new program (in the window's language); a second one gets " 2", and so on.
  std::string NewName = "New week program";
  std::array<TEventChoice, 2> Choices;

  void Setup(TMemIniFile* projectIni, std::string_view preselectedGuid, uint32_t kindFilter, int accessLevel);

  bool CanAdd() const { return AccessLevel != 0 && static_cast<int>(Rows.size()) < TimeProgRowsMax; }
  bool CanDelete() const { return AccessLevel != 0; }
  bool KindChoiceEnabled() const { return AccessLevel != 0 && KindFilter == TimeProgAllKinds; }
  bool PanelVisible() const { return !Rows.empty(); }
  TCasovyProgram* FocusedProgram() const;
  void Focus(int row);

  // The window's edits into the focused program; an empty name stores the GUID.
  void StoreProgram(const TTimeProgramEdits& edits, bool mark);
  void SetKind(uint32_t kind, bool mark);
  void SetEvents(const std::string& activate, const std::string& deactivate);
  // Both choices show the focused program's events; a GUID that names no event shows as "?????"
  // and stays in the program until another entry is chosen.
  void ShowFocusedEvents();
  // A choice's entry chosen: both sides are stored into the focused program.
  void ChooseEvent(TTimeProgramEventSide side, int entry);
  // The event button of a side: with no event chosen there, a new time event named
  // label + " :: " + the program's name is chosen first; then the manager runs, the events are
  // reloaded and the side's choice shows the event the manager selected. The program's GUIDs are
  // not changed by the manager's answer.
  void RunEventButton(TTimeProgramEventSide side, const std::string& label, const TOpenManager& openManager);
  // A sector control's value (day, or month 1-12); the day limits that follow from the months.
  void SetSector(TSectorField field, int value);
  int StartDayMax() const;
  int EndDayMax() const;

  bool Add();
  bool DeleteFocused(const std::function<bool()>& askDelete);

  // One notice of the communication thread: the next row's state, read through readBlock.
  void RefreshNextState(const TReadBlock& readBlock);

  bool CloseQuery(bool& ok, const std::function<TSaveAnswer()>& askSave,
                  const std::function<bool()>& askOverwrite, std::string* error);
  std::string SideFileName() const;
};
