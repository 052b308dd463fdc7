#pragma once
// The events manager without its window: the project's events as a flat list of rows, the commands
// on them, the memory count they trigger, and the close with its save. The window shows Rows and
// passes the user's answers in through the question callables.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/Fcetamik.h"
#include "automation/GenerationInputs.h"
#include "automation/MemoryUsage.h"
#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "model/AlarmRecords.h"
#include "model/GsmRecords.h"
#include "model/HardwareServices.h"
#include "platform/Messages.h"

class TMemIniFile;
class TGlobalTextProvider;

enum class TEventsManagerAnswer { Yes, No, Cancel };

// The items of the list menu's group submenu, in menu order, with the bit each shows and toggles.
struct TEventGroupItem {
  const char* Name;
  uint32_t Bit;
  const char* Text;  // the designed English text
};
std::span<const TEventGroupItem> EventsManagerGroupItems();

// The controller map's three lengths the totals start from (map words 13, 7 and 17).
struct TMemoryMapWords {
  uint16_t LenDataSpaceNoREM = 0;
  uint16_t LenDataSpaceREM = 0;
  uint16_t LenFBcode = 0;
};

struct TEventsManagerSetup {
  TMemIniFile* ProjectIni = nullptr;  // not owned; its file name locates the side files
  std::unique_ptr<TMasterEventList> NewEvent;  // appended and owned from then on
  const TGroupList* LightingGroups = nullptr;  // the caller's, or read from the project
  const TGroupList* BinaryGroups = nullptr;
  THardwareList* Hardware = nullptr;           // the main window's modules, for the count
  std::string TimeProgramsFile;                // the main window's project file
  TMemoryMapWords Map;
};

class TEventsManager {
 public:
  // The memory count: a counting run of the generator over this manager's inputs, posting its usage
  // messages to progress; false when the run failed, with why in messages.
  using TCount = std::function<bool(TEventsManager& manager, TMessageTarget* progress,
                                    std::vector<std::string>* messages)>;
  // A Yes/No question by its shared-text key; true for Yes.
  using TAskYesNo = std::function<bool(const char* key, const char* defaultText)>;

  TEventsManager() = default;
  TEventsManager(const TEventsManager&) = delete;
  TEventsManager& operator=(const TEventsManager&) = delete;

  TMemIniFile* ProjectIni = nullptr;
  TEventList Events;
  const TGroupList* LightingGroups = nullptr;
  const TGroupList* BinaryGroups = nullptr;
  THardwareList* Hardware = nullptr;
  bool Filling = false;
  bool Modified = false;
  TMemoryUsage Usage;
  TTimeProgList* TimePrograms = nullptr;
  TTimeActionList* TimeActions = nullptr;  // a caller's; only handed to the count
  TAlarm_Setup* AlarmSetup = nullptr;      // a caller's; only handed to the count
  TGSMSetup* GsmSetup = nullptr;           // a caller's, else the one Setup loads
  TIRCodeList IRCodeList;
  // The events file exists but could not be read: OK asks before writing over it.
  bool EventsFileUnreadable = false;

  // Injected by the window: the count, where the counted figures go on to (the window's queue), and
  // the Yes/No question.
  TCount Count;
  TMessageTarget* UsageTarget = nullptr;
  TAskYesNo AskYesNo;

  // The flat list the window shows, in list order, and the selected row (-1: none).
  std::vector<TMasterEventList*> Rows;
  int Selected = -1;

  bool Setup(TEventsManagerSetup setup);
  // Set-up's list fill: an event without a caption is named "event" and its list index, then the
  // rows are the events in list order.
  void FillRows();
  // A caller's time programs replace (and free) the ones Setup loaded.
  void SetTimePrograms(TTimeProgList* programs);

  // Selects the row of the event with the GUID (any letter case); its GUID, or "" for none.
  std::string SelectEvent(std::string_view guid);
  void Select(int row) { Selected = row >= 0 && row < static_cast<int>(Rows.size()) ? row : -1; }
  TMasterEventList* SelectedEvent() const { return Selected >= 0 ? Rows[Selected] : nullptr; }

  // NewEventCaption, or with copy and a selected event "copy of :: " and its actions; selected.
  int AddEvent(bool copy);
  // The window gives it in its language.
  std::string NewEventCaption = "new event";
  // The caption and flag edits of the selected event; a check box recounts, the caption does not.
  void SetCaptionAndFlags(const std::string& caption, bool logEvent, bool canUseOnWWW, bool useForScada,
                          bool fromCheckBox);
  void ToggleGroupBit(uint32_t bit);
  bool DeleteSelected();
  bool DeleteAll();
  // One place up (-1) or down (+1); false when it cannot move.
  bool MoveSelected(int step);
  void Sort();
  void SetLogging(bool on);
  bool ClearSelectedActions();

  bool HasLoggedEvent(int row) const;
  bool HasWebEvent(int row) const;

  // The counting run; its figures go on to UsageTarget only when it succeeded.
  void RecountMemoryUsed();
  // A usage message from the window's queue; true when the bar changed.
  bool HandleUsageMessage(const TMessage& message) { return Usage.Report(message); }

  // Whether the window may close. ok: closed with OK (a Yes to the save question turns it true);
  // with ok the events are written, and a write that fails keeps the window open with *error set.
  bool CloseQuery(bool& ok, bool tradeFairMode, const std::function<TEventsManagerAnswer()>& askSave,
                  TGlobalTextProvider* language, std::string* error);
  std::string EventsFileName() const;

 private:
  void RebuildRows();
  void RemoveFromEvents(const TMasterEventList* event);
  std::unique_ptr<TTimeProgList> FOwnTimePrograms;
  std::unique_ptr<TGSMSetup> FOwnGsm;
  TGroupList FOwnLighting;
  TGroupList FOwnBinary;
};
