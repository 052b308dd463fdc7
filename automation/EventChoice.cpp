/*
 * Builds the event list of an editor, selects an entry by GUID and refills the list after the
 * events manager has run. FillEventChoice puts the empty-GUID entry at index 0, and the other
 * functions rely on that place. ShowEventChoice may append to the list, so RunEventButton calls it
 * after the refill.
 */
#include "automation/EventChoice.h"

#include "platform/TextUtils.h"

std::string TEventChoice::SelectedGUID() const {
  return Selected > 0 && Selected < static_cast<int>(Entries.size()) ? Entries[Selected].GUID : std::string();
}

TEventChoice FillEventChoice(const TEventList& events, uint32_t mask, const std::string& noneText) {
  TEventChoice choice;
  choice.Entries.push_back({noneText, {}});
  // Null slots are skipped; a mask of 0 leaves just the ehUser events.
  for (const auto& e : events)
    if (e && (e->GroupMask & (ehUser | mask)) != 0) choice.Entries.push_back({e->Caption, e->GUID});
  return choice;
}

void ShowEventChoice(TEventChoice& choice, const TEventList& events, std::string_view guid) {
  if (choice.Entries.empty()) choice.Entries.push_back({});
  choice.Selected = 0;
  if (guid.empty()) return;
  for (std::size_t i = 1; i < choice.Entries.size(); ++i)
    if (SameText(choice.Entries[i].GUID, guid)) {
      choice.Selected = static_cast<int>(i);
      return;
    }
  std::string caption = kUnknownEventCaption;
  std::string kept(guid);
  for (const auto& e : events)
    if (e && SameText(e->GUID, guid)) {
      caption = e->Caption;
      // A match stores the event's own spelling of the GUID; otherwise the caller's text stays.
      kept = e->GUID;
      break;
    }
  choice.Entries.push_back({caption, kept});
  choice.Selected = static_cast<int>(choice.Entries.size()) - 1;
}

std::string RunEventButton(TEventChoice& choice, TEventList& events, uint32_t mask, const std::string& caption,
                           const std::string& noneText, const TOpenEventsManagerWith& openManager,
                           const std::function<TEventList()>& reload) {
  auto event = std::make_unique<TMasterEventList>(true);
  event->GroupMask = mask;
  event->Caption = caption;
  const TEventButtonAnswer answer = openManager ? openManager(std::move(event)) : TEventButtonAnswer{};
  // Reloading precedes the refill, so an event the manager added can be listed with its caption.
  if (reload) events = reload();
  choice = FillEventChoice(events, mask, noneText);
  ShowEventChoice(choice, events, answer.GUID);
  return answer.GUID;
}
