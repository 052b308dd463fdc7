#pragma once
// The time action editor without its window: the project's time actions as rows, the edits that go
// into every selected row (the name into the focused one), add and delete, the event choice with its
// button, and the close that writes the side file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/EventChoice.h"
#include "automation/SideFileClose.h"
#include "automation/Timeactions.h"
#include "automation/Udalosti.h"

class TMemIniFile;

constexpr int TimeActionRowsMax = 32;

struct TTimeActionRow {
  std::unique_ptr<TTimeAction> Action;
  bool Changed = false;  // the row's changed mark
  bool Selected = false;
};

// Which control an edit came from.
enum class TTimeActionField {
  Time,
  Spread,
  Style,       // Value: the kind the style button stands for
  DayOfWeek,   // Index: the list row, Value: ticked
  DayOfMonth,
  MonthOfYear,
  Active,      // Value: checked
  Scada,
  ScadaName,   // Text
  Name,        // only the name itself changed
};

struct TTimeActionEdit {
  TTimeActionField Field = TTimeActionField::Name;
  std::string Text;
  int Index = 0;
  int Value = 0;
  std::string Name;  // edtNazev's text, stored into the focused row whatever the field
};

// A time text after the clamps of the time edits: the text to show and, when clamped, the three
// characters to select from SelectStart.
struct TTimeTextFix {
  std::string Text;
  bool Clamped = false;
  int SelectStart = 0;
};
TTimeTextFix FixTimeText(std::string_view text);

// The SCADA name takes letters a-z, A-Z, digits and "_"; control characters pass.
bool ScadaNameKeyAccepted(char32_t ch);


class TTimeActionSetup {
 public:
  // The events manager for the event button: the new event (or null) and the GUID to select; it
  // answers whether it saved and the GUID it had selected.
  using TOpenManager =
      std::function<TEventButtonAnswer(std::unique_ptr<TMasterEventList> newEvent, const std::string& selectGuid)>;

  TTimeActionSetup() = default;
  TTimeActionSetup(const TTimeActionSetup&) = delete;
  TTimeActionSetup& operator=(const TTimeActionSetup&) = delete;

  TMemIniFile* ProjectIni = nullptr;
  TEventList EventList;
  std::vector<TTimeActionRow> Rows;
  int Focused = -1;
  TEventChoice Choice;
  std::string NoneText = "nic/nova";
  int AccessLevel = 0;
  bool Modified = false;
  // The side file exists but was not read as written: a warning at open, and OK asks first.
  bool FileUnclean = false;
  std::vector<std::string> LoadFaults;

  // Loads events and actions; the first row is focused and selected.
  void Setup(TMemIniFile* projectIni, int accessLevel);

  bool CanAdd() const { return static_cast<int>(Rows.size()) < TimeActionRowsMax; }
  bool CanDeleteAndStyle() const { return AccessLevel == 1 || AccessLevel == 2; }
  bool PanelVisible() const { return !Rows.empty(); }
  TTimeAction* FocusedAction() const;

  void Focus(int row);
  void SetSelected(int row, bool selected);
  // The focused action's event shown in the choice ("?????" when no event has its GUID).
  void ShowFocusedEvent();

  void Store(const TTimeActionEdit& edit);
  // A time edit's text: clamped and stored; the fix tells the window what to show.
  TTimeTextFix OnTimeChange(bool spread, std::string_view text, const std::string& name);
  // The choice's entry chosen for the focused action.
  void ChooseEvent(int entry);

  bool Add();
  // Deletes the focused row after a Yes to askDelete.
  bool DeleteFocused(const std::function<bool()>& askDelete);
  // The event button: a new time event named after the focused action when the choice shows entry 0.
  void RunEventButton(const TOpenManager& openManager);

  // Whether the window may close. ok: closed with OK (a Yes to the save question turns it true).
  // With ok the side file is written after askOverwrite agreed to replace an unclean one; a write
  // that fails keeps the window open with *error naming the file and the reason.
  bool CloseQuery(bool& ok, const std::function<TSaveAnswer()>& askSave,
                  const std::function<bool()>& askOverwrite, std::string* error);
  std::string SideFileName() const;

 private:
  void ReloadEvents();
};
