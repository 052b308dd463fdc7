/*
 * Runs the generator steps for thermometers, card readers and alarm groups on single points and
 * checks the function blocks they append, the bytes in those blocks and the messages of a refusal.
 * Put places a group on a module and Rec attaches the point's record; the step reads both through
 * the visit, so records have to be filled before it. The fixtures keep references into the bench
 * that owns the run. A short test covers the conversion of captions to plain letters, and the last
 * one sends the whole module loop into a refused block.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "common/ControllerText.h"

namespace {

// ---- thermometers --------------------------------------------------------------------------------

TEST(ThermometerStep, OneConnectorPerEventFound) {
  // Types is the whole block list after the visit, in order. It starts with fbcai in each case,
  // since the bench already holds the opening label before the step runs.
  struct TCase {
    const char* Name;
    bool Scada;
    bool LowOff;
    std::vector<int> Types;
  };
  const TCase cases[] = {
      {"only low-limit left", false, true, {fbcai, fbReRe, fbTHM, fbBoBo}},
      {"scada, no events", true, false, {fbcai, fbReRe, fbTHM}},
      {"nothing", false, false, {fbcai}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStepBench bench;
    THardware_Module& m = bench.Bare(3119, 3);
    TZarizeni& g = TStepBench::Put(m, 3, ikTHERM, 24);
    TDataTeplomer& t = TStepBench::Rec<TDataTeplomer>(g, 1, "Hall");
    // A reference to no existing event has to count as not wired. It is set in the three cases,
    // yet "nothing" gets no block and the first case gets a single connector.
    t.HighOnEvent = "{stale}";
    if (c.LowOff) t.LowOffEvent = bench.Event(0);  // wired with neither actions nor log
    g.Points[1].Scada = c.Scada;
    ThermometerStep(*bench.Run, TStepBench::Visit(m, 3, 1));
    EXPECT_EQ(bench.Types(), c.Types);
    if (!c.LowOff) continue;
    const TUsedIO& thm = *bench.Blocks(fbTHM)[0];
    const TUsedIO& link = *bench.Blocks(fbBoBo)[0];
    EXPECT_EQ(thm.Comment, "Hall");
    EXPECT_EQ(link.Name, std::to_string(TIOAddress::Make(3, 3, 1).FileValue()) + " THM.LoDeACT to {E0}");
    // A connector holds its source pointer at byte 0 and its target at byte 4: here bit 3 of byte
    // 24 in the THM block, and the bit of event 0.
    EXPECT_EQ(bench.U32(link, 0), bench.BlockPtr(thm, 24, 3));
    EXPECT_EQ(bench.U32(link, 4), bench.EventBit(0));
    EXPECT_TRUE(bench.Marked(0));
  }
}

// ---- card readers --------------------------------------------------------------------------------

struct TReader {
  // Members are initialised in declaration order and the later initialisers use those above them,
  // so Bench has to stay first and Module before the groups.
  TStepBench Bench;
  THardware_Module& Module = Bench.Bare(3119, 8);
  TZarizeni& Card = TStepBench::Put(Module, 0, ikCARD, 60);
  TZarizeni& Leds = TStepBench::Put(Module, 2, ikDO, 70, paY);
  TDataCARD& Rec = TStepBench::Rec<TDataCARD>(Card, 0);
  void Visit() { CardReaderStep(*Bench.Run, TStepBench::Visit(Module, 0, 0)); }
};

TEST(CardReaderStep, TheBlockAndItsReadEvent) {
  TReader r;
  r.Rec.Level = 3;
  r.Rec.LevelCondition = ifGreaterThan;
  r.Rec.Beep = true;
  r.Rec.LoginUser = true;
  r.Rec.LevelEvent = r.Bench.Event(0);
  r.Visit();
  EXPECT_EQ(r.Bench.Types(), (std::vector<int>{fbcai, fbCARD, fbBoBo}));
  const TUsedIO& card = *r.Bench.Blocks(fbCARD)[0];
  EXPECT_EQ(card.IOAddress, TIOAddress::Make(8, 0, 0).FileValue());
  // The block points at the reader's own input, group 0 at X 60, and at group 2 of the same
  // module, at Y 70. A reader without group 2 is refused further down.
  EXPECT_EQ(r.Bench.U32(card, 0), r.Bench.Ptr(paX, 60));
  EXPECT_EQ(r.Bench.U32(card, 4), r.Bench.Ptr(paY, 70));
  EXPECT_EQ((std::vector<uint8_t>{r.Bench.Byte(card, 8), r.Bench.Byte(card, 9), r.Bench.Byte(card, 10),
                                  r.Bench.Byte(card, 11)}),
            (std::vector<uint8_t>{3, 0x09, 5, 2}));
  const TUsedIO& link = *r.Bench.Blocks(fbBoBo)[0];
  EXPECT_EQ(link.Name, "8 CARD OK to {E0}");
  EXPECT_EQ(r.Bench.U32(link, 0), r.Bench.BlockPtr(card, 12, 0));
  EXPECT_EQ(r.Bench.U32(link, 4), r.Bench.EventBit(0));
}

TEST(CardReaderStep, TheSecondEventAloneMakesTheBlockOnly) {
  TReader r;
  r.Rec.Event2 = r.Bench.Event(0);
  r.Visit();
  EXPECT_EQ(r.Bench.Types(), (std::vector<int>{fbcai, fbCARD}));
  EXPECT_TRUE(r.Bench.Run->RunResult);
}

TEST(CardReaderStep, AReaderWithoutGroupTwoIsLeftOut) {
  TReader r;
  r.Rec.LevelEvent = r.Bench.Event(0);
  r.Module.Groups[2].reset();
  r.Visit();
  EXPECT_EQ(r.Bench.Types(), (std::vector<int>{fbcai}));
  EXPECT_FALSE(r.Bench.Run->RunResult);
  ASSERT_EQ(r.Bench.Messages.size(), 1u);
  EXPECT_NE(r.Bench.Messages[0].find("group 2"), std::string::npos);
}

// ---- alarm groups and keypads --------------------------------------------------------------------

TEST(ControllerPlainText, CzechLettersBecomePlain) {
  EXPECT_EQ(ControllerPlainText("Přízemí"), "Prizemi");
  EXPECT_EQ(ControllerPlainText("ŽLUŤOUČKÝ kůň Ďáblův"), "ZLUTOUCKY kun Dabluv");
  // A letter of the code page that is no Czech one stays, as its CP1250 byte.
  EXPECT_EQ(ControllerPlainText("Straße"), "Stra\xDF" "e");
}

// A system module whose alarm groups start at R byte 2, the group index giving the bit. Keyboards
// are further modules and have to exist before Visit, because the step makes their connectors
// while it handles the alarm group.
struct TAlarm {
  TStepBench Bench;
  THardware_Module& System = Bench.Bare(mtSystemModule, 0xFFFF);
  TZarizeni& Groups = TStepBench::Put(System, 4, ikAG, 2, paR);
  GeneratorRun& Run() { return *Bench.Run; }
  TDATA_AG& Group(int i, const std::string& caption) { return TStepBench::Rec<TDATA_AG>(Groups, i, caption); }
  void Visit(int i) { AlarmGroupStep(Run(), TStepBench::Visit(System, 4, i)); }
  THardware_Module& Keyboard(int32_t type, uint16_t id, bool ledsUsed) {
    THardware_Module& k = Bench.AddModule(type, id);
    k.Groups[type == 3111 ? 2 : 1]->Used = ledsUsed;
    return k;
  }
  // Copies entry n, 22 bytes long: 14 for the caption, 4 for the block pointer and 4 more. Entry
  // 31 is bytes 682 to 703.
  std::vector<uint8_t> Entry(int n) {
    return std::vector<uint8_t>(Run().KeypadTable.begin() + 22 * n, Run().KeypadTable.begin() + 22 * n + 22);
  }
};

TEST(AlarmGroupStep, TheBlockWithTheDefaultTimingsAndItsKeypadEntry) {
  TAlarm a;
  TDATA_AG& rec = a.Group(3, "Přízemí");
  rec.Fixed = true;
  // With 0xFF underneath, a zero terminator or zero padding would show: the seven bytes after
  // "Prizemi" and the last four have to read 0xFF afterwards.
  a.Run().KeypadTable.fill(0xFF);
  a.Visit(3);
  ASSERT_EQ(a.Bench.Types(), (std::vector<int>{fbcai, fbAG}));
  const TUsedIO& ag = *a.Bench.Blocks(fbAG)[0];
  EXPECT_EQ(ag.Comment, "Přízemí");
  EXPECT_EQ(a.Bench.U32(ag, 0), a.Bench.Ptr(paR, 2, 3));
  EXPECT_EQ(a.Bench.Byte(ag, 4), 0x80);
  EXPECT_EQ(a.Bench.Byte(ag, 5), 0x01);
  EXPECT_EQ((std::vector<uint32_t>{a.Bench.U32(ag, 6), a.Bench.U32(ag, 10), a.Bench.U32(ag, 14), a.Bench.U32(ag, 18),
                                   a.Bench.U32(ag, 22)}),
            (std::vector<uint32_t>{1000, 1000, 300000, 1000, 1000}));
  const uint32_t p = a.Bench.BlockPtr(ag, 0);
  EXPECT_EQ(a.Entry(0), (std::vector<uint8_t>{0x50, 0x72, 0x69, 0x7A, 0x65, 0x6D, 0x69, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                              static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24), 0xFF, 0xFF,
                                              0xFF, 0xFF}));
  EXPECT_EQ(a.Run().KeypadTableCount, 1);
}

TEST(AlarmGroupStep, LongCaptionsAreCutAndOnlyThirtyTwoEntriesAreTaken) {
  TAlarm a;
  a.Run().KeypadTable.fill(0xFF);
  // One entry is free. Group 0 takes entry 31 and brings the count to 32; group 1 then finds the
  // table full.
  a.Run().KeypadTableCount = 31;
  a.Group(0, "Twenty characters ok");
  a.Group(1, "Second");
  a.Visit(0);
  a.Visit(1);
  EXPECT_EQ(a.Run().KeypadTableCount, 32);
  const auto entry = a.Entry(31);
  EXPECT_EQ(std::string(entry.begin(), entry.begin() + 14), "Twenty charact");
  // The group past the 32nd still gets its block.
  EXPECT_EQ(a.Bench.Blocks(fbAG).size(), 2u);
}

TEST(AlarmGroupStep, TimingsWhoseMillisecondsLeave32BitsAreRefused) {
  TAlarm a;
  TAlarm_Setup setup;
  // The value itself fits in 32 bits; it is the conversion to milliseconds that overflows. The
  // step refuses the block instead of storing a wrapped time.
  setup.Delay2 = std::numeric_limits<int32_t>::max();
  a.Run().AlarmSetup = &setup;
  a.Group(0, "AG1");
  a.Visit(0);
  EXPECT_TRUE(a.Bench.Blocks(fbAG).empty());
  EXPECT_FALSE(a.Run().RunResult);
  ASSERT_EQ(a.Bench.Messages.size(), 1u);
}

TEST(AlarmGroupStep, KeypadConnectors) {
  struct TCase {
    const char* Name;
    int32_t Type;
    bool LedsUsed, Loud, Arrival, Locking;
    // Links are the connector names in order, Inputs the bit of byte 8 in the ZUM2 block that each
    // of them drives: both beeps share bit 5, the loud alarm takes bit 4.
    std::vector<std::string> Links;
    std::vector<int> Inputs;
  };
  const TCase cases[] = {
      {"3112, both beeps, no loud alarm", 3112, true, false, true, true,
       {"BeepOnArrivalDelayTime", "BeepOnLocking -> keyb.beep"}, {5, 5}},
      {"3111, loud alarm only", 3111, true, true, false, false, {"puls -> keyb.beep"}, {4}},
      {"unused LED group", 3112, false, true, true, true, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAlarm a;
    a.Group(0, "AG1").Vociferous = c.Loud;
    THardware_Module& k = a.Keyboard(c.Type, 4, c.LedsUsed);
    THWData_ZUM2* setup = k.HWData.As<THWData_ZUM2>();
    ASSERT_NE(setup, nullptr);
    setup->BeepOnArrivalDelay = c.Arrival;
    setup->BeepOnLocking = c.Locking;
    a.Visit(0);
    const auto links = a.Bench.Blocks(fbBoBo);
    ASSERT_EQ(links.size(), c.Links.size());
    if (links.empty()) continue;
    const TUsedIO& ag = *a.Bench.Blocks(fbAG)[0];
    const TUsedIO& zum = *a.Bench.Blocks(fbZUM2)[0];
    EXPECT_EQ(zum.IOAddress, TIOAddress::Make(4, 0xFF, 0xFF).FileValue());
    for (std::size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i]->Name, c.Links[i]);
      EXPECT_EQ(a.Bench.U32(*links[i], 4), a.Bench.BlockPtr(zum, 8, c.Inputs[i]));
    }
    if (c.Locking) {
      EXPECT_EQ(a.Bench.U32(*links.back(), 0), a.Bench.BlockPtr(ag, 26, 2));
    }
  }
}

TEST(AlarmGroupStep, ARefusedKeyboardBlockEndsTheRun) {
  // The limit of two leaves room for the opening label and the AG block, so the ZUM2 block is the
  // one refused.
  TStepBench bench(false, false, 2);
  THardware_Module& sys = bench.Bare(mtSystemModule, 0xFFFF);
  TZarizeni& groups = TStepBench::Put(sys, 4, ikAG, 2, paR);
  groups.Used = false;  // alarm groups are visited all the same
  TStepBench::Rec<TDATA_AG>(groups, 0, "AG1");
  bench.AddModule(3112, 4).Groups[1]->Used = true;
  EXPECT_EQ(bench.Loop(), TPhaseResult::EndRun);
  EXPECT_NE(bench.Program().Refusal.find("ZUM2"), std::string::npos) << bench.Program().Refusal;
}

}  // namespace
