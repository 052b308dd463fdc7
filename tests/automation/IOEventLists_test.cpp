/*
 * Tests the drop-down lists that offer events. FillEventLists builds the named lists from the
 * events' group masks, and FillEventSource builds one source list with its copies. ShowEventChoice
 * and ShowSystemEvents then select the stored GUIDs, so the lists have to be filled first. An
 * entry carries its own caption and GUID, which lets a selection outlive the events it was filled
 * from.
 */
#include "automation/IOEventLists.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Builds events from caption and group mask. The masks are bits, so one event can belong to
// several groups, as ehHeats | ehSystem does below.
TEventList Events(std::initializer_list<std::pair<const char*, uint32_t>> events) {
  TEventList list;
  for (auto [name, groups] : events) {
    auto e = std::make_unique<TMasterEventList>(true);
    e->Caption = name;
    e->GroupMask = groups;
    list.push_back(std::move(e));
  }
  return list;
}

// Returns a number rather than a yes or no, so that an event entered twice in a list can be told
// from one entered once.
int Count(const TEventChoice& c, const std::string& caption) {
  return static_cast<int>(std::count_if(c.Entries.begin(), c.Entries.end(),
                                        [&](const TEventChoiceEntry& e) { return e.Caption == caption; }));
}

// The names come in the iteration order of the lists, and the expected vectors in the tests depend
// on that order being alphabetical.
std::vector<std::string> ListsOffering(const TIOEventLists& lists, const std::string& caption) {
  std::vector<std::string> names;
  for (const auto& [name, choice] : lists)
    if (Count(choice, caption)) names.push_back(name);
  return names;
}
}  // namespace

TEST(IOEventLists, EachEventGoesToTheListsOfItsGroups) {
  TEventList events = Events({{"time", ehTime}, {"out", ehOutputs}, {"user", ehUser}, {"hs", ehHeats | ehSystem}});
  TIOEventLists lists;
  FillEventLists(lists, events, "nic/nova");
  EXPECT_TRUE(ListsOffering(lists, "time").empty());
  EXPECT_EQ(ListsOffering(lists, "out"), (std::vector<std::string>{"cbbAOutAct", "cbbAOutDeact", "cbbBOutAct", "cbbBOutDeact"}));
  // A user event is offered in all lists, whatever their group.
  EXPECT_EQ(ListsOffering(lists, "user").size(), lists.size());
  EXPECT_EQ(lists.size(), 6u + 5 + 6 + 1 + 1 + 8);
  // The event has two group bits, but must appear once even in a list that accepts both groups.
  for (const char* name : {"cbbHiTermAct", "cbbLoTermDeact", "cbbKT_Activate_NoLang", "cbbCounterEvents", "cbbPSM2_Deact"})
    EXPECT_EQ(Count(lists.at(name), "hs"), 1) << name;
  EXPECT_EQ(Count(lists.at("cbbBinarAct"), "hs"), 0);
  // Entry 0 stands for no event and carries the caption passed to the fill. The accepted events
  // follow in their own order, here "user" before "hs".
  EXPECT_EQ(lists.at("cbbHiTermAct").Entries[0].Caption, "nic/nova");
  EXPECT_EQ(lists.at("cbbHiTermAct").Entries[1].Caption, "user");
  EXPECT_EQ(lists.at("cbbHiTermAct").Entries[2].Caption, "hs");

  // A point naming the time event shows it as an entry appended to that list.
  TEventChoice& onEvent = lists.at("cbbBinarAct");
  ShowEventChoice(onEvent, events, events[0]->GUID);
  EXPECT_EQ(onEvent.Entries[onEvent.Selected].Caption, "time");
  EXPECT_EQ(onEvent.SelectedGUID(), events[0]->GUID);
}

TEST(IOEventLists, AfterARefillEntryZeroInTheFourteenListsNoneInTheOthers) {
  TEventList events = Events({{"a", ehUser}});
  TIOEventLists lists;
  FillEventLists(lists, events, "-");
  // After a fill these lists have entry 0 selected, while the others have no selection, which is
  // -1.
  const std::vector<std::string> zero{"cbbHiTermAct", "cbbHiTermDeact", "cbbLoTermAct",   "cbbLoTermDeact",
                                      "cbbBinarAct",  "cbbBinarAct_Long", "cbbAOutAct",   "cbbBOutAct",
                                      "cbbBinarDeact", "cbbBinarDeact_Long", "cbbAOutDeact", "cbbBOutDeact",
                                      "cbbAICond_True", "cbbAICond_False"};
  for (const auto& [name, choice] : lists) {
    const bool inZero = std::find(zero.begin(), zero.end(), name) != zero.end();
    EXPECT_EQ(choice.Selected, inZero ? 0 : -1) << name;
  }
}

TEST(IOEventLists, AnUnknownGUIDStaysAsUnknownEntry) {
  TEventList events = Events({{"a", ehInputs}});
  TIOEventLists lists;
  FillEventLists(lists, events, "-");
  TEventChoice& c = lists.at("cbbBinarDeact");
  // No event has this GUID, so an entry is added that keeps the GUID itself. SelectedGUID
  // therefore still returns the stored value instead of losing it.
  ShowEventChoice(c, events, "{0000-gone}");
  EXPECT_EQ(c.Entries[c.Selected].Caption, kUnknownEventCaption);
  EXPECT_EQ(c.SelectedGUID(), "{0000-gone}");
  // The events reloaded under the list: entries hold GUIDs, so nothing dangles.
  events = Events({{"b", ehInputs}});
  ShowEventChoice(c, events, "");
  EXPECT_EQ(c.Selected, 0);
  EXPECT_EQ(c.SelectedGUID(), "");
}

TEST(IOEventLists, TamikAndAlarmSourcesWithTheirCopies) {
  TEventList events = Events({{"t", ehTamik}, {"al", ehAlarm}});
  TIOEventLists lists;
  // Fills a source list together with its copies, four lists for Tamik and five for alarms, and
  // selects entry 0 in each.
  FillEventSource(lists, TamikEventSource(), events, "-");
  FillEventSource(lists, AlarmEventSource(), events, "-");
  EXPECT_EQ(ListsOffering(lists, "t"), (std::vector<std::string>{"cbbTamikSpeechEvent", "cbbTamikUrovenHI",
                                                                 "cbbTamikUrovenLO", "cbbTamikUrovenMI"}));
  EXPECT_EQ(ListsOffering(lists, "al").size(), 5u);
  for (const auto& [name, choice] : lists) EXPECT_EQ(choice.Selected, 0) << name;
}

TEST(IOEventLists, SystemEventsReselectTheRecordsEventsAppendingForeignOnes) {
  TEventList events = Events({{"start", ehSystem}, {"heat", ehHeats}, {"user", ehUser}});
  TIOEventLists lists;
  FillEventLists(lists, events, "-");
  TDataSYS sys;
  sys.StartEvent = events[0]->GUID;
  sys.MainsLossEvent = events[1]->GUID;
  sys.BatteryLowEvent = events[2]->GUID;
  sys.BatteryReturnEvent = "{gone}";
  sys.BatteryLevel = 21.5f;
  const TSystemEventsShown shown = ShowSystemEvents(lists, &sys, events);
  EXPECT_TRUE(shown.HasSystemModule);
  EXPECT_FLOAT_EQ(shown.PSM2Level, 21.5f);
  EXPECT_EQ(lists["cbbSystemStart"].SelectedGUID(), events[0]->GUID);
  EXPECT_EQ(lists["cbbPSM1_Act"].SelectedGUID(), events[1]->GUID);
  // The list held the empty entry, "start" and "user". The heating event is not in the system
  // group, so selecting it adds a fourth entry.
  EXPECT_EQ(lists["cbbPSM1_Act"].Entries.size(), 4u) << "the heating event appended";
  // The record was given no event for this list, so it shows entry 0.
  EXPECT_EQ(lists["cbbPSM1_Deact"].Selected, 0);
  EXPECT_EQ(lists["cbbPSM2_Act"].SelectedGUID(), events[2]->GUID);
  EXPECT_EQ(lists["cbbPSM2_Deact"].SelectedGUID(), "{gone}");
  EXPECT_EQ(lists["cbbPSM2_Deact"].Entries[lists["cbbPSM2_Deact"].Selected].Caption, kUnknownEventCaption);
  // The appended entries went into the copies only, so this list still has the original three.
  EXPECT_EQ(lists["cbbCounterEvents"].Entries.size(), 3u) << "the source list keeps its entries";

  TIOEventLists none;
  FillEventLists(none, events, "-");
  // Without a record the lists are still reset: cbbPSM2_Act goes from -1 after the fill to entry
  // 0.
  EXPECT_FALSE(ShowSystemEvents(none, nullptr, events).HasSystemModule);
  EXPECT_EQ(none["cbbPSM2_Act"].Selected, 0);
}
