// The GSM gateway's blocks: the gateway of every run, ring and receive blocks with their hook-ups,
// the SMS commands on relays and dimmers, and what bad settings and refusals do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "TestEnvironment.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/GsmBlocks.h"

namespace {

// Emplacing the three lists makes them present but empty, which differs from lists never read. The
// run keeps a pointer to the GSM member, so the bench has to stay where it was constructed.
struct TGsmBench : TStepBench {
  TGSMSetup GSM;
  explicit TGsmBench(int32_t maxFB = 3000) : TStepBench(false, false, maxFB) {
    GSM.SMSIn.emplace();
    GSM.TelNumbers.emplace();
    GSM.ActiveSMS.emplace();
    Run->GSMSetup = &GSM;
  }
  void Number(const std::string& ringEvent) {
    GSM.TelNumbers->push_back(std::make_unique<TTelNumber>(false));
    GSM.TelNumbers->back()->RingEvent = ringEvent;
  }
  // The reference stays good while more messages are added, because the list holds pointers and
  // the object itself does not move.
  TSMS& Incoming(const std::string& event) {
    GSM.SMSIn->push_back(std::make_unique<TSMS>(false));
    GSM.SMSIn->back()->Event = event;
    return *GSM.SMSIn->back();
  }
  TActiveSMS& Command(const std::string& name, TIOAddress target) {
    GSM.ActiveSMS->push_back(std::make_unique<TActiveSMS>(false));
    GSM.ActiveSMS->back()->Name = name;
    GSM.ActiveSMS->back()->IOAddress = target;
    return *GSM.ActiveSMS->back();
  }
  TPhaseResult Build() { return BuildGsmBlocks(*Run); }
  std::vector<uint8_t> Bytes(const TUsedIO& b, int from, int count) const {
    return std::vector<uint8_t>(b.Data() + from, b.Data() + from + count);
  }
  // The blocks after the opening label.
  std::vector<int> Built() const {
    // Dropping the label shifts the positions by one: Built()[2] is FBList[3]. Tests that go on to
    // index FBList have to add the label back.
    std::vector<int> t = Types();
    t.erase(t.begin());
    return t;
  }
};

// The gateway block is made even when nothing is configured, and absent lists must give the same
// result as empty ones.
TEST(GsmBlocks, EmptySettingsGiveOneZeroGateway) {
  for (bool lists : {false, true}) {
    SCOPED_TRACE(lists);
    TGsmBench bench;
    if (!lists) bench.GSM = TGSMSetup{};  // lists never read
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    ASSERT_EQ(bench.Built(), std::vector<int>{fbIGSM});
    const TUsedIO& gate = *bench.Blocks(fbIGSM)[0];
    EXPECT_EQ(bench.Bytes(gate, 0, 21), std::vector<uint8_t>(21, 0));
    EXPECT_EQ(gate.Name, "");
  }
}

TEST(GsmBlocks, GatewayFields) {
  struct TCase {
    std::string Gate, PIN;
    std::string Want;  // bytes 0-19
  };
  // A zero written inside a string literal would end the text when it is turned into a
  // std::string; a one-character string keeps it as data.
  const std::string z(1, '\0');
  const TCase cases[] = {
      // 16 characters, 3 of them blanks: 13 characters and three zeros.
      {"+420 123 456 789", "1234", "+420123456789" + z + z + z + "1234"},
      // Longer than the field: cut without a terminator.
      {"+42012345678901234", "12", "+420123456789012" + std::string("12") + z + z},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Gate);
    TGsmBench bench;
    bench.GSM.Gate = c.Gate;
    bench.GSM.PIN = c.PIN;
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    const TUsedIO& gate = *bench.Blocks(fbIGSM)[0];
    // Bytes 0-15 hold the number and 16-19 the PIN. The second case fills all 16 number bytes, so
    // the PIN follows directly, and its two digits are padded with two zeros.
    EXPECT_EQ(bench.Bytes(gate, 0, 20), std::vector<uint8_t>(c.Want.begin(), c.Want.end()));
    EXPECT_TRUE(bench.Run->RunResult);
  }
}

// Five digits do not fit the four-byte field. The phase still continues and builds the gateway,
// but with a zero PIN and the run marked as failed.
TEST(GsmBlocks, LongSimPinFailsTheRunWithoutShowingIt) {
  TGsmBench bench;
  bench.GSM.Gate = "+420";
  bench.GSM.PIN = "98765";
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_FALSE(bench.Run->RunResult);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("SIM PIN"), std::string::npos);
  // Searching for the first four digits also catches a PIN that was cut to the field's length
  // before being printed.
  EXPECT_EQ(bench.Messages[0].find("9876"), std::string::npos);
  const TUsedIO& gate = *bench.Blocks(fbIGSM)[0];
  EXPECT_EQ(bench.Bytes(gate, 16, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(gate.Name.find("9876"), std::string::npos);
}

// Of 40 numbers that all have an event, the last 8 get no block. Byte 1 of a ring block is the
// number's position, so it runs from 0 to 31.
TEST(GsmBlocks, RingBlocksForTheFirst32NumbersWithEvents) {
  TGsmBench bench;
  const std::string ring = bench.Event(0);  // no actions: hooked and marked all the same
  for (int i = 0; i < 40; ++i) bench.Number(ring);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  const auto rings = bench.Blocks(fbRING);
  ASSERT_EQ(rings.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bench.Byte(*rings[i], 0), 1);
    EXPECT_EQ(bench.Byte(*rings[i], 1), i);
  }
  EXPECT_TRUE(bench.Marked(0));
}

// An empty event and an unknown one both give no block, yet they still count: the fourth number
// keeps position 3. Renumbering would tie the event to another caller.
TEST(GsmBlocks, NumbersWithoutEventKeepTheirPositions) {
  TGsmBench bench;
  const std::string ring = bench.Event();
  bench.Number("");
  bench.Number("{nowhere}");
  bench.Number("");
  bench.Number(ring);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Built(), (std::vector<int>{fbIGSM, fbRING, fbBoBo}));
  const TUsedIO& r = *bench.Blocks(fbRING)[0];
  EXPECT_EQ(bench.Byte(r, 1), 3);
  // The list is label, gateway, ring block, link, so the link has index 3.
  const TUsedIO& hook = bench.Program().FBList[3];
  EXPECT_EQ(hook.Name, "{RING}");
  EXPECT_EQ(bench.U32(hook, 0), bench.BlockPtr(r, 2, 0));
  EXPECT_EQ(bench.U32(hook, 4), bench.EventBit(0));
}

// The two flags that are true make 0x05, that is 1 + 4, and Confirm adds nothing. Three messages
// without an event come first, so this one has position 3.
TEST(GsmBlocks, IncomingSmsFlagsAndPosition) {
  TGsmBench bench;
  bench.Event();
  const std::string guid = bench.Event();
  for (int j = 0; j < 3; ++j) bench.Incoming("");
  TSMS& sms = bench.Incoming(guid);
  sms.TestTelNumber = true;
  sms.Confirm = false;
  sms.EnabledUserPIN = true;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Built(), (std::vector<int>{fbIGSM, fbSMSr, fbBoBo}));
  const TUsedIO& r = *bench.Blocks(fbSMSr)[0];
  EXPECT_EQ(bench.Byte(r, 0), 0x05);
  EXPECT_EQ(bench.Byte(r, 1), 3);
  const TUsedIO& hook = bench.Program().FBList[3];
  EXPECT_EQ(hook.Name, "{SMSr}");
  EXPECT_EQ(bench.U32(hook, 0), bench.BlockPtr(r, 2, 0));
  EXPECT_EQ(bench.U32(hook, 4), bench.EventBit(1));
  // The message names the second event, so the mark and the link must go to number 1 and leave
  // number 0 alone.
  EXPECT_TRUE(bench.Marked(1));
  EXPECT_FALSE(bench.Marked(0));
}

// 34 messages are 2 past the limit. They are dropped with a line in the log, and the run still
// succeeds.
TEST(GsmBlocks, OnlyTheFirst32IncomingSmsWithAWarning) {
  const std::string dir = MakeTestDir("gsm-sms-bound");
  TGsmBench bench;
  bench.Run->ConfigLog.open(dir + "/config.log", std::ios::binary);
  const std::string guid = bench.Event();
  for (int j = 0; j < 34; ++j) bench.Incoming(guid);
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  // Closing flushes the stream; without it the file read below could still be empty.
  bench.Run->ConfigLog.close();
  const auto received = bench.Blocks(fbSMSr);
  ASSERT_EQ(received.size(), 32u);
  EXPECT_EQ(bench.Byte(*received[31], 1), 31);
  std::ifstream in(dir + "/config.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log, "[W] GSM: 2 incoming SMS past the first 32 get no block.\r\n");
  EXPECT_TRUE(bench.Run->RunResult);
}

// The pointers lead into a module kept by the bench and are good as long as the bench lives.
struct TTargets {
  THardware_Module* Module;
  TZarizeni* Relays;
  TZarizeni* Dimmers;
};

// Module 7 has relays in group 1 and dimmers in group 2. Records exist for relay point 0 and
// dimmer points 0 and 1; a point without a record counts as absent, which later tests rely on.
TTargets PutTargets(TGsmBench& bench) {
  THardware_Module& m = bench.Bare(3119, 7);
  TZarizeni& relays = TStepBench::Put(m, 1, ikDO, 20, paY);
  TZarizeni& dimmers = TStepBench::Put(m, 2, ikAO, 30, paY);
  TStepBench::Rec<TDataDO>(relays, 0);
  TStepBench::Rec<TDataAO>(dimmers, 0);
  TStepBench::Rec<TDataAO>(dimmers, 1);
  return {&m, &relays, &dimmers};
}

// The command text is stored in capitals, so "on" becomes 0x4F 0x4E. Byte 11 is the confirm flag,
// and bytes 12 and 13 hold the level and the condition. The relay's own block and its link are
// built ahead of the command block that points to it.
TEST(GsmBlocks, CommandOnARelay) {
  TGsmBench bench;
  PutTargets(bench);
  TActiveSMS& c = bench.Command("on", TIOAddress::Make(7, 1, 0));
  c.Confirm = true;
  c.Level = 2;
  c.Condition = ifGreaterThan;
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Built(), (std::vector<int>{fbIGSM, fbSA, fbBoBo, fbActSMS, fbBoBo, fbBoBo, fbBoBo}));
  const TUsedIO& sa = *bench.Blocks(fbSA)[0];
  const TUsedIO& cmd = *bench.Blocks(fbActSMS)[0];
  std::vector<uint8_t> want(16, 0);
  want[0] = 0x4F;
  want[1] = 0x4E;
  want[11] = 1;
  want[12] = 2;
  want[13] = 2;
  EXPECT_EQ(bench.Bytes(cmd, 0, 16), want);
  const TFBProgram& p = bench.Program();
  const char* names[] = {"SMS-ON", "SMS-OFF", "SMS-TRIG"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TUsedIO& hook = p.FBList[5 + static_cast<std::size_t>(k)];
    EXPECT_EQ(hook.Name, names[k]);
    // Bits 1, 2 and 3 of the command's byte 14 drive bits 0, 1 and 2 of the relay block.
    EXPECT_EQ(bench.U32(hook, 0), bench.BlockPtr(cmd, 14, k + 1));
    EXPECT_EQ(bench.U32(hook, 4), bench.BlockPtr(sa, 0, k));
  }
}

// The cut to ten has to come after the conversion. In UTF-8 the accented letter takes two bytes,
// so the first ten bytes of the first name end with it and the T would be lost. The letter also
// keeps its small form, 0xEC.
TEST(GsmBlocks, CommandNamesGoInTheControllersCodePage) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;  // 0-10
  } cases[] = {
      // Only a-z change case; the Czech letter is its one CP1250 byte, counted as one of the ten.
      {"zapni světlo", {'Z', 'A', 'P', 'N', 'I', ' ', 'S', 'V', 0xEC, 'T', 0}},
      {"světlo", {'S', 'V', 0xEC, 'T', 'L', 'O', 0, 0, 0, 0, 0}},
      {"abcdefghijkl", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGsmBench bench;
    PutTargets(bench);
    bench.Command(c.Name, TIOAddress::Make(7, 1, 0));
    ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
    EXPECT_EQ(bench.Bytes(*bench.Blocks(fbActSMS)[0], 0, 11), c.Bytes);
  }
}

// A dimmer takes the same three command links as a relay, at bits 1, 2 and 12, and then two more
// blocks to set a value. The 20-character name is cut to ten, which leaves a blank as its last
// character.
TEST(GsmBlocks, CommandOnADimmer) {
  TGsmBench bench;
  PutTargets(bench);
  bench.Command("Svetlo na plny vykon", TIOAddress::Make(7, 2, 1));
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  ASSERT_EQ(bench.Built(), (std::vector<int>{fbIGSM, fbDMR, fbReRe, fbActSMS, fbBoBo, fbBoBo, fbBoBo, fbBO3232,
                                             fbBoBo}));
  const TUsedIO& dmr = *bench.Blocks(fbDMR)[0];
  const TUsedIO& cmd = *bench.Blocks(fbActSMS)[0];
  EXPECT_EQ(bench.Bytes(cmd, 0, 11), (std::vector<uint8_t>{'S', 'V', 'E', 'T', 'L', 'O', ' ', 'N', 'A', ' ', 0}));
  const TFBProgram& p = bench.Program();
  const int bits[] = {1, 2, 12};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bench.U32(p.FBList[5 + static_cast<std::size_t>(k)], 4), bench.BlockPtr(dmr, 0, bits[k]));
  }
  // The value is copied from the command's byte 15 to the dimmer's byte 30 before the next block
  // raises the set bit. Both are triggered by bit 4 of byte 14, so in the other order the dimmer
  // would be told to set while it still held the old value.
  const TUsedIO& copy = p.FBList[8];
  EXPECT_EQ(copy.Name, "");
  EXPECT_EQ(bench.U32(copy, 0), bench.BlockPtr(cmd, 14, 4));
  EXPECT_EQ(bench.U32(copy, 4), bench.BlockPtr(cmd, 15));
  EXPECT_EQ(bench.U32(copy, 8), bench.BlockPtr(dmr, 30));
  const TUsedIO& set = p.FBList[9];
  EXPECT_EQ(set.Name, "SMS-setvalue");
  EXPECT_EQ(bench.U32(set, 0), bench.BlockPtr(cmd, 14, 4));
  EXPECT_EQ(bench.U32(set, 4), bench.BlockPtr(dmr, 0, 9));
}

// These targets are passed over silently: the run succeeds and no message appears. That separates
// them from an address that is itself out of range.
TEST(GsmBlocks, CommandsWithoutATargetBlockGetNothing) {
  TGsmBench bench;
  TTargets t = PutTargets(bench);
  TStepBench::Put(*t.Module, 3, ikDI, 40);
  TStepBench::Rec<TDataDI>(*t.Module->Groups[3], 0);
  const int32_t driven = TIOAddress::Make(7, 2, 0).FileValue();
  // This block already drives dimmer point 0, so the first command must not get a dimmer block of
  // its own for the same output.
  ASSERT_NE(AllocateBlock(fbDMR2, false, &driven, "", &bench.Program(), nullptr, true), nullptr);
  bench.Command("dmr2", TIOAddress::Make(7, 2, 0));
  bench.Command("none", TIOAddress());
  bench.Command("input", TIOAddress::Make(7, 3, 0));
  bench.Command("absent", TIOAddress::Make(7, 1, 10));
  bench.Command("no module", TIOAddress::Make(9, 1, 0));
  TStepBench::Put(*t.Module, 4, ikDO, 50, paY).Used = false;
  bench.Command("unused group", TIOAddress::Make(7, 4, 0));
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_EQ(bench.Blocks(fbActSMS).size(), 0u);
  EXPECT_EQ(bench.Blocks(fbDMR).size(), 0u);
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_TRUE(bench.Messages.empty());
}

// Point 64 is the first one past the highest allowed, 63. Unlike point 10, which is merely absent,
// it is reported and fails the run, but the loop goes on to the next command.
TEST(GsmBlocks, TargetPastPoint63FailsTheRunNamingTheCommand) {
  TGsmBench bench;
  PutTargets(bench);
  bench.Command("broken", TIOAddress::Make(7, 1, 64));
  bench.Command("on", TIOAddress::Make(7, 1, 0));
  ASSERT_EQ(bench.Build(), TPhaseResult::Continue);
  EXPECT_FALSE(bench.Run->RunResult);
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("\"broken\""), std::string::npos);
  EXPECT_NE(bench.Messages[0].find("above 63"), std::string::npos);
  EXPECT_EQ(bench.Blocks(fbActSMS).size(), 1u);  // the good command is still built
}

TEST(GsmBlocks, RefusedBlocksEndTheRun) {
  // The opening label, then each block of the sequence in turn is the one the table refuses.
  const std::string ring = "{E0}";
  // A full build takes 14 blocks: the label, the gateway, two each for the ring and the message,
  // then dimmer, its link, the command block and its five links. With any smaller limit in this
  // loop a block is refused and the phase must end the run.
  for (int32_t maxFB = 2; maxFB <= 14; ++maxFB) {
    SCOPED_TRACE(maxFB);
    TGsmBench bench(maxFB);
    // This first event has to carry the GUID used above. Otherwise the ring and message blocks
    // would be left out and the total would fall short of 14.
    bench.Event();
    bench.Number(ring);
    bench.Incoming(ring);
    PutTargets(bench);
    bench.Command("dim", TIOAddress::Make(7, 2, 0));
    const TPhaseResult result = bench.Build();
    if (maxFB == 14) {
      EXPECT_EQ(result, TPhaseResult::Continue);
      EXPECT_FALSE(RunRefused(bench.Program()));
      continue;
    }
    EXPECT_EQ(result, TPhaseResult::EndRun);
    EXPECT_TRUE(RunRefused(bench.Program()));
  }
}

}  // namespace
