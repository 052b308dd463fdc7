/*
 * Exercises a list from which an event is assigned by its GUID. FillEventChoice builds the
 * entries, ShowEventChoice selects a stored GUID, and RunEventButton hands a fresh event to a
 * manager, reloads the events and selects the answer. A GUID that cannot be found stays in the
 * choice under a placeholder caption, so saving again does not lose the reference.
 */
#include "automation/EventChoice.h"

#include <gtest/gtest.h>

namespace {
std::unique_ptr<TMasterEventList> Event(const std::string& caption, uint32_t mask) {
  auto e = std::make_unique<TMasterEventList>(true);
  e->Caption = caption;
  e->GroupMask = mask;
  return e;
}

TEventList Events() {
  TEventList list;
  list.push_back(Event("user", ehUser));
  list.push_back(Event("timed", ehTime));
  // An empty slot, which filling the choice must step over.
  list.push_back(nullptr);
  list.push_back(Event("alarm only", ehAlarm));
  list.push_back(Event("time and alarm", ehTime | ehAlarm));
  return list;
}

std::vector<std::string> Captions(const TEventChoice& c) {
  std::vector<std::string> out;
  for (const auto& e : c.Entries) out.push_back(e.Caption);
  return out;
}
}  // namespace

// The user event is listed although the mask asks for ehTime; the alarm only event does not match
// and is left out.
TEST(EventChoice, ListsNothingNewThenUserAndMaskEventsInListOrder) {
  const TEventList events = Events();
  const TEventChoice c = FillEventChoice(events, ehTime, "nic/nova");
  EXPECT_EQ(Captions(c), (std::vector<std::string>{"nic/nova", "user", "timed", "time and alarm"}));
  // Entry 0 is the nothing line, so list position 1 lands in entry 2.
  EXPECT_EQ(c.Entries[2].GUID, events[1]->GUID);
  EXPECT_EQ(c.Selected, 0);
  EXPECT_EQ(c.SelectedGUID(), "");
}

TEST(EventChoice, ShowSelectsListedAppendsOtherGroupsOnceAndKeepsUnknownGuids) {
  const TEventList events = Events();
  std::string lower = events[1]->GUID;
  // The lookup must ignore letter case. The cast is needed because std::tolower is undefined for
  // negative char values.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string unknown = "{DEADBEEF-0000-0000-0000-000000000000}";
  const struct {
    std::string guid;
    int selected;
    std::string caption;
    std::size_t entries;
  } cases[] = {
      {"", 0, "nic/nova", 4},
      {lower, 2, "timed", 4},
      {events[3]->GUID, 4, "alarm only", 5},
      {unknown, 4, "?????", 5},
  };
  // Filling gives four entries, so an appended one gets index 4 and the size becomes 5. An event
  // outside the mask keeps its own caption.
  for (const auto& c : cases) {
    TEventChoice choice = FillEventChoice(events, ehTime, "nic/nova");
    ShowEventChoice(choice, events, c.guid);
    ShowEventChoice(choice, events, c.guid);  // shown again: not appended twice
    EXPECT_EQ(choice.Selected, c.selected) << c.guid;
    EXPECT_EQ(choice.Entries[choice.Selected].Caption, c.caption) << c.guid;
    EXPECT_EQ(choice.Entries.size(), c.entries) << c.guid;
  }
  // Storing back a deleted event's choice keeps its GUID.
  TEventChoice choice = FillEventChoice(events, ehTime, "nic/nova");
  ShowEventChoice(choice, events, unknown);
  EXPECT_EQ(choice.SelectedGUID(), unknown);
}

TEST(EventChoice, TheEventButtonReselectsWhatTheManagerSelected) {
  for (const bool saved : {true, false}) {
    TEventList events = Events();
    TEventList file = Events();
    TEventChoice choice = FillEventChoice(events, ehTime, "nic/nova");
    std::string handedGuid;
    auto open = [&](std::unique_ptr<TMasterEventList> fresh) {
      EXPECT_EQ(fresh->GroupMask, static_cast<uint32_t>(ehTime));
      EXPECT_EQ(fresh->Caption, "Morning");
      // Read before the move below, which leaves fresh null.
      handedGuid = fresh->GUID;
      if (saved) file.push_back(std::move(fresh));
      return TEventButtonAnswer{saved, handedGuid};
    };
    // Stands in for reading the file again, so open must have added to it first. The events are
    // held by unique_ptr and cannot be copied as a list; the rebuilt ones need their old GUIDs to
    // be found.
    auto reload = [&] {
      TEventList copy;
      for (const auto& e : file) {
        if (!e) continue;
        copy.push_back(Event(e->Caption, e->GroupMask));
        copy.back()->GUID = e->GUID;
      }
      return copy;
    };
    const std::string guid = RunEventButton(choice, events, ehTime, "Morning", "nic/nova", open, reload);
    EXPECT_FALSE(handedGuid.empty());
    EXPECT_EQ(guid, handedGuid);
    EXPECT_EQ(choice.SelectedGUID(), handedGuid) << saved;
    EXPECT_EQ(choice.Entries[choice.Selected].Caption, saved ? "Morning" : "?????") << saved;
  }
}
