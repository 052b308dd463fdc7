/*
 * Exercises the events side file: turning an event and its actions into an INI section and back,
 * keeping identifiers unique, finding events by GUID and giving them bit positions. Tests of one
 * section work in memory through LoadSection and SavedSection. Tests of the whole file go through
 * MasterEvent_SaveAllToFile and MasterEvent_LoadAllFromFile in a project of their own. The
 * whole-file loader can read the text directly, so a table of odd texts holds its result against
 * the one from TMemIniFile. The last test fixes the table of group bits.
 */
#include "automation/Udalosti.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AutomationTestFiles.h"
#include "automation/EventIdAllocator.h"
#include "automation/EventsFileText.h"
#include "automation/SideFileLoad.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
const char* const kG0 = "{11111111-2222-3333-4444-555555555555}";
const char* const kG1 = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// The default delay equals the one a new TEventAction has, so a test that checks whether delays
// are stored must pass another value.
std::unique_ptr<TEventAction> Action(int code, int delay = 1000) {
  auto a = std::make_unique<TEventAction>();
  a->Code = code;
  a->Delay = delay;
  return a;
}

// One event section of the events file, as text, loaded with its actions.
std::unique_ptr<TMasterEventList> LoadSection(const std::string& body) {
  TMemIniFile ini;
  // The body follows the header directly, so it must use the key prefix EVENT0, and it may place
  // its keys in any order.
  ini.SetText("[EVENT0]\r\n" + body);
  return MasterEvent_LoadFromFile(&ini, "EVENT0", true);
}

// Writes under the fixed name EVENT0 whatever section the event came from, which makes the texts
// of two events comparable. The final false asks for the full section, not just the position.
std::string SavedSection(const TMasterEventList& ev) {
  TMemIniFile ini;
  EXPECT_TRUE(MasterEvent_SaveToFile(&ini, &ev, "EVENT0", false));
  return ini.GetText();
}
}  // namespace

TEST(TMasterEventList, Defaults) {
  TMasterEventList ev;
  // 0xFFFF means that no identifier has been given yet; the file shows it as 65535.
  EXPECT_EQ(ev.EventID, 0xFFFF);
  EXPECT_EQ(ev.GroupMask, 0x01u);
  EXPECT_EQ(ev.PosByte, -1);
  EXPECT_EQ(ev.PosBit, -1);
  EXPECT_TRUE(ev.Actions.empty());
  EXPECT_TRUE(ev.GUID.empty());
  EXPECT_EQ(TMasterEventList(true).GUID.size(), 38u);
  TEventAction a;
  EXPECT_EQ(a.TargetIO, -1);
  EXPECT_EQ(a.Param1, 1000);
  EXPECT_EQ(a.Delay, 1000);
  EXPECT_EQ(a.ConditionIO, -1);
  EXPECT_EQ(a.Code, 0);
}

TEST(MasterEvent_SaveToFile, NewEventWritesFFFFAndUnsetPosition) {
  TMasterEventList ev;
  ev.GUID = kG0;
  ev.Caption = "Světlo kuchyň";
  // The main key holds group mask, log flag, GUID, identifier, web flag and SCADA flag. The keys
  // come in a fixed order, and the action count is written even when it is 0.
  EXPECT_EQ(SavedSection(ev),
            std::string("[EVENT0]\r\nEVENT0=1;0;") + kG0 +
                ";65535;0;0;\r\n"
                "EVENT0_Caption=Světlo kuchyň\r\nACTIONEVENT_COUNT=0\r\nEVENT0_POS=-1;-1;\r\n\r\n");
}

TEST(MasterEvent_SaveToFile, ParamFormsByCommand) {
  struct Row {
    int code;
    const char* par1;
  } rows[] = {
      {0x1100, "0;250;"},                 // group switch-on: 4352, literal 0 and the delay
      {0x1103, "1000;250;"},              // group pulse: "%i;%i;"
      {et_DMR_LEVEL, "37.500000;250;"},
      {et_IR_SEND, "{IR};250;"},
      {et_VOICE_PLAY, "1000;"},
      {et_SMS_SEND, "-1;250;{T};{S};"},
      {et_UserEvent, "0;250;"},
  };
  // Every action gets a level, an IR code, a telephone number and a message, so a command that
  // wrote a field not its own would show in the text. Param1 stays 1000 except for the SMS, so the
  // 0 written for the group switch-on and the user event is a literal and not the parameter.
  for (const auto& r : rows) {
    TMasterEventList ev;
    auto a = Action(r.code, 250);
    a->Level = 37.5f;
    a->IRCodeID = "{IR}";
    a->TelNumberID = "{T}";
    a->SMSID = "{S}";
    if (r.code == et_SMS_SEND) a->Param1 = -1;
    ev.Actions.push_back(std::move(a));
    TMemIniFile ini;
    MasterEvent_SaveToFile(&ini, &ev, "EVENT0", false);
    // The code is stored in decimal: 0x1100 appears as 4352.
    EXPECT_EQ(ini.ReadString("EVENT0", "ACTIONEVENT_0", ""), std::to_string(r.code));
    EXPECT_EQ(ini.ReadString("EVENT0", "ACTIONEVENT_0_PAR1", ""), r.par1) << r.code;
  }
}

TEST(MasterEvent_LoadFromFile, EdgeCases) {
  // count 3 with a blank action 1: two actions, from the keys of 0 and 2
  auto ev = LoadSection(
      "EVENT0=1;0;{G};7;0;0;\r\nACTIONEVENT_COUNT=3\r\nACTIONEVENT_0=256\r\nACTIONEVENT_1=  \r\n"
      "ACTIONEVENT_1_IO=5;;\r\nACTIONEVENT_2=257\r\nACTIONEVENT_2_IO=9;;\r\n");
  ASSERT_TRUE(ev);
  // A blank code drops the action together with its other keys, and the next one moves up: number
  // 2 in the file becomes index 1 in the list, with its own target 9 and not the 5 of the blank
  // one.
  ASSERT_EQ(ev->Actions.size(), 2u);
  EXPECT_EQ(ev->Actions[0]->Code, 256);
  EXPECT_EQ(ev->Actions[1]->Code, 257);
  EXPECT_EQ(ev->Actions[1]->TargetIO, 9);

  // three main fields: EventID, CanUseOnWWW, UseForScada at their defaults
  ev = LoadSection("EVENT0=3;1;{G};\r\n");
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->EventID, 0xFFFF);
  EXPECT_EQ(ev->GroupMask, 3u);
  EXPECT_TRUE(ev->LogEvent);
  EXPECT_FALSE(ev->CanUseOnWWW);
  EXPECT_FALSE(ev->UseForScada);
  EXPECT_EQ(ev->GUID, "{G}");

  // GroupMask keeps its low 8 bits, EventID its low 16
  ev = LoadSection("EVENT0=511;0;{G};65537;1;1;\r\n");
  // 511 is 0x1FF and leaves 0xFF; 65537 is 0x10001 and leaves 1.
  EXPECT_EQ(ev->GroupMask, 0xFFu);
  EXPECT_EQ(ev->EventID, 1);
  EXPECT_TRUE(ev->CanUseOnWWW && ev->UseForScada);

  // condition function 255 reads as 15
  ev = LoadSection(
      "EVENT0=1;0;{G};1;0;0;\r\nACTIONEVENT_COUNT=1\r\nACTIONEVENT_0=256\r\n"
      "ACTIONEVENT_0_Condition=1;77;255;2.5;3;\r\n");
  ASSERT_EQ(ev->Actions.size(), 1u);
  // The condition key holds the switch, the input, the function, the value as a float and the
  // value as an integer, in that order.
  EXPECT_TRUE(ev->Actions[0]->UseCondition);
  EXPECT_EQ(ev->Actions[0]->ConditionIO, 77);
  EXPECT_EQ(ev->Actions[0]->ConditionFunction, 15);
  EXPECT_FLOAT_EQ(ev->Actions[0]->ConditionValue, 2.5f);
  EXPECT_EQ(ev->Actions[0]->ConditionValueInt, 3);

  // a section without its main key is no event
  EXPECT_FALSE(LoadSection("EVENT0_Caption=x\r\n"));
  TMemIniFile empty;
  // A name made of blanks is refused, and so is a null file; both give a null result instead of an
  // empty event.
  EXPECT_FALSE(MasterEvent_LoadFromFile(&empty, "  ", true));
  EXPECT_FALSE(MasterEvent_LoadFromFile(nullptr, "EVENT0", true));
}

TEST(MasterEvent_LoadFromFile, LevelWithPointOrComma) {
  // For code 521 the first piece of PAR1 is the level, a float; both decimal signs must give the
  // same number, whatever the locale.
  for (const char* level : {"37.500000", "37,5"}) {
    auto ev = LoadSection(std::string("EVENT0=1;0;{G};1;0;0;\r\nACTIONEVENT_COUNT=1\r\nACTIONEVENT_0=521\r\n"
                                      "ACTIONEVENT_0_PAR1=") +
                          level + ";40;\r\n");
    ASSERT_EQ(ev->Actions.size(), 1u);
    EXPECT_FLOAT_EQ(ev->Actions[0]->Level, 37.5f) << level;
    EXPECT_EQ(ev->Actions[0]->Delay, 40);
  }
  // a present float field without a number reads 0, an unreadable integer keeps its default
  auto ev = LoadSection(
      "EVENT0=1;0;{G};1;0;0;\r\nACTIONEVENT_COUNT=1\r\nACTIONEVENT_0=521\r\nACTIONEVENT_0_PAR1=x;y;\r\n");
  // The two kinds of number fail differently: "x" turns the level into 0, while "y" leaves the
  // delay at its default of 1000.
  EXPECT_FLOAT_EQ(ev->Actions[0]->Level, 0.0f);
  EXPECT_EQ(ev->Actions[0]->Delay, 1000);
}

TEST(MasterEvent_LoadFromFile, DamagedCountDoesNotWalkAbsentKeys) {
  auto ev = LoadSection("EVENT0=1;0;{G};1;0;0;\r\nACTIONEVENT_COUNT=2000000000\r\nACTIONEVENT_4=256\r\n");
  ASSERT_TRUE(ev);
  // The count is only an upper limit. The reader goes by the action keys that exist, so a count of
  // two thousand million costs nothing and the one action present becomes index 0.
  ASSERT_EQ(ev->Actions.size(), 1u);
  EXPECT_EQ(ev->Actions[0]->Code, 256);

  // one huge action number: read with the others, in number order, without visiting the numbers
  // between; a key spelt with a leading zero or past the count names no action
  ev = LoadSection(
      "EVENT0=1;0;{G};1;0;0;\r\nACTIONEVENT_COUNT=2000000000\r\nACTIONEVENT_1999999999=258\r\n"
      "ACTIONEVENT_1999999999_IO=7;;\r\nACTIONEVENT_03=259\r\nactionevent_2=257\r\nACTIONEVENT_2000000000=260\r\n");
  ASSERT_TRUE(ev);
  ASSERT_EQ(ev->Actions.size(), 2u);
  // The file lists 1999999999 before 2, but the result is ordered by number, so 257 comes first.
  // Number 2000000000 is left out because valid numbers end at the count minus one.
  EXPECT_EQ(ev->Actions[0]->Code, 257);
  EXPECT_EQ(ev->Actions[1]->Code, 258);
  EXPECT_EQ(ev->Actions[1]->TargetIO, 7);
}

// The reader takes a key's first entry, whatever the spelling of its case and wherever the file puts
// it, as a lookup of the key does.
TEST(MasterEvent_LoadFromFile, KeysInAnyOrderCaseAndRepeatedAsALookupFindsThem) {
  auto ev = LoadSection(
      "ACTIONEVENT_1_io=8;{B};\r\nevent0_caption=Hall\r\nACTIONEVENT_1=257\r\nACTIONEVENT_0_PAR1=3;500;\r\n"
      "EVENT0_Caption=Second\r\nevent0=1;1;{G};4;0;0;\r\nEVENT0=2;0;{H};5;0;0;\r\nACTIONEVENT_0=256\r\n"
      "ACTIONEVENT_0=999\r\nACTIONEVENT_0_IO=6;{A};\r\nACTIONEVENT_1_IO=9;{C};\r\nActionEvent_Count=2\r\n"
      "ACTIONEVENT_COUNT=0\r\nEVENT0_pos=3;4;\r\nACTIONEVENT_1_CONDITION=1;12;3;1.5;2;\r\n");
  // Each key appears here in odd case, out of order or twice, and the first entry must win:
  // caption Hall over Second, code 256 over 999, count 2 over 0. Details of action 1 stand before
  // its code, so the reader has to collect them before it knows whether that action exists.
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->Caption, "Hall");
  EXPECT_EQ(ev->GUID, "{G}");
  EXPECT_EQ(ev->EventID, 4);
  EXPECT_TRUE(ev->LogEvent);
  EXPECT_EQ(ev->PosByte, 3);
  EXPECT_EQ(ev->PosBit, 4);
  ASSERT_EQ(ev->Actions.size(), 2u);
  EXPECT_EQ(ev->Actions[0]->Code, 256);
  EXPECT_EQ(ev->Actions[0]->TargetIO, 6);
  EXPECT_EQ(ev->Actions[0]->TargetGUID, "{A}");
  EXPECT_EQ(ev->Actions[1]->Code, 257);
  EXPECT_EQ(ev->Actions[1]->TargetIO, 8);
  EXPECT_EQ(ev->Actions[1]->TargetGUID, "{B}");
  EXPECT_TRUE(ev->Actions[1]->UseCondition);
  EXPECT_EQ(ev->Actions[1]->ConditionIO, 12);

  // without the actions the same header is read
  TMemIniFile ini;
  ini.SetText("[EVENT0]\r\nACTIONEVENT_0=256\r\nEVENT0_CAPTION=Hall\r\nEVENT0=1;0;{G};4;0;0;\r\nEVENT0=2;0;{H};5;0;0;\r\n");
  // With false the action keys are passed over, but the header keys mixed among them must still be
  // found under the same first-entry rule.
  ev = MasterEvent_LoadFromFile(&ini, "EVENT0", false);
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->Caption, "Hall");
  EXPECT_EQ(ev->GUID, "{G}");
  EXPECT_TRUE(ev->Actions.empty());
}

TEST(MasterEvent_File, RoundTripKeepsEverythingButVoiceDelay) {
  std::string project = TestProject("events_round_trip");
  TEventList list;
  auto e0 = std::make_unique<TMasterEventList>(true);
  e0->Caption = "Příchod ř";
  e0->GroupMask = ehAlarm | ehTime;
  e0->LogEvent = true;
  e0->CanUseOnWWW = true;
  e0->PosByte = 12;
  e0->PosBit = 3;
  auto a = Action(0x1103, 50);
  // The address is stored as a signed number, so its full value is cast; the text and the loaded
  // field must carry the same bits.
  a->TargetIO = static_cast<int32_t>(TIOAddress::Make(3, 1, 4).FullAddress);
  a->Param1 = 700;
  a->UseCondition = true;
  a->ConditionIO = 123;
  a->ConditionFunction = ifLessThanOrEqual;
  a->ConditionValue = 21.5f;
  a->ConditionValueInt = 21;
  e0->Actions.push_back(std::move(a));
  e0->Actions.push_back(nullptr);  // keeps its number, writes nothing
  auto v = Action(et_VOICE_PLAY, 200);
  v->Param1 = 255;
  e0->Actions.push_back(std::move(v));
  auto u = Action(et_UserEvent, 10);
  u->TargetGUID = kG1;
  e0->Actions.push_back(std::move(u));
  list.push_back(std::move(e0));
  // A null event takes up number 1 without writing a section, so the next event is stored as
  // EVENT2. Loading closes the gap and returns two events.
  list.push_back(nullptr);
  auto e2 = std::make_unique<TMasterEventList>(true);
  e2->UseForScada = true;
  list.push_back(std::move(e2));

  ASSERT_TRUE(MasterEvent_SaveAllToFile(&list, project, false));
  std::string text = FileText(MasterEvent_FileName(project));
  EXPECT_NE(text.find("[EVENT0]"), std::string::npos);
  EXPECT_EQ(text.find("[EVENT1]"), std::string::npos);
  EXPECT_NE(text.find("[EVENT2]"), std::string::npos);
  // The count includes the null action, since it is the limit for action numbers and the last
  // action has number 3. A count of 3 would cut that action off on loading.
  EXPECT_NE(text.find("ACTIONEVENT_COUNT=4"), std::string::npos);
  // 0x1103 in decimal.
  EXPECT_NE(text.find("ACTIONEVENT_0=4355\r\n"), std::string::npos);

  TEventList back = MasterEvent_LoadAllFromFile(project, true);
  ASSERT_EQ(back.size(), 2u);
  const TMasterEventList& b0 = *back[0];
  EXPECT_EQ(b0.Caption, "Příchod ř");
  EXPECT_EQ(b0.GUID, list[0]->GUID);
  EXPECT_EQ(b0.EventID, list[0]->EventID);
  EXPECT_EQ(b0.GroupMask, ehAlarm | ehTime);
  EXPECT_TRUE(b0.LogEvent && b0.CanUseOnWWW && !b0.UseForScada);
  EXPECT_EQ(b0.PosByte, 12);
  EXPECT_EQ(b0.PosBit, 3);
  // Four entries were saved and three come back: the null one has no code key. The voice action is
  // therefore index 1 here, though it was number 2 in the file.
  ASSERT_EQ(b0.Actions.size(), 3u);
  const TEventAction& p = *b0.Actions[0];
  EXPECT_EQ(p.Code, 0x1103);
  EXPECT_EQ(p.TargetIO, list[0]->Actions[0]->TargetIO);
  EXPECT_EQ(p.Param1, 700);
  EXPECT_EQ(p.Delay, 50);
  EXPECT_TRUE(p.UseCondition);
  EXPECT_EQ(p.ConditionIO, 123);
  EXPECT_EQ(p.ConditionFunction, ifLessThanOrEqual);
  EXPECT_FLOAT_EQ(p.ConditionValue, 21.5f);
  EXPECT_EQ(p.ConditionValueInt, 21);
  EXPECT_EQ(b0.Actions[1]->Code, et_VOICE_PLAY);
  EXPECT_EQ(b0.Actions[1]->Param1, 255);
  EXPECT_EQ(b0.Actions[1]->Delay, 1000);  // the file keeps no delay for this command
  EXPECT_EQ(b0.Actions[2]->TargetGUID, kG1);
  EXPECT_EQ(b0.Actions[2]->Delay, 10);
  EXPECT_TRUE(back[1]->UseForScada);

  // loaded and saved again without changes: identifiers and the file stay the same
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&back, project, false));
  TEventList again = MasterEvent_LoadAllFromFile(project, true);
  // The loaded list has no gap, so its events are saved at indexes 0 and 1. An EVENT2 section left
  // from the first save would show up as a third event here.
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0]->EventID, back[0]->EventID);
  EXPECT_EQ(again[1]->EventID, back[1]->EventID);
}

TEST(MasterEvent_File, DuplicateIdentifiersAreRenumberedOnLoad) {
  std::string project = TestProject("events_dup_ids");
  // Section names need not follow the EVENT pattern; the main key just has to repeat the section's
  // name. [C] has no such key and yields no event.
  PutFile(MasterEvent_FileName(project), std::string("[A]\r\nA=1;0;") + kG0 + ";300;0;0;\r\n[B]\r\nB=1;0;" + kG1 +
                                             ";300;0;0;\r\n[C]\r\nC_Caption=no main key\r\n");
  TEventList list = MasterEvent_LoadAllFromFile(project, false);
  ASSERT_EQ(list.size(), 2u);
  // The event met first keeps its identifier 300. The later one gets a new number derived from its
  // own GUID, which depends on the GUID and not on its place in the file.
  EXPECT_EQ(list[0]->EventID, 300);
  EXPECT_EQ(list[1]->EventID, EventGuidCrc16(kG1));
}

// Enough events that the reader takes them on several threads, with and without their actions:
// every event comes back in file order with its own fields, and the identifiers stay unique.
TEST(MasterEvent_File, ManyEventsReadOnThreadsComeBackInOrder) {
  std::string project = TestProject("events_many");
  constexpr int kEvents = 2048;
  TEventList list;
  for (int i = 0; i < kEvents; ++i) {
    auto ev = std::make_unique<TMasterEventList>(true);
    // Caption, parameter and delay are all derived from i, so an event in the wrong place or with
    // another event's fields is noticed at once.
    ev->Caption = "Event " + std::to_string(i);
    ev->PosByte = i % 200;
    auto a = Action(0x1103, 10 + i);
    a->Param1 = i;
    ev->Actions.push_back(std::move(a));
    list.push_back(std::move(ev));
  }
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&list, project, false));
  for (bool withActions : {true, false}) {
    SCOPED_TRACE(withActions ? "with actions" : "without actions");
    TEventList back = MasterEvent_LoadAllFromFile(project, withActions);
    // The loop below indexes back by i, so a wrong size has to end the test here.
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kEvents));
    std::set<int> ids;
    for (int i = 0; i < kEvents; ++i) {
      const TMasterEventList& b = *back[i];
      EXPECT_EQ(b.Caption, "Event " + std::to_string(i));
      EXPECT_EQ(b.GUID, list[i]->GUID);
      EXPECT_EQ(b.PosByte, i % 200);
      // insert returns false in its second member when the identifier was already in the set.
      EXPECT_TRUE(ids.insert(b.EventID).second) << "event " << i << " shares its identifier";
      if (withActions) {
        ASSERT_EQ(b.Actions.size(), 1u);
        EXPECT_EQ(b.Actions[0]->Param1, i);
        EXPECT_EQ(b.Actions[0]->Delay, 10 + i);
      } else {
        EXPECT_TRUE(b.Actions.empty());
      }
    }
  }
}

TEST(MasterEvent_File, MissingFileLoadsEmptyAndCreatesNothing) {
  std::string project = TestProject("events_missing");
  EXPECT_TRUE(MasterEvent_LoadAllFromFile(project, true).empty());
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(FileExists(MasterEvent_FileName(project)));
  EXPECT_FALSE(MasterEvent_SaveAllToFile(nullptr, project, false));
}

TEST(MasterEvent_File, LoadWithoutActionsThenFind) {
  std::string project = TestProject("events_no_actions");
  PutFile(MasterEvent_FileName(project), std::string("[EVENT0]\r\nEVENT0=1;0;") + kG0 +
                                             ";1;0;0;\r\nACTIONEVENT_COUNT=1\r\nACTIONEVENT_0=256\r\n");
  TEventList list = MasterEvent_LoadAllFromFile(project, false);
  // Starts at a value that is neither answer, so 0 after a hit and -1 after a miss both prove that
  // the function wrote it.
  int index = 5;
  TMasterEventList* ev = MasterEvent_FindByGUID(&list, kG0, &index);
  ASSERT_TRUE(ev);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(ev->Actions.empty());
  EXPECT_FALSE(MasterEvent_FindByGUID(&list, LowerAscii(kG1), &index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(MasterEvent_FindByGUID(&list, "", &index));
  EXPECT_FALSE(MasterEvent_FindByGUID(nullptr, kG0, &index));
}

// The whole file's reader splits the text into sections and each section's reader takes its lines:
// it must find every event, field, action and skipped entry that an INI object of the text gives.
TEST(MasterEvent_File, LoadFromTheTextReadsWhatTheIniObjectGives) {
  const std::string main0 = std::string("1;0;") + kG0 + ";7;1;0;";
  const std::string main1 = std::string("3;1;") + kG1 + ";9;0;1;";
  const struct {
    const char* Name;
    std::string Text;
    bool Split;  // read from the text, not left to an INI object
  } cases[] = {
      {"as written", "[EVENT0]\r\nEVENT0=" + main0 + "\r\nEVENT0_Caption=Hall\r\nACTIONEVENT_COUNT=2\r\nEVENT0_POS=3;4;\r\n"
                     "ACTIONEVENT_0=256\r\nACTIONEVENT_0_IO=5;;\r\nACTIONEVENT_0_PAR1=7;100;\r\nACTIONEVENT_1=1\r\n"
                     "ACTIONEVENT_1_Condition=1;4;2;1.5;3;\r\n\r\n[EVENT1]\r\nEVENT1=" + main1 + "\r\nEVENT1_Caption=Yard\r\n", true},
      {"line feeds, a byte-order mark and no last line end",
       "\xEF\xBB\xBF[EVENT0]\nEVENT0=" + main0 + "\nACTIONEVENT_COUNT=1\nACTIONEVENT_0=1\n[EVENT1]\nEVENT1=" + main1, true},
      {"a lone CR ends a line before a header",
       "[EVENT0]\r\nEVENT0=" + main0 + "\r\nACTIONEVENT_COUNT=1\rACTIONEVENT_0=1\r[EVENT1]\rEVENT1=" + main1 + "\r", true},
      {"brackets that open no section", "[EVENT0]\r\nEVENT0=" + main0 + "\r\nEVENT0_Caption=[Hall] [\r\n[EVENT1\r\n"
                                        "  [x] y\r\nACTIONEVENT_COUNT=1\r\nACTIONEVENT_0=2\r\n", true},
      {"a section named as an action key", "[ACTIONEVENT_7]\r\nACTIONEVENT_7=" + main0 +
                                               "\r\nACTIONEVENT_7_Caption=Odd\r\nACTIONEVENT_7_POS=1;2;\r\n", true},
      {"keys in another case, repeated, without = or blank-led",
       "[event0]\r\nEvent0\r\nEvent0=" + main0 + "\r\nevent0_caption=Low\r\nactionevent_count=2\r\nactionevent_0=1\r\n"
       "ACTIONEVENT_0=2\r\n ACTIONEVENT_1=3\r\nEVENT0_pos=5;6;\r\n[EVENT1]\r\nEVENT1\r\nEVENT1=" + main1 + "\r\n", true},
      {"blanks, comments and keys before a section",
       "EVENT0=" + main1 + "\r\n  [EVENT0]  \t\r\n;ACTIONEVENT_0=1\r\nEVENT0=" + main0 + "\r\n\t[]\r\n=" + main1 +
           "\r\n[EVENT2]\r\nEVENT2_Caption=no main\r\n", true},
      {"a section twice in another case", "[EVENT0]\r\nEVENT0=" + main0 + "\r\n[Event0]\r\nACTIONEVENT_COUNT=1\r\n"
                                          "ACTIONEVENT_0=1\r\nEvent0=" + main1 + "\r\nEVENT0_Caption=Again\r\n", false},
      {"a name with blanks", "[ EVENT1 ]\r\nEVENT1=" + main1 + "\r\n[EVENT1]\r\nEVENT1=" + main0 + "\r\n", false},
      {"no section", "ACTIONEVENT_0=1\r\nEVENT0=" + main0 + "\r\n", false},
      {"empty", "", false},
  };
  // Each case is loaded twice over: once section by section through an INI object, which serves as
  // the reference, and once through the whole-file loader. Events, skipped entries and the final
  // state must all agree.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TEventsFileSection> split;
    // False means that the splitter leaves the text to the INI object. That happens for repeated
    // section names, names padded with blanks and text without any section. The loader's result
    // has to be the same either way.
    EXPECT_EQ(SplitEventsFile(c.Text, split), c.Split);
    const std::string project = TestProject("events_text");
    PutFile(MasterEvent_FileName(project), c.Text);
    TMemIniFile ini;
    ini.SetText(c.Text);
    for (bool withActions : {true, false}) {
      SCOPED_TRACE(withActions ? "with actions" : "without actions");
      std::vector<std::string> expected, skipped;
      // Starts empty on each pass. Identifiers remembered from the pass before would count as
      // taken and the events would be renumbered.
      TEventIDBitmap bitmap{};
      for (const std::string& s : ini.ReadSections())
        if (auto ev = MasterEvent_LoadFromFile(&ini, s, withActions)) {
          // Repeats the renumbering of the whole-file loader in the same section order. Order
          // matters, because the first event to claim an identifier keeps it.
          ev->EventID = FindNewUniqueID(&bitmap, ev->GUID, ev->EventID);
          expected.push_back(SavedSection(*ev));
        } else {
          skipped.push_back(SideFileEntry(s));
        }
      TSideFileLoad load;
      bool failed = true;
      const TEventList list = MasterEvent_LoadAllFromFile(project, withActions, &failed, &load);
      std::vector<std::string> got;
      // Comparing the saved text covers all the fields the file stores in one step, without a list
      // of them here.
      for (const auto& ev : list) got.push_back(SavedSection(*ev));
      EXPECT_EQ(got, expected);
      // Text with no section in it is not read at all, as the INI object tells of the file.
      const bool unreadable = TMemIniFile(MasterEvent_FileName(project)).LoadFailed();
      EXPECT_EQ(failed, unreadable);
      EXPECT_EQ(load.SkippedKeys, skipped);
      // Unreadable takes precedence; otherwise one skipped section is enough to make the load
      // Damaged, and only a load with none is Loaded.
      EXPECT_EQ(load.State, unreadable       ? TSideFileState::Unreadable
                            : skipped.empty() ? TSideFileState::Loaded
                                              : TSideFileState::Damaged);
    }
  }
}

TEST(MasterEvent_FindByGUID, PlacesEventsEightToAByte) {
  TEventList list;
  for (int i = 0; i < 18; ++i) {
    if (i == 3) {
      // The event after this one is still at index 4, so its bit does not slide into the gap.
      list.push_back(nullptr);  // null entries keep the positions of the others
      continue;
    }
    auto ev = std::make_unique<TMasterEventList>();
    ev->GUID = "{G" + std::to_string(i) + "}";
    list.push_back(std::move(ev));
  }
  struct Row {
    int index, byte, bit;
  } rows[] = {{0, 100, 0}, {7, 100, 7}, {8, 101, 0}, {17, 102, 1}};
  // Finding an event with a base byte also writes its position: byte = base + index / 8 and bit =
  // index % 8. Index 17 with base 100 gives byte 102, bit 1.
  for (const auto& r : rows) {
    int index = -1;
    TMasterEventList* ev = MasterEvent_FindByGUID(&list, "{G" + std::to_string(r.index) + "}", &index, 100);
    ASSERT_TRUE(ev);
    EXPECT_EQ(index, r.index);
    EXPECT_EQ(ev->PosByte, r.byte);
    EXPECT_EQ(ev->PosBit, r.bit);
  }
  // without a base the position stays
  list[1]->PosByte = -1;
  MasterEvent_FindByGUID(&list, "{G1}");
  EXPECT_EQ(list[1]->PosByte, -1);
}

TEST(MasterEvent_File, PositionsOnlySaveTouchesOnlyPosKeys) {
  std::string project = TestProject("events_positions");
  std::string before;
  // Writes the sections by hand so that the text is known to the last character. It includes a
  // key, Custom, that none of the event fields matches and that must survive the save.
  for (int i = 0; i < 3; ++i) {
    std::string s = "EVENT" + std::to_string(i);
    before += "[" + s + "]\r\n" + s + "=1;0;{G" + std::to_string(i) + "};" + std::to_string(i) + ";0;0;\r\n" + s +
              "_Caption=E" + std::to_string(i) + "\r\nACTIONEVENT_COUNT=1\r\n" + s +
              "_POS=-1;-1;\r\nACTIONEVENT_0=256\r\nACTIONEVENT_0_IO=5;;\r\nACTIONEVENT_0_PAR1=0;1000;\r\n"
              "ACTIONEVENT_0_Condition=0;-1;0;0.000000;0;\r\nCustom=kept\r\n\r\n";
  }
  PutFile(MasterEvent_FileName(project), before);
  // Loaded without actions, so the list knows nothing of ACTIONEVENT_0. A full save of these
  // events would write a count of 0; a save of positions only must leave those keys alone.
  TEventList list = MasterEvent_LoadAllFromFile(project, false);
  ASSERT_EQ(list.size(), 3u);
  for (auto& ev : list) ev->PosByte = -1;
  // Only the first and third events are given a place: index 0 becomes byte 100, bit 0, and index
  // 2 becomes byte 100, bit 2. The second stays at -1, so its text does not change.
  MasterEvent_FindByGUID(&list, "{G0}", nullptr, 100);
  MasterEvent_FindByGUID(&list, "{G2}", nullptr, 100);
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&list, project, true));
  std::string expected = ReplaceString(before, "EVENT0_POS=-1;-1;", "EVENT0_POS=100;0;");
  expected = ReplaceString(expected, "EVENT2_POS=-1;-1;", "EVENT2_POS=100;2;");
  // The whole file is compared, so a changed blank line, key order or line end would fail as well.
  EXPECT_EQ(FileText(MasterEvent_FileName(project)), expected);
}

TEST(MasterEvent_File, FailedWriteIsReportedAndLeavesThePreviousFile) {
  std::string project = TestProject("events_write_error");
  // the events file's place is taken by a folder: the rename over it fails
  ASSERT_TRUE(ForceDirectories(MasterEvent_FileName(project)));
  TEventList list;
  list.push_back(std::make_unique<TMasterEventList>(true));
  EXPECT_FALSE(MasterEvent_SaveAllToFile(&list, project, false));
  // The folder is still in place after the failed save: the writer did not remove what it could
  // not replace.
  EXPECT_TRUE(DirectoryExists(MasterEvent_FileName(project)));
}

TEST(EventGroupTable, BitsAndKeys) {
  struct Row {
    uint32_t bit;
    const char* key;
  } rows[] = {{0x01, "ehUser"},   {0x02, "ehTamik"},   {0x04, "ehAlarm"}, {0x08, "ehSystem"},
              {0x10, "ehInputs"}, {0x20, "ehOutputs"}, {0x40, "ehHeats"}, {0x80, "ehTime"}};
  const auto table = EventGroupTable();
  // Asserted before the loop because each table index is also used on rows. The eight groups take
  // one bit each, from 0x01 up to 0x80, which fills the 8 bits kept of a group mask.
  ASSERT_EQ(table.size(), std::size(rows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Bit, rows[i].bit);
    // Compares the characters of the keys, not the pointers, which may differ for equal text.
    EXPECT_STREQ(table[i].Key, rows[i].key);
  }
}
