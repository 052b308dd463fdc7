#pragma once
// The large windows of one area that another area opens (the IO editor opens the events manager,
// the week programs and the time actions): reached through these openers, so that the areas never
// link each other. app/ fills the one set at start as each window comes to exist; tests fill the
// members they need. An empty member means the window is not available.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;
class TGlobalTextProvider;

// Every opener that chooses something returns the chosen GUID, or an empty text when nothing was
// chosen (Cancel, the close box, no window), as an empty preselection means none.
struct TWindowOpeners {
  // The events manager over the owner; the chosen event's GUID.
  std::function<std::string(QWidget* owner)> OpenEventsManager;
  // The week programs over the owner, the program of preselectedGuid selected (empty: none), listing
  // only programs of kindFilter (a TTimeProgramKind value; empty: every kind); the chosen program's GUID.
  std::function<std::string(QWidget* owner, const std::string& preselectedGuid, std::optional<uint32_t> kindFilter)>
      OpenWeekPrograms;
  // The time actions over the owner.
  std::function<void(QWidget* owner)> OpenTimeActions;
};

// The program's one set, owned by the form layer.
TWindowOpeners& WindowOpeners();

// What a window calls to open another area's window: the opener of WindowOpeners(), or, when it is
// empty, a message that the window is not available (ShowMessageBox under the owner's caption) and
// nothing chosen, nothing changed.
std::string OpenEventsManager(QWidget* owner, TGlobalTextProvider* language);
std::string OpenWeekPrograms(QWidget* owner, const std::string& preselectedGuid, std::optional<uint32_t> kindFilter,
                             TGlobalTextProvider* language);
void OpenTimeActions(QWidget* owner, TGlobalTextProvider* language);
