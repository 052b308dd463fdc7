#pragma once
// The event choice lists of the time and IO editors: "nothing / new" first, then the events of the
// user group or of the editor's groups. Entries hold captions and GUIDs, never pointers into the
// list, so that a reloaded list cannot leave them dangling.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/Udalosti.h"

struct TEventChoiceEntry {
  std::string Caption;
  std::string GUID;  // empty for entry 0
};

// The caption of an entry whose GUID names no event.
inline constexpr const char* kUnknownEventCaption = "?????";

struct TEventChoice {
  std::vector<TEventChoiceEntry> Entries;
  int Selected = 0;
  // The GUID of the selected entry; "" for entry 0.
  std::string SelectedGUID() const;
};

// Entry 0 with noneText (txtNonCheckOrNewEvent), then the events with ehUser or a bit of mask, in
// list order; entry 0 selected.
TEventChoice FillEventChoice(const TEventList& events, uint32_t mask, const std::string& noneText);

// Selects the GUID's entry: entry 0 for "", the listed entry, the event appended when it belongs to
// another group, or a "?????" entry holding the GUID when no event has it, so that storing the
// choice back keeps the reference.
void ShowEventChoice(TEventChoice& choice, const TEventList& events, std::string_view guid);

// What the events manager answers to the event button: saved with OK, and the GUID of the event it
// had selected for the new one.
struct TEventButtonAnswer {
  bool Saved = false;
  std::string GUID;
};
using TOpenEventsManagerWith = std::function<TEventButtonAnswer(std::unique_ptr<TMasterEventList> newEvent)>;

// The event button: a new event of the mask and caption goes to the manager, the events are
// reloaded and the choice refilled with the GUID the manager selected. Returns that GUID.
std::string RunEventButton(TEventChoice& choice, TEventList& events, uint32_t mask, const std::string& caption,
                           const std::string& noneText, const TOpenEventsManagerWith& openManager,
                           const std::function<TEventList()>& reload);
