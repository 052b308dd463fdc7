#pragma once
// The large windows of one area that another area opens (the IO editor opens the events manager,
// the week programs and the time actions): reached through these openers, so that the areas never
// link each other. app/ fills the one set at start as each window comes to exist; tests fill the
// members they need. An empty member means the window is not available.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/FormTypes.h"

class QWidget;
class TGlobalTextProvider;
class TMemIniFile;
class TGSMSetup;
class TAlarm_Setup;
struct TGroupItem;
struct TTimeProgItem;

// An event for the events manager to add at the end of its list and select: the caller made its
// GUID, so that it can find the event again whatever the manager answers.
struct TNewEvent {
  std::string GUID;
  std::string Caption;
  uint32_t GroupMask = 0x01;
};

// What a caller hands the events manager for one display. The pointers are the caller's and are
// used only while the opener runs; null ones the manager fills from the project itself.
struct TEventsManagerRequest {
  std::optional<TNewEvent> NewEvent;
  // The event to select: the new event's GUID, or the event the caller's choice shows; empty: the
  // new event, else none.
  std::string PreselectedGUID;
  TMemIniFile* ProjectIni = nullptr;  // null: the main window's project
  TAlarm_Setup* AlarmSetup = nullptr;
  TGSMSetup* GsmSetup = nullptr;
  const std::vector<TGroupItem>* LightingGroups = nullptr;
  const std::vector<TGroupItem>* BinaryGroups = nullptr;
  // The caller's week programs with its unsaved edits (the events' choices list them).
  std::vector<TTimeProgItem>* TimePrograms = nullptr;
};

// What a caller hands the time actions: its unsaved groups, for the events manager the time actions
// open (null: the project's).
struct TTimeActionsRequest {
  const std::vector<TGroupItem>* LightingGroups = nullptr;
  const std::vector<TGroupItem>* BinaryGroups = nullptr;
};

// How the events manager closed (mrOk: the events were saved) and the GUID of the event it had
// selected for the caller (empty: none).
struct TEventsManagerResult {
  TModalResult Result = mrNone;
  std::string GUID;
};

// The week program chosen with OK: its GUID and kind (255 and an empty GUID when nothing was chosen).
// The heating page takes the GUID as its zone's program only for kind 0 (temperature).
struct TWeekProgramChoice {
  std::string GUID;
  uint32_t Kind = 255;
};

// Every opener that chooses something returns the chosen GUID, or an empty text when nothing was
// chosen (Cancel, the close box, no window), as an empty preselection means none; the events
// manager also says how it closed, since its caller reloads the events after a save.
struct TWindowOpeners {
  // The events manager over the owner, adding the request's new event and selecting its preselection.
  std::function<TEventsManagerResult(QWidget* owner, const TEventsManagerRequest& request)> OpenEventsManager;
  // The week programs over the owner, the program of preselectedGuid selected (empty: none), listing
  // only programs of kindFilter (a TTimeProgramKind value; empty: every kind); the chosen program.
  std::function<TWeekProgramChoice(QWidget* owner, const std::string& preselectedGuid,
                                   std::optional<uint32_t> kindFilter)>
      OpenWeekPrograms;
  // The time actions over the owner.
  std::function<void(QWidget* owner, const TTimeActionsRequest& request)> OpenTimeActions;
  // Before an action on the controller at `address` (empty: the connected one): true at once for the
  // software controller or one in this computer's network, else the user's answer to the warning.
  std::function<bool(const std::string& address)> ConfirmRemotePLC;
};

// The program's one set, owned by the form layer.
TWindowOpeners& WindowOpeners();

// What a window calls to open another area's window: the opener of WindowOpeners(), or, when it is
// empty, a message that the window is not available (ShowMessageBox under the owner's caption) and
// nothing chosen, nothing changed.
TEventsManagerResult OpenEventsManager(QWidget* owner, TGlobalTextProvider* language,
                                       const TEventsManagerRequest& request = {});
TWeekProgramChoice OpenWeekPrograms(QWidget* owner, const std::string& preselectedGuid,
                                    std::optional<uint32_t> kindFilter, TGlobalTextProvider* language);
void OpenTimeActions(QWidget* owner, TGlobalTextProvider* language, const TTimeActionsRequest& request = {});
// The main window's ConfirmRemotePLC; without one (no main window) nothing is confirmed.
bool ConfirmRemotePLC(const std::string& address);

// The same through the openers a window was created with (null: none is available).
TEventsManagerResult OpenEventsManager(const TWindowOpeners* openers, QWidget* owner, TGlobalTextProvider* language,
                                       const TEventsManagerRequest& request = {});
TWeekProgramChoice OpenWeekPrograms(const TWindowOpeners* openers, QWidget* owner, const std::string& preselectedGuid,
                                    std::optional<uint32_t> kindFilter, TGlobalTextProvider* language);
void OpenTimeActions(const TWindowOpeners* openers, QWidget* owner, TGlobalTextProvider* language,
                     const TTimeActionsRequest& request = {});
bool ConfirmRemotePLC(const TWindowOpeners* openers, const std::string& address);
