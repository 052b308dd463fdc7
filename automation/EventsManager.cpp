/*
 * Holds the project's events in two parallel lists: Events owns them, Rows points to the same
 * objects in the same order, and Selected is an index into Rows. Setup fills both and loads
 * whatever lists the caller has not supplied, then the edit commands work on the selected row and
 * note the change in Modified. Commands that drop events must take the pointer out of Rows as well
 * as the owner out of Events. RecountMemoryUsed runs the injected count and passes its figures on,
 * and CloseQuery decides about saving and writes the events.
 */
#include "automation/EventsManager.h"

#include <algorithm>
#include <chrono>

#include "common/TextProvider.h"
#include "automation/Gsm.h"
#include "platform/DebugOut.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
const char* const kRecountName = "TEventsManager::RecountMemoryUsed";
}

std::span<const TEventGroupItem> EventsManagerGroupItems() {
  static constexpr TEventGroupItem kItems[] = {
      {"mniSystem", ehSystem, "System actions"}, {"mniTime", ehTime, "TIme actions"},
      {"mniUser", ehUser, "User actions"},       {"mniAlarm", ehAlarm, "Alarm action"},
      {"mniImputs", ehInputs, "Inputs actions"}, {"mniOutputs", ehOutputs, "Outputs actions"},
      {"mniTamik", ehTamik, "Tamik actions"},    {"mniHeats", ehHeats, "Heats actions"},
  };
  return kItems;
}

std::string TEventsManager::EventsFileName() const {
  return ProjectIni ? MasterEvent_FileName(ProjectIni->FileName()) : std::string();
}

// Time programs, GSM data and infrared codes that the caller put in place beforehand are kept; the
// missing ones are loaded here. Group lists come from the argument, else from the project into the
// manager's own copies.
bool TEventsManager::Setup(TEventsManagerSetup setup) {
  ProjectIni = setup.ProjectIni;
  LightingGroups = setup.LightingGroups;
  BinaryGroups = setup.BinaryGroups;
  Hardware = setup.Hardware;
  const std::string projectFile = ProjectIni ? ProjectIni->FileName() : std::string();
  bool loadFailed = false;
  // A failed read is remembered, because CloseQuery must ask before it replaces a file whose
  // contents never reached Events.
  Events = MasterEvent_LoadAllFromFile(projectFile, true, &loadFailed);
  EventsFileUnreadable = loadFailed;
  if (!LightingGroups) {
    FOwnLighting = LoadLightingGroups(ProjectIni);
    LightingGroups = &FOwnLighting;
  }
  if (!BinaryGroups) {
    FOwnBinary = LoadBinaryGroups(ProjectIni);
    BinaryGroups = &FOwnBinary;
  }
  if (IRCodeList.empty()) IRCodeList = LoadIRCodes(projectFile);
  if (!GsmSetup) {
    FOwnGsm = std::make_unique<TGSMSetup>();
    LoadGSM(ProjectIni, FOwnGsm.get());
    GsmSetup = FOwnGsm.get();
  }
  // Needs both the events and the GSM lists in place, since it turns list positions held in
  // actions into the GUIDs found there.
  ResolveGsmReferences(&Events, GsmSetup);
  // Appended before FillRows, so that the new event gets a row and, if it has no caption, a
  // default one.
  if (setup.NewEvent) {
    Events.push_back(std::move(setup.NewEvent));
    Modified = true;
  }
  if (!TimePrograms) {
    FOwnTimePrograms = std::make_unique<TTimeProgList>();
    TimeProg_LoadAllCaption(setup.TimeProgramsFile, FOwnTimePrograms.get(), "", false);
    TimePrograms = FOwnTimePrograms.get();
  }
  Usage.SetTotalsFromMap(setup.Map.LenDataSpaceNoREM, setup.Map.LenDataSpaceREM, setup.Map.LenFBcode);
  FillRows();
  RecountMemoryUsed();
  return true;
}

// The pointer moves to the caller's list before the own one is freed, so TimePrograms does not
// point at freed memory in between. The manager keeps a plain pointer: the list must live as long
// as it is used here.
void TEventsManager::SetTimePrograms(TTimeProgList* programs) {
  TimePrograms = programs;
  FOwnTimePrograms.reset();
}

// The number is the index in Events, where empty entries count too: with an empty entry at 1, an
// uncaptioned event at 2 becomes "event2" although its row is 1.
void TEventsManager::FillRows() {
  for (std::size_t i = 0; i < Events.size(); ++i)
    if (Events[i] && Events[i]->Caption.empty()) Events[i]->Caption = "event" + std::to_string(i);
  RebuildRows();
}

// Empty entries get no row, so a row number can be smaller than the event's index in Events.
// Select at the end turns a selection that no longer fits into -1.
void TEventsManager::RebuildRows() {
  Rows.clear();
  Rows.reserve(Events.size());
  for (const auto& e : Events)
    if (e) Rows.push_back(e.get());
  Select(Selected);
}

// Without a match the selection stays as it was. When two events share a GUID, the first row wins.
std::string TEventsManager::SelectEvent(std::string_view guid) {
  if (guid.empty()) return {};
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (SameText(Rows[i]->GUID, guid)) {
      Selected = static_cast<int>(i);
      return Rows[i]->GUID;
    }
  return {};
}

// A copy takes over the caption and duplicates of the non-empty actions, so later edits of one
// event do not touch the other. Flags and group mask are not copied.
int TEventsManager::AddEvent(bool copy) {
  auto event = std::make_unique<TMasterEventList>(true);
  event->Caption = NewEventCaption;
  if (const TMasterEventList* source = copy ? SelectedEvent() : nullptr) {
    event->Caption = "copy of :: " + source->Caption;
    for (const auto& action : source->Actions)
      if (action) event->Actions.push_back(std::make_unique<TEventAction>(*action));
  }
  // Any new event is an edit: closing without saving must ask.
  Modified = true;
  // The row pointer is taken first: after the move below, event is empty.
  Rows.push_back(event.get());
  Events.push_back(std::move(event));
  Selected = static_cast<int>(Rows.size()) - 1;
  return Selected;
}

// Filling blocks re-entry: while it is set, a further call returns without changing anything, also
// one that arrives during the recount below.
void TEventsManager::SetCaptionAndFlags(const std::string& caption, bool logEvent, bool canUseOnWWW,
                                        bool useForScada, bool fromCheckBox) {
  TMasterEventList* event = SelectedEvent();
  if (Filling || !event) return;
  Modified = true;
  Filling = true;
  event->Caption = caption;
  event->LogEvent = logEvent;
  event->CanUseOnWWW = canUseOnWWW;
  event->UseForScada = useForScada;
  event->Changed = true;
  if (fromCheckBox) RecountMemoryUsed();
  Filling = false;
}

// Exclusive or flips just the given bit: mask 5 with bit 4 becomes 1, and a second call brings
// back 5.
void TEventsManager::ToggleGroupBit(uint32_t bit) {
  if (TMasterEventList* event = SelectedEvent()) {
    event->GroupMask ^= bit;
    Modified = true;
  }
}

// Erasing the owner destroys the event, so the pointer must not be used afterwards and its row has
// to be gone already.
void TEventsManager::RemoveFromEvents(const TMasterEventList* event) {
  auto it = std::find_if(Events.begin(), Events.end(), [event](const auto& e) { return e.get() == event; });
  if (it != Events.end()) Events.erase(it);
}

bool TEventsManager::DeleteSelected() {
  TMasterEventList* event = SelectedEvent();
  if (!event) return false;
  // Without a question callable the answer counts as No, so nothing is deleted unasked.
  if (!AskYesNo || !AskYesNo(GlobalKey("textMSG_DeleteEventsConfirm"), "smazat?")) return false;
  event->Actions.clear();
  event->Changed = true;
  const int row = Selected;
  Rows.erase(Rows.begin() + row);
  RemoveFromEvents(event);
  Modified = true;
  // The row that moved up is selected, or the new last one: deleting row 2 of three selects row 1,
  // and deleting the only row gives -1.
  Select(std::min(row, static_cast<int>(Rows.size()) - 1));
  RecountMemoryUsed();
  return true;
}

bool TEventsManager::DeleteAll() {
  if (!AskYesNo || !AskYesNo(GlobalKey("textMSG_DeleteAllEventsConfirm"), "smazat?")) return false;
  Rows.clear();
  Events.clear();
  Modified = true;
  Selected = -1;
  RecountMemoryUsed();
  return true;
}

// Both lists are swapped, each by its own positions, because empty entries shift them: with Events
// holding A, empty, B, rows 0 and 1 are entries 0 and 2.
bool TEventsManager::MoveSelected(int step) {
  if (!SelectedEvent()) return false;
  const int i = Selected;
  const int j = i + step;
  if (j < 0 || j >= static_cast<int>(Rows.size())) return false;
  // By the entries themselves, not their GUIDs: a copied section may give two events one GUID.
  auto find = [this](const TMasterEventList* e) {
    return std::find_if(Events.begin(), Events.end(), [e](const auto& p) { return p.get() == e; });
  };
  auto a = find(Rows[i]);
  auto b = find(Rows[j]);
  if (a == Events.end() || b == Events.end()) return false;
  std::iter_swap(a, b);
  std::swap(Rows[i], Rows[j]);
  Selected = j;
  Modified = true;
  return true;
}

// Rows is sorted first, then the owners are moved into the same order. Events with equal captions
// keep their relative order, and empty entries of Events are dropped.
void TEventsManager::Sort() {
  const TMasterEventList* selected = SelectedEvent();
  std::stable_sort(Rows.begin(), Rows.end(), [](const TMasterEventList* a, const TMasterEventList* b) {
    return CompareText(a->Caption, b->Caption) < 0;
  });
  TEventList sorted;
  sorted.reserve(Rows.size());
  for (TMasterEventList* row : Rows) {
    // Each row must have its owner in Events, as the result is used unchecked. Entries already
    // moved out are null and match no later row.
    auto it = std::find_if(Events.begin(), Events.end(), [row](const auto& e) { return e.get() == row; });
    sorted.push_back(std::move(*it));
  }
  Events = std::move(sorted);
  // The old index means nothing after sorting, so the selected event is found again by its
  // pointer; with none selected it stays -1.
  Selected = -1;
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i] == selected) Selected = static_cast<int>(i);
  Modified = true;
}

void TEventsManager::SetLogging(bool on) {
  TMasterEventList* event = SelectedEvent();
  if (!event) return;
  event->LogEvent = on;
  event->Changed = true;
  RecountMemoryUsed();
  Modified = true;
}

bool TEventsManager::ClearSelectedActions() {
  TMasterEventList* event = SelectedEvent();
  if (!event) return false;
  if (!AskYesNo || !AskYesNo(GlobalKey("textMSG_SmazatPovelyVsechnyConfirm"), "smazat?")) return false;
  event->Actions.clear();
  event->Changed = true;
  Modified = true;
  RecountMemoryUsed();
  return true;
}

bool TEventsManager::HasLoggedEvent(int row) const {
  return row >= 0 && row < static_cast<int>(Rows.size()) && Rows[row]->LogEvent;
}

bool TEventsManager::HasWebEvent(int row) const {
  return row >= 0 && row < static_cast<int>(Rows.size()) && Rows[row]->CanUseOnWWW;
}

void TEventsManager::RecountMemoryUsed() {
  DebugOut(std::string("{OXR} [PROFILER] START     ") + kRecountName);
  const auto start = std::chrono::steady_clock::now();
  // The run's figures wait here until its result is known: a failed run's must not pass for the
  // project's.
  TDirectMessageTarget held;
  std::vector<std::string> messages;
  // A missing Count is treated like a failed run, with an empty reason.
  const bool ok = Count && Count(*this, &held, &messages);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  DebugOut(std::string("{OXR} [PROFILER] endtime   ") + kRecountName + "   " + FormatFixed(elapsed.count(), 6));
  if (!ok) {
    Usage.SetCountFailed(messages.empty() ? std::string() : messages.front());
    return;
  }
  Usage.ClearCountFailed();
  // With a target the figures take the way through its queue and come back by HandleUsageMessage;
  // without one they go straight into Usage.
  for (const TMessage& m : held.TakePosted()) {
    if (UsageTarget)
      UsageTarget->Post(m.Msg, m.WParam, m.LParam);
    else
      Usage.Report(m);
  }
}

// An unmodified list or trade-fair mode closes without a question unless ok was set, in which case
// the events are written even if Modified is false. A missing askSave counts as Cancel. When the
// write is refused or fails, ok goes back to false, so the next attempt to close starts afresh.
bool TEventsManager::CloseQuery(bool& ok, bool tradeFairMode, const std::function<TEventsManagerAnswer()>& askSave,
                                TGlobalTextProvider* language, std::string* error) {
  if (!ok) {
    if (!Modified || tradeFairMode) return true;
    switch (askSave ? askSave() : TEventsManagerAnswer::Cancel) {
      case TEventsManagerAnswer::Cancel:
        return false;
      case TEventsManagerAnswer::No:
        return true;
      case TEventsManagerAnswer::Yes:
        ok = true;
        break;
    }
  }
  const std::string file = EventsFileName();
  if (EventsFileUnreadable &&
      !(AskYesNo && AskYesNo(GlobalKey("textMSG_EventsFileOverwriteConfirm"),
                             "The events file could not be read. Write over it?"))) {
    ok = false;
    return false;
  }
  if (!MasterEvent_SaveAllToFile(&Events, ProjectIni ? ProjectIni->FileName() : std::string(), false,
                                 EventsFileUnreadable)) {
    ok = false;
    if (error)
      *error = GlobalTextOr(language, GlobalKey("textMSG_EventsFileNotSaved"), "The events could not be saved to") +
               " " + file;
    return false;
  }
  // The file now holds this manager's events, so a later save need not ask again.
  EventsFileUnreadable = false;
  return true;
}
