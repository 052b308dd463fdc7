/*
 * Manages the project's time programs: loads them, shows them as rows, edits the focused one and
 * writes them back on close. Programs holds the full list, while Rows holds only the programs that
 * pass the kind filter, each with an index into Programs; adding and deleting must keep those
 * indexes right. Focus refills the two event choices from the focused program, and event edits
 * flow back through SetEvents. Heating states are read separately, one row per RefreshNextState
 * call.
 */
#include "automation/TimeProgramManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/Functions.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {

// One default name ending for a program of kind tpOnOff and one for the other kinds. The position
// in the tables below is the index into the program's name arrays, so their order must not change.
struct TScadaDefault {
  const char* Suffix;
  const char* OnOffSuffix;
};

// ScadaControlNames order: RES, VM, VU, VN, VK, PRE, KOM.
constexpr std::array<TScadaDefault, 7> kControl{{{"_RES", "_RES"},
                                                 {"_VM", "_VON"},
                                                 {"_VU", "_VOFF"},
                                                 {"_VN", "_VN"},
                                                 {"_VK", "_VK"},
                                                 {"_PRE", "_PRE"},
                                                 {"_KOM", "_KOM"}}};
// ScadaStatusNames order: VMode, K, N, U, M, TC, TH, KOM, PRE.
constexpr std::array<TScadaDefault, 9> kStatus{{{"_StateVMode", "_StateVMode"},
                                                {"_StateK", "_StateK"},
                                                {"_StateN", "_StateN"},
                                                {"_StateU", "_OFF"},
                                                {"_StateM", "_ON"},
                                                {"_StateTC", "_StateTC"},
                                                {"_StateTH", "_StateTH"},
                                                {"_StateKOM", "_StateKOM"},
                                                {"_StatePRE", "_StatePRE"}}};

// Fallbacks by set point position, used by StoreProgram when a text is not a number.
constexpr std::array<float, 8> kSetPointDefaults{8, 10, 20, 24, 25, 28, 30, 32};

}  // namespace

// Normalizes a typed set point to one decimal and at least 5: "3" and unreadable text both give
// "5.0". The negated comparison also catches NaN, which a plain "less than 5" would let through.
std::string TimeProg_SetPointEntry(std::string_view text) {
  float value = TextToFloatDef(text, 5);
  if (!(value >= 5)) value = 5;
  return FormatFixed(static_cast<double>(value), 1);
}

namespace {
// Works on a stored program and on the window's edits alike, as both have the same name fields.
// Each of the three groups is filled only while its flag is off, so names in use are kept. With
// base "Hall" the second control name is "Hall_VON" for tpOnOff and "Hall_VM" otherwise.
template <typename T>
void DefaultScadaNames(T& names, std::string_view caption, uint32_t kind) {
  const std::string base = MakeIdentifier(caption);
  const bool onOff = kind == tpOnOff;
  if (!names.ScadaSetup) names.ScadaSetupName = base + "_SETUP";
  if (!names.ScadaControl)
    for (std::size_t i = 0; i < kControl.size(); ++i)
      names.ScadaControlNames[i] = base + (onOff ? kControl[i].OnOffSuffix : kControl[i].Suffix);
  if (!names.ScadaStatus)
    for (std::size_t i = 0; i < kStatus.size(); ++i)
      names.ScadaStatusNames[i] = base + (onOff ? kStatus[i].OnOffSuffix : kStatus[i].Suffix);
}
}  // namespace

void TimeProg_DefaultScadaNames(TCasovyProgram& program, std::string_view caption, uint32_t kind) {
  DefaultScadaNames(program, caption, kind);
}

void TimeProg_DefaultScadaNames(TTimeProgramEdits& edits, uint32_t kind) { DefaultScadaNames(edits, edits.Name, kind); }

// Later bits win over earlier ones, so the order of the tests matters. 0x28 gives "v:KOMF",
// because the prefix goes onto the text found so far; 0x48 gives "PRE", which replaces it. With no
// known bit set the text is empty.
std::string TimeProg_HeatingStateText(uint8_t state) {
  std::string text;
  if (state & 0x01) text = "MIN";
  if (state & 0x02) text = "UTL";
  if (state & 0x04) text = "NORM";
  if (state & 0x08) text = "KOMF";
  if (state & 0x20) text = "v:" + text;
  if (state & 0x40) text = "PRE";
  if (state & 0x80) text = "KOM 1h";
  return text;
}

// Loads events before programs, since the choices filled at the end need both. ProjectIni may be
// null; the file name is then empty.
void TTimeProgramManager::Setup(TMemIniFile* projectIni, std::string_view preselectedGuid, uint32_t kindFilter,
                                int accessLevel) {
  ProjectIni = projectIni;
  bool eventsFailed = false;
  EventList = MasterEvent_LoadAllFromFile(projectIni ? projectIni->FileName() : std::string(), false, &eventsFailed);
  EventsLoaded = !eventsFailed;
  KindFilter = kindFilter;
  AccessLevel = accessLevel;
  Programs.clear();
  Rows.clear();
  Focused = -1;
  NextStateRow = 0;
  bool clean = true;
  TSideFileLoad load;
  TimeProg_LoadAllCaption(projectIni ? projectIni->FileName() : std::string(), &Programs, "", false, &clean, &load);
  FileUnclean = !clean || load.State == TSideFileState::Damaged || load.State == TSideFileState::Unreadable;
  for (std::size_t i = 0; i < Programs.size(); ++i) {
    const TCasovyProgram* p = Programs[i].Object.get();
    // Filtered programs stay in Programs without a row, so saving still writes them.
    if (!p || (KindFilter != TimeProgAllKinds && p->Kind != KindFilter)) continue;
    Rows.push_back({i, false, kProgramStateUnknown});
    // The index is that of the row just added, not of the program; the two differ as soon as the
    // filter skips one. Without a match the first row gets the focus.
    if (!preselectedGuid.empty() && SameText(p->GUID, preselectedGuid)) Focused = static_cast<int>(Rows.size()) - 1;
  }
  if (Focused < 0 && !Rows.empty()) Focused = 0;
  ShowFocusedEvents();
  Modified = false;
}

// Null when no row is focused, which is how the edit methods know there is nothing to change.
TCasovyProgram* TTimeProgramManager::FocusedProgram() const {
  if (Focused < 0 || Focused >= static_cast<int>(Rows.size())) return nullptr;
  return Programs[Rows[static_cast<std::size_t>(Focused)].Program].Object.get();
}

void TTimeProgramManager::Focus(int row) {
  Focused = row >= 0 && row < static_cast<int>(Rows.size()) ? row : -1;
  ShowFocusedEvents();
}

void TTimeProgramManager::ShowFocusedEvents() {
  const TCasovyProgram* p = FocusedProgram();
  // Both choices are reset first, so without a focused program they show no event of the former
  // one.
  for (TEventChoice& choice : Choices) choice = FillEventChoice(EventList, ehTime, NoneText);
  if (!p) return;
  ShowEventChoice(Choices[tpeActivate], EventList, p->Events.Activate);
  ShowEventChoice(Choices[tpeDeactivate], EventList, p->Events.Deactivate);
}

// Stores both sides from what the choices show, not just the changed one, so Choices must match
// the focused program when this is called.
void TTimeProgramManager::ChooseEvent(TTimeProgramEventSide side, int entry) {
  TEventChoice& choice = Choices[side];
  if (!FocusedProgram() || entry < 0 || entry >= static_cast<int>(choice.Entries.size())) return;
  choice.Selected = entry;
  SetEvents(Choices[tpeActivate].SelectedGUID(), Choices[tpeDeactivate].SelectedGUID());
}

// Opens the events manager for one side of the focused program. Entry 0 makes a new time event
// first; another entry opens the manager on the event already chosen.
void TTimeProgramManager::RunEventButton(TTimeProgramEventSide side, const std::string& label,
                                         const TOpenManager& openManager) {
  TCasovyProgram* p = FocusedProgram();
  if (!p) return;
  TEventChoice& choice = Choices[side];
  std::unique_ptr<TMasterEventList> newEvent;
  std::string select = choice.SelectedGUID();
  if (choice.Selected == 0) {
    newEvent = std::make_unique<TMasterEventList>(true);
    newEvent->GroupMask = ehTime;
    newEvent->Caption = label + " :: " + Programs[Rows[static_cast<std::size_t>(Focused)].Program].Caption;
    select = newEvent->GUID;
    // The program fires the new event from now on, also when the manager is cancelled and the event
    // never reaches the file: the choice then shows it as missing.
    choice.Entries.push_back({newEvent->Caption, newEvent->GUID});
    // ChooseEvent rejects an index outside the entries, so the new event had to be appended first.
    // It also stores the GUID in the program and sets Modified.
    ChooseEvent(side, static_cast<int>(choice.Entries.size()) - 1);
  }
  const TEventButtonAnswer answer = openManager ? openManager(std::move(newEvent), select) : TEventButtonAnswer{};
  if (answer.Saved) Modified = true;
  // The manager may have changed the file, so the events are read again before the choices are
  // rebuilt.
  EventList = MasterEvent_LoadAllFromFile(ProjectIni ? ProjectIni->FileName() : std::string(), false);
  // Taken from the program, which already holds a new event's GUID at this point; only a different
  // selection in the manager leads to another write.
  const std::string kept = side == tpeActivate ? p->Events.Activate : p->Events.Deactivate;
  ShowFocusedEvents();
  // The choice shows the event the manager selected, and the program fires what its choice shows.
  if (!answer.GUID.empty() && !SameText(answer.GUID, kept)) {
    ShowEventChoice(Choices[side], EventList, answer.GUID);
    SetEvents(Choices[tpeActivate].SelectedGUID(), Choices[tpeDeactivate].SelectedGUID());
  }
}

// Writes the window's texts and flags into the focused program. Kind, events and sector have their
// own setters and are not touched here.
void TTimeProgramManager::StoreProgram(const TTimeProgramEdits& edits, bool mark) {
  TCasovyProgram* p = FocusedProgram();
  if (!p) return;
  Modified = true;
  p->Active = true;
  // An unreadable text falls back by position: the third set point becomes 20.
  for (std::size_t i = 0; i < 8; ++i) p->SetPoints[i] = TextToFloatDef(edits.SetPoints[i], kSetPointDefaults[i]);
  // A program never gets an empty caption; its GUID stands in for a missing name.
  p->Caption = edits.Name.empty() ? p->GUID : edits.Name;
  p->ScadaSetup = edits.ScadaSetup;
  p->ScadaControl = edits.ScadaControl;
  p->ScadaStatus = edits.ScadaStatus;
  p->ScadaSetupName = MakeIdentifier(edits.ScadaSetupName);
  for (std::size_t i = 0; i < 7; ++i) p->ScadaControlNames[i] = MakeIdentifier(edits.ScadaControlNames[i]);
  for (std::size_t i = 0; i < 9; ++i) p->ScadaStatusNames[i] = MakeIdentifier(edits.ScadaStatusNames[i]);
  TTimeProgramRow& row = Rows[static_cast<std::size_t>(Focused)];
  // The list entry carries its own copy of the caption, which Add searches and RunEventButton
  // shows, so it must follow the program's.
  Programs[row.Program].Caption = p->Caption;
  if (mark) row.Changed = true;
}

void TTimeProgramManager::SetKind(uint32_t kind, bool mark) {
  TCasovyProgram* p = FocusedProgram();
  if (!p || !KindChoiceEnabled()) return;
  Modified = true;
  // A kind above tpSector is replaced by tpTeplota instead of being stored.
  p->Kind = kind <= tpSector ? kind : tpTeplota;
  if (mark) Rows[static_cast<std::size_t>(Focused)].Changed = true;
}

void TTimeProgramManager::SetEvents(const std::string& activate, const std::string& deactivate) {
  TCasovyProgram* p = FocusedProgram();
  if (!p) return;
  Modified = true;
  p->Events.Activate = activate;
  p->Events.Deactivate = deactivate;
}

void TTimeProgramManager::SetSector(TSectorField field, int value) {
  TCasovyProgram* p = FocusedProgram();
  if (!p) return;
  // Clamped before the cast, because a plain cast would wrap: 300 is stored as 255, not 44.
  const auto byte = static_cast<uint8_t>(std::clamp(value, 0, 255));
  switch (field) {
    case TSectorField::StartDay: p->TimeSector[1] = byte; break;
    case TSectorField::StartMonth: p->TimeSector[2] = byte; break;
    case TSectorField::EndDay: p->TimeSector[3] = byte; break;
    case TSectorField::EndMonth: p->TimeSector[4] = byte; break;
  }
  Modified = true;
  Rows[static_cast<std::size_t>(Focused)].Changed = true;
}

// The limit follows the stored start month, so the window has to ask again after SetSector changed
// that month. Without a focused program it is 31.
int TTimeProgramManager::StartDayMax() const {
  const TCasovyProgram* p = FocusedProgram();
  return p ? DaysInMonth(p->TimeSector[2], 0) : 31;
}

int TTimeProgramManager::EndDayMax() const {
  const TCasovyProgram* p = FocusedProgram();
  return p ? DaysInMonth(p->TimeSector[4], 0) : 31;
}

// Adds a program with a free name, marks its row as changed and focuses it.
bool TTimeProgramManager::Add() {
  if (!CanAdd()) return false;
  Modified = true;
  auto program = std::make_unique<TCasovyProgram>(tpTeplota, true);
  // The new program takes the filtered kind, otherwise it would have a row here and vanish from
  // the list at the next Setup.
  if (KindFilter != TimeProgAllKinds) program->Kind = KindFilter;
  std::string caption = NewName;
  auto taken = [this](const std::string& name) {
    // Searches all programs, also those the filter hides, so a new name can't collide with one the
    // user doesn't see.
    for (const auto& p : Programs)
      if (p.Caption == name || (p.Object && p.Object->Caption == name)) return true;
    return false;
  };
  // The first try is the plain NewName; after that come numbers from 2, so with NewName and
  // "NewName 2" taken the result ends in 3.
  for (int n = 2; taken(caption); ++n) caption = NewName + " " + std::to_string(n);
  program->Caption = caption;
  Programs.push_back({std::move(caption), std::move(program)});
  // The index is the last place in Programs, so the program must be appended before its row.
  Rows.push_back({Programs.size() - 1, true, kProgramStateUnknown});
  Focus(static_cast<int>(Rows.size()) - 1);
  return true;
}

bool TTimeProgramManager::DeleteFocused(const std::function<bool()>& askDelete) {
  if (!FocusedProgram() || !CanDelete()) return false;
  if (askDelete && !askDelete()) return false;
  Modified = true;
  // Read before the erasures below, because the row that holds this index goes too.
  const std::size_t removed = Rows[static_cast<std::size_t>(Focused)].Program;
  Programs.erase(Programs.begin() + static_cast<std::ptrdiff_t>(removed));
  Rows.erase(Rows.begin() + Focused);
  // Programs behind the removed one moved down by one, and their rows follow: with index 2
  // removed, 3 becomes 2 and 1 stays. Skipping this would make rows edit the wrong program or
  // reach past the end.
  for (TTimeProgramRow& row : Rows)
    if (row.Program > removed) --row.Program;
  Focus(Rows.empty() ? -1 : std::min(Focused, static_cast<int>(Rows.size()) - 1));
  return true;
}

// Reads the state of one row per call and moves on, so a full round takes as many calls as there
// are rows and no call waits for more than one block.
void TTimeProgramManager::RefreshNextState(const TReadBlock& readBlock) {
  if (Rows.empty()) return;
  // The counter runs past the last row at the end of a round, and rows may have been deleted since
  // the last call; both restart it at the first row.
  if (NextStateRow < 0 || NextStateRow >= static_cast<int>(Rows.size())) NextStateRow = 0;
  TTimeProgramRow& row = Rows[static_cast<std::size_t>(NextStateRow)];
  const TCasovyProgram* p = Programs[row.Program].Object.get();
  // Cleared first, so a failed read or a program of another kind shows an empty state instead of
  // an old one.
  row.State.clear();
  // Only tpTeplota programs whose first position is not -1 are read.
  if (p && p->Kind == tpTeplota && p->Position[0] != -1 && readBlock) {
    const auto block = readBlock(p->Position[0], TimeProgStateBlockSize);
    // A block too short to contain the state byte counts as no answer.
    if (block && block->size() > static_cast<std::size_t>(TimeProgStateByte))
      row.State = TimeProg_HeatingStateText((*block)[TimeProgStateByte]);
  }
  ++NextStateRow;
}

std::string TTimeProgramManager::SideFileName() const {
  return TimeProg_SideFileName(ProjectIni ? ProjectIni->FileName() : std::string());
}

bool TTimeProgramManager::CloseQuery(bool& ok, const std::function<TSaveAnswer()>& askSave,
                                     const std::function<bool()>& askOverwrite, std::string* error) {
  const bool closes = SideFileCloseQuery(
      Modified, FileUnclean, ok, {askSave, askOverwrite}, SideFileName(),
      [this] {
        // Saves the whole Programs list, not the rows, so programs hidden by the filter are kept
        // in the file.
        return TimeProg_SaveAllCaption(ProjectIni ? ProjectIni->FileName() : std::string(), &Programs, true)
                   ? std::string()
                   : std::string("the file could not be written");
      },
      error);
  if (closes && ok)
    if (const TCasovyProgram* p = FocusedProgram()) {
      // Set only when the window really closes with OK, so after a cancel or a failed write the
      // earlier selection stands.
      SelectedGUID = p->GUID;
      SelectedKind = p->Kind;
    }
  return closes;
}
